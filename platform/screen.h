// The 80 x 25 text screen: cells of a code-page-437 character and a colour
// attribute, with a text window, a cursor and the current colours, in the
// manner of a DOS text screen. Programs draw into this model; a renderer
// shows it (a terminal, a plain line stream, or nothing for tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // low nibble foreground, bits 4-6 background, bit 7 blink
  bool operator==(const Cell&) const = default;
};

struct WindowRect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // absolute, 1-based, inclusive
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

class Screen;

// Receives what a renderer needs to know besides the cells themselves.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  // A line end was written on `row` (the cursor moves on or the window
  // scrolls right after).
  virtual void LineEnded(Screen&, int /*row*/) {}
  // The window is about to scroll up by one line.
  virtual void BeforeScroll(Screen&) {}
  virtual void Cleared(Screen&) {}
  virtual void Bell() {}
  virtual void CursorChanged(const Screen&) {}
  // Show the current state now (live progress lines, full-screen redraw).
  virtual void Flush(const Screen&) {}
  // The program ends: show what is pending and restore the terminal.
  virtual void Finish(Screen&) {}
};

class Screen {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;

  Screen();

  void SetRenderer(ScreenRenderer* r) { renderer_ = r; }
  ScreenRenderer* renderer() const { return renderer_; }

  // Window-relative operations (1-based), as on a DOS text screen.
  void ClrScr();
  void ClrEol();
  void GotoXY(int x, int y);
  int WhereX() const { return cx_ - win_.x1 + 1; }
  int WhereY() const { return cy_ - win_.y1 + 1; }
  void Window(int x1, int y1, int x2, int y2);
  const WindowRect& window() const { return win_; }

  void TextColor(int c);       // 0-15; +128 blinks
  void TextBackground(int c);  // 0-7
  uint8_t text_attr() const { return attr_; }
  void SetTextAttr(uint8_t a) { attr_ = a; }

  // Writes code-page-437 text at the cursor: CR, LF, BS and BEL act as
  // controls, the text wraps at the window edge and the window scrolls.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  void Bell();

  // Cursor shape as the video BIOS takes it: start line 0x20 hides it.
  void SetCursorShape(int start, int end);
  int cursor_start() const { return cursor_start_; }
  int cursor_end() const { return cursor_end_; }
  bool cursor_visible() const { return cursor_start_ < 0x20; }
  // Absolute cursor position (1-based).
  int cursor_x() const { return cx_; }
  int cursor_y() const { return cy_; }

  // Direct cell access, absolute 1-based coordinates.
  const Cell& At(int x, int y) const { return cells_[y - 1][x - 1]; }
  void Put(int x, int y, Cell c);
  // The characters of one row (80 bytes).
  std::string RowText(int y) const;
  // The characters of one row with trailing blanks removed.
  std::string RowTextTrimmed(int y) const;
  bool row_dirty(int y) const { return dirty_[y - 1]; }
  void set_row_dirty(int y, bool d) { dirty_[y - 1] = d; }

  void Flush() { if (renderer_) renderer_->Flush(*this); }
  void Finish() { if (renderer_) renderer_->Finish(*this); }

 private:
  void NewLine(bool line_end);
  void ScrollUp();

  std::array<std::array<Cell, kWidth>, kHeight> cells_;
  std::array<bool, kHeight> dirty_{};
  WindowRect win_;
  int cx_ = 1, cy_ = 1;
  uint8_t attr_ = 0x07;
  int cursor_start_ = 6, cursor_end_ = 7;
  ScreenRenderer* renderer_ = nullptr;
};

}  // namespace tw
