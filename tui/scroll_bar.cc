/*
 * Keeps a value within a range, draws it as a thumb between two arrows, and turns mouse and
 * keyboard input into changes of it. Setters, dragging, stepping and keys end in SetParams, which
 * clamps, redraws and tells the owner. Drawing and hit testing share IndicatorPos, so the cell
 * that shows the thumb is also the one that grabs it. Reading from a stream sets the fields
 * directly, without redraw or broadcast.
 */
#include "tui/scroll_bar.h"

#include <algorithm>

#include "tui/group.h"

namespace tw::tui {
namespace {

constexpr uint8_t kUp = 0x1E, kDown = 0x1F, kLeft = 0x11, kRight = 0x10, kPage = 0xB1,
                  kThumb = 0xFE;

}  // namespace

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {
  options |= ofFirstClick;  // a press on a selectable bar acts at once
  grow_mode = vertical() ? uint8_t(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                         : uint8_t(gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

void ScrollBar::SetParams(int value, int min, int max, int page_step, int arrow_step) {
  if (max < min) max = min;
  value = std::clamp(value, min, max);
  // Compared before the fields are overwritten. A change of step sizes alone neither redraws nor
  // broadcasts.
  bool redraw = value != value_ || min != min_ || max != max_;
  bool changed = value != value_;
  value_ = value;
  min_ = min;
  max_ = max;
  page_step_ = page_step;
  arrow_step_ = arrow_step;
  if (redraw) DrawView();
  if (changed && owner()) {
    // Sent after the fields are stored, so a handler that reads the bar sees the new value.
    Event e = Event::Broadcast(cmScrollBarChanged, this);
    owner()->HandleEvent(e);
  }
}

int ScrollBar::IndicatorPos() const {
  int len = Length();
  if (len < 3) return 0;
  int range = max_ - min_;
  if (range <= 0) return 1;
  // Rounds to the nearest inner cell, with the product in 64 bits so that it is not limited to
  // int. With length 10, range 0 to 100 and value 50: (50 * 7 + 50) / 100 + 1 = 5.
  return int((int64_t(value_ - min_) * (len - 3) + range / 2) / range) + 1;
}

ScrollBar::Part ScrollBar::PartAt(Point p) const {
  int c = vertical() ? p.y : p.x;
  int len = Length();
  if (c <= 0) return kArrowLow;
  if (c >= len - 1) return kArrowHigh;
  int pos = IndicatorPos();
  if (c == pos) return kIndicator;
  return c < pos ? kPageLow : kPageHigh;
}

int ScrollBar::StepOf(Part p) const {
  switch (p) {
    case kArrowLow: return -arrow_step_;
    case kArrowHigh: return arrow_step_;
    case kPageLow: return -page_step_;
    case kPageHigh: return page_step_;
    case kIndicator: break;
  }
  return 0;
}

void ScrollBar::Draw(Canvas& c) {
  int len = Length();
  if (len <= 0) return;
  uint8_t page = MapColor(1), arrows = MapColor(2), thumb = MapColor(3);
  DrawBuffer b(len);
  b.PutChar(0, kPage, page, len);
  b.PutChar(0, vertical() ? kUp : kLeft, arrows);
  if (len > 1) b.PutChar(len - 1, vertical() ? kDown : kRight, arrows);
  if (len >= 3) b.PutChar(IndicatorPos(), kThumb, thumb);
  if (vertical()) {
    for (int y = 0; y < len; ++y) c.Put(0, y, b[y].ch, b[y].attr);
  } else {
    c.Line(0, 0, b);
  }
}

void ScrollBar::HandleEvent(Event& e) {
  View::HandleEvent(e);
  if (e.what == evMouseDown) {
    if (owner()) {
      Event click = Event::Broadcast(cmScrollBarClicked, this);
      owner()->HandleEvent(click);
    }
    Point m = MakeLocal(e.mouse.where);
    Part part = PartAt(m);
    int len = Length();
    if (part == kIndicator) {
      // A copy follows the drag, so e still holds the press for ClearEvent.
      Event t = e;
      while (MouseEvent(t, evMouseMove | evMouseAuto)) {
        Point p = MakeLocal(t.mouse.where);
        int c = std::clamp(vertical() ? p.y : p.x, 1, std::max(1, len - 2));
        int range = max_ - min_;
        // Inverse of IndicatorPos; the test avoids dividing by zero at length 3. With length 10
        // and range 0 to 100, cell 5 gives (4 * 100 + 3) / 7 = 57, which IndicatorPos puts back on
        // cell 5.
        if (len > 3)
          SetValue(min_ + int((int64_t(c - 1) * range + (len - 3) / 2) / (len - 3)));
      }
    } else {
      SetValue(value_ + StepOf(part));
      Event t = e;
      while (MouseEvent(t, evMouseAuto)) {
        // Repeats only while the pointer is still on the same part, so paging stops once the thumb
        // arrives under it.
        if (PartAt(MakeLocal(t.mouse.where)) == part) SetValue(value_ + StepOf(part));
      }
    }
    ClearEvent(e);
  } else if (e.what == evKeyDown && GetState(sfVisible) && (options & ofSelectable) &&
             GetState(sfFocused)) {
    int v = value_;
    KeyCode k = e.key.code & ~kbShiftFlag;
    if (vertical()) {
      switch (k) {
        case kbUp: v -= arrow_step_; break;
        case kbDown: v += arrow_step_; break;
        case kbPgUp: v -= page_step_; break;
        case kbPgDn: v += page_step_; break;
        case kbCtrlPgUp: case kbHome: v = min_; break;
        case kbCtrlPgDn: case kbEnd: v = max_; break;
        // Returning without ClearEvent leaves keys the bar does not use to other views.
        default: return;
      }
    } else {
      switch (k) {
        case kbLeft: v -= arrow_step_; break;
        case kbRight: v += arrow_step_; break;
        case kbCtrlLeft: v -= page_step_; break;
        case kbCtrlRight: v += page_step_; break;
        case kbHome: v = min_; break;
        case kbEnd: v = max_; break;
        default: return;
      }
    }
    SetValue(v);
    ClearEvent(e);
  }
}

void ScrollBar::Write(Stream& s) const {
  View::Write(s);
  s.WriteInt32(value_);
  s.WriteInt32(min_);
  s.WriteInt32(max_);
  s.WriteInt32(page_step_);
  s.WriteInt32(arrow_step_);
}

void ScrollBar::Read(Stream& s) {
  View::Read(s);
  value_ = s.ReadInt32();
  min_ = s.ReadInt32();
  max_ = s.ReadInt32();
  page_step_ = s.ReadInt32();
  arrow_step_ = s.ReadInt32();
  // IndicatorPos depends on min <= value <= max, so a record that breaks this is marked bad rather
  // than clamped.
  if (max_ < min_ || value_ < min_ || value_ > max_) s.SetError(StreamStatus::kBadData);
}

}  // namespace tw::tui
