// Whether a bitmap file holds all of its coded data, told from its structure
// alone, without decoding a pixel: a file cut short in copying or writing
// looks whole by its header, and would otherwise be taken as a page that
// only fails once it is printed.
#pragma once

#include "imagecore/ByteSource.h"

namespace imagecore {

// Throws ImageError (kBadImageData, or the read failure) when the file
// plainly ends before its data does:
// - JPEG: the entropy-coded data after the last start of scan runs into the
//   end of the file without an end-of-image marker. Segments are skipped by
//   their lengths, so a thumbnail inside an APP segment, with its own
//   markers, counts for nothing; bytes after the end marker are no damage.
// - PNG: the chunks end before the IEND chunk.
// - TIFF: a strip or tile of any page lies past the end of the file.
// Other formats pass. The position of the source is left anywhere.
void CheckImageComplete(ByteSource& source);

} // namespace imagecore
