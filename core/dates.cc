#include "core/dates.h"

#include <cstdio>

#include "core/text.h"

namespace tw {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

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
  uint32_t date = uint32_t(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = uint32_t((h << 11) | (m << 5) | (s / 2));
  return (date << 16) | (time & 0xFFFF);
}

int SecondsBetween(std::string_view t1, std::string_view t2) {
  return SecondsOf(t2) - SecondsOf(t1);
}

namespace {

// Three numbers separated by `sep`, each made of digits only.
bool ThreeNumbers(std::string_view text, char sep, int out[3]) {
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? text.find(sep) : text.size();
    if (end == std::string_view::npos) return false;
    std::string_view part = text.substr(0, end);
    if (part.empty() || part.size() > 9) return false;
    int v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    out[i] = v;
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  return true;
}

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsFourthYear(long long year) { return year >= 1972 && (year - 1972) % 4 == 0; }

}  // namespace

bool IsValidTimeText(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (text[i] < '0' || text[i] > '9') return false;
  auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  return two(0) <= 23 && two(3) <= 59 && two(6) <= 59;
}

bool IsValidDateText(std::string_view text) {
  int v[3];
  if (!ThreeNumbers(text, '/', v)) return false;
  int day = v[0], month = v[1];
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
  if (month == 2 && day > 28) return false;
  return true;
}

std::optional<std::string> ReleaseSeconds(std::string_view date, std::string_view time) {
  LocalTime now = Now();
  int d[3], t[3];
  if (!ThreeNumbers(date, '/', d) || d[1] < 1 || d[1] > 12 || d[0] < 1 || d[0] > 31) {
    d[0] = now.day, d[1] = now.month, d[2] = now.year;
  }
  if (!ThreeNumbers(time, ':', t)) t[0] = now.hour, t[1] = now.minute, t[2] = now.second;
  long long year = d[2];
  if (year >= 70 && year <= 99)
    year += 1900;
  else if (year < 70)
    year += 2000;
  if (year < 1970 || year > 2038) return std::nullopt;  // outside 0 .. 2^31 - 1 anyway
  long long s = (year - 1970) * 31536000LL;
  for (long long y = 1972; y < year; y += 4) s += 86400;
  for (int m = 1; m < d[1]; ++m)
    s += (m == 2 && IsFourthYear(year) ? 29 : kMonthDays[m - 1]) * 86400LL;
  s += (d[0] - 1) * 86400LL + t[0] * 3600LL + t[1] * 60LL + t[2];
  if (s < 0 || s > 0x7FFFFFFFLL) return std::nullopt;
  return std::to_string(s);
}

}  // namespace tw
