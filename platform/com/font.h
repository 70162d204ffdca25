// OLE font objects: a font described by its face name, size in points,
// weight, character set and styles, as editing programs hand fonts to
// objects (IFont), and its GDI font made on demand. The description record
// FONTDESC is what OleCreateFontIndirect makes a font object from.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/gdi/types.h"

// Text metrics of a font object: those of its GDI font.
using TEXTMETRICOLE = TEXTMETRICW;

struct FONTDESC {
    // 32 in the records callers fill in (the size of the record on the
    // 32-bit platform it comes from); not checked.
    UINT cbSizeofstruct = 32;
    LPOLESTR lpstrName = nullptr;
    // Points times 10000.
    CY cySize{};
    SHORT sWeight = 0;
    SHORT sCharset = 0;
    BOOL fItalic = FALSE;
    BOOL fUnderline = FALSE;
    BOOL fStrikethrough = FALSE;
};

// {BEF6E002-A874-101A-8BBA-00AA00300CAB}
struct IFont : IUnknown {
    static constexpr IID iid{0xBEF6E002, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(put_Name)(BSTR name) = 0;
    STDMETHOD(get_Size)(CY* size) = 0;
    STDMETHOD(put_Size)(CY size) = 0;
    STDMETHOD(get_Bold)(BOOL* bold) = 0;
    STDMETHOD(put_Bold)(BOOL bold) = 0;
    STDMETHOD(get_Italic)(BOOL* italic) = 0;
    STDMETHOD(put_Italic)(BOOL italic) = 0;
    STDMETHOD(get_Underline)(BOOL* underline) = 0;
    STDMETHOD(put_Underline)(BOOL underline) = 0;
    STDMETHOD(get_Strikethrough)(BOOL* strikethrough) = 0;
    STDMETHOD(put_Strikethrough)(BOOL strikethrough) = 0;
    STDMETHOD(get_Weight)(SHORT* weight) = 0;
    STDMETHOD(put_Weight)(SHORT weight) = 0;
    STDMETHOD(get_Charset)(SHORT* charset) = 0;
    STDMETHOD(put_Charset)(SHORT charset) = 0;
    // The font's GDI font, owned by the font object: valid until a property
    // or the ratio changes, or longer while held with AddRefHfont.
    STDMETHOD(get_hFont)(HFONT* font) = 0;
    STDMETHOD(Clone)(IFont** clone) = 0;
    // S_OK when the other font has the same description, else S_FALSE.
    STDMETHOD(IsEqual)(IFont* other) = 0;
    // cyLogical logical units of the GDI font are cyHimetric hundredths of
    // a millimetre; both must be non-zero.
    STDMETHOD(SetRatio)(LONG cyLogical, LONG cyHimetric) = 0;
    STDMETHOD(QueryTextMetrics)(TEXTMETRICOLE* metrics) = 0;
    STDMETHOD(AddRefHfont)(HFONT font) = 0;
    STDMETHOD(ReleaseHfont)(HFONT font) = 0;
    // The DC QueryTextMetrics measures on (the screen when none).
    STDMETHOD(SetHdc)(HDC dc) = 0;

protected:
    ~IFont() = default;
};

inline constexpr IID IID_IFont = IFont::iid;

// A new font object with the description (a null name is the empty name);
// answers riid for it. E_POINTER for a null description or result.
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID riid, void** object);
