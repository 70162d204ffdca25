/*
 * Builds identity tables, converts tables to and from a two-dimensional byte SAFEARRAY, and
 * applies a table to 3-byte pixel rows. LutFromVariant unwraps a by-reference VARIANT, checks the
 * dimensions and bounds, and copies the levels while ArrayData keeps the array locked.
 * LutToVariant creates a 256 by 4 array and fills it the same way. ApplyLut combines each colour
 * table with the master table into one table per colour byte before touching pixels.
 */
#include "imagecore/LutTable.h"

#include "imagecore/ImageError.h"
#include "platform/com/safearray.h"

namespace imagecore {

LutTable LutTable::Identity()
{
    LutTable t;
    for (auto& c : t.channel)
        for (int i = 0; i < 256; ++i)
            c[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    return t;
}

bool LutTable::IsIdentity() const
{
    // All four channels must equal the identity table, including the master channel.
    return channel == Identity().channel;
}

namespace {

const VARIANT& Dereferenced(const VARIANT& v)
{
    // Only one level of reference is followed.
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.byref)
        return *static_cast<const VARIANT*>(v.byref);
    return v;
}

SAFEARRAY* ArrayOf(const VARIANT& v)
{
    // Accepts the byte array held directly or through a reference.
    if (v.vt == (VT_ARRAY | VT_UI1))
        return v.parray;
    if (v.vt == (VT_BYREF | VT_ARRAY | VT_UI1) && v.byref)
        return *static_cast<SAFEARRAY**>(v.byref);
    return nullptr;
}

[[noreturn]] void BadTable(const char* what)
{
    throw ImageError(E_INVALIDARG, what);
}

// Locks a SAFEARRAY's data for the life of the object.
class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* array) : array_(array)
    {
        if (FAILED(SafeArrayAccessData(array_, &data_)))
            BadTable("LUT array cannot be read");
    }
    // Unlocks on every exit, including when a later step throws.
    ~ArrayData() { SafeArrayUnaccessData(array_); }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;

    const BYTE* Bytes() const { return static_cast<const BYTE*>(data_); }
    BYTE* Bytes() { return static_cast<BYTE*>(data_); }

private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

LONG Count(SAFEARRAY* array, UINT dim)
{
    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(array, dim, &lo)) || FAILED(SafeArrayGetUBound(array, dim, &hi)))
        BadTable("LUT bounds");
    // Computed in 64 bits so that extreme bounds cannot overflow. Example: lo 0 and hi 255 give
    // 256.
    return static_cast<LONG>(static_cast<std::int64_t>(hi) - lo + 1);
}

} // namespace

LutTable LutFromVariant(const VARIANT& values)
{
    SAFEARRAY* array = ArrayOf(Dereferenced(values));
    if (!array)
        BadTable("LUT values are not a byte array");
    if (SafeArrayGetDim(array) != 2 || SafeArrayGetElemsize(array) != 1)
        BadTable("LUT values are not a two-dimensional byte array");
    const LONG levels = Count(array, 1);
    const LONG channels = Count(array, 2);
    if (levels != 256 || (channels != 3 && channels != 4))
        BadTable("LUT values are not 256 levels by 3 or 4 channels");
    LutTable table = LutTable::Identity();
    const ArrayData data(array);
    // The leftmost dimension (the level) runs fastest.
    const int first = channels == 4 ? kLutMaster : kLutRed;
    for (LONG c = 0; c < channels; ++c)
        for (int i = 0; i < 256; ++i)
            table.channel[static_cast<std::size_t>(first + c)][static_cast<std::size_t>(i)] =
                data.Bytes()[static_cast<std::size_t>(c) * 256 + static_cast<std::size_t>(i)];
    return table;
}

void LutToVariant(const LutTable& table, VARIANT* values)
{
    // Each bound is {count, lower bound}: 256 levels from 0 and 4 channels from 0.
    const SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
    if (!array)
        throw std::bad_alloc();
    {
        // The block ends the lock before the array is handed to the VARIANT.
        ArrayData data(array);
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t i = 0; i < 256; ++i)
                data.Bytes()[c * 256 + i] = table.channel[c][i];
    }
    // VariantInit overwrites *values without freeing what it held before.
    VariantInit(values);
    values->vt = VT_ARRAY | VT_UI1;
    values->parray = array;
}

void ApplyLut(const LutTable& table, Pixels& pixels)
{
    if (pixels.Empty())
        return;
    // Blue, green, red: the order of the bytes of a pixel.
    std::array<std::array<BYTE, 256>, 3> combined;
    const int colour[3] = {kLutBlue, kLutGreen, kLutRed};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < 256; ++i)
            combined[c][i] = table.channel[kLutMaster][table.channel[static_cast<std::size_t>(colour[c])][i]];
    // Three bytes per pixel. Each row is reached through Row(y), so bytes past the pixels are
    // never touched.
    const std::size_t n = 3 * static_cast<std::size_t>(pixels.Width());
    for (LONG y = 0; y < pixels.Height(); ++y) {
        BYTE* p = pixels.Row(y);
        for (std::size_t i = 0; i < n; i += 3) {
            p[i] = combined[0][p[i]];
            p[i + 1] = combined[1][p[i + 1]];
            p[i + 2] = combined[2][p[i + 2]];
        }
    }
}

} // namespace imagecore
