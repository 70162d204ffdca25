/*
 * Prepares the DC on the DEVMODE's own paper, flipping its orientation only when the printable
 * area's shape differs from the page's and the driver lists orientation among its fields.
 */
#include "tazu/printto/DefaultPgContext.h"

#include "platform/gdi/dc.h"
#include "platform/spool/spool.h"

bool CDefaultPgContext::DecideOrientation(bool landscape, std::optional<SHORT>& orientation)
{
    orientation.reset();
    if (PrintableIsLandscape() == landscape)
        return true;
    const int fields = Capabilities(DC_FIELDS, nullptr, __FILE__, __LINE__);
    if (fields == -1)
        return false;
    if (!(static_cast<DWORD>(fields) & DM_ORIENTATION))
        return true;
    const DEVMODEW& mode = GetDevMode();
    if (mode.dmFields & DM_ORIENTATION)
        orientation = mode.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    else
        orientation = PrintableIsLandscape() ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    return true;
}

CDC* CDefaultPgContext::ApplyToDC(bool, int, float width, float height, int copies, const CutMarks::Marks*)
{
    // A square page counts as upright.
    const bool landscape = height < width;
    std::optional<SHORT> orientation;
    if (!DecideOrientation(landscape, orientation))
        return nullptr;
    if (orientation) {
        DevMode().dmFields |= DM_ORIENTATION;
        DevMode().dmOrientation = *orientation;
    }
    SetCopies(copies);
    if (!Reset(__FILE__, __LINE__))
        return nullptr;
    // The printable area may still have the wrong shape after the first reset, so the decision is
    // made again from the reset DEVMODE and applied with at most one more reset.
    if (orientation) {
        std::optional<SHORT> again;
        if (!DecideOrientation(landscape, again))
            return nullptr;
        if (again) {
            DevMode().dmOrientation = *again;
            if (!Reset(__FILE__, __LINE__))
                return nullptr;
        }
    }
    return Prepared();
}
