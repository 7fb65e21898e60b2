// Scroll bars: arrows, page area and indicator; vertical when one column
// wide. A change of value is broadcast to the owner (cmScrollBarChanged),
// a mouse press too (cmScrollBarClicked).
#pragma once

#include "tui/view.h"

namespace tw::tui {

class ScrollBar : public View {
 public:
  explicit ScrollBar(const Rect& bounds);
  explicit ScrollBar(StreamTag t) : View(t) {}

  int value() const { return value_; }
  int min() const { return min_; }
  int max() const { return max_; }
  int page_step() const { return page_step_; }
  int arrow_step() const { return arrow_step_; }
  bool vertical() const { return size().x == 1; }

  void SetParams(int value, int min, int max, int page_step, int arrow_step);
  void SetValue(int v) { SetParams(v, min_, max_, page_step_, arrow_step_); }
  void SetRange(int min, int max) { SetParams(value_, min, max, page_step_, arrow_step_); }
  void SetStep(int page, int arrow) { SetParams(value_, min_, max_, page, arrow); }

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override { return {"\x04\x05\x05", 3}; }

  void Write(Stream& s) const override;
  void Read(Stream& s) override;

  // Parts of the bar.
  enum Part { kArrowLow, kArrowHigh, kPageLow, kPageHigh, kIndicator };
  Part PartAt(Point local) const;
  // The indicator's place along the bar.
  int IndicatorPos() const;

 private:
  int Length() const { return vertical() ? size().y : size().x; }
  int StepOf(Part p) const;
  int value_ = 0, min_ = 0, max_ = 0, page_step_ = 1, arrow_step_ = 1;
};

}  // namespace tw::tui
