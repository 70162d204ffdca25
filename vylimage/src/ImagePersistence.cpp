// The common part of every kind's persisted form, and IImagePersistStream:
//
//   schema        uint16   the kind's (0x0200 or 0x0100)
//   instance id   16 bytes GUID in its memory layout
//   reserved      int32    written 0, read and discarded
//   tag table     int32 count; when above 0, uint16 0x0100 and count pairs
//                 {name: string, value: VARIANT}; the effects travel in it
//                 under "\t{effects}"
//   parent frame  uint16 0x0100, int32 units, 3 x {uint16 0, double}
//   child frame   uint16 0x0100, int32 units, 2 x {uint16 0, double}
//   kind content  the kind's own
#include "platform/com/variant_change.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/EffectsTag.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/OztArchiveMemory.h"
#include "vylimage/src/OztArchiveStream.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageBase";
constexpr WORD kTableSchema = 0x0100;
constexpr WORD kFrameSchema = 0x0100;
constexpr BYTE kTableMajor = 0x01;
constexpr BYTE kFrameMajor = 0x01;

void WriteTable(COztArchive& out, const CTagTable& table)
{
    out.WriteLong(static_cast<LONG>(table.Count()));
    if (table.Count() == 0)
        return;
    out.WriteWord(kTableSchema);
    for (const auto& [name, value] : table.All()) {
        out.WriteString(name);
        out.WriteVariant(value);
    }
}

CTagTable ReadTable(COztArchive& in)
{
    CTagTable table;
    const LONG count = in.ReadLong();
    if (count <= 0)
        return table;
    in.ReadSchema(kTableMajor);
    for (LONG i = 0; i < count; ++i) {
        const std::u16string name = in.ReadString();
        _variant_t value;
        in.ReadVariant(value);
        table.Set(name, value);
    }
    return table;
}

// The frames' values, each behind a zero word.
void WriteValues(COztArchive& out, std::initializer_list<double> values)
{
    for (double value : values) {
        out.WriteWord(0);
        out.WriteDouble(value);
    }
}

double ReadValue(COztArchive& in)
{
    if (in.ReadWord() != 0)
        AfxThrowArchiveException(CArchiveException::badSchema);
    return in.ReadDouble();
}

oztImage::ParentFrame ReadParentFrame(COztArchive& in)
{
    in.ReadSchema(kFrameMajor);
    oztImage::ParentFrame frame;
    frame.units = static_cast<oztImage::Units>(in.ReadLong());
    frame.width = ReadValue(in);
    frame.height = ReadValue(in);
    frame.rotation = ReadValue(in);
    return frame;
}

oztImage::Point ReadChildFrame(COztArchive& in)
{
    in.ReadSchema(kFrameMajor);
    oztImage::Point frame;
    frame.units = static_cast<oztImage::Units>(in.ReadLong());
    frame.x = ReadValue(in);
    frame.y = ReadValue(in);
    return frame;
}

// The effects tag as text: empty when absent, converted from another type.
std::u16string EffectsText(const CTagTable& table)
{
    if (!table.Has(kEffectsTagName))
        return {};
    const _variant_t value = table.Get(kEffectsTagName);
    _variant_t text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || !text.bstrVal)
        return {};
    return std::u16string(text.bstrVal, SysStringLen(text.bstrVal));
}

} // namespace

void COztImageBase::SaveImage(IStream* stream, bool clearDirty)
{
    // Everything that can fail is done before a byte goes to the stream.
    CTagTable table = tags_;
    if (HasEffects()) {
        const std::u16string text = ComposeEffectsText(effects_.All());
        table.Set(kEffectsTagName, _variant_t(text.c_str()));
    }
    COztArchiveMemory record;
    record.WriteWord(GetSchemaWord());
    record.WriteGuid(id_);
    record.WriteLong(0);
    WriteTable(record, table);
    record.WriteWord(kFrameSchema);
    record.WriteLong(static_cast<LONG>(parentFrame_.units));
    WriteValues(record, {parentFrame_.width, parentFrame_.height, parentFrame_.rotation});
    record.WriteWord(kFrameSchema);
    record.WriteLong(static_cast<LONG>(childFrame_.units));
    WriteValues(record, {childFrame_.x, childFrame_.y});
    SaveContent(record);

    const std::vector<BYTE>& bytes = record.Bytes();
    if (bytes.size() > 0xFFFFFFFFu)
        ThrowOleException(STG_E_MEDIUMFULL, kSource, __LINE__);
    COztArchiveStream out(stream);
    out.WriteExact(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (clearDirty)
        SetModified(false);
}

void COztImageBase::LoadImage(IStream* stream)
{
    // Read whole into temporaries: a record that fails part way changes
    // nothing.
    COztArchiveStream in(stream);
    in.ReadSchema(static_cast<BYTE>(GetSchemaWord() >> 8));
    const GUID id = in.ReadGuid();
    in.ReadLong();
    CTagTable tags = ReadTable(in);
    const oztImage::ParentFrame parentFrame = ReadParentFrame(in);
    const oztImage::Point childFrame = ReadChildFrame(in);
    const std::function<void()> content = LoadContent(in);

    const std::u16string effectsText = EffectsText(tags);
    tags.Remove(kEffectsTagName);
    EffectEntries effects = CreateEffects(effectsText);

    id_ = id;
    tags_ = std::move(tags);
    parentFrame_ = parentFrame;
    childFrame_ = childFrame;
    effects_.Replace(std::move(effects));
    if (content)
        content();
    FireLoaded();
}

HRESULT COztImageBase::XImagePersistStream::GetClassID(CLSID* classId)
{
    COztImageBase& image = Image();
    return PersistMethod([&] {
        if (!classId)
            ThrowOleException(E_POINTER, image.GetSourceName(), __LINE__);
        *classId = image.GetKindClassId();
    });
}

HRESULT COztImageBase::XImagePersistStream::IsDirty()
{
    return Image().IsModified() ? S_OK : S_FALSE;
}

HRESULT COztImageBase::XImagePersistStream::Load(IStream* stream)
{
    COztImageBase& image = Image();
    return PersistMethod([&] {
        if (!stream)
            ThrowOleException(E_POINTER, image.GetSourceName(), __LINE__);
        image.LoadImage(stream);
    });
}

HRESULT COztImageBase::XImagePersistStream::Save(IStream* stream, BOOL clearDirty)
{
    COztImageBase& image = Image();
    return PersistMethod([&] {
        if (!stream)
            ThrowOleException(E_POINTER, image.GetSourceName(), __LINE__);
        image.SaveImage(stream, clearDirty != FALSE);
    });
}

HRESULT COztImageBase::XImagePersistStream::GetSizeMax(ULARGE_INTEGER* size)
{
    COztImageBase& image = Image();
    const HRESULT hr = PersistMethod([&] {
        if (!size)
            ThrowOleException(E_POINTER, image.GetSourceName(), __LINE__);
    });
    // The size of a record is known only once it is written.
    return FAILED(hr) ? hr : E_NOTIMPL;
}

} // namespace vylimage
