/*
 * Composes rows of character cells and copies them to the screen through a shifted, clipped area.
 * A view can fill a DrawBuffer and hand it to Canvas::Line, while Put, Fill, Text and Shade write
 * to the screen directly. Sub derives a child's canvas by moving the origin and narrowing the
 * clip, so a child cannot draw outside its parent. Canvas coordinates count from 0 and those of
 * Screen from 1, hence the + 1 at each screen access.
 */
#include "tui/draw.h"

#include <algorithm>

namespace tw::tui {

void DrawBuffer::PutChar(int x, uint8_t ch, uint8_t attr, int count) {
  for (int i = std::max(0, x); i < x + count && i < width(); ++i) {
    if (ch != 0) cells_[size_t(i)].ch = ch;
    if (attr != 0) cells_[size_t(i)].attr = attr;
  }
}

void DrawBuffer::PutAttr(int x, uint8_t attr, int count) {
  for (int i = std::max(0, x); i < x + count && i < width(); ++i) cells_[size_t(i)].attr = attr;
}

// Columns cut off at the left are counted in the result too: "hello" at x = -2 writes "llo" from
// column 0 and returns 5.
int DrawBuffer::PutStr(int x, std::string_view text, uint8_t attr) {
  int n = 0;
  for (char c : text) {
    int i = x + n;
    if (i >= width()) break;
    if (i >= 0) {
      cells_[size_t(i)].ch = uint8_t(c);
      if (attr != 0) cells_[size_t(i)].attr = attr;
    }
    ++n;
  }
  return n;
}

int DrawBuffer::PutHotStr(int x, std::string_view text, uint16_t attrs) {
  bool hot = false;
  int n = 0;
  for (char c : text) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    int i = x + n;
    if (i >= width()) break;
    if (i >= 0) {
      cells_[size_t(i)].ch = uint8_t(c);
      // Unlike in PutStr, an attribute of 0 is stored here and does not keep the old one.
      cells_[size_t(i)].attr = uint8_t(hot ? attrs >> 8 : attrs & 0xFF);
    }
    ++n;
  }
  return n;
}

int HotStrWidth(std::string_view text) {
  return int(text.size() - size_t(std::count(text.begin(), text.end(), '~')));
}

Canvas::Canvas(Screen& screen, const Rect& clip)
    : screen_(&screen),
      origin_{0, 0},
      clip_(clip.Intersect(Rect(0, 0, Screen::kWidth, Screen::kHeight))) {}

Canvas Canvas::Sub(const Rect& bounds) const {
  Rect global = bounds.Moved(origin_);
  return Canvas(screen_, global.a, clip_.Intersect(global));
}

void Canvas::Put(int x, int y, uint8_t ch, uint8_t attr) {
  Point g{x + origin_.x, y + origin_.y};
  if (clip_.Contains(g)) screen_->Put(g.x + 1, g.y + 1, Cell{ch, attr});
}

void Canvas::Line(int x, int y, const DrawBuffer& b, int from, int count) {
  if (count < 0) count = b.width() - from;
  int gy = y + origin_.y;
  if (gy < clip_.a.y || gy >= clip_.b.y) return;
  int gx = x + origin_.x;
  int lo = std::max(gx, clip_.a.x), hi = std::min(gx + count, clip_.b.x);
  for (int g = lo; g < hi; ++g) {
    int i = from + (g - gx);
    // A range that reaches past the buffer leaves those screen cells as they are.
    if (i < 0 || i >= b.width()) continue;
    screen_->Put(g + 1, gy + 1, b[i]);
  }
}

void Canvas::Fill(const Rect& r, uint8_t ch, uint8_t attr) {
  Rect g = r.Moved(origin_).Intersect(clip_);
  for (int y = g.a.y; y < g.b.y; ++y)
    for (int x = g.a.x; x < g.b.x; ++x) screen_->Put(x + 1, y + 1, Cell{ch, attr});
}

void Canvas::Text(int x, int y, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) Put(x + int(i), y, uint8_t(text[i]), attr);
}

void Canvas::Shade(const Rect& r) {
  Rect g = r.Moved(origin_).Intersect(clip_);
  for (int y = g.a.y; y < g.b.y; ++y)
    for (int x = g.a.x; x < g.b.x; ++x) {
      Cell c = screen_->At(x + 1, y + 1);
      c.attr = kShadowAttr;
      screen_->Put(x + 1, y + 1, c);
    }
}

// Checks only the screen edges, not the clip, so a cell outside the repainted part can be read.
Cell Canvas::At(int x, int y) const {
  Point g{x + origin_.x, y + origin_.y};
  if (!Rect(0, 0, Screen::kWidth, Screen::kHeight).Contains(g)) return Cell{};
  return screen_->At(g.x + 1, g.y + 1);
}

}  // namespace tw::tui
