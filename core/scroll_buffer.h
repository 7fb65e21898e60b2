// A word-wrapped list of lines and a scrolling view over it, for the text
// viewers of the setup program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace tw {

class WrappedLines {
 public:
  static constexpr size_t kNodeWidth = 80;
  // Appends a line, cut at the last blank within `width` (what does not fit
  // is dropped). Returns false when the line could not be stored.
  bool Append(std::string_view text, size_t width = 79);
  size_t size() const { return lines_.size(); }
  const std::string& line(size_t i) const { return lines_[i]; }  // 0-based
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

class ScrollBuffer {
 public:
  // Extended-key scan codes the view handles.
  static constexpr uint8_t kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kCtrlPgUp = 132,
                           kCtrlPgDn = 118;

  WrappedLines& lines() { return lines_; }
  const WrappedLines& lines() const { return lines_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int top() const { return top_; }
  void SetWidth(int w) { width_ = w < 1 ? 1 : w > 79 ? 79 : w; }
  void SetHeight(int h) { height_ = h < 1 ? 1 : h; }
  void SetTop(int t) { top_ = t < 1 ? 1 : t; }

  // Moves the view for a navigation key; false when the key is not one.
  bool HandleKey(const Key& key);
  // Draws `height` lines from the top line at the top left of the current
  // window; with a scramble key the lines are unscrambled first.
  void Draw(Screen& s, int colour, std::string_view scramble_key = {}) const;

 private:
  WrappedLines lines_;
  int width_ = 79;
  int height_ = 25;
  int top_ = 1;
};

}  // namespace tw
