// The index line: a one-line caption printed beside each page image. Two
// settings records, one for pages made from bitmap files and one for job
// pages, say how large the text is, how far it stands from the image, on
// which side it goes, how it is aligned and which text it shows. They are
// loaded from the profile at start-up and saved at exit; in between they
// are only read (by the RIP worker and the GUI thread, without a lock).
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CIndexLine {
public:
    enum Position : LONG {
        POSITION_AUTO = 0,   // chosen by the image's placement on the paper
        POSITION_BESIDE = 1, // right or left of the image
        POSITION_ACROSS = 2, // below or above the image
    };
    enum Align : LONG {
        ALIGN_START = 0,
        ALIGN_END = 1,
        ALIGN_CENTRE = 2,
    };

    // The limits a stored height and gap are brought into when read: a
    // caption up to 4 inches high, standing off the image by up to four
    // times its height. Values beyond them would make fonts, margins and
    // pages of absurd sizes, and a negative gap a negative margin.
    static constexpr LONG kMinHeight = 1;
    static constexpr LONG kMaxHeight = 288;
    static constexpr LONG kMinGap = 0;
    static constexpr LONG kMaxGap = 400;

    CIndexLine(LONG height, LONG gap, LONG position, LONG align, CString text)
        : height(height), gap(gap), position(position), align(align), text(std::move(text))
    {
    }

    // The room the caption takes beside the image, in points (1/72 inch):
    // the text height and the gap.
    LONG GetMarginPoints() const { return height + height * gap / 100; }

    // Reads the five values of a profile section, each with the record's
    // value as its default; a Position or Align outside 0..2 becomes 0, a
    // Height or Gap outside its limits the nearest limit.
    void Load(LPCWSTR section);
    void Save(LPCWSTR section) const;

    LONG height;   // text height in points
    LONG gap;      // image edge to text, in percent of the text height
    LONG position; // Position
    LONG align;    // Align, along the side
    CString text;  // a format of "@" codes (PageFormat.h)
};

inline constexpr const WCHAR* kIndexLineBitmapsSection = u"Index Line - Bitmaps";
inline constexpr const WCHAR* kIndexLineScriptsSection = u"Index Line - Scripts";

// The record of job pages or of bitmap pages. Made with their defaults
// (12 points, gap 50, automatic, start; "@F @D @T" for bitmaps, "@!" for
// jobs) before anything asks.
CIndexLine& GetIndexLine(bool jobPage);

// The bitmap record from "Index Line - Bitmaps", then the job record from
// "Index Line - Scripts"; saving writes them in the same order.
void LoadIndexLines();
void SaveIndexLines();
