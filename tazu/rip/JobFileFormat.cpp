/*
 * Checks the start of "@Header": the magic bytes must match exactly, and only then is the kind
 * text read and compared with the print-job kind.
 */
#include "tazu/rip/JobFileFormat.h"

#include <algorithm>
#include <iterator>

#include "Almek/Archive.h"
#include "tazu/rip/JobHeaderBounds.h"

bool ReadJobSignature(Archive& archive)
{
    BYTE magic[std::size(kJobMagic)] = {};
    archive.ReadExact(magic, sizeof magic);
    if (!std::equal(std::begin(magic), std::end(magic), std::begin(kJobMagic)))
        return false;
    return ReadBoundedString(archive) == kJobKindPrint;
}
