// Named steps at which a test can kill the station, to see what a kill -9
// or a power cut at exactly that step leaves behind and what the next start
// makes of it. Built only with the test suites: elsewhere the call does
// nothing.
#pragma once

// The variable that names the step: RASTELO_TEST_KILL_AT=<step>.
inline constexpr const char* kTestKillPointVariable = "RASTELO_TEST_KILL_AT";

// Steps of a job's way through the station, in order.
namespace KillStep {
// The hot-folder file has just been renamed to this station's claim.
inline constexpr const char* Claimed = "claimed";
// The RIP job file has just taken its final name; the print server may take
// it from now on, and the station has not yet recorded that.
inline constexpr const char* HandedOver = "handed-over";
// The record that the job was handed over has just been written.
inline constexpr const char* Recorded = "recorded";
// The printed file has just been disposed of; its record is still there.
inline constexpr const char* Disposed = "disposed";
} // namespace KillStep

// Kills the process with SIGKILL when the variable names step.
void TestKillPoint(const char* step);
