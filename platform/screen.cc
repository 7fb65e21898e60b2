/*
 * Stores drawn text as cells, with cursor and window in absolute 1-based coordinates, so every
 * array index subtracts one. Write places characters and hands row changes to NewLine, which moves
 * down or, on the window's last row, calls ScrollUp. A row's dirty flag records that it was
 * written to and travels with the row when it scrolls. The renderer is optional and is told of
 * events around these changes.
 */
#include "platform/screen.h"

#include <algorithm>

namespace tw {

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{});
}

void Screen::ClrScr() {
  // Told first, while the old cells and dirty flags can still be read.
  if (renderer_) renderer_->Cleared(*this);
  for (int y = win_.y1; y <= win_.y2; ++y) {
    for (int x = win_.x1; x <= win_.x2; ++x) cells_[y - 1][x - 1] = Cell{' ', attr_};
    dirty_[y - 1] = false;
  }
  cx_ = win_.x1;
  cy_ = win_.y1;
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::ClrEol() {
  for (int x = cx_; x <= win_.x2; ++x) cells_[cy_ - 1][x - 1] = Cell{' ', attr_};
  dirty_[cy_ - 1] = true;
}

void Screen::GotoXY(int x, int y) {
  // In a window starting at column 10, x = 3 gives 10 + 3 - 1 = 12. A target outside the window
  // leaves the cursor where it was.
  int ax = win_.x1 + x - 1, ay = win_.y1 + y - 1;
  if (ax < win_.x1 || ax > win_.x2 || ay < win_.y1 || ay > win_.y2) return;
  cx_ = ax;
  cy_ = ay;
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kWidth || y2 > kHeight || x1 > x2 || y1 > y2) return;
  win_ = WindowRect{x1, y1, x2, y2};
  cx_ = x1;
  cy_ = y1;
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::TextColor(int c) {
  // Keeps the background and sets blink afresh: 0x17 with colour 142 (14 + 128) gives 0x10 | 0x0E
  // | 0x80 = 0x9E.
  attr_ = uint8_t((attr_ & 0x70) | (c & 0x0F) | ((c & 0x80) ? 0x80 : 0));
}

void Screen::TextBackground(int c) {
  attr_ = uint8_t((attr_ & 0x8F) | ((c & 0x07) << 4));
}

void Screen::ScrollUp() {
  if (renderer_) renderer_->BeforeScroll(*this);
  for (int y = win_.y1; y < win_.y2; ++y) {
    // cells_[y] is the row below; going top down, it is read before it is overwritten.
    for (int x = win_.x1; x <= win_.x2; ++x) cells_[y - 1][x - 1] = cells_[y][x - 1];
    dirty_[y - 1] = dirty_[y];
  }
  for (int x = win_.x1; x <= win_.x2; ++x) cells_[win_.y2 - 1][x - 1] = Cell{' ', attr_};
  dirty_[win_.y2 - 1] = false;
}

void Screen::NewLine(bool line_end) {
  // A wrap passes false, so the renderer hears only of written line ends, while cy_ still names
  // the ended row.
  if (line_end && renderer_) renderer_->LineEnded(*this, cy_);
  if (cy_ < win_.y2) {
    ++cy_;
  } else {
    ScrollUp();
  }
}

void Screen::Write(std::string_view text) {
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    switch (c) {
      case '\r':
        cx_ = win_.x1;
        break;
      // LF alone keeps the column; only CR returns to the left edge.
      case '\n':
        dirty_[cy_ - 1] = true;
        NewLine(true);
        break;
      case 7:
        Bell();
        break;
      case 8:
        if (cx_ > win_.x1) --cx_;
        break;
      default:
        cells_[cy_ - 1][cx_ - 1] = Cell{c, attr_};
        dirty_[cy_ - 1] = true;
        // The wrap is immediate: 80 characters from column 1 of a full-width window leave the
        // cursor on the next row, and a WriteLn then ends that row as well.
        if (++cx_ > win_.x2) {
          cx_ = win_.x1;
          NewLine(false);
        }
    }
  }
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::WriteLn(std::string_view text) {
  Write(text);
  // A line end marks its row as written, so that empty lines count too.
  dirty_[cy_ - 1] = true;
  cx_ = win_.x1;
  NewLine(true);
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::Bell() {
  if (renderer_) renderer_->Bell();
}

void Screen::SetCursorShape(int start, int end) {
  cursor_start_ = start;
  cursor_end_ = end;
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::Put(int x, int y, Cell c) {
  if (x < 1 || x > kWidth || y < 1 || y > kHeight) return;
  cells_[y - 1][x - 1] = c;
  dirty_[y - 1] = true;
}

std::string Screen::RowText(int y) const {
  std::string s;
  s.reserve(kWidth);
  for (const Cell& c : cells_[y - 1]) s.push_back(char(c.ch));
  return s;
}

std::string Screen::RowTextTrimmed(int y) const {
  std::string s = RowText(y);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace tw
