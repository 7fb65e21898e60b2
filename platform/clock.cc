/*
 * Reads the system's local time and sleeps, unless a test has fixed the clock: Now then gives the
 * fixed value and SleepMs returns at once, while NowSeconds still reads the real time.
 */
#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <optional>

namespace tw {
namespace {
std::optional<LocalTime> g_fixed;
}

LocalTime Now() {
  if (g_fixed) return *g_fixed;
  timeval tv;
  ::gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  tm lt;
  ::localtime_r(&t, &lt);
  LocalTime r;
  r.year = lt.tm_year + 1900;
  r.month = lt.tm_mon + 1;
  r.day = lt.tm_mday;
  r.hour = lt.tm_hour;
  r.minute = lt.tm_min;
  r.second = lt.tm_sec;
  r.hundredths = int(tv.tv_usec / 10000);
  r.weekday = lt.tm_wday;
  return r;
}

int64_t NowSeconds() {
  timeval tv;
  ::gettimeofday(&tv, nullptr);
  return tv.tv_sec;
}

void SetFixedClockForTesting(const LocalTime* t) {
  if (t)
    g_fixed = *t;
  else
    g_fixed.reset();
}

void SleepMs(int ms) {
  if (g_fixed || ms <= 0) return;  // time stands still for a test
  timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
  // An interrupted nanosleep leaves the remaining time in ts, so the loop sleeps just the rest.
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace tw
