// Reading the fields of "@Header" whose size the file states. Every length
// and count is checked against the bytes left in the stream before anything
// is allocated from it; one that passes the end raises Archive::EndOfFile,
// as running out of bytes would. The archive must be able to seek.
#pragma once

#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class Archive;
class CutMarks;

// The bytes between the archive's position and its end; the position is
// left where it was.
ULONGLONG BytesLeft(Archive& archive);
// Raises Archive::EndOfFile unless count bytes are left.
void RequireBytes(Archive& archive, ULONGLONG count);
// A count followed by items of at least bytesPerItem bytes each.
DWORD ReadBoundedCount(Archive& archive, ULONGLONG bytesPerItem);
// A string in the archive's string encoding.
CString ReadBoundedString(Archive& archive);
// A VARIANT in the archive's encoding; the target changes only when the
// whole value was read.
void ReadBoundedVariant(Archive& archive, VARIANT& value);
// A cut-marks record.
void ReadBoundedCutMarks(Archive& archive, CutMarks& marks);
