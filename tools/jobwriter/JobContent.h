// What a job file holds, as the page-composition programs write it: the
// job header and page records of "@Header", in either layout. Every field
// can be set to any value, valid or not, so that tests can write the files
// the reader must refuse as easily as the ones it must take.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace jobwriter {

// Header versions: the high byte selects the layout.
inline constexpr WORD kVersionLayout1 = 0x0100;
inline constexpr WORD kVersionNoIcm = 0x0200;
inline constexpr WORD kVersionOneIcmEntry = 0x0300;
inline constexpr WORD kVersionIcmTable = 0x0400;

// Flag bits of a cut position.
inline constexpr BYTE kCutFlag = 0x01;
inline constexpr BYTE kSecondFlag = 0x02;

// Space ids of a colour-table entry.
inline constexpr LONG kSpaceProfile = -2; // an ICC profile follows
inline constexpr LONG kSpaceNone = -1;    // drawn without a source space

struct CutPosition {
    double position = 0.0;
    BYTE flags = 0;
};

struct CutMarksContent {
    WORD schema = 0x0100;
    BYTE orientation = 1; // 1 along the width, 0 along the height
    LONG units = 3;       // inches
    std::vector<CutPosition> positions;
    // Written in place of the number of positions when set.
    std::optional<DWORD> count;
};

struct SharpenContent {
    BYTE marker = '*';
    WORD schema = 0x0100;
    BYTE on = 0;
    WORD kernel = 3;
    WORD strength = 100;
};

// The VARIANT of a page record: empty, a 32-bit integer, a double or a
// text; or raw bytes written in its place.
struct ValueContent {
    enum class Kind { Empty, Int, Double, Text, Raw };
    Kind kind = Kind::Empty;
    LONG intValue = 0;
    double doubleValue = 0.0;
    std::u16string text;
    std::vector<BYTE> raw;
};

struct IcmEntryContent {
    LONG key = 0; // not written by version 0x03xx
    LONG spaceId = kSpaceNone;
    std::vector<BYTE> profile;
    // Written in place of the profile's length when set.
    std::optional<DWORD> profileLength;
};

struct PageContent {
    // The record schema; unset: 0x0110 in the first layout (0x0100 when the
    // page has no sharpen values), 0x0300 in the second.
    std::optional<WORD> schema;
    // First layout: the reserved word. Second layout: the flags (bit 0:
    // the page image takes its bitmaps from "@Bitmaps").
    DWORD flags = 0;
    std::u16string pageName;
    std::u16string imageName;
    DWORD copies = 1;
    double width = 4.0;  // inches
    double height = 6.0; // inches
    DWORD position = 0;
    // First layout only.
    std::u16string indexText;
    std::optional<SharpenContent> sharpen;
    // Second layout only.
    CutMarksContent cutMarks;
    ValueContent value;
};

struct JobContent {
    WORD version = kVersionIcmTable;
    std::vector<BYTE> magic = {'@', 'k', 'w', 'x', '@'};
    std::u16string kind = u"<print>";
    // Second layout only: the identity of the job and where it came from.
    std::array<BYTE, 16> jobId{};
    DWORD jobValue = 0;
    std::u16string user;
    std::u16string computer;
    double sent = 0.0; // OLE automation date
    // Both layouts.
    std::u16string detail;
    std::u16string name;
    // Written in place of the computed check word when set.
    std::optional<WORD> checkWord;
    // Version 0x03xx writes the first entry (a "no space" entry when there
    // is none), 0x04xx all of them, 0x02xx none.
    std::vector<IcmEntryContent> icm;
    std::optional<DWORD> icmCount;
    std::vector<PageContent> pages;
    std::optional<DWORD> recordCount;
};

// The check word that goes with a job id and value: the low 16 bits of the
// sum of the id's little-endian words, XOR the value, XOR its high half.
WORD CheckWord(const std::array<BYTE, 16>& jobId, DWORD jobValue);

} // namespace jobwriter
