// The key a container keeps a child under: a whole number or a text, as
// the callers' VARIANT keys give them (VT_I2 0 and VT_I4 0 are one key; a
// null text is the empty one).
#pragma once

#include <string>

#include "imagecore/ElementFields.h"
#include "platform/com/variant.h"

namespace imagecore {

class ChildKey {
public:
    // Integer types and VT_BSTR (also by reference); anything else is
    // ImageError(E_INVALIDARG).
    static ChildKey FromVariant(const VARIANT& key);

    void Save(RecordWriter& out) const;
    static ChildKey Load(RecordReader& in);

    friend bool operator==(const ChildKey&, const ChildKey&) = default;

private:
    bool text_ = false;
    LONGLONG number_ = 0;
    std::u16string value_;
};

} // namespace imagecore
