// The program's string table.
#include "tazu/shell/Resources.h"

#include "platform/mfc/winapp.h"
#include "platform/win32/string_resources.h"

void AddShellStringResources()
{
    static const StringResource strings[] = {
        {IDS_TITLE, u"Rastelo"},
        {IDS_RIP_ERROR, u"RIP Error"},
        {IDS_STOP_BATCH, u"Do you want to stop RIPing the batch?"},
        {IDS_TAB_MONITOR, u"Monitor"},
        {IDS_TAB_AUTOMATIC, u"Automatic Settings"},
        {IDS_SETTINGS_REFUSED, u"Settings refused"},
        {IDS_PAGE_GENERAL, u"General"},
        {IDS_PAGE_POSTPROCESS, u"Post-Processing"},
        {AFX_IDS_APP_TITLE, u"Rastelo"},
    };
    win32::AddStringResources(strings);
}
