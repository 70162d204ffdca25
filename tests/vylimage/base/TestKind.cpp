/*
 * Implements the test kind: an image whose only content is a colour, saved as one dword and drawn
 * as a filled device rectangle. Each DrawContent call is logged in calls before any visibility
 * test, so the tests also see draws that paint nothing.
 */
#include "TestKind.h"

#include "oztImage/DeviceMapping.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/transform.h"
#include "vylimage/src/ClipRegion.h"
#include "vylimage/src/OztArchive.h"
#include "vylimage/src/RenderDC.h"
#include "vylimage/src/Visibility.h"

CTestKindImage::CTestKindImage() = default;

// Copies the colour and rotation caps but not calls, so a clone starts with an empty log; kind_ is
// built from the new object, not copied from the source.
CTestKindImage::CTestKindImage(const CTestKindImage& source)
    : COztImageBase(source), colour(source.colour), rotationCaps(source.rotationCaps)
{
}

HRESULT CTestKindImage::CreateObject(REFIID riid, void** object)
{
    return vylimage::CreateImageObject<CTestKindImage>(riid, object);
}

CTestKindImage* CTestKindImage::From(IUnknown* image)
{
    ComPtr<ITestKind> kind;
    // Only an object whose kind part answers ITestKind gets past here, and the cast relies on that
    // interface being this class's XTestKind part.
    if (!image || FAILED(image->QueryInterface(ITestKind::iid, kind.AsVoid())))
        return nullptr;
    return &static_cast<XTestKind*>(kind.Get())->Image();
}

void* CTestKindImage::QueryKindInterface(REFIID riid)
{
    return riid == ITestKind::iid ? static_cast<ITestKind*>(&kind_) : nullptr;
}

void CTestKindImage::DrawContent(vylimage::COztRenderDC& surface, const ImageDrawContext& context,
                                 const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags)
{
    HDC dc = surface.GetDrawingDC();
    XFORM transform{1, 0, 0, 1, 0, 0};
    // The DC counts as turned only in advanced mode, when eM11, eM12 or either offset differs from
    // the identity.
    const bool turned = GetGraphicsMode(dc) == GM_ADVANCED && GetWorldTransform(dc, &transform) &&
                        (transform.eM11 != 1 || transform.eM12 != 0 || transform.eDx != 0 || transform.eDy != 0);
    // Logged before the visibility check, so an invisible draw still leaves an entry.
    calls.push_back(ContentCall{geometry, context.deviceRect, drawFlags, turned, surface.IsBuffered()});
    if (!vylimage::IsVisible(context, geometry))
        return;
    // Holds the clip selection on the DC for the rest of the call, so the fill stays inside the
    // clip frame.
    const vylimage::ClipSelection clipping(dc, context, clip);
    const RECT rect = oztImage::UnturnedRect(oztImage::MapToDevice(context, geometry));
    const gdi::BrushHandle brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

void CTestKindImage::SaveContent(vylimage::COztArchive& out) const
{
    out.WriteDword(colour);
}

std::function<void()> CTestKindImage::LoadContent(vylimage::COztArchive& in)
{
    const COLORREF read = in.ReadDword();
    // The read colour is applied only when the caller invokes the returned function.
    return [this, read] { colour = read; };
}
