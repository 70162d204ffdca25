/*
 * Makes the station's main dialog, a CMainDlg_RIP, for CTazuEXE.
 */
#include "tazu/app/TazuEXE.h"
#include "tazu/shell/MainDlgRIP.h"

std::unique_ptr<QDialog> CTazuEXE::MakeStationMainDialog()
{
    return std::make_unique<CMainDlg_RIP>();
}
