// rastelo: the station program. Its application object, made before the
// entry point runs, does the whole run in its start-up (CTazuEXE).
#include "platform/mfc/winapp.h"
#include "tazu/app/HeapPolicy.h"
#include "tazu/app/SignalEnd.h"
#include "tazu/app/StationLock.h"
#include "tazu/app/TazuEXE.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/StationRefusal.h"

namespace {
CTazuEXE theApp;
}

int main(int argc, char** argv)
{
    ShareHeapsAmongThreads();
    // A stop request that comes while the station starts waits until the
    // station can end in order (CTazuEXE's start-up takes it over).
    CSignalEnd::HoldSignals();
    AddShellStringResources();
    // Held until the end of the process, before anything of the station
    // runs: its start gives back every file that carries its claim.
    CStationLock stationLock;
    CString why;
    if (!stationLock.Acquire(why)) {
        TellStationRefused(why);
        return 1;
    }
    return AfxWinMain(argc, argv);
}
