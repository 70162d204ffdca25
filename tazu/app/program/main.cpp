// rastelo: the station program. Its application object, made before the
// entry point runs, does the whole run in its start-up (CTazuEXE).
#include <cstdio>

#include "platform/mfc/winapp.h"
#include "tazu/app/HeapPolicy.h"
#include "tazu/app/SignalEnd.h"
#include "tazu/app/StationLock.h"
#include "tazu/app/TazuEXE.h"
#include "tazu/shell/Resources.h"

namespace {
CTazuEXE theApp;
}

int main(int argc, char** argv)
{
    ShareHeapsAmongThreads();
    // A stop request that comes while the station starts waits until the
    // station can end in order (CTazuEXE's start-up takes it over).
    CSignalEnd::HoldSignals();
    // Held until the end of the process, before anything of the station
    // runs: its start gives back every file that carries its claim.
    CStationLock stationLock;
    CString why;
    if (!stationLock.Acquire(why)) {
        std::fprintf(stderr, "rastelo: %s\n", why.ToUtf8().c_str());
        return 1;
    }
    AddShellStringResources();
    return AfxWinMain(argc, argv);
}
