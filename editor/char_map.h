// The character map: all 256 characters of the code page in a grid, with
// a line below that names the one under the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "tui/window.h"

namespace tw::editor {

class CharGrid : public tui::View {
 public:
  explicit CharGrid(const tui::Rect& bounds);
  explicit CharGrid(tui::StreamTag t) : View(t) {}

  static constexpr int kColumns = 32, kRows = 8;
  // The code under the cursor.
  int Selected() const { return cursor().y * kColumns + cursor().x; }

  void Draw(tui::Canvas& c) override;
  void HandleEvent(tui::Event& e) override;
  // A cursor outside the grid is a read error.
  void Read(tui::Stream& s) override;

 private:
  void MoveTo(int x, int y);
  void Tell();
};

class CharInfoLine : public tui::View {
 public:
  explicit CharInfoLine(const tui::Rect& bounds);
  explicit CharInfoLine(tui::StreamTag t) : View(t) {}

  uint32_t code() const { return code_; }
  // "  Char: A Decimal:  65 Hex: 41  "
  std::string Text() const;

  void Draw(tui::Canvas& c) override;
  void HandleEvent(tui::Event& e) override;
  void Write(tui::Stream& s) const override;
  void Read(tui::Stream& s) override;

 private:
  uint32_t code_ = 0;
};

class CharMapWindow : public tui::Window {
 public:
  CharMapWindow();
  explicit CharMapWindow(tui::StreamTag t) : tui::Window(t) {}
};

}  // namespace tw::editor
