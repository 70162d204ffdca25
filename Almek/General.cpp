/*
 * Converts the six corrections between the integers a General holds, the floats an Archive stores
 * and the correction table handed to the image objects. Set and operator>> both enforce the ranges
 * declared in General.h, so every held value is in range. operator>> builds a copy and assigns it
 * only after every value has passed. GetLUTValues mixes the three balances against each other,
 * turns each value into a gamma exponent and fills a locked SAFEARRAY, one 256-byte curve per
 * channel.
 */
#include "Almek/General.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Almek/Archive.h"
#include "Almek/LUTArray.h"
#include "Almek/MyException.h"

namespace lut = ozt::lut;

namespace {

// Only the high byte is compared on reading, so 0x01xx and 0x02xx are both accepted.
constexpr WORD kSchemaFive = 0x0100;
constexpr WORD kSchemaSix = 0x0200;
constexpr ULONG kLevels = 256;
constexpr ULONG kChannels = 4;

// ---- Stored floats ----
// Each value is stored as the factor the image runtime once took directly:
// balances and intensity as a gamma around 1, contrast and the sixth value
// as a fraction around 0.

float BalanceToFloat(int v)
{
    // Example: 40 gives 3.0 and -40 gives 0.5; FloatToBalance maps 3.0 back to 40 and 0.5 to -40.
    return static_cast<float>(v >= 0 ? 1 + v * 2 / 40.0 : 1 - v * 0.5 / -40.0);
}

double FloatToBalance(float f)
{
    return f >= 1 ? (f - 1.0) * 40 * 0.5 : (1.0 - f) * -40 * 2;
}

float ContrastToFloat(int v) { return static_cast<float>(v * 0.4 / 20); }

double FloatToContrast(float f) { return f * 20 / 0.4; }

// Example: 40 gives 0.8 and -20 gives -0.4; FloatToSixth inverts each branch.
float SixthToFloat(int v) { return static_cast<float>(v >= 0 ? v * 0.8 / 40 : v * -0.4 / -20); }

double FloatToSixth(float f) { return f >= 0 ? f * 40 / 0.8 : f * -20 / -0.4; }

// Reads one stored value and converts it back, rounding half away from
// zero. Values come from job files and the registry, so anything that is
// not a number in the range Set accepts rejects the whole record before
// any conversion to an integer can misbehave.
int ReadValue(Archive& archive, double (*convert)(float), General::Range range)
{
    float f = 0;
    archive >> f;
    if (!std::isfinite(f))
        throw Archive::BadSchema(__FILE__, __LINE__);
    // The float round trip can land just off an integer (19.9999 for 20), so the value is rounded
    // before the range test.
    const double rounded = std::round(convert(f));
    // The range is checked before the cast, so the cast never sees a value outside int.
    if (!(rounded >= range.low && rounded <= range.high))
        throw Archive::BadSchema(__FILE__, __LINE__);
    return static_cast<int>(rounded);
}

// ---- Correction table ----

// The gamma of a balance or intensity value; 0 would have no inverse.
double Exponent(double x)
{
    // Example: 20 gives 2.0, -40 gives 0.5; -80 would give 0 and falls back to 1.
    const double g = x >= 0 ? 1 + x / 20 : 1 + x / 80;
    return g == 0 ? 1.0 : g;
}

struct CurveRange {
    int inLow = 0;
    int inHigh = 255;
    int outLow = 0;
    int outHigh = 255;
};

void FillCurve(BYTE* levels, double exponent, const CurveRange& r)
{
    for (int i = 0; i < static_cast<int>(kLevels); ++i) {
        int value;
        if (i < r.inLow)
            value = r.outLow;
        else if (i > r.inHigh)
            value = r.outHigh;
        else {
            // A collapsed input range would divide by zero, so t is taken as 1 there.
            const double t = r.inHigh > r.inLow ? static_cast<double>(i - r.inLow) / (r.inHigh - r.inLow) : 1.0;
            // Example: exponent 2 over the full range, i = 64: t ≈ 0.251, its square root ≈ 0.501,
            // times 255 plus 0.5 gives 128.
            value = r.outLow + static_cast<int>(std::pow(t, 1 / exponent) * (r.outHigh - r.outLow) + 0.5);
        }
        levels[i] = static_cast<BYTE>(std::clamp(value, 0, 255));
    }
}

// Contrast steepens the master curve by narrowing its input range, or
// flattens it by narrowing its output range.
CurveRange MasterRange(double c)
{
    CurveRange range;
    if (c >= 0 && c <= 1) {
        // Example: contrast 20 gives c = 0.4, k = 102 / 2 = 51, so inputs 51..204 are stretched
        // over 0..255; c = -0.4 squeezes the output into 51..204 instead.
        const int k = static_cast<int>(c * 255) / 2;
        range.inLow = k;
        range.inHigh = 255 - k;
    } else if (c >= -1 && c < 0) {
        const int k = static_cast<int>(-c * 255) / 2;
        range.outLow = k;
        range.outHigh = 255 - k;
    }
    return range;
}

BYTE* ChannelData(SAFEARRAY* array, LONG channel)
{
    // FillCurve writes 256 consecutive bytes from this element, so one channel's levels must lie
    // together in the array.
    const LONG index[2] = {0, channel};
    void* element = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(array, index, &element);
    if (FAILED(hr))
        throw CMyException(hr, "The correction table cannot be filled", __FILE__, __LINE__);
    return static_cast<BYTE*>(element);
}

} // namespace

bool General::Set(int red, int green, int blue, int intensity, int contrast, int sixth)
{
    // Every range is tested before anything is assigned, so a rejected call leaves all six values
    // as they were.
    if (!kBalanceRange.Contains(red) || !kBalanceRange.Contains(green) || !kBalanceRange.Contains(blue) ||
        !kIntensityRange.Contains(intensity) || !kContrastRange.Contains(contrast) || !kSixthRange.Contains(sixth))
        return false;
    red_ = red;
    green_ = green;
    blue_ = blue;
    intensity_ = intensity;
    contrast_ = contrast;
    sixth_ = sixth;
    return true;
}

bool General::IsZero() const { return *this == General(); }

void General::GetLUTValues(VARIANT& out) const
{
    // Each balance counts relative to the other two: red 40 with the others 0 gives red 20, green
    // -10 and blue -10; equal balances cancel to 0.
    const double red = red_ / 2.0 - green_ / 4.0 - blue_ / 4.0;
    const double green = green_ / 2.0 - red_ / 4.0 - blue_ / 4.0;
    const double blue = blue_ / 2.0 - red_ / 4.0 - green_ / 4.0;
    const double contrast = contrast_ * 0.4 / 20;

    const SAFEARRAYBOUND bounds[2] = {{kLevels, 0}, {kChannels, 0}};
    // The pointer owns the array until release, so a throw while filling destroys it.
    lut::SafeArrayPtr array(SafeArrayCreate(VT_UI1, 2, bounds));
    if (!array)
        throw std::bad_alloc();
    {
        lut::ArrayLock lock(array.get());
        if (!lock.Locked())
            throw CMyException(lock.Result(), "The correction table cannot be filled", __FILE__, __LINE__);
        FillCurve(ChannelData(array.get(), 0), Exponent(intensity_), MasterRange(contrast));
        FillCurve(ChannelData(array.get(), 1), Exponent(red), CurveRange());
        FillCurve(ChannelData(array.get(), 2), Exponent(green), CurveRange());
        FillCurve(ChannelData(array.get(), 3), Exponent(blue), CurveRange());
    }
    // out is cleared only after the fill has succeeded, so a throw leaves it untouched.
    VariantClear(&out);
    out.vt = VT_ARRAY | VT_UI1;
    out.parray = array.release();
}

Archive& operator<<(Archive& archive, const General& general)
{
    // A zero sixth value keeps the five-float form.
    archive << (general.sixth_ != 0 ? kSchemaSix : kSchemaFive);
    archive << BalanceToFloat(general.red_) << BalanceToFloat(general.green_) << BalanceToFloat(general.blue_)
            << BalanceToFloat(general.intensity_) << ContrastToFloat(general.contrast_);
    if (general.sixth_ != 0)
        archive << SixthToFloat(general.sixth_);
    return archive;
}

Archive& operator>>(Archive& archive, General& general)
{
    const WORD major = archive.ReadSchema() & 0xFF00;
    if (major != kSchemaFive && major != kSchemaSix)
        throw Archive::BadSchema(__FILE__, __LINE__);
    // With schema five, the sixth value is carried over from general.
    General read = general;
    read.red_ = ReadValue(archive, FloatToBalance, General::kBalanceRange);
    read.green_ = ReadValue(archive, FloatToBalance, General::kBalanceRange);
    read.blue_ = ReadValue(archive, FloatToBalance, General::kBalanceRange);
    read.intensity_ = ReadValue(archive, FloatToBalance, General::kIntensityRange);
    read.contrast_ = ReadValue(archive, FloatToContrast, General::kContrastRange);
    if (major == kSchemaSix)
        read.sixth_ = ReadValue(archive, FloatToSixth, General::kSixthRange);
    general = read;
    return archive;
}
