// rastelo: the station program. Its application object, made before the
// entry point runs, does the whole run in its start-up (CTazuEXE).
#include "platform/mfc/winapp.h"
#include "tazu/app/HeapPolicy.h"
#include "tazu/app/TazuEXE.h"
#include "tazu/shell/Resources.h"

namespace {
CTazuEXE theApp;
}

int main(int argc, char** argv)
{
    ShareHeapsAmongThreads();
    AddShellStringResources();
    return AfxWinMain(argc, argv);
}
