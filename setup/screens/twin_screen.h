// Screens of two menu windows side by side (AKA matching, domain matching,
// the TIC group descriptions): each window lists plain labels ("A-01",
// "A") with a value box of its own, and each item edits one field of
// TConfig with a field editor. TAB, Shift-TAB, Left and Right move between
// the windows; the hot keys of the window in use edit its items; ESC ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/config_screen.h"

namespace tw {

struct TwinSide {
  std::vector<ConfigItem> items;  // `item` unused: the label's first character is its key
};

struct TwinScreen {
  TwinSide left, right;
  int right_offset = 34;  // columns from the left window to the right one
};

void RunTwinScreen(const TwinScreen& screen, SetupState& state, int x, int y);

// A text kept for the life of the program, for the field names and labels
// that tables build ("Aka[3]", "C - AKA 2").
std::string_view KeptText(std::string text);

}  // namespace tw
