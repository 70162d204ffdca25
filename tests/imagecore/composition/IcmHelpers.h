// Colour management for the tests: a linear-light colour space, the
// callback that selects it for the elements tagged "space" = 1, and the
// value a colour takes when drawn under it.
#pragma once

#include <vector>

#include "CompositionFixture.h"
#include "oztImage/RenderIcm.h"

// A calibrated RGB space with sRGB's primaries and a gamma of 1.
class LinearSpace {
public:
    LinearSpace();
    ~LinearSpace();
    LinearSpace(const LinearSpace&) = delete;
    LinearSpace& operator=(const LinearSpace&) = delete;
    HCOLORSPACE Get() const { return space_; }
    // The device colour of a pixel drawn in this space into a default DC.
    Bgr Converted(const Bgr& colour) const;

private:
    HCOLORSPACE space_;
};

// The station's side of IRenderIcm: before each element, the linear space
// for bitmap elements tagged "space" = 1, colour management off for all
// others. It records the elements it was called for.
class SpaceCallback final : public oztImage::IRenderIcmCallback {
public:
    explicit SpaceCallback(const LinearSpace& space) : space_(space) {}
    HRESULT PrepareDC(HDC dc, IUnknown* element) override;

    std::vector<ComPtr<IUnknown>> prepared;

private:
    const LinearSpace& space_;
};
