// The seconds between two hot-folder passes, as the period field takes them
// and as the main dialog's timer counts them.
#pragma once

// The longest period the field takes: one day.
inline constexpr int kMaxHotPeriod = 86400;
// A period of 0 or less waits this long.
inline constexpr int kDefaultHotInterval = 10000;

// The timer's interval in milliseconds for a period in seconds: 10 s for 0
// or less, at most one day (a period read from the profile may be any
// number).
int HotTimerInterval(int period);
