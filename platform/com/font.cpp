/*
 * Implements OLE font objects that keep a font description and make GDI fonts from it on demand.
 * OleCreateFontIndirect copies a FONTDESC into a FontObject. Each property setter changes the
 * description and calls Changed, which drops the object's hold on the current GDI font, so the
 * next get_hFont builds a new one from LogFont. Every GDI font made is tracked in fonts_ with a
 * hold count, so a handle kept with AddRefHfont outlives later changes until ReleaseHfont brings
 * its count to zero. QueryTextMetrics measures the current GDI font on the DC given by SetHdc, or
 * on the screen.
 */
#include "platform/com/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/win32/unicode.h"

namespace com {
namespace {

// Bold reads true above a medium weight; setting it gives bold or normal.
constexpr SHORT kBoldAbove = 500;

class FontObject : public Object<FontObject, IFont> {
public:
    // The name is copied up to its terminator, and a null name gives the empty name. Size, weight
    // and charset are taken as given, with no range checks.
    explicit FontObject(const FONTDESC& description)
        : name_(description.lpstrName ? std::u16string(description.lpstrName, WideLength(description.lpstrName))
                                      : std::u16string()),
          size_(description.cySize.int64),
          weight_(description.sWeight),
          charset_(description.sCharset),
          italic_(description.fItalic != FALSE),
          underline_(description.fUnderline != FALSE),
          strikethrough_(description.fStrikethrough != FALSE)
    {
    }

    // Deletes every GDI font still tracked, including ones callers hold through AddRefHfont, so
    // held handles become invalid when the object goes.
    ~FontObject() override
    {
        for (const Made& made : fonts_)
            DeleteObject(made.font);
    }

    STDMETHOD(get_Name)(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    // The BSTR's stored length, not a terminator, decides how much of the name is taken.
    STDMETHOD(put_Name)(BSTR name) override
    {
        if (!name)
            return E_INVALIDARG;
        name_.assign(name, SysStringLen(name));
        return Changed();
    }
    STDMETHOD(get_Size)(CY* size) override
    {
        if (!size)
            return E_POINTER;
        size->int64 = size_;
        return S_OK;
    }
    STDMETHOD(put_Size)(CY size) override
    {
        // Zero is allowed and gives a height of 0 in LogFont; only a negative size is refused.
        if (size.int64 < 0)
            return E_INVALIDARG;
        size_ = size.int64;
        return Changed();
    }
    // A weight above 500 reads as bold: 600 and 700 are bold, but 500 is not.
    STDMETHOD(get_Bold)(BOOL* bold) override { return Get(bold, weight_ > kBoldAbove ? TRUE : FALSE); }
    STDMETHOD(put_Bold)(BOOL bold) override
    {
        // Setting bold replaces the whole weight with FW_BOLD or FW_NORMAL, so a weight such as
        // 600 is lost either way.
        weight_ = static_cast<SHORT>(bold ? FW_BOLD : FW_NORMAL);
        return Changed();
    }
    STDMETHOD(get_Italic)(BOOL* italic) override { return Get(italic, italic_ ? TRUE : FALSE); }
    STDMETHOD(put_Italic)(BOOL italic) override { return Set(italic_, italic != FALSE); }
    STDMETHOD(get_Underline)(BOOL* underline) override { return Get(underline, underline_ ? TRUE : FALSE); }
    STDMETHOD(put_Underline)(BOOL underline) override { return Set(underline_, underline != FALSE); }
    STDMETHOD(get_Strikethrough)(BOOL* strikethrough) override
    {
        return Get(strikethrough, strikethrough_ ? TRUE : FALSE);
    }
    STDMETHOD(put_Strikethrough)(BOOL strikethrough) override { return Set(strikethrough_, strikethrough != FALSE); }
    STDMETHOD(get_Weight)(SHORT* weight) override { return Get(weight, weight_); }
    STDMETHOD(put_Weight)(SHORT weight) override { return Set(weight_, weight); }
    STDMETHOD(get_Charset)(SHORT* charset) override { return Get(charset, charset_); }
    STDMETHOD(put_Charset)(SHORT charset) override { return Set(charset_, charset); }

    // The GDI font is made only when none is current, and its first hold belongs to the object
    // until Changed gives it up. Repeated calls with no change in between return the same handle.
    STDMETHOD(get_hFont)(HFONT* font) override
    {
        if (!font)
            return E_POINTER;
        *font = nullptr;
        if (!current_) {
            const LOGFONTW lf = LogFont();
            HFONT made = CreateFontIndirectW(&lf);
            if (!made)
                return E_FAIL;
            fonts_.push_back(Made{made, 1});
            current_ = made;
        }
        *font = current_;
        return S_OK;
    }

    STDMETHOD(Clone)(IFont** clone) override
    {
        if (!clone)
            return E_POINTER;
        *clone = nullptr;
        // The copy starts with the same description and ratio but with no GDI fonts and no DC.
        // Description points at this object's name, which the new object copies in its
        // constructor.
        FontObject* copy = new (std::nothrow) FontObject(Description());
        if (!copy)
            return E_OUTOFMEMORY;
        copy->cyLogical_ = cyLogical_;
        copy->cyHimetric_ = cyHimetric_;
        *clone = copy;
        return S_OK;
    }

    STDMETHOD(IsEqual)(IFont* other) override
    {
        if (!other)
            return E_POINTER;
        BSTR name = nullptr;
        CY size{};
        SHORT weight = 0, charset = 0;
        BOOL italic = FALSE, underline = FALSE, strikethrough = FALSE;
        // The other font's properties are all read through its interface, so it may be any IFont
        // implementation.
        HRESULT hr = other->get_Name(&name);
        const std::u16string otherName = SUCCEEDED(hr) && name ? std::u16string(name, SysStringLen(name)) : u"";
        SysFreeString(name);
        // The initializer list runs every getter before the loop starts. The loop then keeps the
        // first failure, starting from the result of get_Name.
        for (HRESULT step : {other->get_Size(&size), other->get_Weight(&weight), other->get_Charset(&charset),
                             other->get_Italic(&italic), other->get_Underline(&underline),
                             other->get_Strikethrough(&strikethrough)}) {
            if (SUCCEEDED(hr))
                hr = step;
        }
        if (FAILED(hr))
            return hr;
        // Face names compare without regard to case, while every other property must match
        // exactly. The ratio and the DC are not compared.
        const bool same = EqualsNoCase(name_, otherName) && size.int64 == size_ && weight == weight_ &&
                          charset == charset_ && (italic != FALSE) == italic_ &&
                          (underline != FALSE) == underline_ && (strikethrough != FALSE) == strikethrough_;
        return same ? S_OK : S_FALSE;
    }

    STDMETHOD(SetRatio)(LONG cyLogical, LONG cyHimetric) override
    {
        // cyHimetric divides the height in LogFont and cyLogical scales it, so zero is refused.
        // Negative values pass, and because LogFont uses the magnitude they give the same height
        // as positive ones.
        if (cyLogical == 0 || cyHimetric == 0)
            return E_INVALIDARG;
        cyLogical_ = cyLogical;
        cyHimetric_ = cyHimetric;
        return Changed();
    }

    STDMETHOD(QueryTextMetrics)(TEXTMETRICOLE* metrics) override
    {
        if (!metrics)
            return E_POINTER;
        HFONT font = nullptr;
        const HRESULT hr = get_hFont(&font);
        if (FAILED(hr))
            return hr;
        // A screen DC is taken only when SetHdc gave none, and only that screen DC is released
        // afterwards.
        HDC screen = hdc_ ? nullptr : GetDC(nullptr);
        HDC dc = hdc_ ? hdc_ : screen;
        BOOL measured = FALSE;
        {
            // The block ends the selection before the screen DC is released.
            const gdi::Selection selection(dc, font);
            measured = selection && GetTextMetricsW(dc, metrics);
        }
        if (screen)
            ReleaseDC(nullptr, screen);
        return measured ? S_OK : E_FAIL;
    }

    STDMETHOD(AddRefHfont)(HFONT font) override
    {
        // Only fonts this object made and still tracks are accepted; any other handle gives
        // E_INVALIDARG.
        Made* made = Find(font);
        if (!made)
            return E_INVALIDARG;
        ++made->holds;
        return S_OK;
    }

    STDMETHOD(ReleaseHfont)(HFONT font) override
    {
        Made* made = Find(font);
        if (!made)
            return E_INVALIDARG;
        // When the last hold goes, the GDI font is deleted and its entry removed. made points into
        // fonts_, so its index comes from the pointer difference before erasing.
        if (--made->holds == 0) {
            DeleteObject(made->font);
            fonts_.erase(fonts_.begin() + (made - fonts_.data()));
        }
        return S_OK;
    }

    STDMETHOD(SetHdc)(HDC dc) override
    {
        // The DC is neither owned nor checked, so the caller must keep it valid for as long as
        // QueryTextMetrics may use it.
        hdc_ = dc;
        return S_OK;
    }

private:
    // A GDI font this object made, with the holds on it: one by the object
    // while it is the current font, one per AddRefHfont.
    struct Made {
        HFONT font;
        ULONG holds;
    };

    template <class T>
    static HRESULT Get(T* out, T value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    // Setters go through here so that every change also releases the current GDI font.
    template <class T>
    HRESULT Set(T& field, T value)
    {
        field = value;
        return Changed();
    }

    // A changed description or ratio makes a new GDI font at the next
    // get_hFont; the old one lives on while it is held.
    HRESULT Changed()
    {
        // Going through ReleaseHfont drops only the object's own hold. If callers also hold the
        // font, it stays alive and tracked until they release it.
        if (current_) {
            HFONT old = current_;
            current_ = nullptr;
            ReleaseHfont(old);
        }
        return S_OK;
    }

    // A linear search, and the returned pointer is valid only until fonts_ next changes.
    Made* Find(HFONT font)
    {
        auto it = std::find_if(fonts_.begin(), fonts_.end(), [font](const Made& m) { return m.font == font; });
        return it == fonts_.end() ? nullptr : &*it;
    }

    // lpstrName points into name_, so the record is valid only while this object's name stays
    // unchanged.
    FONTDESC Description()
    {
        FONTDESC description;
        description.lpstrName = name_.data();
        description.cySize.int64 = size_;
        description.sWeight = weight_;
        description.sCharset = charset_;
        description.fItalic = italic_;
        description.fUnderline = underline_;
        description.fStrikethrough = strikethrough_;
        return description;
    }

    // The size in logical units through the ratio: points are 2540/72
    // hundredths of a millimetre.
    LOGFONTW LogFont() const
    {
        // For example, 12 points is stored as size_ 120000. 120000 / 10000 * 2540 / 72 is about
        // 423.3 hundredths of a millimetre, and with the default ratio 423.3 * 96 / 2540 = 16, so
        // lfHeight becomes -16.
        const double himetric = static_cast<double>(size_) / 10000.0 * 2540.0 / 72.0;
        const double height = himetric * cyLogical_ / cyHimetric_;
        LOGFONTW lf{};
        // The magnitude is clamped to INT_MAX before rounding so that a huge size cannot overflow
        // LONG. The negative height makes GDI match the character height rather than the cell
        // height.
        lf.lfHeight = -static_cast<LONG>(std::lround(std::clamp(std::fabs(height), 0.0, double(INT_MAX))));
        lf.lfWeight = weight_;
        lf.lfItalic = italic_ ? 1 : 0;
        lf.lfUnderline = underline_ ? 1 : 0;
        lf.lfStrikeOut = strikethrough_ ? 1 : 0;
        lf.lfCharSet = static_cast<BYTE>(charset_);
        // The face name is cut to LF_FACESIZE - 1 characters. The rest of lfFaceName stays zero
        // from the initialiser, so the copy is always terminated.
        const size_t n = std::min<size_t>(name_.size(), LF_FACESIZE - 1);
        std::copy_n(name_.begin(), n, lf.lfFaceName);
        return lf;
    }

    std::u16string name_;
    LONGLONG size_;
    SHORT weight_;
    SHORT charset_;
    bool italic_;
    bool underline_;
    bool strikethrough_;
    // The screen's 96 logical units per inch until SetRatio says otherwise.
    LONG cyLogical_ = 96;
    LONG cyHimetric_ = 2540;
    HDC hdc_ = nullptr;
    // Every GDI font made and not yet fully released, in the order they were made.
    std::vector<Made> fonts_;
    // The font get_hFont returns until the next change. It is also in fonts_, with one hold of its
    // own.
    HFONT current_ = nullptr;
};

} // namespace
} // namespace com

HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!description)
        return E_POINTER;
    return com::FontObject::CreateInstance(riid, object, *description);
}
