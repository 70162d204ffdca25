#include "tazu/page/PagePlacement.h"

#include "tazu/output/OutputSettings.h"
#include "tazu/page/Page.h"

int GetPlacementCode(bool jobPage, int pageCode, const OutputSettingsRecord& settings)
{
    const int settingsCode = jobPage ? settings.jobPlacement : settings.bitmapPlacement;
    const int code = settingsCode != 0 ? settingsCode : pageCode;
    return code >= PLACE_CENTRE && code <= PLACE_BOTTOM_CENTRE ? code : PLACE_CENTRE;
}

int GetPlacementCode(const CPage& page)
{
    // A copy taken under the settings lock: the GUI thread may store new
    // settings while a worker asks.
    const OutputSettings settings = GetOutputSettings();
    return GetPlacementCode(page.IsScript(), page.GetPosition(), settings);
}
