/*
 * Builds an off-screen drawing surface over a rectangle of a target DC, then copies it back.
 * Create makes a memory DC and a bitmap the size of the rectangle and shifts the window origin so
 * the rectangle's top-left logical point lands on the bitmap's first pixel. It attaches the memory
 * DC to the CDC base, or attaches the target on any failure. Flush blits the rectangle back to the
 * target. The destructor detaches, restores the origin and the first bitmap, and frees both.
 */
#include "tazu/foundation/MemDC.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/transform.h"

namespace {

int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

} // namespace

CMemDC::CMemDC(HDC target, const RECT* rect, bool copyTarget) : m_target(target) { Create(rect, copyTarget); }

CMemDC::CMemDC(CDC* target, const RECT* rect, bool copyTarget)
    : m_target(target ? target->GetSafeHdc() : nullptr)
{
    Create(rect, copyTarget);
}

void CMemDC::Create(const RECT* rect, bool copyTarget)
{
    // With a null rectangle m_memDC stays null, so the next branch attaches the target and *rect
    // is never read.
    if (rect)
        m_memDC = ::CreateCompatibleDC(m_target);
    if (!m_memDC) {
        Attach(m_target);
        return;
    }
    // A rectangle {10, 20, 110, 70} gives a bitmap of 100 by 50 pixels.
    m_bitmap = ::CreateCompatibleBitmap(m_target, WidthOf(*rect), HeightOf(*rect));
    if (!m_bitmap) {
        ::DeleteDC(m_memDC);
        m_memDC = nullptr;
        Attach(m_target);
        return;
    }
    // The first bitmap is kept so the destructor can select it back before deleting m_bitmap,
    // since GDI will not delete a bitmap still selected in a DC.
    m_previousBitmap = ::SelectObject(m_memDC, m_bitmap);
    // The rectangle's top-left logical point is the bitmap's first pixel,
    // whatever the target's own window origin.
    SetWindowOrgEx(m_memDC, rect->left, rect->top, nullptr);
    m_rect = *rect;
    Attach(m_memDC);
    // Source and destination share the logical point rect.left, rect.top, which in the memory DC
    // is pixel 0,0 because of the shifted origin.
    if (copyTarget)
        ::BitBlt(m_memDC, m_rect.left, m_rect.top, WidthOf(m_rect), HeightOf(m_rect), m_target, m_rect.left,
                 m_rect.top, SRCCOPY);
}

CMemDC::~CMemDC()
{
    // The base must not delete what it holds: the target is the caller's,
    // and the memory DC is released below.
    Detach();
    if (m_memDC) {
        SetWindowOrgEx(m_memDC, 0, 0, nullptr);
        ::SelectObject(m_memDC, m_previousBitmap);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_memDC);
    }
}

bool CMemDC::Flush()
{
    if (!m_memDC)
        return true;
    return ::BitBlt(m_target, m_rect.left, m_rect.top, WidthOf(m_rect), HeightOf(m_rect), m_memDC, m_rect.left,
                    m_rect.top, SRCCOPY) != FALSE;
}

bool CopyDCToBitmap(CBitmap& bitmap, CDC& source, const RECT& rect)
{
    // The old bitmap goes first, so any failure below leaves the CBitmap empty.
    bitmap.DeleteObject();
    CDC memory;
    if (!memory.CreateCompatibleDC(&source))
        return false;
    if (!bitmap.CreateCompatibleBitmap(&source, WidthOf(rect), HeightOf(rect)))
        return false;
    HGDIOBJ previous = memory.SelectObject(&bitmap);
    if (!previous)
        return false;
    const BOOL copied = memory.BitBlt(0, 0, WidthOf(rect), HeightOf(rect), &source, rect.left, rect.top, SRCCOPY);
    // Selected back so the bitmap is free of the memory DC before that DC is destroyed and can be
    // selected elsewhere.
    memory.SelectObject(previous);
    return copied != FALSE;
}

bool CopyBitmapToDC(CBitmap& bitmap, CDC& target, const RECT& rect)
{
    CDC memory;
    if (!memory.CreateCompatibleDC(&target))
        return false;
    HGDIOBJ previous = memory.SelectObject(&bitmap);
    if (!previous)
        return false;
    // The bitmap's pixel 0,0 lands at rect.left, rect.top, and only the rectangle's width and
    // height are copied.
    const BOOL copied = target.BitBlt(rect.left, rect.top, WidthOf(rect), HeightOf(rect), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
    return copied != FALSE;
}
