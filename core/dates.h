// Date and time texts of the stored formats, from the local clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace tw {

extern const char* const kMonthNames[12];  // "Jan".."Dec"
extern const char* const kDayNames[7];     // "Sun".."Sat"

std::string TimeText();                                        // hh:mm:ss
std::string TimeText(const LocalTime& t);
std::string ClockText(int h, int m, int s, int hundredths);    // hh:mm:ss:cc
std::string FtsDateText();                                     // "05 Mar 95  9:05:07"
std::string FtsDateText(const LocalTime& t);
std::string RfcDateLine(std::string_view suffix);
std::string RfcDateLine(const LocalTime& t, std::string_view suffix);
std::string DateText(int day, int month, int year, std::string_view suffix);
// DOS packed date (high word) and time (low word) of an FtsDateText text;
// 0 when the text cannot be read.
uint32_t PackedDate(std::string_view fts_date);
int SecondsBetween(std::string_view t1, std::string_view t2);
// Day of the week (0 Sunday) by the Gregorian calendar.
int DayOfWeek(int day, int month, int year);
// Days since 1 January 1 of the Gregorian calendar (for date windows).
int32_t DayNumber(int day, int month, int year);

// The release moment of a hatched file.
//
// IsValidTimeText: exactly "HH:MM:SS" (two digits each) with HH at most
// 23, MM and SS at most 59.
bool IsValidTimeText(std::string_view text);
// IsValidDateText: three numbers day "/" month "/" year, the month 1 to
// 12, the day 1 to 31 but not 31 in April, June, September and November
// and not 29 to 31 in February. The year is not looked at.
bool IsValidDateText(std::string_view text);
// The seconds from 1 January 1970 00:00:00 to the local date day/month/
// year and time hh:mm:ss as they are, with no time-zone offset, in decimal.
// A date that cannot be read so is today's date, a time that cannot be
// read the time now. Years 70 to 99 are 1970 to 1999, years below 70 are
// 2000 to 2069, other years stay; every fourth year from 1972 counts as a
// leap year. Nothing when the moment does not fit 0 to 2^31 - 1 (the token
// carries a 32-bit value).
std::optional<std::string> ReleaseSeconds(std::string_view date, std::string_view time);

}  // namespace tw
