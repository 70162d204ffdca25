// The common part of the elements' persisted form (see README.md).
#include "imagecore/ImageElement.h"

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ObjectRecord.h"
#include "imagecore/StreamIo.h"
#include "platform/com/bstr_t.h"

namespace imagecore {

namespace {

constexpr WORD kElementSchema = 0x0100;
// More tags or effects than any element carries mark a damaged stream.
constexpr std::uint32_t kMaxTags = 4096;
constexpr std::uint32_t kMaxEffects = 256;

// An effect made from its stored class id and settings, or null when its
// class cannot be made here: the element is then drawn without it, as an
// image library draws an element whose effect it does not know.
ComPtr<IImageEffect> MakeEffect(REFCLSID clsid, const std::u16string& settings)
{
    try {
        const ComPtr<IUnknown> object = CreateByClassId(clsid);
        ComPtr<IImageEffect> effect;
        if (FAILED(object.QueryInterface(effect)))
            return nullptr;
        _bstr_t text(settings.c_str());
        if (FAILED(effect->SetSettings(text)))
            return nullptr;
        return effect;
    } catch (const ImageError&) {
        return nullptr;
    }
}

} // namespace

void ImageElement::SaveElement(IStream* stream, bool clearDirty)
{
    // Nothing is written that a load would refuse: the element would be
    // lost at the next load instead of failing now.
    if (tags_.Entries().size() > kMaxTags)
        throw ImageError(kImageTooLarge, "more tags than a stored element may carry");
    RecordWriter out;
    out.Word(kElementSchema);
    out.Guid(id_);
    out.Dword(static_cast<DWORD>(tags_.Entries().size()));
    for (const auto& [name, value] : tags_.Entries()) {
        out.Text(name);
        out.Variant(value);
    }
    out.ParentFrame(parentFrame_);
    out.ChildFrame(childFrame_);
    SaveEffects(out);
    SaveContent(out, clearDirty);
    WriteAll(stream, out.Data());
    if (clearDirty)
        modified_ = false;
}

void ImageElement::SaveEffects(RecordWriter& out) const
{
    if (static_cast<std::uint32_t>(effects_.Count()) > kMaxEffects)
        throw ImageError(kImageTooLarge, "more effects than a stored element may carry");
    out.Dword(static_cast<DWORD>(effects_.Count()));
    for (const ComPtr<IImageEffect>& effect : effects_.All()) {
        if (!effect)
            throw ImageError(E_POINTER, "an empty entry in the effect list cannot be saved");
        CLSID clsid{};
        Check(effect->GetClassID(&clsid), "the class of an effect");
        _bstr_t settings;
        Check(effect->GetSettings(&settings.GetAddress()), "the settings of an effect");
        out.Guid(clsid);
        const WCHAR* text = settings;
        out.Text(text ? std::u16string_view(text, settings.length()) : std::u16string_view());
    }
}

oztImage::EffectList::Entries ImageElement::LoadEffects(RecordReader& in) const
{
    const std::uint32_t count = in.Count(kMaxEffects, "more effects than any element carries");
    oztImage::EffectList::Entries effects;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CLSID clsid = in.Guid();
        const std::u16string settings = in.Text();
        if (ComPtr<IImageEffect> effect = MakeEffect(clsid, settings))
            effects.push_back(std::move(effect));
    }
    return effects;
}

void ImageElement::LoadElement(IStream* stream)
{
    RecordReader in(stream);
    if ((in.Word() >> 8) != (kElementSchema >> 8))
        throw ImageError(kBadImageData, "an element of an unknown schema");
    const GUID id = in.Guid();
    TagTable tags;
    const std::uint32_t tagCount = in.Count(kMaxTags, "more tags than any element carries");
    for (std::uint32_t i = 0; i < tagCount; ++i) {
        const std::u16string name = in.Text();
        VARIANT read = in.Variant();
        const _variant_t value(read, false);
        tags.Set(name, value);
    }
    const oztImage::ParentFrame parentFrame = in.ParentFrame();
    const oztImage::Point childFrame = in.ChildFrame();
    oztImage::EffectList::Entries effects = LoadEffects(in);
    const std::function<void()> applyContent = LoadContent(in);

    id_ = id;
    tags_ = std::move(tags);
    parentFrame_ = parentFrame;
    childFrame_ = childFrame;
    effects_.Replace(std::move(effects));
    applyContent();
    modified_ = false;
    IImage* self = Self();
    ImageEvents().Fire<IImageEvents>([self](IImageEvents* sink) { sink->OnLoaded(self); });
}

} // namespace imagecore
