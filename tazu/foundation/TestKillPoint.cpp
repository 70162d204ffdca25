/*
 * Without RASTELO_TEST_HOOKS the body is empty; with it, only an exact match of the variable and
 * step raises SIGKILL.
 */
#include "tazu/foundation/TestKillPoint.h"

#ifdef RASTELO_TEST_HOOKS
#include <csignal>
#include <cstdlib>
#include <cstring>
#endif

void TestKillPoint([[maybe_unused]] const char* step)
{
#ifdef RASTELO_TEST_HOOKS
    const char* named = std::getenv(kTestKillPointVariable);
    if (named && std::strcmp(named, step) == 0)
        std::raise(SIGKILL);
#endif
}
