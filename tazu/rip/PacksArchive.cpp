// Readers of the stored packs, sets and store.
#include <cmath>

#include "Almek/Archive.h"
#include "Almek/ObjectID.h"
#include "tazu/rip/Packs.h"

Archive& operator>>(Archive& archive, CPacks::CPack::LENS& lens)
{
    return archive >> lens.x >> lens.y >> lens.cx >> lens.cy;
}

namespace {

bool SchemaAccepted(WORD schema)
{
    return (schema & 0xFF00) == 0x0100;
}

bool IsFinite(float x, float y, float cx, float cy)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(cx) && std::isfinite(cy);
}

// A pack can be printed when it has lenses and every lens value, and the box
// around them, is a finite number: a pack without lenses has no size, and a
// value that is not finite has no place on a sheet.
bool IsUsable(const CPacks::CPack& pack)
{
    if (pack.GetLensCount() == 0)
        return false;
    for (int i = 0; i < pack.GetLensCount(); ++i) {
        const CPacks::CPack::LENS& lens = pack.GetLens(i);
        if (!IsFinite(lens.x, lens.y, lens.cx, lens.cy))
            return false;
    }
    float x, y, cx, cy;
    pack.GetBounds(x, y, cx, cy);
    return IsFinite(x, y, cx, cy);
}

Archive& operator>>(Archive& archive, CPacks::CSet::ITEM& item)
{
    return archive >> item.text1 >> item.text2 >> item.text3;
}

// What follows the schema word of a pack or a set: the id, the description,
// then a 32-bit count and that many items, appended to items as they are
// read, so a count that lies costs no more than the bytes really there.
template <class Items>
void ReadRecordBody(Archive& archive, CString& id, CString& description, Items& items)
{
    ObjectID objectId;
    archive >> objectId;
    id = objectId.Text();
    archive >> description;
    LONG count = 0;
    archive >> count;
    for (LONG i = 0; i < count; ++i) {
        typename Items::value_type item;
        archive >> item;
        items.push_back(std::move(item));
    }
}

} // namespace

Archive& operator>>(Archive& archive, CPacks::CPack& pack)
{
    if (!SchemaAccepted(archive.ReadSchema()))
        throw Archive::BadSchema(__FILE__, __LINE__);
    CPacks::CPack::DATA& lenses = pack.data_.Write();
    lenses.clear();
    ReadRecordBody(archive, pack.id, pack.description, lenses);
    return archive;
}

Archive& operator>>(Archive& archive, CPacks::CSet& set)
{
    if (!SchemaAccepted(archive.ReadSchema()))
        throw Archive::BadSchema(__FILE__, __LINE__);
    set.id.Empty();
    set.description.Empty();
    set.data_.Reset();
    ReadRecordBody(archive, set.id, set.description, set.data_.Write());
    return archive;
}

Archive& operator>>(Archive& archive, CPacks& packs)
{
    if (!SchemaAccepted(archive.ReadSchema()))
        throw Archive::BadSchema(__FILE__, __LINE__);
    packs.data_.Reset();
    LONG count = 0;
    archive >> count;
    for (LONG i = 0; i < count; ++i) {
        CPacks::CPack pack;
        archive >> pack;
        if (IsUsable(pack))
            packs.data_.Write().packs.push_back(std::move(pack));
    }
    archive >> count;
    for (LONG i = 0; i < count; ++i) {
        CPacks::CSet set;
        archive >> set;
        packs.data_.Write().sets.push_back(std::move(set));
    }
    return archive;
}
