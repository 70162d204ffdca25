#include <algorithm>
#include <new>
#include <vector>

#include "Almek/LUT.h"
#include "Almek/LUTArray.h"

namespace lut = ozt::lut;

namespace {

// Copies a table into target, following a VT_BYREF array so that the copy
// owns its bytes.
void CopyTable(VARIANT& target, const VARIANT& source)
{
    VARIANT direct = source;
    if ((source.vt & VT_BYREF) && (source.vt & VT_ARRAY)) {
        direct.vt = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
        direct.parray = lut::ArrayOf(source);
    }
    if (FAILED(VariantCopy(&target, &direct)))
        throw std::bad_alloc();
}

} // namespace

LUTValues::LUTValues() { VariantInit(this); }

LUTValues::LUTValues(const VARIANT& value) : LUTValues() { CopyTable(*this, value); }

LUTValues::LUTValues(const LUTValues& other) : LUTValues() { CopyTable(*this, other); }

LUTValues& LUTValues::operator=(const LUTValues& other)
{
    if (this != &other) {
        LUTValues copy(other);
        VariantClear(this);
        static_cast<VARIANT&>(*this) = copy;
        VariantInit(&copy);
    }
    return *this;
}

LUTValues::~LUTValues() { VariantClear(this); }

void LUTValues::Compose(const VARIANT& other)
{
    if (other.vt == VT_EMPTY)
        return;
    if (IsEmpty()) {
        *this = LUTValues(other);
        return;
    }
    SAFEARRAY* mine = lut::ArrayOf(*this);
    SAFEARRAY* theirs = lut::ArrayOf(other);
    lut::Shape mineShape, theirShape;
    if (!lut::GetTableShape(mine, mineShape) || !lut::GetTableShape(theirs, theirShape) || !(mineShape == theirShape))
        return;
    lut::ArrayLock mineLock(mine);
    lut::ArrayLock theirLock(theirs);
    if (!mineLock.Locked() || !theirLock.Locked())
        return;

    const size_t levels = mineShape.levels;
    const size_t count = levels * mineShape.channels;
    // A copy of the second table, since both may be the same array.
    const auto* theirData = static_cast<const BYTE*>(theirs->pvData);
    const std::vector<BYTE> second(theirData, theirData + count);
    auto* data = static_cast<BYTE*>(mine->pvData);
    for (size_t channel = 0; channel < mineShape.channels; ++channel) {
        BYTE* levelsOut = data + channel * levels;
        const BYTE* lookup = second.data() + channel * levels;
        // A byte past the last level of a short table takes the last level,
        // so nothing outside the table is read.
        for (size_t i = 0; i < levels; ++i)
            levelsOut[i] = lookup[std::min<size_t>(levelsOut[i], levels - 1)];
    }
}
