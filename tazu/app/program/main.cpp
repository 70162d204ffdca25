// rastelo: the station program. Its application object, made before the
// entry point runs, does the whole run in its start-up (CTazuEXE).
#include "platform/mfc/winapp.h"
#include "tazu/app/SignalEnd.h"
#include "tazu/app/TazuEXE.h"
#include "tazu/shell/Resources.h"

namespace {
CTazuEXE theApp;
}

int main(int argc, char** argv)
{
    // A stop request that comes while the station starts waits until the
    // station can end in order (CTazuEXE's start-up takes it over).
    CSignalEnd::HoldSignals();
    AddShellStringResources();
    return AfxWinMain(argc, argv);
}
