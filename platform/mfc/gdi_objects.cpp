/*
 * Owning wrappers over drawing-object handles: every creation goes through Attach, which refuses a
 * null or second handle, and the destructor deletes what is held.
 */
#include "platform/mfc/gdi_objects.h"

#include <utility>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/mfc/cdc.h"

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach clears the member before the system delete, so the wrapper never keeps a freed
    // handle.
    return ::DeleteObject(Detach());
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
