// The byte layout of a RIP job file, which the print server reads with the
// spool or image files beside it (archive encoding: little-endian, strings
// counted):
//
//   header       "@kwx@", "<spool>", version, target printer, job id (16),
//                job value (4), user, computer, sent (8), detail, title,
//                check word (2), page base name, page count n (4)
//   page table   n 32-bit offsets of the page records, in page order
//   job spool    32-bit length L and L bytes of job-level spool data
//   page records version (2), 0 (4), description, copies (4), width and
//                height in inches (8 each), placement (4), image length B
//                (4), B bytes of page image, part list
//
// The part list of a page put out whole is a 32-bit 0; of a page in parts,
// the part count k, the cut marks' orientation byte and k entries of a
// 48-byte geometry, the part's marks record and, from record version
// 0x0200 on, its closing-flag byte.
//
// The encoders give the bytes of each piece; the file writer puts them at
// their places.
#pragma once

#include <array>
#include <vector>

#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/foundation/CutMarks.h"

inline constexpr const WCHAR* kRIPJobKind = u"<spool>";
// The file's version by the output type of the batch.
inline constexpr WORD kRIPJobPrinter = 0x0100;
inline constexpr WORD kRIPJobImageFiles = 0x0200;
// The page record's version: 0x0200 when of a run of repeated parts only
// the first is put out; its part entries then carry the closing flag.
inline constexpr WORD kRIPPageRecord = 0x0100;
inline constexpr WORD kRIPPageRecordRepeatsOnce = 0x0200;

struct RIPJobHeader {
    WORD version = kRIPJobPrinter;
    CString targetPrinter;
    std::array<BYTE, 16> jobId{};
    DWORD jobValue = 0;
    CString user;
    CString computer;
    DATE sent = 0;
    CString detail;
    CString title;
    // Without folder.
    CString pageBaseName;
    DWORD pageCount = 0;
};

struct RIPPageRecordHead {
    WORD version = kRIPPageRecord;
    CString description;
    LONG copies = 1;
    // Inches.
    double width = 0;
    double height = 0;
    LONG position = 0;
};

// The header with a page table of zeros.
std::vector<BYTE> EncodeRIPJobHeader(const RIPJobHeader& header);
// The filled page table.
std::vector<BYTE> EncodeRIPPageTable(const std::vector<DWORD>& offsets);
// The page record up to the image.
std::vector<BYTE> EncodeRIPPageRecordHead(const RIPPageRecordHead& head);
// The part list of a page put out whole.
std::vector<BYTE> EncodeRIPWholePage();
// The part list of a page put out in these parts; recordVersion says
// whether the entries carry their closing flags.
std::vector<BYTE> EncodeRIPPageParts(WORD recordVersion, BYTE orientation,
                                     const std::vector<CutMarks::Segment>& parts);
