/*
 * Each record reads its five fields from one profile section, using its own current value as the
 * default, so a missing key leaves that field as it is. The two records are function statics made
 * on the first GetIndexLine call, and both load and save handle the bitmap record first.
 */
#include "tazu/page/IndexLine.h"

#include <algorithm>

#include "platform/mfc/profile.h"

namespace {

constexpr const WCHAR* kHeight = u"Height";
constexpr const WCHAR* kGap = u"Gap";
constexpr const WCHAR* kPosition = u"Position";
constexpr const WCHAR* kAlign = u"Align";
constexpr const WCHAR* kText = u"Text";

// 0, 1 or 2; anything else (a negative value too) becomes 0.
LONG Choice(UINT value)
{
    return value <= 2 ? static_cast<LONG>(value) : 0;
}

// The UINT is taken back as a LONG, so a stored negative clamps up to the low limit instead of
// down from a huge value: a Height of -5 gives 1, and a Gap of 500 gives 400.
LONG Bounded(UINT value, LONG low, LONG high)
{
    return std::clamp(static_cast<LONG>(value), low, high);
}

} // namespace

void CIndexLine::Load(LPCWSTR section)
{
    height = Bounded(GetProfileInt(section, kHeight, height), kMinHeight, kMaxHeight);
    gap = Bounded(GetProfileInt(section, kGap, gap), kMinGap, kMaxGap);
    position = Choice(GetProfileInt(section, kPosition, position));
    align = Choice(GetProfileInt(section, kAlign, align));
    text = GetProfileString(section, kText, text);
}

void CIndexLine::Save(LPCWSTR section) const
{
    WriteProfileInt(section, kHeight, height);
    WriteProfileInt(section, kGap, gap);
    WriteProfileInt(section, kPosition, position);
    WriteProfileInt(section, kAlign, align);
    WriteProfileString(section, kText, text);
}

CIndexLine& GetIndexLine(bool jobPage)
{
    static CIndexLine bitmaps(12, 50, CIndexLine::POSITION_AUTO, CIndexLine::ALIGN_START, CString(u"@F @D @T"));
    static CIndexLine scripts(12, 50, CIndexLine::POSITION_AUTO, CIndexLine::ALIGN_START, CString(u"@!"));
    return jobPage ? scripts : bitmaps;
}

void LoadIndexLines()
{
    GetIndexLine(false).Load(kIndexLineBitmapsSection);
    GetIndexLine(true).Load(kIndexLineScriptsSection);
}

void SaveIndexLines()
{
    GetIndexLine(false).Save(kIndexLineBitmapsSection);
    GetIndexLine(true).Save(kIndexLineScriptsSection);
}
