// Readers of the stored packs, sets and store.
#include <cmath>

#include "Almek/Archive.h"
#include "Almek/ObjectID.h"
#include "tazu/rip/Packs.h"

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

} // namespace

Archive& operator>>(Archive& archive, CPacks::CPack::LENS& lens)
{
    return archive >> lens.x >> lens.y >> lens.cx >> lens.cy;
}

Archive& operator>>(Archive& archive, CPacks::CPack& pack)
{
    if (!SchemaAccepted(archive.ReadSchema()))
        throw Archive::BadSchema(__FILE__, __LINE__);
    CPacks::CPack::DATA& lenses = pack.data_.Write();
    lenses.clear();
    ObjectID id;
    archive >> id;
    pack.id = id.Text();
    archive >> pack.description;
    LONG count = 0;
    archive >> count;
    // Lenses are appended as they are read, so a count that lies costs no
    // more than the bytes really there.
    for (LONG i = 0; i < count; ++i) {
        CPacks::CPack::LENS lens;
        archive >> lens;
        lenses.push_back(lens);
    }
    return archive;
}

Archive& operator>>(Archive& archive, CPacks::CSet& set)
{
    if (!SchemaAccepted(archive.ReadSchema()))
        throw Archive::BadSchema(__FILE__, __LINE__);
    set.id.Empty();
    set.description.Empty();
    set.data_.Reset();
    ObjectID id;
    archive >> id;
    set.id = id.Text();
    archive >> set.description;
    LONG count = 0;
    archive >> count;
    for (LONG i = 0; i < count; ++i) {
        CPacks::CSet::ITEM item;
        archive >> item.text1 >> item.text2 >> item.text3;
        set.data_.Write().push_back(std::move(item));
    }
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
