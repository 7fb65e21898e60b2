// The local date and time. Tests may fix the clock.
#pragma once

#include <cstdint>

namespace tw {

struct LocalTime {
  int year = 1980, month = 1, day = 1;     // month 1-12
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int weekday = 2;                         // 0 Sunday .. 6 Saturday
};

LocalTime Now();
// Seconds since the epoch, for seeding and time stamps.
int64_t NowSeconds();

// Fixes the clock for tests; a null pointer returns to the real one.
void SetFixedClockForTesting(const LocalTime* t);

// Sleeps for the given milliseconds; at once while the clock is fixed.
void SleepMs(int ms);

}  // namespace tw
