#include <thread>

#include <gtest/gtest.h>

#include "platform/com/apartment.h"

// OLE needs a single-threaded thread: a thread already initialised for the
// multithreaded model is refused and keeps its own initialisation count.
TEST(Apartment, OleInitialiseRefusesAMultithreadedThread)
{
    std::thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
        CoUninitialize();
        EXPECT_FALSE(com::IsThreadInitialized());
    }).join();
    std::thread([] {
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        EXPECT_TRUE(com::IsThreadInitialized());
        OleUninitialize();
        OleUninitialize();
        EXPECT_FALSE(com::IsThreadInitialized());
    }).join();
}
