// The names and fixed texts of a job file: an OLE compound file holding the
// stream "@Header" (job header and page records) and the storages "@Images"
// (page images) and "@Bitmaps" (bitmaps the page images ask for by name).
#pragma once

#include "platform/win32/types.h"

class Archive;

inline constexpr const WCHAR* kJobHeaderStream = u"@Header";
inline constexpr const WCHAR* kJobImagesStorage = u"@Images";
inline constexpr const WCHAR* kJobBitmapsStorage = u"@Bitmaps";

// The first bytes of "@Header".
inline constexpr BYTE kJobMagic[5] = {'@', 'k', 'w', 'x', '@'};
// The kind of a print job; a RIP job file says "<spool>".
inline constexpr const WCHAR* kJobKindPrint = u"<print>";

// Reads the magic and the kind text at the start of "@Header": true for a
// print job. Raises Archive exceptions when the stream ends first.
bool ReadJobSignature(Archive& archive);
