/*
 * Turns clock readings and plain day, month and year numbers into fixed-format texts, and reads
 * such texts back into packed dates or seconds. The overloads without a LocalTime read the clock
 * once and pass the result on, so the date and time in one text belong to the same moment. The
 * calendar functions are pure arithmetic and do not touch the clock.
 */
#include "core/dates.h"

#include <cstdio>

#include "core/text.h"

namespace tw {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

// Keeps the last two digits, so 1995 gives "95". A negative value takes the printf branch: -5
// gives "-5".
std::string Two(int v) {
  v %= 100;
  // The usual case without printf: it runs for every line of a cost report.
  if (v >= 0) return std::string{char('0' + v / 10), char('0' + v % 10)};
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

int SecondsOf(std::string_view t) {
  // hh:mm:ss; missing parts count as 0
  int parts[3] = {0, 0, 0};
  int k = 0;
  for (char c : t) {
    if (c == ':') {
      // A third colon ends the reading, so the hundredths of a ClockText text are ignored. Other
      // characters that are not digits are skipped.
      if (++k > 2) break;
    } else if (c >= '0' && c <= '9') {
      parts[k] = parts[k] * 10 + (c - '0');
    }
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace

std::string TimeText(const LocalTime& t) {
  return Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second);
}
std::string TimeText() { return TimeText(Now()); }

std::string ClockText(int h, int m, int s, int hundredths) {
  return Two(h) + ":" + Two(m) + ":" + Two(s) + ":" + Two(hundredths);
}

std::string FtsDateText(const LocalTime& t) {
  std::string time = TimeText(t);
  // The leading zero of the hour is replaced, not removed: the text keeps its 18 characters, the
  // least that PackedDate accepts.
  if (time[0] == '0') time[0] = ' ';
  return Two(t.day) + " " + kMonthNames[(t.month - 1) % 12] + " " + Two(t.year) + " " + time;
}
std::string FtsDateText() { return FtsDateText(Now()); }

std::string RfcDateLine(const LocalTime& t, std::string_view suffix) {
  std::string s = std::string(kDayNames[t.weekday % 7]) + ", " + Two(t.day) + " " +
                  kMonthNames[(t.month - 1) % 12] + " " + std::to_string(t.year) + " " +
                  TimeText(t) + " " + std::string(suffix);
  return TrimText(s);
}
std::string RfcDateLine(std::string_view suffix) { return RfcDateLine(Now(), suffix); }

int DayOfWeek(int day, int month, int year) {
  // Zeller-style congruence for the Gregorian calendar, 0 = Sunday.
  static const int offs[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day shifts only the dates from
  // March on. For 5 March 1995 the sum below is 1995 + 498 - 19 + 4 + 2 + 5 = 2485, a multiple of
  // 7, hence Sunday.
  if (month < 3) year -= 1;
  int m = (month - 1) % 12;
  if (m < 0) m += 12;
  int r = (year + year / 4 - year / 100 + year / 400 + offs[m] + day) % 7;
  return r < 0 ? r + 7 : r;
}

int32_t DayNumber(int day, int month, int year) {
  // Days from 1 January of year 1, proleptic Gregorian.
  static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int y = year - 1;
  int32_t n = y * 365 + y / 4 - y / 100 + y / 400;
  int m = month < 1 ? 1 : month > 12 ? 12 : month;
  n += before[m - 1];
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The table holds a common year, so the leap day is added from March on. 1 January of year 1
  // gives 1, not 0.
  if (leap && m > 2) ++n;
  return n + day;
}

std::string DateText(int day, int month, int year, std::string_view suffix) {
  const char* mon = month == 4 ? "Abr" : kMonthNames[((month - 1) % 12 + 12) % 12];
  std::string s = std::string(kDayNames[DayOfWeek(day, month, year)]) + ", " +
                  std::to_string(day) + " " + mon + " " + std::to_string(year) + " " +
                  std::string(suffix);
  return TrimText(s);
}

uint32_t PackedDate(std::string_view fts) {
  // "dd Mon yy hh:mm:ss", the hour possibly with a leading blank.
  if (fts.size() < 18) return 0;
  long long day = 0, year = 0;
  if (!ParseDecimal(TrimText(fts.substr(0, 2)), &day)) return 0;
  std::string mon = UpperText(fts.substr(3, 3));
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (UpperText(kMonthNames[i]) == mon) month = i + 1;
  if (month == 0) return 0;
  if (!ParseDecimal(TrimText(fts.substr(7, 2)), &year)) return 0;
  year += year < 70 ? 2000 : 1900;
  int secs = SecondsOf(TrimText(fts.substr(10)));
  int h = secs / 3600, m = (secs / 60) % 60, s = secs % 60;
  // "05 Mar 95  9:05:07" gives the date (15 << 9) + (3 << 5) + 5 = 0x1E65 and the time (9 << 11) +
  // (5 << 5) + 3 = 0x48A3. Seconds are halved to fit five bits, so an odd second is lost.
  uint32_t date = uint32_t(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = uint32_t((h << 11) | (m << 5) | (s / 2));
  return (date << 16) | (time & 0xFFFF);
}

// Both times are taken within one day, so the result is negative when t2 is the earlier one.
int SecondsBetween(std::string_view t1, std::string_view t2) {
  return SecondsOf(t2) - SecondsOf(t1);
}

}  // namespace tw
