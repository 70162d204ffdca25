// ObjectID: the 22-character text id of hot folders, packs, sets and pages,
// made from a GUID.
#pragma once

#include "platform/com/guid.h"
#include "platform/mfc/cstring.h"

class Archive;

class ObjectID {
public:
    ObjectID() = default;
    ObjectID(CString text) : text_(std::move(text)) {}

    const CString& Text() const { return text_; }
    operator const CString&() const { return text_; }
    bool IsEmpty() const { return text_.IsEmpty(); }

    friend bool operator==(const ObjectID& a, const ObjectID& b) { return a.text_ == b.text_; }
    friend bool operator<(const ObjectID& a, const ObjectID& b) { return a.text_ < b.text_; }

private:
    CString text_;
};

// The id of a GUID: its 16 bytes in memory order in standard base64, without
// the trailing "=" and with "/" replaced by "-".
ObjectID GuidToObjectID(const GUID& guid);
// The id of a new GUID.
ObjectID NewObjectID();

// Archive form: schema word 0x0100, then the text.
Archive& operator<<(Archive& archive, const ObjectID& id);
Archive& operator>>(Archive& archive, ObjectID& id);
