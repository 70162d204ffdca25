/*
 * Turns GUIDs into text ids and moves ids through an Archive as a schema word followed by the
 * text; reading accepts any schema with the same high byte.
 */
#include "Almek/ObjectID.h"

#include <algorithm>
#include <cstring>

#include "Almek/Archive.h"
#include "Almek/Base64.h"
#include "platform/win32/unicode.h"

namespace {
constexpr WORD kSchema = 0x0100;
}

ObjectID GuidToObjectID(const GUID& guid)
{
    BYTE bytes[16];
    std::memcpy(bytes, &guid.Data1, 4);
    std::memcpy(bytes + 4, &guid.Data2, 2);
    std::memcpy(bytes + 6, &guid.Data3, 2);
    std::memcpy(bytes + 8, guid.Data4, 8);
    std::string text = Base64Encode(bytes, sizeof bytes, false);
    // Sixteen bytes encode to 24 base64 characters ending in two "=", so dropping them leaves the
    // 22-character id.
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    std::replace(text.begin(), text.end(), '/', '-');
    return ObjectID(CString(Utf8ToWide(text)));
}

ObjectID NewObjectID()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return GuidToObjectID(guid);
}

Archive& operator<<(Archive& archive, const ObjectID& id)
{
    archive << kSchema << id.Text();
    return archive;
}

Archive& operator>>(Archive& archive, ObjectID& id)
{
    // Only the high byte must match: a schema of 0x0105 reads with this layout, while 0x0200
    // throws.
    if ((archive.ReadSchema() & 0xFF00) != (kSchema & 0xFF00))
        throw Archive::BadSchema(__FILE__, __LINE__);
    CString text;
    archive >> text;
    id = ObjectID(std::move(text));
    return archive;
}
