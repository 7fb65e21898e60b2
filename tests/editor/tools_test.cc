// The desk tools: the calculator's arithmetic and its buttons, the
// calendar's months and keys, the character map's grid and info line.
#include "core/dates.h"
#include "editor/calculator.h"
#include "editor/calendar.h"
#include "editor/char_map.h"
#include "editor/commands.h"
#include "tests/editor/editor_fixture.h"
#include "tui/controls.h"

namespace tw::editor {
namespace {

// The display after typing `keys` into a new calculator: sign and number.
std::string Calc(std::string_view keys) {
  CalcState s;
  for (char k : keys) s.Key(uint8_t(k));
  return (s.sign == '-' ? "-" : "") + s.number;
}

TEST(CalculatorTest, KeySequencesShowTheirResults) {
  struct Case {
    const char* keys;
    const char* shows;
  } cases[] = {
      {"200+10%", "220"},
      {"50*10%", "5"},
      {"200-10%", "180"},
      {"50/10%", "500"},
      {"1/3=", "0.3333333333"},
      {"2/3=", "0.6666666667"},
      {"1/0=", "Error"},
      {"1/0=5+", "Error"},        // only C leaves the error
      {"1/0=C", "0"},
      {"1/0=c7", "7"},            // keys are upper-cased
      {"1234567890123456", "123456789012345"},  // a 16th digit is dropped
      {"1..5", "1.5"},
      {"12\b", "1"},
      {"7\b", "0"},
      {"12\x1b", "1"},            // the left-arrow button (Esc) backs up too
      {"5_", "-5"},
      {"3-8=", "-5"},
      {"3-8=_", "5"},
      {"2*3+4=", "10"},           // operators apply in turn
      {"2*3\r", "6"},             // Enter is "="
      {"9=", "9"},
      {"0.5+0.25=", "0.75"},
      {"99999999*99999999=", "Error"},  // longer than 26 characters
      {"1/3=*3=", "0.9999999999"},
      {"5%", "5"},                // no pending operator: nothing shown
      {"C", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Calc(c.keys), c.shows) << c.keys;
}

TEST(CalculatorTest, TheStateIsTwentyFiveBytesThatComeBack) {
  CalcState s;
  for (char k : std::string_view("12+3.5")) s.Key(uint8_t(k));
  std::array<uint8_t, CalcState::kSize> b = s.Encode();
  EXPECT_EQ(b[0], CalcState::kValid);
  EXPECT_EQ(b[1], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2]), 3), "3.5");
  EXPECT_EQ(b[17], ' ');
  EXPECT_EQ(b[18], '+');
  EXPECT_EQ(b[19], 0x84);  // 12 as a 6-byte real: exponent 129 + 3
  CalcState t;
  ASSERT_TRUE(t.Decode(b.data()));
  EXPECT_EQ(t.Encode(), b);
  t.Key('=');
  EXPECT_EQ(t.number, "15.5");
  // What no display can hold is refused.
  for (auto [at, value] : {std::pair{0, 3}, {1, 16}, {17, 'x'}}) {
    std::array<uint8_t, CalcState::kSize> bad = b;
    bad[size_t(at)] = uint8_t(value);
    CalcState u;
    EXPECT_FALSE(u.Decode(bad.data())) << at;
    EXPECT_EQ(u.number, "0");
  }
}

class ToolsTest : public EditorAppTest {};

TEST_F(ToolsTest, TheCalculatorTakesTypedKeysAndItsButtons) {
  Do(cmShowCalculator);
  auto* calc = Front<CalculatorDialog>();
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(calc->bounds(), tui::Rect(5, 3, 29, 18));
  EXPECT_TRUE(OnScreen(" Calculator "));
  // Typed: 200 + 10 %.
  Send("200+10%");
  Pump();
  // The display (3,2)-(21,3): the number right-aligned, one blank column after it.
  int dx = 5 + 3, dy = 1 + 3 + 2;
  EXPECT_EQ(Text(dx, dy, 18), "              220 ");
  // Clicked: C, then 7, ±, the left arrow and 9 (button i at column (i mod 4) * 5 + 2,
  // row (i div 4) * 2 + 4 of the dialog).
  auto button = [&](int i) { Click(5 + 1 + (i % 4) * 5 + 2, 1 + 3 + (i / 4) * 2 + 4); };
  for (int i : {0, 4, 3, 5, 1}) button(i);
  Pump();
  EXPECT_EQ(Text(dx, dy, 18), "               -7 ");
  // The buttons never take the focus from the display.
  auto* display = dynamic_cast<CalculatorDisplay*>(calc->current());
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->state().number, "7");
  EXPECT_EQ(display->state().sign, '-');
  // Each calculator has a state of its own.
  Do(cmShowCalculator);
  Pump();
  EXPECT_EQ(Text(dx, dy, 18), "                0 ");
}

TEST(CalendarTest, MonthLengthsAndWeekdays) {
  struct Case {
    int month, year, days;
  } lengths[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2100, 28}, {2, 2024, 29}, {2, 2023, 28},
                 {1, 1995, 31}, {4, 1995, 30}, {12, 1994, 31}};
  for (const Case& c : lengths) EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
  struct Day {
    int day, month, year, weekday;
  } days[] = {{1, 1, 2000, 6}, {29, 2, 2000, 2}, {1, 3, 1900, 4}, {1, 1, 1995, 0},
              {1, 12, 1994, 4}, {15, 3, 2024, 5}, {1, 1, 2100, 5}};
  for (const Day& d : days)
    EXPECT_EQ(DayOfWeek(d.day, d.month, d.year), d.weekday) << d.day << "." << d.month << "." << d.year;
}

TEST_F(ToolsTest, TheCalendarShowsAMonthAndPagesWithKeysAndArrows) {
  Do(cmShowCalendar);
  auto* w = Front<MonthWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->bounds(), tui::Rect(1, 1, 23, 11));
  EXPECT_FALSE(w->flags & (tui::wfGrow | tui::wfZoom));
  auto* view = dynamic_cast<MonthView*>(w->current());
  ASSERT_NE(view, nullptr);
  // Today (15 March 2024, a Friday) in its own colour.
  const int left = 1 + 1, top = 1 + 1 + 1;  // the view's first cell on the screen
  EXPECT_EQ(Text(left, top, 20), "March     2024 ▲  ▼ ");
  EXPECT_EQ(Text(left, top + 1, 20), "Su Mo Tu We Th Fr Sa");
  EXPECT_EQ(Text(left, top + 2, 20), "                1  2");
  EXPECT_EQ(Text(left, top + 4, 20), "10 11 12 13 14 15 16");
  EXPECT_NE(AttrAt(left + 15, top + 4), AttrAt(left + 12, top + 4));

  view->ShowMonth(2000, 2);
  app_->Flush();
  EXPECT_EQ(Text(left, top, 20), "February  2000 ▲  ▼ ");
  EXPECT_EQ(Text(left, top + 2, 20), "       1  2  3  4  5");
  EXPECT_EQ(Text(left, top + 6, 20), "27 28 29            ");
  view->ShowMonth(1900, 2);
  app_->Flush();
  EXPECT_EQ(Text(left, top + 6, 20), "25 26 27 28         ");
  view->ShowMonth(2100, 2);
  app_->Flush();
  EXPECT_EQ(Text(left, top + 6, 20), "28                  ");
  EXPECT_EQ(AttrAt(left + 15, top + 4), AttrAt(left + 12, top + 4));  // not this month

  // January 1995 back to December 1994 by "-", by Up and by the ▼ arrow; on
  // by "+", Down and ▲.
  struct Step {
    std::string keys;
    int year, month;
  } steps[] = {{"-", 1994, 12}, {"{UP}", 1994, 12}, {"+", 1995, 2}, {"{DOWN}", 1995, 2}};
  for (const Step& s : steps) {
    view->ShowMonth(1995, 1);
    Send(s.keys);
    Pump();
    EXPECT_EQ(view->year(), s.year) << s.keys;
    EXPECT_EQ(view->month(), s.month) << s.keys;
  }
  view->ShowMonth(1995, 1);
  Click(left + MonthView::kPreviousColumn, top);
  Pump();
  EXPECT_EQ(Text(left, top, 20), "December  1994 ▲  ▼ ");
  Click(left + MonthView::kNextColumn, top);
  Click(left + MonthView::kNextColumn, top);
  Pump();
  EXPECT_EQ(Text(left, top, 20), "February  1995 ▲  ▼ ");
  // A held button repeats.
  Mouse(left + MonthView::kNextColumn, top, kMouseLeft);
  Pump();
  int before = view->month();
  ticks_.now += 1000;
  Pump();
  EXPECT_GT(view->month(), before);
  Mouse(left + MonthView::kNextColumn, top, 0);
  Pump();
}

TEST_F(ToolsTest, TheCharacterMapFollowsKeysAndTheMouse) {
  Do(cmShowCharMap);
  auto* w = Front<CharMapWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->bounds(), tui::Rect(0, 0, 34, 12));
  EXPECT_TRUE(OnScreen(" ASCII Chart "));
  auto* grid = dynamic_cast<CharGrid*>(w->current());
  ASSERT_NE(grid, nullptr);
  CharInfoLine* info = nullptr;
  for (size_t i = 0; i < w->count(); ++i)
    if (auto* l = dynamic_cast<CharInfoLine*>(w->At(i))) info = l;
  ASSERT_NE(info, nullptr);
  // The grid: the character of code y * 32 + x in cell (x, y).
  const int gx = 1, gy = 1 + 1;
  EXPECT_EQ(CharAt(gx + 1, gy + 2), 'A');
  EXPECT_EQ(CharAt(gx + 31, gy + 7), 255);
  struct Step {
    std::string keys;
    int x, y;
    const char* line;
  } steps[] = {
      {"A", 1, 2, "  Char: A Decimal:  65 Hex: 41  "},
      {"{RIGHT}{DOWN}", 2, 3, "  Char: b Decimal:  98 Hex: 62  "},
      {"{END}", 31, 7, "  Char: \xFF Decimal: 255 Hex: ff  "},
      {"{RIGHT}{DOWN}", 31, 7, "  Char: \xFF Decimal: 255 Hex: ff  "},  // the edges hold
      {"{HOME}{UP}{LEFT}", 0, 0, nullptr},
      {"{F4}", 0, 0, nullptr},  // a key without a character
      {"~", 30, 3, "  Char: ~ Decimal: 126 Hex: 7e  "},
  };
  for (const Step& s : steps) {
    Send(s.keys);
    Pump();
    EXPECT_EQ(grid->cursor(), (tui::Point{s.x, s.y})) << s.keys;
    if (s.line) {
      EXPECT_EQ(info->Text(), s.line) << s.keys;
    }
  }
  EXPECT_EQ(Text(gx, gy + 8 + 1, 32), "  Char: ~ Decimal: 126 Hex: 7e  ");
  // Dragging: the cursor follows inside the grid and stays at the last
  // cell inside it.
  Mouse(gx + 3, gy + 1, kMouseLeft);
  Mouse(gx + 5, gy + 4, kMouseLeft);
  Mouse(gx + 40, gy + 4, kMouseLeft);
  Mouse(gx + 40, gy + 4, 0);
  Pump();
  EXPECT_EQ(grid->cursor(), (tui::Point{5, 4}));
  EXPECT_EQ(info->code(), 4u * 32 + 5);
}

}  // namespace
}  // namespace tw::editor
