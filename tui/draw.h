// Drawing: a line of cells that a view composes (DrawBuffer), and the
// canvas a view draws on. A canvas maps the view's own coordinates onto
// the screen and clips to the part being repainted, so a view draws all
// of itself and only the damaged cells change.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "tui/geometry.h"

namespace tw::tui {

// The attribute shown for a colour index that a palette does not map.
inline constexpr uint8_t kErrorAttr = 0xCF;
// The attribute of a view's shadow (the character below is kept).
inline constexpr uint8_t kShadowAttr = 0x08;

class DrawBuffer {
 public:
  explicit DrawBuffer(int width) : cells_(size_t(width > 0 ? width : 0)) {}

  int width() const { return int(cells_.size()); }
  Cell& operator[](int x) { return cells_[size_t(x)]; }
  const Cell& operator[](int x) const { return cells_[size_t(x)]; }
  const Cell* data() const { return cells_.data(); }

  // `count` cells from x: the character (0 keeps it) and the attribute
  // (0 keeps it).
  void PutChar(int x, uint8_t ch, uint8_t attr, int count = 1);
  void PutAttr(int x, uint8_t attr, int count = 1);
  // Code-page-437 text from x, clipped at the right; returns the columns written.
  int PutStr(int x, std::string_view text, uint8_t attr);
  // Text with "~" marking hot characters: the low byte of `attrs` for the
  // plain text, the high byte between the "~"s. Returns the columns written.
  int PutHotStr(int x, std::string_view text, uint16_t attrs);

 private:
  std::vector<Cell> cells_;
};

// Columns a text with "~" marks takes on the screen.
int HotStrWidth(std::string_view text);

class Canvas {
 public:
  // A canvas over the whole screen, clipped to `clip` (screen coordinates).
  Canvas(Screen& screen, const Rect& clip);

  // The canvas of a view at `bounds` in this canvas's coordinates.
  Canvas Sub(const Rect& bounds) const;

  // The part that is being drawn, in local coordinates (empty: nothing).
  Rect clip() const { return clip_.Moved(-origin_.x, -origin_.y); }
  bool RowVisible(int y) const {
    int gy = y + origin_.y;
    return gy >= clip_.a.y && gy < clip_.b.y;
  }

  void Put(int x, int y, uint8_t ch, uint8_t attr);
  // `count` cells of the buffer from `from` at (x, y).
  void Line(int x, int y, const DrawBuffer& b, int from = 0, int count = -1);
  void Fill(const Rect& r, uint8_t ch, uint8_t attr);
  void Text(int x, int y, std::string_view text, uint8_t attr);
  // Darkens the cells (a shadow).
  void Shade(const Rect& r);
  // The cell at local (x, y) as drawn so far.
  Cell At(int x, int y) const;

 private:
  Canvas(Screen* s, Point origin, const Rect& clip) : screen_(s), origin_(origin), clip_(clip) {}
  Screen* screen_;
  Point origin_;  // screen position of local (0, 0)
  Rect clip_;     // screen coordinates, inside the screen
};

}  // namespace tw::tui
