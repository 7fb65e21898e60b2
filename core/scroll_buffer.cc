/*
 * Stores text lines cut to a width and shows a scrollable window of them. HandleKey only moves
 * top_, the 1-based number of the first visible line; Draw paints from there, so a handled key
 * shows on the next Draw.
 */
#include "core/scroll_buffer.h"

#include "core/text.h"

namespace tw {

bool WrappedLines::Append(std::string_view text, size_t width) {
  if (width > kNodeWidth) width = kNodeWidth;
  std::string_view kept = text;
  if (kept.size() > width) {
    // Looks one character past the width, so a word that ends exactly there stays whole: "hello
    // world" at width 5 keeps "hello". A blank at position 0 does not count, as cutting there
    // would leave an empty line.
    size_t blank = text.substr(0, width + 1).rfind(' ');
    kept = text.substr(0, blank != std::string_view::npos && blank > 0 ? blank : width);
  }
  lines_.emplace_back(kept);
  return true;
}

bool ScrollBuffer::HandleKey(const Key& key) {
  if (key.ch != 0) return false;
  int count = int(lines_.size());
  int page = height_ - 1;
  switch (key.scan) {
    case kUp:
      if (top_ > 1) --top_;
      return true;
    case kDown:
      if (top_ < count) ++top_;
      return true;
    case kPgUp:
      top_ = top_ - page < 1 ? 1 : top_ - page;
      return true;
    case kPgDn:
      if (top_ + page < count) top_ += page;
      return true;
    case kCtrlPgUp:
      top_ = 1;
      return true;
    case kCtrlPgDn:
      top_ = count - height_ + 1 < 1 ? 1 : count - height_ + 1;
      return true;
    default:
      return false;
  }
}

void ScrollBuffer::Draw(Screen& s, int colour, std::string_view scramble_key) const {
  uint8_t saved = s.text_attr();
  s.GotoXY(1, 1);
  for (int i = 0; i < height_; ++i) {
    size_t index = size_t(top_ - 1 + i);
    std::string text;
    int c = colour;
    if (index < lines_.size()) {
      text = lines_.line(index);
      if (!scramble_key.empty()) {
        size_t end = text.find_last_not_of(' ');
        if (end != std::string::npos)
          text = ScrambleLine(text.substr(0, end + 1), scramble_key) + text.substr(end + 1);
      }
      // Quote marks count within the first four characters: " AB>" matches, "ABC >" does not.
      if (text.substr(0, 4).find('>') != std::string::npos)
        c = 7;
      else if (text.rfind(" * Origin: ", 0) == 0)
        c = 10;
    }
    s.TextColor(c);
    std::string shown = FitText(text, size_t(width_), true);
    // Cell by cell, so that a line as wide as the window does not wrap.
    int y = s.cursor_y();
    for (size_t k = 0; k < shown.size() && s.window().x1 + int(k) <= s.window().x2; ++k)
      s.Put(s.window().x1 + int(k), y, Cell{uint8_t(shown[k]), s.text_attr()});
    if (i + 1 < height_) s.GotoXY(1, s.WhereY() + 1);
  }
  s.SetTextAttr(saved);
}

}  // namespace tw
