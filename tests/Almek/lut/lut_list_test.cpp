/*
 * Tests LUT lists: reading and writing list records through Archive, entries whose object cannot
 * be made keeping their raw bytes, objects made lazily through COM from a test-only class, handing
 * tables to images, and LUTStore's profile load, save and clear. The fixture starts COM in SetUp
 * over its own registry sandbox. Register installs FakeLut's class factory for CLSID_LutObject;
 * tests that never call it see the class as unregistered. TearDown revokes the factory, clears the
 * store, shuts COM down and then checks through liveLuts that no FakeLut outlived the test.
 */
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "Almek/LUT.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/com/persist.h"
#include "platform/com/safearray.h"
#include "platform/mfc/profile.h"
#include "support/record_bytes.h"
#include "support/registry_sandbox.h"

namespace {

using Bytes = std::vector<BYTE>;

// ---- A stand-in LUT class, registered for the tests only ----

// Stream form after the class id: "FLUT", the mode, 256 x 4 table bytes.
constexpr BYTE kMagic[4] = {'F', 'L', 'U', 'T'};
// 256 levels times 4 channels, 1024 bytes. This matches the two-dimensional SAFEARRAY in GetValues
// and the (level, channel) index of ValueAt.
constexpr size_t kTableBytes = 256 * 4;

// Raised and lowered by FakeLut's constructor and destructor. TearDown demands 0, and
// ClearReleasesTheObjectsOfEveryList watches it go from 1 to 0.
std::atomic<int> liveLuts{0};
// When set, SetMode refuses. SetUp resets it so one test's refusal never carries into the next.
std::atomic<bool> failSetMode{false};

// Implements ILut, where only GetMode, SetMode and GetValues do anything and the rest return
// E_NOTIMPL. It also implements IPersistStream, reading and writing magic, mode and table in that
// order, and ISupportErrorInfo so the error info SetMode posts is taken up for ILut calls.
class FakeLut : public com::Object<FakeLut, ILut, IPersistStream, ISupportErrorInfo> {
public:
    // The table starts as byte i = i so an object made fresh, without Load, still has a full
    // table.
    FakeLut() : table_(kTableBytes)
    {
        ++liveLuts;
        for (size_t i = 0; i < kTableBytes; ++i)
            table_[i] = static_cast<BYTE>(i);
    }
    ~FakeLut() override { --liveLuts; }

    LONG Mode() const { return mode_; }

    STDMETHOD(Reserved3)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved4)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved5)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved6)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved7)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved8)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(GetMode)(LONG* mode) override
    {
        *mode = mode_;
        return S_OK;
    }
    STDMETHOD(SetMode)(LONG mode) override
    {
        // Posts thread error info described as "mode refused" before returning E_INVALIDARG.
        // GetObjectRaisesTheRuntimesFailures expects the _com_error to carry both the code and
        // that text.
        if (failSetMode) {
            ComPtr<ICreateErrorInfo> create;
            CreateErrorInfo(&create);
            create->SetDescription(const_cast<LPOLESTR>(u"mode refused"));
            ComPtr<IErrorInfo> info;
            create->QueryInterface(IID_IErrorInfo, info.AsVoid());
            SetErrorInfo(0, info);
            return E_INVALIDARG;
        }
        mode_ = mode;
        return S_OK;
    }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved14)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved15)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved16)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved17)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved18)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved19)() override { return E_NOTIMPL; }
    STDMETHOD(GetValues)(VARIANT* values) override
    {
        // SAFEARRAYBOUND is {count, lower bound}, and the leftmost index varies fastest. So table
        // byte i lands at level i % 256, channel i / 256; byte 257, for example, is at (1, 1).
        const SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
        SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
        std::memcpy(array->pvData, table_.data(), kTableBytes);
        // Frees whatever the caller's variant held before it is overwritten with the new array.
        VariantClear(values);
        values->vt = VT_ARRAY | VT_UI1;
        values->parray = array;
        return S_OK;
    }
    STDMETHOD(SetValues)(VARIANT) override { return E_NOTIMPL; }

    STDMETHOD(GetClassID)(CLSID* clsid) override
    {
        *clsid = oztImage::CLSID_LutObject;
        return S_OK;
    }
    STDMETHOD(IsDirty)() override { return S_FALSE; }
    // A wrong or short magic gives STG_E_INVALIDHEADER; the "data not understood" case reaches
    // this by damaging the first magic byte.
    STDMETHOD(Load)(IStream* stream) override
    {
        BYTE magic[4] = {};
        ULONG read = 0;
        stream->Read(magic, 4, &read);
        if (read != 4 || std::memcmp(magic, kMagic, 4) != 0)
            return STG_E_INVALIDHEADER;
        stream->Read(&mode_, sizeof mode_, &read);
        stream->Read(table_.data(), kTableBytes, &read);
        // Succeeds only if the whole table arrived, so truncated object bytes fail the load.
        return read == kTableBytes ? S_OK : STG_E_READFAULT;
    }
    // Writes the fields in the order Load reads them, so an object loaded from ObjectBytes saves
    // the same bytes back.
    STDMETHOD(Save)(IStream* stream, BOOL) override
    {
        stream->Write(kMagic, 4, nullptr);
        stream->Write(&mode_, sizeof mode_, nullptr);
        return stream->Write(table_.data(), kTableBytes, nullptr);
    }
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override
    {
        size->QuadPart = 4 + sizeof mode_ + kTableBytes;
        return S_OK;
    }
    // Only ILut claims error-info support, so callers read SetMode's description only from ILut
    // failures.
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override { return riid == IID_ILut ? S_OK : S_FALSE; }

private:
    LONG mode_ = 0;
    std::vector<BYTE> table_;
};

HRESULT CreateFakeLut(REFIID riid, void** object) { return FakeLut::CreateInstance(riid, object); }

// COM on the test thread, with the stand-in class registered or not, and
// registry hives of its own (the build's machine hive registers the real
// runtime).
class LUTTest : public testing::Test {
protected:
    void SetUp() override
    {
        // COM is initialised per test because TearDown uninitialises it after every test.
        CoInitialize(nullptr);
        failSetMode = false;
    }
    void TearDown() override
    {
        // Revoking and clearing come before CoUninitialize so every FakeLut is released while COM
        // still runs; the liveLuts check then proves none leaked.
        Unregister();
        LUTStore::Get().Clear();
        CoUninitialize();
        EXPECT_EQ(liveLuts, 0);
    }
    void Register()
    {
        ComPtr<IClassFactory> factory = ComPtr<IClassFactory>::Adopt(com::ClassFactory::Create(CreateFakeLut));
        // REGCLS_MULTIPLEUSE lets every creation of CLSID_LutObject in the test use this factory.
        // The cookie is kept for revoking.
        ASSERT_EQ(CoRegisterClassObject(oztImage::CLSID_LutObject, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie_),
                  S_OK);
    }
    void Unregister()
    {
        // A zero cookie means nothing is registered, so Unregister can run both at the end of each
        // loop case and again in TearDown.
        if (cookie_)
            CoRevokeClassObject(cookie_);
        cookie_ = 0;
    }

private:
    RegistrySandbox sandbox_;
    DWORD cookie_ = 0;
};

// ---- Stored forms ----

struct Record : test_support::RecordBuilder<Record> {
    // An entry: id, name, "*", count, object bytes.
    Record& Entry(const std::string& id, const std::string& name, const Bytes& object)
    {
        // Layout of one entry: schema word 0x0100, id, name, a '*' marker, the object's byte
        // count, then the bytes. ReaderRejectsBadRecords swaps in 0x0200 or '#' to hit BadSchema.
        return Word(0x0100).Text(id).Text(name).Byte('*').Dword(static_cast<DWORD>(object.size())).Raw(object);
    }
};

// The stream form of a stand-in object: class id, magic, mode, table.
Bytes ObjectBytes(LONG mode, BYTE tableSeed, const CLSID& clsid = oztImage::CLSID_LutObject)
{
    // The 16 class-id bytes are copied field by field in memory order, so the magic starts at
    // offset 16, followed by the mode as 4 low-first bytes.
    Bytes b(16);
    std::memcpy(b.data(), &clsid.Data1, 4);
    std::memcpy(b.data() + 4, &clsid.Data2, 2);
    std::memcpy(b.data() + 6, &clsid.Data3, 2);
    std::memcpy(b.data() + 8, clsid.Data4, 8);
    b.insert(b.end(), kMagic, kMagic + 4);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<BYTE>(mode >> (8 * i)));
    for (size_t i = 0; i < kTableBytes; ++i)
        b.push_back(static_cast<BYTE>(i * 7 + tableSeed));
    return b;
}

Bytes Written(const LUTList& list)
{
    ArchiveMemory out(4000);
    out << list;
    return Bytes(out.Data(), out.Data() + out.Size());
}

void Read(const Bytes& bytes, LUTList& list)
{
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    in >> list;
}

BYTE ValueAt(const VARIANT& values, LONG level, LONG channel)
{
    const LONG index[2] = {level, channel};
    BYTE b = 0;
    // A failed lookup leaves b at 0, so an out-of-range index reads as 0 rather than throwing.
    SafeArrayGetElement(values.parray, index, &b);
    return b;
}

class FakeImage : public com::Object<FakeImage, IImageLut> {
public:
    STDMETHOD(SetLut)(VARIANT values) override
    {
        // With fail set, SetLut returns E_FAIL, which ApplyTo raises as _com_error.
        if (fail)
            return E_FAIL;
        received = LUTValues(values);
        return S_OK;
    }
    bool fail = false;
    LUTValues received;
};

// Offers IPersist but no IImageLut, so ApplyTo must report false for it.
class PlainImage : public com::Object<PlainImage, IPersist> {
public:
    STDMETHOD(GetClassID)(CLSID*) override { return E_NOTIMPL; }
};

} // namespace

// Reads one entry with no object bytes and two with objects, and checks that writing gives back
// exactly the stored bytes.
TEST_F(LUTTest, EntriesRoundTripByteForByte)
{
    Register();
    const Bytes stored = Record()
                             .Word(0x0100)
                             .Dword(3)
                             .Entry("id-none", "None", {})
                             .Entry("id-master", "Master", ObjectBytes(2, 5))
                             .Entry("id-colour", "Colour", ObjectBytes(1, 9))
                             .bytes;
    LUTList list;
    Read(stored, list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(list.GetAt(0).HasObject());
    EXPECT_TRUE(list.GetAt(1).HasObject());
    EXPECT_EQ(list.GetAt(2).GetName(), CString(u"Colour"));
    EXPECT_EQ(Written(list), stored);

    LUTValues values;
    // An entry with no object bytes answers S_OK with empty values, which means no correction.
    EXPECT_EQ(list.GetAt(0).GetValues(&values), S_OK);
    EXPECT_TRUE(values.IsEmpty());
    EXPECT_EQ(list.GetAt(1).GetValues(&values), S_OK);
    // Level 3, channel 0 is table byte 3: 3 * 7 + 5 = 26.
    EXPECT_EQ(ValueAt(values, 3, 0), 3 * 7 + 5);
    EXPECT_EQ(ValueAt(values, 1, 1), static_cast<BYTE>((256 + 1) * 7 + 5));
}

// Three ways the middle entry's object can fail to load. In each, the list still reads all three
// entries, the middle one keeps its bytes, and writing reproduces the record unchanged.
TEST_F(LUTTest, AnEntryThatCannotLoadKeepsItsBytesAndTheRest)
{
    struct Case {
        const char* what;
        bool registered;
        Bytes object;
    };
    Bytes damaged = ObjectBytes(1, 3);
    // Offset 16 is the first magic byte, right after the 16-byte class id.
    damaged[16] = 'X'; // the stand-in refuses data without its magic
    const Case cases[] = {
        {"runtime missing", false, ObjectBytes(1, 3)},
        {"data not understood", true, damaged},
        {"unknown class", true, ObjectBytes(1, 3, GUID{0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}})},
    };
    for (const Case& c : cases) {
        // Only the first case, "runtime missing", runs with no class registered; Unregister at the
        // end of each case resets this for the next.
        if (c.registered)
            Register();
        const Bytes stored = Record()
                                 .Word(0x0100)
                                 .Dword(3)
                                 .Entry("a", "First", ObjectBytes(2, 1))
                                 .Entry("b", "Lost?", c.object)
                                 .Entry("c", "After", ObjectBytes(1, 2))
                                 .bytes;
        LUTList list;
        EXPECT_NO_THROW(Read(stored, list)) << c.what;
        ASSERT_EQ(list.GetCount(), 3) << c.what;
        LUTEntry kept = list.GetAt(1);
        EXPECT_TRUE(kept.HasUnloadedData()) << c.what;
        EXPECT_FALSE(kept.HasObject()) << c.what;
        EXPECT_EQ(list.GetAt(2).GetName(), CString(u"After")) << c.what;
        // Saved at exit, the entry's bytes go back unchanged.
        EXPECT_EQ(Written(list), stored) << c.what;

        // Its table is never mistaken for "no correction".
        LUTValues values;
        // A failed call with empty values keeps an unloaded table apart from the S_OK-and-empty
        // answer of an entry that has no object at all.
        EXPECT_TRUE(FAILED(kept.GetValues(&values))) << c.what;
        EXPECT_TRUE(values.IsEmpty()) << c.what;
        EXPECT_THROW(kept.GetObject(), _com_error) << c.what;
        Unregister();
    }
}

TEST_F(LUTTest, AnEntryLoadsLaterWhenTheRuntimeArrives)
{
    // Read while no class is registered, so the entry can only keep its bytes.
    const Bytes stored = Record().Word(0x0100).Dword(1).Entry("a", "A", ObjectBytes(2, 4)).bytes;
    LUTList list;
    Read(stored, list);
    LUTEntry entry = list.GetAt(0);
    ASSERT_TRUE(entry.HasUnloadedData());
    Register();
    LUTValues values;
    // After Register, GetValues makes the object from the kept bytes: level 2, channel 0 is 2 * 7
    // + 4 = 18, and no unloaded data remains.
    EXPECT_EQ(entry.GetValues(&values), S_OK);
    EXPECT_EQ(ValueAt(values, 2, 0), 2 * 7 + 4);
    EXPECT_FALSE(entry.HasUnloadedData());
}

TEST_F(LUTTest, ReaderRejectsBadRecords)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"list schema", Record().Word(0x0200).Dword(0).bytes},
        {"id schema", Record().Word(0x0100).Dword(1).Word(0x0200).Text("a").Text("A").Byte('*').Dword(0).bytes},
        {"marker", Record().Word(0x0100).Dword(1).Word(0x0100).Text("a").Text("A").Byte('#').Dword(0).bytes},
    };
    for (const Case& c : cases) {
        LUTList list;
        EXPECT_THROW(Read(c.bytes, list), Archive::BadSchema) << c.what;
    }
    // A count that promises more than is there ends the read, costing no
    // more than the bytes present.
    LUTList list;
    // The count promises two entries, and the second claims 0xFFFFFFF0 object bytes with only 3
    // present. The read must end with EndOfFile and keep the first entry.
    const Bytes lying = Record().Word(0x0100).Dword(2).Entry("a", "A", {}).Word(0x0100).Text("b").Text("B").Byte('*')
                            .Dword(0xFFFFFFF0).Raw({1, 2, 3})
                            .bytes;
    EXPECT_THROW(Read(lying, list), Archive::EndOfFile);
    EXPECT_EQ(list.GetCount(), 1);
}

// Find matches ids exactly, letter case included, and never matches names. A miss, like GetAt
// outside 0..count-1, gives an empty entry.
TEST_F(LUTTest, FindComparesIdsWithLetterCase)
{
    LUTList list;
    list.Add(LUTEntry(u"Abc", u"first"));
    list.Add(LUTEntry(u"abc", u"second"));
    list.Add(LUTEntry(u"name", u"Abc"));
    EXPECT_EQ(list.Find(u"abc").GetName(), CString(u"second"));
    EXPECT_EQ(list.Find(u"Abc").GetName(), CString(u"first"));
    EXPECT_TRUE(list.Find(u"ABC").GetId().IsEmpty());
    EXPECT_TRUE(list.Find(u"first").GetName().IsEmpty());
    EXPECT_TRUE(list.GetAt(3).GetId().IsEmpty());
    EXPECT_TRUE(list.GetAt(-1).GetId().IsEmpty());
}

TEST_F(LUTTest, GetObjectMakesTheObjectInItsMode)
{
    Register();
    for (const bool master : {false, true}) {
        // The third argument picks master or colour mode for the object GetObject makes.
        LUTEntry entry(u"id", u"name", master);
        ComPtr<ILut> lut = entry.GetObject();
        ASSERT_TRUE(lut);
        LONG mode = 0;
        lut->GetMode(&mode);
        EXPECT_EQ(mode, master ? oztImage::kLutModeMaster : oztImage::kLutModeColour);
        EXPECT_EQ(entry.GetObject().Get(), lut.Get()) << "made once";

        // Copies share the object; the list entry is written with it.
        LUTList list;
        list.Add(entry);
        EXPECT_EQ(list.GetAt(0).GetObject().Get(), lut.Get());
        LUTList back;
        // Writing the list and reading it back persists the object, so the mode set at creation
        // comes back.
        Read(Written(list), back);
        ASSERT_TRUE(back.GetAt(0).HasObject());
        LONG backMode = 0;
        back.GetAt(0).GetObject()->GetMode(&backMode);
        EXPECT_EQ(backMode, mode);
    }
}

TEST_F(LUTTest, GetObjectRaisesTheRuntimesFailures)
{
    // No class is registered here, so GetObject must raise REGDB_E_CLASSNOTREG.
    LUTEntry missing(u"id", u"name");
    try {
        missing.GetObject();
        ADD_FAILURE() << "no error";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), REGDB_E_CLASSNOTREG);
    }

    Register();
    failSetMode = true;
    LUTEntry refused(u"id", u"name");
    try {
        refused.GetObject();
        ADD_FAILURE() << "no error";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(e.Description())), u"mode refused");
    }
    // A refused SetMode leaves the entry without an object instead of keeping a half-set one.
    EXPECT_FALSE(refused.HasObject());
}

TEST_F(LUTTest, ApplyToHandsTheTableToImagesThatTakeOne)
{
    const SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    VARIANT raw;
    VariantInit(&raw);
    raw.vt = VT_ARRAY | VT_UI1;
    raw.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    // Element 7 is level 7, channel 0. raw is cleared right after building table, so the later
    // reads depend on table keeping its own data.
    static_cast<BYTE*>(raw.parray->pvData)[7] = 42;
    const LUTValues table(raw);
    VariantClear(&raw);

    ComPtr<FakeImage> image = ComPtr<FakeImage>::Adopt(FakeImage::Create());
    // An empty table counts as applied but leaves received empty.
    EXPECT_TRUE(LUTValues().ApplyTo(image.Get()));
    EXPECT_TRUE(image->received.IsEmpty());
    EXPECT_TRUE(table.ApplyTo(image.Get()));
    ASSERT_FALSE(image->received.IsEmpty());
    EXPECT_EQ(ValueAt(image->received, 7, 0), 42);

    image->fail = true;
    EXPECT_THROW(table.ApplyTo(image.Get()), _com_error);

    ComPtr<PlainImage> plain = ComPtr<PlainImage>::Adopt(PlainImage::Create());
    EXPECT_FALSE(table.ApplyTo(plain.Get()));
    EXPECT_FALSE(table.ApplyTo(nullptr));

    // The reference handed over is released whatever happened.
    EXPECT_EQ(image->AddRef(), 2u);
    image->Release();
    EXPECT_EQ(plain->AddRef(), 2u);
    plain->Release();
}

TEST_F(LUTTest, StoreLoadsAndSavesBothLists)
{
    RegistrySandbox sandbox;
    Register();
    const Bytes general = Record().Word(0x0100).Dword(1).Entry("g", "G", ObjectBytes(1, 1)).bytes;
    const Bytes rip = Record().Word(0x0100).Dword(2).Entry("r1", "R1", {}).Entry("r2", "R2", ObjectBytes(2, 2)).bytes;
    WriteProfileBinary(u"LUTs", u"General", general.data(), static_cast<UINT>(general.size()));
    WriteProfileBinary(u"LUTs", u"RIP", rip.data(), static_cast<UINT>(rip.size()));

    LUTStore& store = LUTStore::Get();
    store.Load();
    EXPECT_EQ(store.GetGeneral().GetCount(), 1);
    EXPECT_EQ(store.GetRIP().GetCount(), 2);

    // The stored values are emptied before Save, so matching bytes afterwards can only come from
    // what Save wrote.
    WriteProfileBinary(u"LUTs", u"General", nullptr, 0);
    WriteProfileBinary(u"LUTs", u"RIP", nullptr, 0);
    store.Save();
    Bytes saved;
    GetProfileBinary(u"LUTs", u"General", saved);
    EXPECT_EQ(saved, general);
    GetProfileBinary(u"LUTs", u"RIP", saved);
    EXPECT_EQ(saved, rip);
}

TEST_F(LUTTest, StoreLoadKeepsWhatADamagedValueGave)
{
    RegistrySandbox sandbox;
    const Bytes badSchema = Record().Word(0x0200).Dword(0).bytes;
    const Bytes cut = Record().Word(0x0100).Dword(3).Entry("a", "A", {}).Entry("b", "B", {}).bytes;
    // General holds a bad schema and RIP promises three entries but holds two.
    WriteProfileBinary(u"LUTs", u"General", badSchema.data(), static_cast<UINT>(badSchema.size()));
    WriteProfileBinary(u"LUTs", u"RIP", cut.data(), static_cast<UINT>(cut.size()));

    LUTStore& store = LUTStore::Get();
    store.GetGeneral().Add(LUTEntry(u"kept", u"kept"));
    store.Load();
    // The bad schema leaves the General list as it was before Load, and the short RIP value keeps
    // the two entries it gave.
    ASSERT_EQ(store.GetGeneral().GetCount(), 1);
    EXPECT_EQ(store.GetGeneral().GetAt(0).GetId(), CString(u"kept"));
    EXPECT_EQ(store.GetRIP().GetCount(), 2);
}

TEST_F(LUTTest, ClearReleasesTheObjectsOfEveryList)
{
    Register();
    LUTList other;
    // One object, shared by the list other and by the store's RIP list. Resetting entry leaves
    // those two copies as its only holders.
    LUTEntry entry(u"x", u"x");
    entry.GetObject();
    other.Add(entry);
    LUTStore::Get().GetRIP().Add(entry);
    entry = LUTEntry();
    EXPECT_EQ(liveLuts, 1);
    // Clear empties every LUTList, including other, which was never in the store, and so releases
    // the last FakeLut.
    LUTStore::Get().Clear();
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(LUTStore::Get().GetRIP().GetCount(), 0);
    EXPECT_EQ(liveLuts, 0);
}

TEST_F(LUTTest, ListsComeAndGoOnManyThreadsWhileTheStoreClears)
{
    // Four threads make and drop lists while the main thread clears the store 2000 times. The test
    // passes if nothing crashes or hangs and every thread joins.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                LUTList list;
                list.Add(LUTEntry(u"a", u"b"));
                list.GetAt(0);
            }
        });
    for (int i = 0; i < 2000; ++i)
        LUTStore::Get().Clear();
    stop = true;
    for (std::thread& t : threads)
        t.join();
}
