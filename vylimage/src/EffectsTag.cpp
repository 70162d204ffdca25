/*
 * Turns an image's effect list into the text that carries it, and back again. ComposeEffectsText
 * writes each effect in order as its brace-less class id, a colon and its settings, with entries
 * joined by semicolons. It refuses settings the reader could not give back unchanged.
 * CreateEffects splits such text into entries and hands each one to CreateEffect, and any entry
 * that fails to become an effect is dropped rather than raised.
 */
#include "vylimage/src/EffectsTag.h"

#include <algorithm>

#include "oztImage/ImageEffect.h"
#include "platform/com/activation.h"
#include "platform/com/bstr_t.h"
#include "platform/com/guid_text.h"
#include "platform/com/ole_run.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageBase";

void Check(HRESULT hr, int line)
{
    if (FAILED(hr))
        ThrowOleException(hr, kSource, line);
}

std::u16string ClassIdText(const CLSID& clsid)
{
    const std::u16string braced = com::GuidToString(clsid);
    // GuidToString gives the braced form, so dropping the first and last characters leaves the 36
    // characters the text stores.
    return braced.substr(1, braced.size() - 2);
}

ComPtr<IImageEffect> CreateEffect(std::u16string_view classId, std::u16string_view settings)
{
    // The braced form the parser takes, built by appending (a brace put
    // before a temporary string would move that string's characters up).
    std::u16string braced;
    braced.reserve(classId.size() + 2);
    braced += u'{';
    braced += classId;
    braced += u'}';
    CLSID clsid{};
    if (!com::ParseGuid(braced, clsid))
        return {};
    ComPtr<IUnknown> object;
    // A call that succeeds but hands back no object counts as a failure too.
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.AsVoid())) || !object)
        return {};
    ComPtr<IImageEffect> effect;
    if (FAILED(object.QueryInterface(effect)) || !effect)
        return {};
    // The object is run only after it has shown it is an effect, and before it gets its settings.
    if (FAILED(OleRun(object.Get())))
        return {};
    const _bstr_t text(std::u16string(settings).c_str());
    if (FAILED(effect->SetSettings(text.GetBSTR())))
        return {};
    return effect;
}

} // namespace

std::u16string ComposeEffectsText(const oztImage::EffectList::Entries& effects)
{
    std::u16string text;
    for (const ComPtr<IImageEffect>& effect : effects) {
        if (!effect)
            ThrowOleException(E_POINTER, kSource, __LINE__);
        CLSID clsid{};
        Check(effect->GetClassID(&clsid), __LINE__);
        BSTR raw = nullptr;
        Check(effect->GetSettings(&raw), __LINE__);
        // Takes ownership of the returned string without copying it, so the string is freed on
        // every exit, including the throws below.
        const _bstr_t settings(raw, false);
        const std::u16string value = raw ? std::u16string(raw, SysStringLen(raw)) : std::u16string();
        // The reader splits entries at ";" and skips every ":" after the
        // class id: such settings would come back changed.
        if (value.find(u';') != std::u16string::npos || (!value.empty() && value.front() == u':'))
            ThrowOleException(E_INVALIDARG, kSource, __LINE__);
        if (!text.empty())
            text += u';';
        text += ClassIdText(clsid) + u':' + value;
    }
    return text;
}

oztImage::EffectList::Entries CreateEffects(std::u16string_view text)
{
    oztImage::EffectList::Entries effects;
    size_t at = 0;
    while (at < text.size()) {
        const size_t colon = std::min(text.find(u':', at), text.size());
        const std::u16string_view classId = text.substr(at, colon - at);
        // Every colon after the class id is skipped, so settings cannot begin with one, while
        // later colons stay in the settings. An entry with no colon, such as "X", gives empty
        // settings.
        at = text.find_first_not_of(u':', colon);
        at = at == std::u16string_view::npos ? text.size() : at;
        const size_t semicolon = std::min(text.find(u';', at), text.size());
        const std::u16string_view settings = text.substr(at, semicolon - at);
        // A run of semicolons counts as one separator, so "A:s;;B:t" gives two entries.
        at = text.find_first_not_of(u';', semicolon);
        at = at == std::u16string_view::npos ? text.size() : at;
        // An entry such as ":x" has no class id and is skipped without creating anything.
        if (classId.empty())
            continue;
        if (ComPtr<IImageEffect> effect = CreateEffect(classId, settings))
            effects.push_back(std::move(effect));
    }
    return effects;
}

} // namespace vylimage
