// Loading and saving the options in the "General" section of the profile.
#include "tazu/foundation/Options.h"

#include "platform/mfc/profile.h"
#include "tazu/foundation/NumberText.h"

namespace {

constexpr const WCHAR* kSection = u"General";
constexpr const WCHAR* kUseMetricUnits = u"UseMetricUnits";
constexpr const WCHAR* kViewSizeWidth = u"ViewSizeWidth";
constexpr const WCHAR* kViewSizeHeight = u"ViewSizeHeight";
constexpr const WCHAR* kBmpSizeHeader = u"BmpSizeHeader";

float ReadViewSize(const WCHAR* entry)
{
    // A missing entry reads as "11". Text that does not start with a number gives 0, which
    // HasUsableViewSize rejects. Values beyond float's range become infinity.
    return ToFloat(ParseDecimal(GetProfileString(kSection, entry, u"11").str()));
}

} // namespace

void COptions::Load()
{
    Values values;
    values.UseMetricUnits = GetProfileInt(kSection, kUseMetricUnits, 0) != 0;
    values.ViewSizeWidth = ReadViewSize(kViewSizeWidth);
    values.ViewSizeHeight = ReadViewSize(kViewSizeHeight);
    values.BmpSizeHeader = GetProfileInt(kSection, kBmpSizeHeader, 0) != 0;
    // The record is built locally and set at once, so a reader on another thread sees either the
    // old values or all the new ones.
    Set(values);
}

void COptions::Save() const
{
    const Values values = Get();
    WriteProfileInt(kSection, kUseMetricUnits, values.UseMetricUnits ? 1 : 0);
    // Written with one decimal, independent of the locale, so a saved 8.25 is stored as "8.3" and
    // the next Load reads 8.3.
    WriteProfileString(kSection, kViewSizeWidth, FormatOneDecimal(values.ViewSizeWidth));
    WriteProfileString(kSection, kViewSizeHeight, FormatOneDecimal(values.ViewSizeHeight));
    WriteProfileInt(kSection, kBmpSizeHeader, values.BmpSizeHeader ? 1 : 0);
}
