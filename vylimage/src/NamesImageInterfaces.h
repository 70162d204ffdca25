// The kind interfaces of the column-names and row-names images, in slot
// order after IUnknown's. Fonts travel as OLE font objects, colours as
// COLORREF, flags and spacings as 16-bit values, alignments as 32-bit
// integers, texts as BSTR; group and name indexes as 16-bit values.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/font.h"

// {3514AEDF-E684-43FE-A736-92ED049F192E}
struct IColumnNamesImage : IUnknown {
    // The same IID is exposed as IID_IColumnNamesImage at the end of this header.
    static constexpr IID iid{0x3514AEDF, 0xE684, 0x43FE, {0xA7, 0x36, 0x92, 0xED, 0x04, 0x9F, 0x19, 0x2E}};

    // Inserting, removing or reordering any declaration shifts every later slot and breaks clients
    // built against this layout.
    STDMETHOD(get_CaptionFont)(IFont** font) = 0;
    STDMETHOD(put_CaptionFont)(IFont* font) = 0;
    STDMETHOD(get_CaptionColor)(COLORREF* color) = 0;
    STDMETHOD(put_CaptionColor)(COLORREF color) = 0;
    STDMETHOD(get_NamesFont)(IFont** font) = 0;
    STDMETHOD(put_NamesFont)(IFont* font) = 0;
    STDMETHOD(get_NamesColor)(COLORREF* color) = 0;
    STDMETHOD(put_NamesColor)(COLORREF color) = 0;
    STDMETHOD(get_ScaleCaptions)(short* scale) = 0;
    STDMETHOD(put_ScaleCaptions)(short scale) = 0;
    STDMETHOD(get_ItemSpacing)(short* percent) = 0;
    STDMETHOD(put_ItemSpacing)(short percent) = 0;
    STDMETHOD(get_LineSpacing)(short* percent) = 0;
    STDMETHOD(put_LineSpacing)(short percent) = 0;
    STDMETHOD(get_FixedSpacing)(short* fixed) = 0;
    STDMETHOD(put_FixedSpacing)(short fixed) = 0;
    STDMETHOD(get_HorizontalAlignment)(int* alignment) = 0;
    STDMETHOD(put_HorizontalAlignment)(int alignment) = 0;
    STDMETHOD(get_VerticalAlignment)(int* alignment) = 0;
    STDMETHOD(put_VerticalAlignment)(int alignment) = 0;
    STDMETHOD(get_CaptionAlignment)(int* alignment) = 0;
    STDMETHOD(put_CaptionAlignment)(int alignment) = 0;
    STDMETHOD(get_Separator)(BSTR* separator) = 0;
    STDMETHOD(put_Separator)(BSTR separator) = 0;
    STDMETHOD(get_Terminator)(BSTR* terminator) = 0;
    STDMETHOD(put_Terminator)(BSTR terminator) = 0;
    // NamesKindPart does not supply RunTogether or AddColumn, so the column kind must implement
    // them itself.
    STDMETHOD(get_RunTogether)(short* runTogether) = 0;
    STDMETHOD(put_RunTogether)(short runTogether) = 0;
    STDMETHOD(AddColumn)(BSTR caption, short* index) = 0;
    // column is what NamesKindPart::AddName calls group.
    STDMETHOD(AddName)(short column, BSTR name, short* index) = 0;
    STDMETHOD(Clear)() = 0;

protected:
    // The destructor is protected so that clients cannot delete through this interface and
    // lifetime stays with Release.
    ~IColumnNamesImage() = default;
};

// {251D3E11-D6B6-11D3-99FB-0080C8BAD7D8}
struct IRowNamesImage : IUnknown {
    // The same IID is exposed as IID_IRowNamesImage at the end of this header.
    static constexpr IID iid{0x251D3E11, 0xD6B6, 0x11D3, {0x99, 0xFB, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};

    STDMETHOD(get_CaptionFont)(IFont** font) = 0;
    STDMETHOD(put_CaptionFont)(IFont* font) = 0;
    STDMETHOD(get_CaptionColor)(COLORREF* color) = 0;
    STDMETHOD(put_CaptionColor)(COLORREF color) = 0;
    STDMETHOD(get_NamesFont)(IFont** font) = 0;
    STDMETHOD(put_NamesFont)(IFont* font) = 0;
    STDMETHOD(get_NamesColor)(COLORREF* color) = 0;
    STDMETHOD(put_NamesColor)(COLORREF color) = 0;
    STDMETHOD(get_ScaleCaptions)(short* scale) = 0;
    STDMETHOD(put_ScaleCaptions)(short scale) = 0;
    STDMETHOD(get_ItemSpacing)(short* percent) = 0;
    STDMETHOD(put_ItemSpacing)(short percent) = 0;
    STDMETHOD(get_LineSpacing)(short* percent) = 0;
    STDMETHOD(put_LineSpacing)(short percent) = 0;
    STDMETHOD(get_FixedSpacing)(short* fixed) = 0;
    STDMETHOD(put_FixedSpacing)(short fixed) = 0;
    STDMETHOD(get_HorizontalAlignment)(int* alignment) = 0;
    STDMETHOD(put_HorizontalAlignment)(int alignment) = 0;
    STDMETHOD(get_VerticalAlignment)(int* alignment) = 0;
    STDMETHOD(put_VerticalAlignment)(int alignment) = 0;
    STDMETHOD(get_CaptionAlignment)(int* alignment) = 0;
    STDMETHOD(put_CaptionAlignment)(int alignment) = 0;
    // Only the row interface has a names alignment, and NamesKindPart does not provide it.
    STDMETHOD(get_NamesAlignment)(int* alignment) = 0;
    STDMETHOD(put_NamesAlignment)(int alignment) = 0;
    STDMETHOD(get_Separator)(BSTR* separator) = 0;
    STDMETHOD(put_Separator)(BSTR separator) = 0;
    STDMETHOD(get_Terminator)(BSTR* terminator) = 0;
    STDMETHOD(put_Terminator)(BSTR terminator) = 0;
    // As stored: any 16-bit value.
    STDMETHOD(get_RunTogether)(short* runTogether) = 0;
    STDMETHOD(put_RunTogether)(short runTogether) = 0;
    // Like AddColumn, this method has to come from the row kind itself.
    STDMETHOD(AddRow)(BSTR caption, short* index) = 0;
    STDMETHOD(AddName)(short row, BSTR name, short* index) = 0;
    STDMETHOD(Clear)() = 0;

protected:
    // The destructor is protected for the same reason as in IColumnNamesImage.
    ~IRowNamesImage() = default;
};

// The inline constexpr copies give each IID its conventional name without needing a separate
// definition.
inline constexpr IID IID_IColumnNamesImage = IColumnNamesImage::iid;
inline constexpr IID IID_IRowNamesImage = IRowNamesImage::iid;
