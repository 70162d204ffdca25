/*
 * Checks OleSaveToStream and OleLoadFromStream with the test widget. The stream holds the object's
 * 16-byte class id followed by the object's own data, and loading reads that id to create a new
 * object before handing it the rest. Streams too short to hold an id, or written without an
 * object, fail to load.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"
#include "platform/com/persist.h"

using Persistence = ComTest;

TEST_F(Persistence, ObjectStreamStartsWithTheClassIdAndRecreatesTheObject)
{
    RegisterTestServer();
    ComPtr<ITestWidget> widget;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    widget->SetValue(-123456);
    ComQIPtr<IPersistStream> persist(widget);
    ASSERT_TRUE(persist);
    EXPECT_EQ(persist->IsDirty(), S_OK);

    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(OleSaveToStream(persist, stream), S_OK);
    // The save cleared the widget's dirty flag, so IsDirty now answers S_FALSE.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    com::MemoryStream* memory = AsMemoryStream(stream);
    // 20 bytes are the 16-byte class id plus the widget's 4-byte value.
    ASSERT_EQ(memory->Size(), 20u);
    // Data1..Data3 little-endian, then Data4's bytes.
    const BYTE expectedId[16] = {0x20, 0x5E, 0x1C, 0x6A, 0x7D, 0x3B, 0x0E, 0x4F,
                                 0x9C, 0x41, 0x2D, 0x88, 0x17, 0xB0, 0x5A, 0x01};
    EXPECT_EQ(std::memcmp(memory->Data(), expectedId, 16), 0);

    LARGE_INTEGER start{};
    // The save left the position at the end, and loading reads from the current position, so the
    // stream is rewound first.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComPtr<ITestWidget> loaded;
    ASSERT_EQ(OleLoadFromStream(stream, ITestWidget::iid, loaded.AsVoid()), S_OK);
    LONG value = 0;
    loaded->GetValue(&value);
    EXPECT_EQ(value, -123456);
    // Loading creates a fresh object that carries the saved value rather than returning the saved
    // one.
    EXPECT_NE(loaded.Get(), widget.Get());
}

TEST_F(Persistence, ShortOrUnknownStreamsFail)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStreamOnBytes("\x01\x02\x03", 3, &stream), S_OK);
    CLSID clsid;
    // Three bytes cannot hold a 16-byte class id, so reading the id fails with a read fault.
    EXPECT_EQ(ReadClassStm(stream, &clsid), STG_E_READFAULT);

    ComPtr<IStream> empty;
    ASSERT_EQ(CreateMemoryStream(&empty), S_OK);
    // Saving with no object still succeeds, but loading that stream back finds no registered class
    // and leaves the out pointer empty.
    ASSERT_EQ(OleSaveToStream(nullptr, empty), S_OK);
    LARGE_INTEGER start{};
    empty->Seek(start, STREAM_SEEK_SET, nullptr);
    ComPtr<IUnknown> object;
    EXPECT_EQ(OleLoadFromStream(empty, IID_IUnknown, object.AsVoid()), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(object);
}
