// LUT lists over the image runtime's own LUT and bitmap objects, created by
// class id from its registration, as the station creates them.
#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "Almek/General.h"
#include "Almek/LUT.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/safearray.h"
#include "support/registered_runtime.h"

namespace {

class RuntimeLUT : public RegisteredRuntimeTest {};

// Reads the raw array data as 256 levels x 4 channels, the shape of the tables that General
// produces here.
std::vector<BYTE> BytesOf(const VARIANT& values)
{
    const BYTE* data = static_cast<const BYTE*>(values.parray->pvData);
    return std::vector<BYTE>(data, data + 256 * 4);
}

} // namespace

TEST_F(RuntimeLUT, EntryKeepsItsTableThroughTheStoredForm)
{
    General correction;
    ASSERT_TRUE(correction.Set(40, -10, 0, 30, 10, 0));
    LUTValues table;
    correction.GetLUTValues(table);

    std::vector<BYTE> stored;
    {
        // The entry, list and archive live only in this scope, so the checks below see only what
        // came back from the stored bytes.
        LUTEntry entry(u"id-1", u"Warm");
        ComPtr<ILut> lut = entry.GetObject();
        LONG mode = 0;
        lut->GetMode(&mode);
        EXPECT_EQ(mode, oztImage::kLutModeColour);
        // The table is set on the entry's LUT object, so it is stored only if serialising the list
        // carries that object's values.
        ASSERT_EQ(lut->SetValues(table), S_OK);
        LUTList list;
        list.Add(entry);
        list.Add(LUTEntry(u"id-2", u"Master only", true));
        ArchiveMemory out(4000);
        out << list;
        stored.assign(out.Data(), out.Data() + out.Size());
    }

    LUTList back;
    ArchiveMemory in(stored.data(), static_cast<DWORD>(stored.size()));
    in >> back;
    ASSERT_EQ(back.GetCount(), 2);
    LUTValues values;
    ASSERT_EQ(back.Find(u"id-1").GetValues(&values), S_OK);
    EXPECT_EQ(BytesOf(values), BytesOf(table));
    // The second entry, made with true, comes back without an object.
    EXPECT_FALSE(back.Find(u"id-2").HasObject());

    // Composing with the identity keeps the table.
    LUTValues identity;
    General().GetLUTValues(identity);
    values.Compose(identity);
    EXPECT_EQ(BytesOf(values), BytesOf(table));
}

TEST_F(RuntimeLUT, ApplyToReachesTheRuntimesImages)
{
    LUTValues table;
    General().GetLUTValues(table);

    // A bitmap without pixels takes no table: its refusal is raised, not
    // mistaken for "no LUT interface".
    ComPtr<IUnknown> bitmap;
    ASSERT_EQ(CoCreateInstance(oztImage::CLSID_BitmapObject, nullptr, CLSCTX_ALL, IID_IUnknown, bitmap.AsVoid()), S_OK);
    // The refusal must come out as a _com_error carrying a failed HRESULT.
    try {
        table.ApplyTo(bitmap);
        ADD_FAILURE() << "no error";
    } catch (const _com_error& e) {
        EXPECT_TRUE(FAILED(e.Error()));
    }
    // The same bitmap refused a real table above, so a true result here shows that the empty table
    // never reached it.
    EXPECT_TRUE(LUTValues().ApplyTo(bitmap)) << "an empty table is never handed over";

    ComPtr<IUnknown> lut;
    ASSERT_EQ(CoCreateInstance(oztImage::CLSID_LutObject, nullptr, CLSCTX_ALL, IID_IUnknown, lut.AsVoid()), S_OK);
    // ApplyTo returns false when the object takes no table as an image does.
    EXPECT_FALSE(table.ApplyTo(lut)) << "a LUT object is no image";
}
