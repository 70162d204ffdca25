// The "@" codes of caption and output-name formats, expanded for one page:
//
//   @!  the extra text the caller gives     @@  "@"
//   @D  the date, as 5-Mar-24               @T  the time, as 14:03:09
//   @F  the path the page's file was found under
//   @f  the file-name part of that path
//   @p  the description of the page's pack
//   @c  the corrections, as I+5/C0/R-3/G0/B+2
//
// Codes are case-sensitive. "@" with any other character gives nothing; a
// lone "@" at the end ends the text. Every code gives the same text in any
// process locale (month names are English, numbers plain digits), so names
// and captions do not change with the machine they are printed on.
#pragma once

#include <ctime>

#include "platform/mfc/cstring.h"

class CPage;
class General;

// Expands format for page at the given local time.
CString FormatPageText(const CPage& page, const CString& format, const CString& extra, const std::tm& time);

// The text of "@c": intensity, contrast, red, green and blue, each its
// letter, "+" for a value above 0 and the value; the sixth value is not
// shown.
CString FormatCorrections(const General& corrections);
