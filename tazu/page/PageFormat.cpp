/*
 * Expands the "@" codes of a caption or name format for one page. FormatPageText walks the format
 * one character at a time, copying plain characters and handing each code to a helper for the
 * date, the time or the corrections, or to the page for its path and pack. The helpers use fixed
 * month names and plain digits.
 */
#include "tazu/page/PageFormat.h"

#include "Almek/FileHelpers.h"
#include "Almek/General.h"
#include "tazu/page/Page.h"

namespace {

constexpr const char16_t* kMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The day without a leading zero, the month's abbreviation and the year in
// two digits: 5-Mar-24.
CString FormatDate(const std::tm& time)
{
    // A month outside 0..11 falls back to index 0, so kMonths is never read outside its twelve
    // entries.
    const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
    // tm_year counts from 1900, so 124 gives 2024 and then 24; adding 100 and taking the remainder
    // again turns a negative remainder into 0..99, e.g. -5 becomes 95.
    const int year = ((time.tm_year + 1900) % 100 + 100) % 100;
    CString text;
    text.Format(u"%d-%s-%02d", time.tm_mday, kMonths[month], year);
    return text;
}

CString FormatTime(const std::tm& time)
{
    CString text;
    text.Format(u"%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

// Each entry after the first gets a "/" before it; 0 gets no sign and a negative value gets its
// minus from %d, so ('R', -3) appends "R-3".
void AppendCorrection(CString& text, WCHAR letter, int value)
{
    if (!text.IsEmpty())
        text += u'/';
    text += letter;
    if (value > 0)
        text += u'+';
    text.AppendFormat(u"%d", value);
}

} // namespace

CString FormatCorrections(const General& corrections)
{
    CString text;
    AppendCorrection(text, u'I', corrections.Intensity());
    AppendCorrection(text, u'C', corrections.Contrast());
    AppendCorrection(text, u'R', corrections.Red());
    AppendCorrection(text, u'G', corrections.Green());
    AppendCorrection(text, u'B', corrections.Blue());
    return text;
}

CString FormatPageText(const CPage& page, const CString& format, const CString& extra, const std::tm& time)
{
    CString text;
    const int length = format.GetLength();
    for (int i = 0; i < length; ++i) {
        const WCHAR ch = format[i];
        if (ch != u'@') {
            text += ch;
            continue;
        }
        // Steps onto the code character; a "@" that is the format's last character ends the loop
        // without adding anything.
        if (++i == length)
            break;
        switch (format[i]) {
        case u'!': text += extra; break;
        case u'@': text += u'@'; break;
        case u'D': text += FormatDate(time); break;
        case u'T': text += FormatTime(time); break;
        case u'F': text += page.GetFoundPath(); break;
        case u'f': text += GetPathFileName(page.GetFoundPath()); break;
        case u'p': text += page.GetPack().description; break;
        case u'c': text += FormatCorrections(page.GetCorrections()); break;
        // An unknown code is dropped together with its "@".
        default: break;
        }
    }
    return text;
}
