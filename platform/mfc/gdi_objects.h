// The framework's owners of drawing objects: CGdiObject deletes the object
// it holds when it goes; CBitmap and CBrush are its typed forms.
#pragma once

#include "platform/gdi/types.h"

class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership of an object; false when one is held already or the
    // handle is null.
    BOOL Attach(HGDIOBJ object);
    // Gives the object up without deleting it.
    HGDIOBJ Detach();
    // Deletes the held object; false when none is held.
    BOOL DeleteObject();

    HGDIOBJ m_hObject = nullptr;
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // A bitmap of the DC's format (the screen's for null).
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color);
};
