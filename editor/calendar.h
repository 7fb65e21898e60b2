// The calendar: a small window showing one month, paged with + and - (or
// Up and Down, or the arrows in its top row).
#pragma once

#include "tui/window.h"

namespace tw::editor {

int DaysInMonth(int month, int year);

class MonthView : public tui::View {
 public:
  explicit MonthView(const tui::Rect& bounds);
  explicit MonthView(tui::StreamTag t);

  int year() const { return year_; }
  int month() const { return month_; }
  void ShowMonth(int year, int month);
  void NextMonth();
  void PreviousMonth();

  void Draw(tui::Canvas& c) override;
  void HandleEvent(tui::Event& e) override;
  void Write(tui::Stream& s) const override;
  void Read(tui::Stream& s) override;

  // Columns of the arrows in the top row.
  static constexpr int kNextColumn = 15, kPreviousColumn = 18;
  // The months shown go from January of year 1 to December of this year.
  static constexpr int kLastYear = 9999;

 private:
  void ReadToday();
  int year_ = 2000, month_ = 1;
  int today_year_ = 0, today_month_ = 0, today_day_ = 0;
};

class MonthWindow : public tui::Window {
 public:
  MonthWindow();
  explicit MonthWindow(tui::StreamTag t) : tui::Window(t) {}
};

}  // namespace tw::editor
