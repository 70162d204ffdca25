// The packs a station offers when its profile names none.
#include <vector>

#include "Almek/ObjectID.h"
#include "tazu/rip/Packs.h"

namespace {

using LENS = CPacks::CPack::LENS;

// One row of kDefaultPacks, copied into a CPack by AddDefaultPacks.
struct DefaultPack {
    const char16_t* description;
    // The first field of the id's GUID; the other fields are shared.
    DWORD guidData1;
    std::vector<LENS> lenses;
};

// Sizes are in inches, and each pack's lenses tile 8 by 10 or 7 by 10 without overlap; for
// example, 8-Wallet is two columns of 3.5 by four rows of 2.5.
const DefaultPack kDefaultPacks[] = {
    {u"8x10", 0xB7869EB0, {{0, 0, 8, 10}}},
    {u"2-5x7", 0xB7869EB1, {{0, 0, 7, 5}, {0, 5, 7, 5}}},
    {u"4-3\u00BDx5", 0xB7869EB2, {{0, 0, 3.5f, 5}, {3.5f, 0, 3.5f, 5}, {0, 5, 3.5f, 5}, {3.5f, 5, 3.5f, 5}}},
    {u"8-Wallet",
     0xB7869EB3,
     {{0, 0, 3.5f, 2.5f},
      {3.5f, 0, 3.5f, 2.5f},
      {0, 2.5f, 3.5f, 2.5f},
      {3.5f, 2.5f, 3.5f, 2.5f},
      {0, 5, 3.5f, 2.5f},
      {3.5f, 5, 3.5f, 2.5f},
      {0, 7.5f, 3.5f, 2.5f},
      {3.5f, 7.5f, 3.5f, 2.5f}}},
};

// {xxxxxxxx-085A-4FBE-B569-27F984481BC4}
CString DefaultPackId(DWORD data1)
{
    // The other fields are fixed, so the four ids differ in Data1 alone.
    const GUID guid{data1, 0x085A, 0x4FBE, {0xB5, 0x69, 0x27, 0xF9, 0x84, 0x48, 0x1B, 0xC4}};
    return GuidToObjectID(guid).Text();
}

} // namespace

void CPacks::AddDefaultPacks()
{
    DATA& data = data_.Write();
    // Drops any packs and sets already held, so the store ends with only the four defaults.
    data = DATA{};
    for (const DefaultPack& d : kDefaultPacks) {
        CPack pack;
        pack.id = DefaultPackId(d.guidData1);
        pack.description = d.description;
        pack.data_.Write().assign(d.lenses.begin(), d.lenses.end());
        data.packs.push_back(std::move(pack));
    }
}
