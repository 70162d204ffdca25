// What the column-names and row-names kinds share: an image whose content
// is one name-caption model (persisted after the common part, schema
// 0x0200), drawn by the kind itself at any rotation, with effects; and the
// methods their kind interfaces have in common.
#pragma once

#include <memory>

#include "platform/com/bstr.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/FontObjects.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/NamesImageDrawing.h"

namespace vylimage {

// DrawContent hands model_ to DrawNameCaption, which takes a NameCaptions&. Model must therefore
// bind to that reference and must also offer Read, Write and Assign.
template <class Model>
class COztNamesImage : public COztImageBase {
public:
    Model& Captions() { return model_; }
    const Model& Captions() const { return model_; }

    // Both rotation capabilities are reported together, as OR-ed flags.
    int GetRotationCaps() const override { return kRotatesQuarterTurns | kRotatesAnyAngle; }
    bool IsEffectible() const override { return true; }
    WORD GetSchemaWord() const override { return 0x0200; }
    void DrawContent(COztRenderDC& surface, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                     const ImageClipFrame& clip, int drawFlags) override
    {
        DrawNameCaption(model_, surface, context, geometry, clip, drawFlags);
    }
    void SaveContent(COztArchive& out) const override { model_.Write(out); }
    // Nothing is committed during the read. The caller gets back a function that applies the
    // result.
    std::function<void()> LoadContent(COztArchive& in) override
    {
        // The model is held by shared_ptr because std::function needs a copyable callable.
        auto read = std::make_shared<Model>();
        // If Read throws, model_ has not been touched yet.
        read->Read(in);
        // The commit captures this, so it must run while the image still exists.
        return [this, read] { model_.Assign(*read); };
    }

protected:
    // Only derived kinds can construct or copy this base.
    COztNamesImage() = default;
    // A clone's model is assigned from the source's.
    COztNamesImage(const COztNamesImage& source) : COztImageBase(source) { model_.Assign(source.model_); }

    // The image's single caption model. Captions(), drawing, saving, loading and cloning all act
    // on it.
    Model model_;
};

// The kind-interface methods both kinds have, over the image's model.
// Gets with a null pointer fail with E_POINTER; no put marks the image
// modified or fires a change.
template <class Interface, class Model>
class NamesKindPart : public InterfacePart<Interface> {
public:
    // The part keeps a reference to the image, so it must not outlive the image.
    NamesKindPart(COztNamesImage<Model>& image) : InterfacePart<Interface>(image), image_(image) {}

    STDMETHOD(get_CaptionFont)(IFont** font) override
    {
        // Each get builds a new font object from the stored FontRecord.
        return GetFont(font, Names().Settings().captionFont);
    }
    STDMETHOD(put_CaptionFont)(IFont* font) override
    {
        // The caller's font object is turned into a FontRecord before the model sees it.
        return Run([&] { Names().SetCaptionFont(FontRecordOf(font, Source())); });
    }
    STDMETHOD(get_CaptionColor)(COLORREF* color) override { return Get(color, Names().Settings().captionColor); }
    STDMETHOD(put_CaptionColor)(COLORREF color) override
    {
        return Run([&] { Names().SetCaptionColor(color); });
    }
    STDMETHOD(get_NamesFont)(IFont** font) override
    {
        return GetFont(font, Names().Settings().namesFont);
    }
    STDMETHOD(put_NamesFont)(IFont* font) override
    {
        return Run([&] { Names().SetNamesFont(FontRecordOf(font, Source())); });
    }
    STDMETHOD(get_NamesColor)(COLORREF* color) override { return Get(color, Names().Settings().namesColor); }
    STDMETHOD(put_NamesColor)(COLORREF color) override
    {
        return Run([&] { Names().SetNamesColor(color); });
    }
    STDMETHOD(get_ScaleCaptions)(short* scale) override
    {
        // Any nonzero stored value reads back as 1, not as -1. A stored 5 returns 1.
        return Get(scale, static_cast<short>(Names().Settings().scaleCaptions != 0));
    }
    STDMETHOD(put_ScaleCaptions)(short scale) override
    {
        // Any nonzero short is stored as true, including -1.
        return Run([&] { Names().SetScaleCaptions(scale != 0); });
    }
    STDMETHOD(get_ItemSpacing)(short* percent) override { return Get(percent, Names().Settings().itemSpacing); }
    STDMETHOD(put_ItemSpacing)(short percent) override
    {
        return Run([&] { Names().SetItemSpacing(percent); });
    }
    STDMETHOD(get_LineSpacing)(short* percent) override { return Get(percent, Names().Settings().lineSpacing); }
    STDMETHOD(put_LineSpacing)(short percent) override
    {
        return Run([&] { Names().SetLineSpacing(percent); });
    }
    STDMETHOD(get_FixedSpacing)(short* fixed) override
    {
        // As with ScaleCaptions, the value is normalised to 0 or 1.
        return Get(fixed, static_cast<short>(Names().Settings().fixedSpacing != 0));
    }
    STDMETHOD(put_FixedSpacing)(short fixed) override
    {
        return Run([&] { Names().SetFixedSpacing(fixed != 0); });
    }
    STDMETHOD(get_HorizontalAlignment)(int* alignment) override
    {
        // The stored alignment is widened to int for the interface.
        return Get(alignment, static_cast<int>(Names().Settings().horizontalAlignment));
    }
    STDMETHOD(put_HorizontalAlignment)(int alignment) override
    {
        // The int reaches the model unchanged. No range is checked here.
        return Run([&] { Names().SetHorizontalAlignment(alignment); });
    }
    STDMETHOD(get_VerticalAlignment)(int* alignment) override
    {
        return Get(alignment, static_cast<int>(Names().Settings().verticalAlignment));
    }
    STDMETHOD(put_VerticalAlignment)(int alignment) override
    {
        return Run([&] { Names().SetVerticalAlignment(alignment); });
    }
    STDMETHOD(get_CaptionAlignment)(int* alignment) override
    {
        return Get(alignment, static_cast<int>(Names().Settings().captionAlignment));
    }
    STDMETHOD(put_CaptionAlignment)(int alignment) override
    {
        return Run([&] { Names().SetCaptionAlignment(alignment); });
    }
    STDMETHOD(get_Separator)(BSTR* separator) override { return GetText(separator, Names().Settings().separator); }
    STDMETHOD(put_Separator)(BSTR separator) override
    {
        // Text turns a null BSTR into an empty string, so a null separator is stored as empty.
        return Run([&] { Names().SetSeparator(Text(separator)); });
    }
    STDMETHOD(get_Terminator)(BSTR* terminator) override
    {
        return GetText(terminator, Names().Settings().terminator);
    }
    STDMETHOD(put_Terminator)(BSTR terminator) override
    {
        return Run([&] { Names().SetTerminator(Text(terminator)); });
    }
    STDMETHOD(AddName)(short group, BSTR name, short* index) override
    {
        // The model's index is narrowed to 16 bits by AddTo.
        return AddTo(index, [&] { return Names().AddName(group, Text(name)); });
    }
    STDMETHOD(Clear)() override
    {
        // Clear empties the groups only. The fonts, colours, spacings and texts are left as they
        // are.
        return Run([&] { Names().ClearGroups(); });
    }

protected:
    Model& Names() { return image_.Captions(); }
    // The source name is passed with every exception thrown by this part.
    const char* Source() const { return image_.GetSourceName(); }

    // Bodies report failure by throwing. The HRESULT that the image's Method returns is passed
    // through unchanged.
    template <class Body>
    HRESULT Run(Body&& body)
    {
        return image_.Method(std::forward<Body>(body));
    }
    // The caller reads value before Run, so the model is read even when out is null.
    template <class T>
    HRESULT Get(T* out, T value)
    {
        return Run([&] {
            if (!out)
                ThrowOleException(E_POINTER, Source(), __LINE__);
            *out = value;
        });
    }
    // A new font object of the record, whose making may answer other than
    // S_OK without failing.
    HRESULT GetFont(IFont** font, const FontRecord& record)
    {
        // Keeps NewFontObject's own result, which can be a success code other than S_OK.
        HRESULT made = S_OK;
        const HRESULT hr = Run([&] { made = NewFontObject(record, font, Source()); });
        // A failure from Run wins. Otherwise NewFontObject's code is returned, so S_FALSE from it
        // comes back as S_FALSE.
        return FAILED(hr) ? hr : made;
    }
    HRESULT GetText(BSTR* out, const std::u16string& value)
    {
        return Run([&] {
            if (!out)
                ThrowOleException(E_POINTER, Source(), __LINE__);
            *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
            // A null result from the allocator is reported as E_OUTOFMEMORY rather than handed
            // back.
            if (!*out)
                ThrowOleException(E_OUTOFMEMORY, Source(), __LINE__);
        });
    }
    // Adds a group or a name and hands back its index, 16 bits wide.
    template <class Add>
    HRESULT AddTo(short* index, Add&& add)
    {
        // add runs only after the pointer check, so a null index adds nothing.
        return Run([&] {
            if (!index)
                ThrowOleException(E_POINTER, Source(), __LINE__);
            *index = static_cast<short>(add());
        });
    }
    // The length comes from SysStringLen, so embedded null characters are kept.
    static std::u16string Text(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : u""; }

    // This is the same image object that the base InterfacePart was given.
    COztNamesImage<Model>& image_;
};

} // namespace vylimage
