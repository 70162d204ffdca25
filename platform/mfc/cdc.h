// CDC, the framework's device context: an owner of an HDC whose drawing
// calls go to that DC. A DC made by CreateCompatibleDC or attached is
// deleted with the CDC unless detached first. The virtual output calls are
// the ones the framework lets derived classes redirect.
#pragma once

#include "platform/gdi/types.h"
#include "platform/mfc/gdi_objects.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Takes a DC; false when one is attached already or the handle is null.
    BOOL Attach(HDC dc);
    HDC Detach();
    // A memory DC like the given one (like the screen for null).
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectObject(CGdiObject* object);
    POINT GetWindowOrg() const;
    POINT SetWindowOrg(int x, int y);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
    void FillSolidRect(const RECT* rect, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    virtual BOOL PtVisible(int x, int y) const;
    virtual BOOL RectVisible(const RECT* rect) const;
    virtual BOOL TextOut(int x, int y, LPCWSTR text, int count);
    virtual BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                            const INT* advances);
    // The extent of the text: width in cx, height in cy.
    virtual SIZE TabbedTextOut(int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops,
                               int tabOrigin);
    virtual int DrawText(LPCWSTR text, int count, RECT* rect, UINT format);
    virtual int DrawTextEx(LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
    virtual BOOL GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                            int height);
    virtual int Escape(int escape, int count, LPCSTR input, LPVOID output);

    HDC m_hDC = nullptr;
};
