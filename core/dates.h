// Date and time texts of the stored formats, from the local clock.
#pragma once

#include <cstdint>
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

}  // namespace tw
