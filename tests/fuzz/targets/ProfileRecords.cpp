// The byte records of the user's profile, which people copy between
// stations and tools may write: a hot folder (a "Folder<n>" value of
// "Hot"), the pack store ("Packs" of "General") and a LUT list ("General"
// or "RIP" of "LUTs"). The input's first byte chooses the record, the rest
// is the value. Each is read as the station reads it at start and used as
// the station uses it; a record read whole must come back the same through
// its written form.
#include <cstring>
#include <exception>
#include <vector>

#include "Almek/Archive.h"
#include "Almek/LUT.h"
#include "Almek/ObjectID.h"
#include "FuzzEnvironment.h"
#include "platform/com/com_error.h"
#include "platform/com/variant_t.h"
#include "tazu/foundation/Hot.h"
#include "tazu/rip/Packs.h"

namespace fuzz {

namespace {

using Bytes = std::vector<BYTE>;

Bytes BytesOf(const ArchiveMemory& archive)
{
    return Bytes(archive.Data(), archive.Data() + archive.Size());
}

// The value read whole into record; false when the reader refused it.
template <class Record>
bool ReadWhole(const BYTE* data, size_t size, Record& record)
{
    try {
        ArchiveMemory archive(data, static_cast<DWORD>(size));
        archive >> record;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

template <class Record>
Bytes Written(const Record& record)
{
    ArchiveMemory archive(4000);
    archive << record;
    return BytesOf(archive);
}

// Written, read and written again to the same bytes.
template <class Record>
void CheckRoundTrip(const Record& record, const char* what)
{
    const Bytes written = Written(record);
    Record again;
    if (!ReadWhole(written.data(), written.size(), again))
        Fail(what);
    if (Written(again) != written)
        Fail(what);
}

void HotFolder(Input value)
{
    CHotFolder folder;
    if (!ReadWhole(value.data(), value.size(), folder))
        return;
    CheckRoundTrip(folder, "a hot folder changes through its written form");
    // The corrections become the table every photo of the folder is
    // printed through.
    _variant_t table;
    folder.corrections.GetLUTValues(table);
}

// The station never stores packs; this writer mirrors the reader, so that
// a store read can be compared with itself read again.
void WritePacks(Archive& archive, const CPacks& packs)
{
    constexpr WORD kSchema = 0x0100;
    archive << kSchema << static_cast<LONG>(packs.GetCount());
    for (int i = 0; i < packs.GetCount(); ++i) {
        const CPacks::CPack& pack = packs.GetPack({i, {}});
        archive << kSchema << ObjectID(pack.id) << pack.description << static_cast<LONG>(pack.GetLensCount());
        for (int l = 0; l < pack.GetLensCount(); ++l) {
            const CPacks::CPack::LENS& lens = pack.GetLens(l);
            archive << lens.x << lens.y << lens.cx << lens.cy;
        }
    }
    archive << static_cast<LONG>(packs.GetSetCount());
    for (int i = 0; i < packs.GetSetCount(); ++i) {
        const CPacks::CSet& set = packs.GetSet(i);
        archive << kSchema << ObjectID(set.id) << set.description << static_cast<LONG>(set.GetItemCount());
        for (int n = 0; n < set.GetItemCount(); ++n) {
            const CPacks::CSet::ITEM& item = set.GetItem(n);
            archive << item.text1 << item.text2 << item.text3;
        }
    }
}

bool SameLens(const CPacks::CPack::LENS& a, const CPacks::CPack::LENS& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SamePacks(const CPacks& a, const CPacks& b)
{
    if (a.GetCount() != b.GetCount() || a.GetSetCount() != b.GetSetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        const CPacks::CPack& p = a.GetPack({i, {}});
        const CPacks::CPack& q = b.GetPack({i, {}});
        if (p.id != q.id || p.description != q.description || p.GetLensCount() != q.GetLensCount())
            return false;
        for (int l = 0; l < p.GetLensCount(); ++l)
            if (!SameLens(p.GetLens(l), q.GetLens(l)))
                return false;
    }
    for (int i = 0; i < a.GetSetCount(); ++i) {
        const CPacks::CSet& s = a.GetSet(i);
        const CPacks::CSet& t = b.GetSet(i);
        if (s.id != t.id || s.description != t.description || s.GetItemCount() != t.GetItemCount())
            return false;
        for (int n = 0; n < s.GetItemCount(); ++n) {
            const CPacks::CSet::ITEM& x = s.GetItem(n);
            const CPacks::CSet::ITEM& y = t.GetItem(n);
            if (x.text1 != y.text1 || x.text2 != y.text2 || x.text3 != y.text3)
                return false;
        }
    }
    return true;
}

// What the station does with a pack a hot folder names: looks it up by
// id and prints a photo through it.
void UsePack(const CPacks& packs, const CPacks::CPack& pack)
{
    if (!pack.id.IsEmpty() && packs.Find({-1, pack.id}) < 0)
        Fail("a pack read cannot be found by its id");
    float x, y, cx, cy;
    pack.GetBounds(x, y, cx, cy);
    for (bool landscape : {false, true}) {
        try {
            ComPtr<ILayoutImage> composite = pack.CreateComposite(landscape);
            ComPtr<IImage> image;
            if (composite && SUCCEEDED(composite.QueryInterface(image)))
                UseImage(image.Get());
        } catch (const std::exception&) {
            // A pack the runtime cannot lay out is refused when printed.
        } catch (const _com_error&) {
        }
    }
}

void PackStore(Input value)
{
    CPacks packs;
    // A damaged store keeps the packs read before the damage, and the
    // station uses them.
    const bool whole = ReadWhole(value.data(), value.size(), packs);
    for (int i = 0; i < packs.GetCount(); ++i)
        UsePack(packs, packs.GetPack({i, {}}));
    if (!whole)
        return;
    ArchiveMemory written(4000);
    WritePacks(written, packs);
    CPacks again;
    if (!ReadWhole(written.Data(), written.Size(), again) || !SamePacks(packs, again))
        Fail("a pack store changes through its written form");
}

void LutList(Input value)
{
    LUTList list;
    if (ReadWhole(value.data(), value.size(), list))
        CheckRoundTrip(list, "a LUT list changes through its written form");
    // A damaged list keeps the entries read before the damage; each table
    // is taken when a page asks for it by id.
    for (int i = 0; i < list.GetCount(); ++i) {
        LUTEntry entry = list.GetAt(i);
        _variant_t values;
        if (SUCCEEDED(entry.GetValues(&values))) {
            LUTValues table(values);
            table.Compose(table);
        }
    }
}

} // namespace

void ProfileRecords(Input input)
{
    if (input.empty())
        return;
    EnsureEnvironment();
    const Input value = input.subspan(1);
    switch (input[0] % 3) {
    case 0: HotFolder(value); break;
    case 1: PackStore(value); break;
    default: LutList(value); break;
    }
}

} // namespace fuzz
