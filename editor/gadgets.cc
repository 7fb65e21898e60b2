/*
 * Shows the time and the editors' free memory, each redrawn only when an update finds a new value.
 */
#include "editor/gadgets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/clock.h"

namespace tw::editor {

TimeGadget::TimeGadget(const tui::Rect& bounds) : View(bounds) {}

void TimeGadget::Update() {
  LocalTime t = Now();
  // The unsigned difference makes the step from 59 to 0 large (65477), so it counts as a change.
  if (last_second_ && uint16_t(t.second - *last_second_) < kRefreshSeconds) return;
  last_second_ = t.second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  text_ = buf;
  DrawView();
}

void TimeGadget::Draw(tui::Canvas& c) {
  tui::DrawBuffer b(size().x);
  uint8_t attr = MapColor(2);
  b.PutChar(0, ' ', attr, size().x);
  b.PutStr(0, text_, attr);
  c.Line(0, 0, b);
}

MemoryGadget::MemoryGadget(const tui::Rect& bounds, std::function<size_t()> free_bytes)
    : View(bounds), free_bytes_(std::move(free_bytes)) {}

void MemoryGadget::Update() {
  // Draw fetches the amount itself and records it, so drawing for another reason also updates the
  // comparison.
  if (!drawn_ || free_bytes_() != shown_) DrawView();
}

void MemoryGadget::Draw(tui::Canvas& c) {
  shown_ = free_bytes_();
  drawn_ = true;
  std::string text = std::to_string(shown_);
  int w = size().x;
  tui::DrawBuffer b(w);
  uint8_t attr = MapColor(2);
  b.PutChar(0, ' ', attr, w);
  // Right-aligned; a number wider than the view starts at column 0.
  b.PutStr(std::max(0, w - int(text.size())), text, attr);
  c.Line(0, 0, b);
}

}  // namespace tw::editor
