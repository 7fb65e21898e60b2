// The release date and time of a hatched file: the entry checks and the
// moment the token carries.
#include <gtest/gtest.h>

#include <ctime>

#include "core/dates.h"

namespace tw {
namespace {

TEST(ReleaseDates, TimeTexts) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Both ends of the range are here, 00:00:00 and 23:59:59, with one value past the limit for each
  // field: hour 24, minute 60, second 60. Each field needs exactly two digits, so 7:30:00 and
  // 12:00:000 fail on length.
  const Case cases[] = {
      {"23:59:59", true}, {"00:00:00", true},  {"12:30:05", true},
      {"7:30:00", false},   // seven characters
      {"24:00:00", false},  {"12:60:00", false}, {"12:00:60", false},
      {"12-00-00", false},  {"1a:00:00", false}, {"", false}, {"12:00:000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidTimeText(c.text), c.valid) << c.text;
}

TEST(ReleaseDates, DateTexts) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Fields are day, month, year, and leading zeros are not needed. The day is held against its own
  // month: 30/4 passes and 31/4 fails, since April has 30 days. A missing year, a fourth field or
  // another separator is refused.
  const Case cases[] = {
      {"1/3/96", true},    {"30/4/96", true},  {"28/2/96", true},  {"31/12/1999", true},
      {"1/1/0", true},     // the year is any number
      {"29/2/96", false},  // never in February, leap year or not
      {"31/4/96", false},  {"31/11/96", false}, {"15/13/96", false}, {"0/1/96", false},
      {"32/1/96", false},  {"1/0/96", false},   {"1-3-96", false},   {"1/3", false},
      {"1/3/", false},     {"/3/96", false},    {"1/3/96/", false},  {"a/3/96", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDateText(c.text), c.valid) << c.text;
}

// The host's own calendar, which agrees with every-fourth-year leap years
// inside 1970 to 2038.
std::string HostSeconds(int day, int month, int year, int h, int m, int s) {
  std::tm t{};
  // tm counts months from 0 and years from 1900, so 1/3/1996 is stored as day 1, month 2, year 96.
  t.tm_mday = day, t.tm_mon = month - 1, t.tm_year = year - 1900;
  t.tm_hour = h, t.tm_min = m, t.tm_sec = s;
  // timegm reads the fields as UTC, so the expected values do not depend on the time zone of the
  // host.
  return std::to_string(static_cast<long long>(timegm(&t)));
}

TEST(ReleaseDates, SecondsOfADateAndTime) {
  // 1 March 1996 is day 9556 after 1 January 1970: 26 * 365 + 6 leap days + 60. Times 86400, plus
  // 43200 for noon, that is 825681600. The "-" stands for a refusal, which no number can equal.
  EXPECT_EQ(ReleaseSeconds("1/3/96", "12:00:00").value_or("-"), "825681600");
  EXPECT_EQ(ReleaseSeconds("1/1/70", "00:00:00").value_or("-"), "0");
  struct Case {
    const char* date;
    const char* time;
    int day, month, year, h, m, s;
  };
  // Two-digit years fall in either century: 37 is 2037 and 05 is 2005, while 96 is 1996.
  const Case cases[] = {
      {"29/2/96", "01:02:03", 29, 2, 1996, 1, 2, 3},  // read, though the entry refuses it
      {"1/3/2000", "00:00:00", 1, 3, 2000, 0, 0, 0},
      {"31/12/37", "23:59:59", 31, 12, 2037, 23, 59, 59},
      {"15/6/05", "10:20:30", 15, 6, 2005, 10, 20, 30},
      {"19/1/2038", "03:14:07", 19, 1, 2038, 3, 14, 7},  // 2^31 - 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReleaseSeconds(c.date, c.time).value_or("-"),
              HostSeconds(c.day, c.month, c.year, c.h, c.m, c.s))
        << c.date << " " << c.time;
  }
}

TEST(ReleaseDates, MomentsOutsideTheTokensRangeAreRefused) {
  // The first moment is 2^31, one second past the last one accepted above, and 31/12/1969 23:59:59
  // would be -1. Year 100 is not taken as 1900 + 100, which would be in range.
  for (auto [date, time] : {std::pair{"19/1/2038", "03:14:08"}, std::pair{"1/1/2069", "00:00:00"},
                            std::pair{"31/12/1969", "23:59:59"}, std::pair{"1/1/100", "00:00:00"},
                            std::pair{"1/1/999999999", "00:00:00"}})
    EXPECT_FALSE(ReleaseSeconds(date, time)) << date << " " << time;
}

TEST(ReleaseDates, WhatCannotBeReadIsNow) {
  LocalTime now;
  now.year = 1995, now.month = 3, now.day = 5, now.hour = 9, now.minute = 5, now.second = 7;
  SetFixedClockForTesting(&now);
  // Date and time fall back separately: here the day comes from the fixed clock and the time from
  // the text, in the next check the reverse, and in the last one both come from the clock.
  EXPECT_EQ(ReleaseSeconds("", "12:00:00").value_or("-"), HostSeconds(5, 3, 1995, 12, 0, 0));
  EXPECT_EQ(ReleaseSeconds("1/3/96", "").value_or("-"), HostSeconds(1, 3, 1996, 9, 5, 7));
  EXPECT_EQ(ReleaseSeconds("15/13/96", "x").value_or("-"), HostSeconds(5, 3, 1995, 9, 5, 7));
  // `now` is a local, so the clock is reset before it goes out of scope. EXPECT checks carry on
  // after a failure, so this line is still reached; an ASSERT above could skip it.
  SetFixedClockForTesting(nullptr);
}

}  // namespace
}  // namespace tw
