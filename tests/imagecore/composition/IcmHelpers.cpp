/*
 * Builds a calibrated colour space with a gamma of 1 and finds the device value of a colour drawn
 * through it. It also supplies the callback that selects that space for bitmap elements tagged
 * "space" = 1 and turns colour management off for all others.
 */
#include "IcmHelpers.h"

#include "oztImage/BitmapImage.h"
#include "platform/gdi/blit.h"
#include "platform/icm/icm.h"
#include "support/dib_info.h"

namespace {

FXPT2DOT30 Fixed(double value)
{
    // Scales to 2.30 fixed point, so 0.5 becomes 0.5 x 2^30 = 536870912.
    return static_cast<FXPT2DOT30>(value * (1 << 30));
}

} // namespace

LinearSpace::LinearSpace()
{
    LOGCOLORSPACEW lcs{};
    lcs.lcsSignature = LCS_SIGNATURE;
    lcs.lcsVersion = 0x400;
    lcs.lcsSize = sizeof lcs;
    lcs.lcsCSType = LCS_CALIBRATED_RGB;
    lcs.lcsIntent = LCS_GM_IMAGES;
    lcs.lcsEndpoints.ciexyzRed = {Fixed(0.4361), Fixed(0.2225), Fixed(0.0139)};
    lcs.lcsEndpoints.ciexyzGreen = {Fixed(0.3851), Fixed(0.7169), Fixed(0.0971)};
    lcs.lcsEndpoints.ciexyzBlue = {Fixed(0.1431), Fixed(0.0606), Fixed(0.7141)};
    lcs.lcsGammaRed = lcs.lcsGammaGreen = lcs.lcsGammaBlue = 0x10000;
    space_ = CreateColorSpaceW(&lcs);
}

LinearSpace::~LinearSpace()
{
    DeleteColorSpace(space_);
}

Bgr LinearSpace::Converted(const Bgr& colour) const
{
    TestSurface reference(1, 1, 300);
    SetColorSpace(reference.Dc(), space_);
    SetICMMode(reference.Dc(), ICM_ON);
    BITMAPINFO info = Rgb24Info(1, 1);
    // A 24-bit DIB row is padded to four bytes, so the single pixel needs a fourth byte.
    const BYTE pixel[4] = {colour[0], colour[1], colour[2], 0};
    StretchDIBits(reference.Dc(), 0, 0, 1, 1, 0, 0, 1, 1, pixel, &info, DIB_RGB_COLORS, SRCCOPY);
    return reference.At(0, 0);
}

HRESULT SpaceCallback::PrepareDC(HDC dc, IUnknown* element)
{
    // Every element is recorded, whichever branch it takes.
    prepared.emplace_back(element);
    ComQIPtr<IImage> image(element);
    if (ComQIPtr<IBitmapImage>(element) && image && IntegerTag(image, u"space") == 1) {
        SetColorSpace(dc, space_.Get());
        return SetICMMode(dc, ICM_ON) ? S_OK : E_FAIL;
    }
    SetICMMode(dc, ICM_OFF);
    return S_OK;
}
