// The persisted form of a LutObject (IPersistStream), little-endian:
//   WORD  schema 0x0100 (readers accept 0x01xx)
//   LONG  mode (1 or 2)
//   WORD  levels (256), WORD channels (4)
//   the levels of each channel in turn: master, red, green, blue
#include "imagecore/LutObject.h"

#include "imagecore/ComCall.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/StreamIo.h"
#include "oztImage/RuntimeClasses.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.LutObject";
constexpr WORD kSchema = 0x0100;
constexpr WORD kChannels = 4;
// 2 + 4 + 2 + 2 + 4 × 256 = 1034 bytes, the fixed size of every saved table.
constexpr DWORD kPersistedBytes = 2 + 4 + 2 + 2 + kChannels * 256;

bool ValidMode(LONG mode)
{
    // These two modes are the only ones SetMode and Load accept.
    return mode == oztImage::kLutModeColour || mode == oztImage::kLutModeMaster;
}

} // namespace

HRESULT LutObject::CreateObject(REFIID riid, void** object)
{
    return CreateInstance(riid, object);
}

HRESULT LutObject::GetMode(LONG* mode)
{
    if (!mode)
        return E_POINTER;
    *mode = mode_;
    return S_OK;
}

HRESULT LutObject::SetMode(LONG mode)
{
    if (!ValidMode(mode))
        return E_INVALIDARG;
    // The object becomes dirty only when the mode actually changes.
    if (mode != mode_)
        dirty_ = true;
    mode_ = mode;
    return S_OK;
}

HRESULT LutObject::GetValues(VARIANT* values)
{
    if (!values)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        LutTable shown = table_;
        // In master mode the red, green and blue tables are reported as identity. table_ itself
        // keeps its stored values.
        if (mode_ == oztImage::kLutModeMaster) {
            const LutTable identity = LutTable::Identity();
            for (int c = kLutRed; c <= kLutBlue; ++c)
                shown.channel[static_cast<std::size_t>(c)] = identity.channel[static_cast<std::size_t>(c)];
        }
        LutToVariant(shown, values);
        return S_OK;
    });
}

HRESULT LutObject::SetValues(VARIANT values)
{
    return ComCall(kSource, [&]() -> HRESULT {
        table_ = LutFromVariant(values);
        // Always marked dirty, even when the new values equal the old ones.
        dirty_ = true;
        return S_OK;
    });
}

HRESULT LutObject::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = oztImage::CLSID_LutObject;
    return S_OK;
}

HRESULT LutObject::IsDirty()
{
    return dirty_ ? S_OK : S_FALSE;
}

HRESULT LutObject::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        FieldReader in(stream);
        // Only the high byte of the schema is compared. Example: 0x0105 is accepted, 0x0200 is
        // rejected.
        if ((in.Word() >> 8) != (kSchema >> 8))
            throw ImageError(kBadImageData, "unknown LUT schema");
        const LONG mode = in.Long();
        const WORD levels = in.Word();
        const WORD channels = in.Word();
        if (!ValidMode(mode) || levels != 256 || channels != kChannels)
            throw ImageError(kBadImageData, "LUT layout");
        LutTable table;
        // Levels are read into a local table, and mode_ and table_ are assigned only after every
        // read succeeds. A short stream therefore leaves the object unchanged.
        for (auto& c : table.channel)
            ReadAll(stream, c.data(), c.size());
        mode_ = mode;
        table_ = table;
        dirty_ = false;
        return S_OK;
    });
}

HRESULT LutObject::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        FieldWriter out;
        out.Word(kSchema);
        out.Long(mode_);
        out.Word(256);
        out.Word(kChannels);
        for (const auto& c : table_.channel)
            out.Bytes(c);
        WriteAll(stream, out.Data());
        if (clearDirty)
            dirty_ = false;
        return S_OK;
    });
}

HRESULT LutObject::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // The saved form has a fixed size, so this is exact.
    size->QuadPart = kPersistedBytes;
    return S_OK;
}

} // namespace imagecore
