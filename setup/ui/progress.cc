/*
 * Draws one-line progress boxes that return at once and a failure box that waits for ESC, each
 * over a ScreenGuard that brings back what lay beneath.
 */
#include "setup/ui/progress.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/text.h"

namespace tw {

void ProgressBoxes::Show(std::string_view text) {
  // The previous guard goes first, so the new one saves the screen without the old box and a short
  // text leaves no rest of a longer one.
  under_.reset();
  under_.emplace();
  MessageBox(true, x_, y_, kWhite, kBlue, kYellow, kBlue, kBlack, false, text);
  Out().Flush();
}

void ShowPassFailure(std::string_view reason) {
  constexpr size_t kLineWidth = 74;
  constexpr int kTop = 10;
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    size_t cut = reason.find("; ", start);
    // "a; b" gives "a" (start 0, cut 1), then "b" from 3; for the last part cut is npos and substr
    // stops at the end.
    lines.push_back(FitText(reason.substr(start, cut - start), kLineWidth, false));
    if (cut == std::string_view::npos) break;
    start = cut + 2;
  }
  lines.push_back("Press ESC");
  size_t width = 0;
  for (const std::string& l : lines) width = std::max(width, l.size());
  int x = std::max(3, int(80 - width) / 2), y = kTop;
  ScreenGuard guard;
  DrawBox(x - 1, y - 1, x + int(width) + 3, y + int(lines.size()) + 1, kYellow, kBlue, kBlack,
          true, true);
  for (size_t i = 0; i < lines.size(); ++i)
    WriteField(true, x, y + int(i), x + int(width) + 1, y + int(i), kWhite, kBlue, false,
               lines[i]);
  for (;;) {
    KeyEvent k = WaitKey();
    if (k.key.ch == 27) break;
  }
}

}  // namespace tw
