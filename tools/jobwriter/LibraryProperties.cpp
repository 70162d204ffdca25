/*
 * Reads the optional "grid", "fill" and "names" parts of a library element's JSON, and later
 * applies them to a created image through the image library's interfaces. Only the fields given
 * are set, and applying stops at the first failing call. An image lacking the interface that a
 * present part needs fails with the query's error, even when that part sets nothing.
 */
#include "tools/jobwriter/LibraryProperties.h"

#include "platform/com/com_ptr.h"
#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/GridImageInterfaces.h"

namespace jobwriter {

namespace {

using tools::ReadIfGiven;

HRESULT ApplyGrid(IImage* image, const GridProperties& grid)
{
    ComPtr<IGridImage> kind;
    HRESULT hr = image->QueryInterface(IGridImage::iid, kind.AsVoid());
    // Columns are set before rows.
    if (SUCCEEDED(hr) && grid.columns)
        hr = kind->SetColumns(*grid.columns);
    if (SUCCEEDED(hr) && grid.rows)
        hr = kind->SetRows(*grid.rows);
    return hr;
}

HRESULT ApplyFill(IImage* image, const FillProperties& fill)
{
    ComPtr<IFillImage> kind;
    HRESULT hr = image->QueryInterface(IFillImage::iid, kind.AsVoid());
    if (SUCCEEDED(hr) && fill.opacity)
        hr = kind->PutOpacity(*fill.opacity);
    if (SUCCEEDED(hr) && fill.type)
        hr = kind->PutFillType(*fill.type);
    if (SUCCEEDED(hr) && fill.angle)
        hr = kind->PutAngle(*fill.angle);
    // Example: with only "first" given, the current second colour is read back and passed
    // unchanged alongside the new first.
    if (SUCCEEDED(hr) && (fill.first || fill.second)) {
        // The colours are set together: one not given keeps its value.
        COLORREF first = 0, second = 0;
        hr = kind->GetFirstColor(&first);
        if (SUCCEEDED(hr))
            hr = kind->GetSecondColor(&second);
        if (SUCCEEDED(hr))
            hr = kind->PutColors(fill.first.value_or(first), fill.second.value_or(second));
    }
    if (SUCCEEDED(hr) && fill.extra)
        hr = kind->PutExtra(*fill.extra);
    return hr;
}

} // namespace

LibraryProperties ParseLibraryProperties(const QJsonObject& element, const tools::Place& at)
{
    LibraryProperties properties;
    if (element.contains("grid")) {
        const tools::Place g = at / "grid";
        const QJsonObject o = tools::ObjectOf(element["grid"], g);
        // Emplaced even for an empty object, so ApplyGrid still requires IGridImage of the image.
        GridProperties& grid = properties.grid.emplace();
        ReadIfGiven(o, "columns", g, grid.columns);
        ReadIfGiven(o, "rows", g, grid.rows);
    }
    if (element.contains("fill")) {
        const tools::Place f = at / "fill";
        const QJsonObject o = tools::ObjectOf(element["fill"], f);
        FillProperties& fill = properties.fill.emplace();
        ReadIfGiven(o, "opacity", f, fill.opacity);
        ReadIfGiven(o, "type", f, fill.type);
        ReadIfGiven(o, "angle", f, fill.angle);
        ReadIfGiven(o, "first", f, fill.first);
        ReadIfGiven(o, "second", f, fill.second);
        ReadIfGiven(o, "extra", f, fill.extra);
    }
    if (element.contains("names"))
        properties.names = ParseNameCaption(element["names"], at / "names");
    return properties;
}

// Parts are applied in a fixed order, grid, then fill, then names, and a failure skips the parts
// after it.
HRESULT ApplyLibraryProperties(IImage* image, const LibraryProperties& properties)
{
    HRESULT hr = S_OK;
    if (properties.grid)
        hr = ApplyGrid(image, *properties.grid);
    if (SUCCEEDED(hr) && properties.fill)
        hr = ApplyFill(image, *properties.fill);
    if (SUCCEEDED(hr) && properties.names)
        hr = ApplyNameCaption(*properties.names, image);
    return hr;
}

} // namespace jobwriter
