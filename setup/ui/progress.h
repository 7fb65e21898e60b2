// The boxes of the sort and index passes (start-up requests, the close of
// a database editor): one box at a time, each text replacing the one
// before, and the screen under them back when the object goes; and the box
// of a pass that failed.
#pragma once

#include <optional>
#include <string_view>

#include "setup/ui/toolkit.h"

namespace tw {

class ProgressBoxes {
 public:
  explicit ProgressBoxes(int x = 10, int y = 10) : x_(x), y_(y) {}
  // Shows `text` (and puts it on the terminal at once: the pass that
  // follows may take a while).
  void Show(std::string_view text);
  // The screen as it was before the first box.
  void Clear() { under_.reset(); }

 private:
  int x_, y_;
  std::optional<ScreenGuard> under_;
};

// The reason of a failed pass, one part (separated by "; ") per line, and
// "Press ESC", in a box until ESC.
void ShowPassFailure(std::string_view reason);

}  // namespace tw
