#include "tazu/foundation/MemDC.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/text.h"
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
    if (rect)
        m_memDC = ::CreateCompatibleDC(m_target);
    if (!m_memDC) {
        Attach(m_target);
        return;
    }
    m_bitmap = ::CreateCompatibleBitmap(m_target, WidthOf(*rect), HeightOf(*rect));
    if (!m_bitmap) {
        ::DeleteDC(m_memDC);
        m_memDC = nullptr;
        Attach(m_target);
        return;
    }
    m_previousBitmap = ::SelectObject(m_memDC, m_bitmap);
    // The rectangle's top-left logical point is the bitmap's first pixel,
    // whatever the target's own window origin.
    SetWindowOrgEx(m_memDC, rect->left, rect->top, nullptr);
    m_rect = *rect;
    Attach(m_memDC);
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

BOOL CMemDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }

BOOL CMemDC::RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }

BOOL CMemDC::TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }

BOOL CMemDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* advances)
{
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, advances);
}

SIZE CMemDC::TabbedTextOut(int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops,
                           int tabOrigin)
{
    const DWORD extent =
        static_cast<DWORD>(::TabbedTextOutW(m_hDC, x, y, text, count, tabCount, tabStops, tabOrigin));
    return SIZE{static_cast<LONG>(extent & 0xFFFF), static_cast<LONG>(extent >> 16)};
}

int CMemDC::DrawText(LPCWSTR text, int count, RECT* rect, UINT format)
{
    return ::DrawTextW(m_hDC, text, count, rect, format);
}

int CMemDC::DrawTextEx(LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    return ::DrawTextExW(m_hDC, text, count, rect, format, params);
}

BOOL CMemDC::GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                        int height)
{
    return ::GrayStringW(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, output, data, count, x, y, width,
                         height);
}

int CMemDC::Escape(int escape, int count, LPCSTR input, LPVOID output)
{
    return ::Escape(m_hDC, escape, count, input, output);
}

bool CopyDCToBitmap(CBitmap& bitmap, CDC& source, const RECT& rect)
{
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
    const BOOL copied = target.BitBlt(rect.left, rect.top, WidthOf(rect), HeightOf(rect), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
    return copied != FALSE;
}
