/*
 * Converts VARIANT keys into ChildKey and stores keys as a kind byte followed by either the text
 * or the number as two DWORDs. Every integer type becomes one signed 64-bit value, so equal
 * numbers compare equal whatever their VARTYPE.
 */
#include "imagecore/ChildKey.h"

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "platform/com/bstr.h"
#include "platform/com/variant_change.h"
#include "platform/com/variant_t.h"

namespace imagecore {

namespace {

constexpr BYTE kNumberKey = 0;
constexpr BYTE kTextKey = 1;

bool IsInteger(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
    }
}

} // namespace

ChildKey ChildKey::FromVariant(const VARIANT& key)
{
    // VT_BYREF is removed only for the type check; VariantChangeType follows the reference itself.
    const auto base = static_cast<VARTYPE>(key.vt & ~VT_BYREF);
    if (base != VT_BSTR && !IsInteger(base))
        throw ImageError(E_INVALIDARG, "a child key that is neither a number nor a text");
    ChildKey result;
    _variant_t converted;
    if (base == VT_BSTR) {
        Check(VariantChangeType(&converted, &key, 0, VT_BSTR), "reading a child key");
        result.text_ = true;
        // A null BSTR leaves value_ empty, so it is the same key as an empty text.
        if (converted.bstrVal)
            result.value_.assign(converted.bstrVal, SysStringLen(converted.bstrVal));
    } else {
        const HRESULT hr = VariantChangeType(&converted, &key, 0, VT_I8);
        // The one number that does not fit: a VT_UI8 above the signed range.
        Check(hr == DISP_E_OVERFLOW ? E_INVALIDARG : hr, "reading a child key");
        // number_ stays 0 for text keys and value_ stays empty for number keys, so the defaulted
        // operator== compares only what each kind sets.
        result.number_ = converted.llVal;
    }
    return result;
}

void ChildKey::Save(RecordWriter& out) const
{
    out.Byte(text_ ? kTextKey : kNumberKey);
    if (text_) {
        out.Text(value_);
    } else {
        // The low half is written first. For example, -1 is written as 0xFFFFFFFF twice, and Load
        // joins the halves back into -1.
        out.Dword(static_cast<DWORD>(static_cast<ULONGLONG>(number_)));
        out.Dword(static_cast<DWORD>(static_cast<ULONGLONG>(number_) >> 32));
    }
}

ChildKey ChildKey::Load(RecordReader& in)
{
    ChildKey key;
    const BYTE kind = in.Byte();
    if (kind == kTextKey) {
        key.text_ = true;
        key.value_ = in.Text();
    } else if (kind == kNumberKey) {
        const ULONGLONG low = in.Dword();
        const ULONGLONG high = in.Dword();
        key.number_ = static_cast<LONGLONG>(low | (high << 32));
    } else {
        throw ImageError(kBadImageData, "a child key of an unknown kind");
    }
    return key;
}

} // namespace imagecore
