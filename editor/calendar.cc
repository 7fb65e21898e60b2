/*
 * Shows one month as a grid of weeks with today in its own colour, and lets keys or the mouse step
 * through the months. A step goes through ShowMonth, which stores the month and redraws; Draw
 * works out the grid afresh from that pair and the date last taken by ReadToday. The stream holds
 * just year and month, and today comes from the clock again on loading.
 */
#include "editor/calendar.h"

#include <cstdio>

#include "core/dates.h"
#include "platform/clock.h"
#include "tui/palette.h"

namespace tw::editor {
namespace {

// Padded to ten characters so that the two marks in Draw's heading stay at columns 15 and 18, as
// HandleEvent tests clicks against fixed columns.
constexpr const char* kMonthNames[12] = {"January   ", "February  ", "March     ", "April     ",
                                         "May       ", "June      ", "July      ", "August    ",
                                         "September ", "October   ", "November  ", "December  "};

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// --------------------------------------------------------------- MonthView

MonthView::MonthView(const tui::Rect& bounds) : View(bounds) {
  options |= tui::ofSelectable;
  event_mask |= tui::evMouseAuto;
  ReadToday();
  year_ = today_year_;
  month_ = today_month_;
}

MonthView::MonthView(tui::StreamTag t) : View(t) {}

void MonthView::ReadToday() {
  LocalTime now = Now();
  today_year_ = now.year;
  today_month_ = now.month;
  today_day_ = now.day;
}

// Takes the values unchecked; month must be 1 to 12, as Draw uses it to index kMonthNames.
void MonthView::ShowMonth(int year, int month) {
  year_ = year;
  month_ = month;
  DrawView();
}

void MonthView::NextMonth() {
  // The same upper limit as in Read, so that a month reached here can be saved and loaded again.
  if (year_ >= kLastYear && month_ == 12) return;
  if (month_ == 12)
    ShowMonth(year_ + 1, 1);
  else
    ShowMonth(year_, month_ + 1);
}

void MonthView::PreviousMonth() {
  if (year_ <= 1 && month_ == 1) return;
  if (month_ == 1)
    ShowMonth(year_ - 1, 12);
  else
    ShowMonth(year_, month_ - 1);
}

void MonthView::Draw(tui::Canvas& c) {
  uint8_t normal = MapColor(6), today = MapColor(7);
  int w = size().x;
  tui::DrawBuffer b(w);
  char head[48];
  std::snprintf(head, sizeof head, "%s%4d %c  %c", kMonthNames[month_ - 1], year_, 30, 31);
  b.PutChar(0, ' ', normal, w);
  b.PutStr(0, head, normal);
  c.Line(0, 0, b);
  b.PutChar(0, ' ', normal, w);
  b.PutStr(0, "Su Mo Tu We Th Fr Sa", normal);
  c.Line(0, 1, b);
  int days = DaysInMonth(month_, year_);
  // Starts at or below 1 so that the 1st falls under its weekday: for a Wednesday, DayOfWeek 3, it
  // starts at -2 and three cells stay blank.
  int current = 1 - DayOfWeek(1, month_, year_);
  bool this_month = year_ == today_year_ && month_ == today_month_;
  // Six weeks are needed at worst: six blanks and 31 days take 37 cells, more than five rows of 7.
  for (int row = 2; row < 8; ++row) {
    b.PutChar(0, ' ', normal, w);
    for (int k = 0; k < 7; ++k, ++current) {
      if (current < 1 || current > days) continue;
      char cell[12];
      std::snprintf(cell, sizeof cell, "%2d", current);
      b.PutStr(3 * k, cell, this_month && current == today_day_ ? today : normal);
    }
    c.Line(0, row, b);
  }
}

void MonthView::HandleEvent(tui::Event& e) {
  View::HandleEvent(e);
  if (!GetState(tui::sfSelected)) return;
  if (e.what == tui::evKeyDown) {
    if (e.key.ch == '+' || e.key.code == tui::kbDown)
      NextMonth();
    else if (e.key.ch == '-' || e.key.code == tui::kbUp)
      PreviousMonth();
  } else if (e.what == tui::evMouseDown || e.what == tui::evMouseAuto) {
    tui::Point p = MakeLocal(e.mouse.where);
    if (p.y == 0 && p.x == kNextColumn)
      NextMonth();
    else if (p.y == 0 && p.x == kPreviousColumn)
      PreviousMonth();
  }
}

void MonthView::Write(tui::Stream& s) const {
  View::Write(s);
  s.Write16(uint16_t(year_));
  s.Write16(uint16_t(month_));
}

void MonthView::Read(tui::Stream& s) {
  View::Read(s);
  int year = s.Read16(), month = s.Read16();
  // A failed read keeps its own status instead of being reported as bad data; either way the old
  // month stays.
  if (!s.ok()) return;
  if (month < 1 || month > 12 || year < 1 || year > kLastYear) {
    s.SetError(tui::StreamStatus::kBadData);
    return;
  }
  year_ = year;
  month_ = month;
  ReadToday();
}

// ------------------------------------------------------------- MonthWindow

MonthWindow::MonthWindow() : Window(tui::Rect(1, 1, 23, 11), "Calendar", tui::wnNoNumber) {
  flags = tui::wfMove | tui::wfClose;
  grow_mode = 0;
  palette = tui::WindowPalette::kCyan;
  // One cell inside the frame leaves 20 by 8: the width of the weekday line, and rows for heading,
  // weekdays and six weeks.
  Insert(std::make_unique<MonthView>(extent().Grown(-1, -1)));
}

}  // namespace tw::editor
