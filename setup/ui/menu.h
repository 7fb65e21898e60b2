// Menu windows of the setup program: a framed list of items with hot keys
// and help lines, optionally a pick list with a scroll column, a scrolling
// banner text on row 2, the clock, F1 help and the mouse; and the file pick
// list built on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "setup/ui/toolkit.h"

namespace tw {

inline constexpr int kMenuItems = 22;

// The menu colours: item text and background, highlighted text and
// background, hot-key letter, frame text and background, shadow.
using Palette = std::array<uint8_t, 8>;
inline constexpr Palette kDefaultPalette = {0, 15, 11, 9, 4, 0, 15, 0};

using MenuLabels = std::array<std::string, kMenuItems>;

// How a menu is opened.
struct MenuOptions {
  bool list_style = false;  // a pick list with a scroll column
  bool f1_help = false;     // F1 shows the manual topic of the current item
  bool fixed_page = false;  // always 20 items
  bool centred = false;     // labels centred
  bool shadow = false;
  // Plain keys that choose no item (TAB, a letter no item has) are returned
  // with result 0 instead of being ignored (screens of two menus side by
  // side move between them with TAB).
  bool other_keys = false;
};

struct MenuItem {
  std::string label;  // as shown (padded, one blank each side)
  std::string id;     // "[0B1]" when the stored label had one: the F1 topic
  std::string help;
  char hot = ' ';     // ' ': the item cannot be chosen
  int hot_pos = 0;    // 1-based position of the hot key in the label
};

struct MenuWindow {
  std::array<MenuItem, kMenuItems> items;
  int count = 0;
  int width = 0;  // of the labels as shown
  int x = 1, y = 1, x2 = 1, y2 = 1;
  int current = 1, drawn = 0;
  bool redraw = true;
  bool valid = false;
  MenuOptions options;
  int paging = 0;
  std::string banner;
  std::string program_dir;
  Palette palette = kDefaultPalette;
  std::unique_ptr<SavedScreen> under;
};

// What one ReadMenuChoice call read.
struct MenuChoice {
  char result = 0;      // the chosen item's hot key, or 0
  bool extended = false;
  uint8_t code = 0;     // the character, or the scan code of an extended key
  uint8_t shift = 0;
  bool Is(char c) const;  // result equals c, either case
};

std::unique_ptr<MenuWindow> OpenMenu(std::string_view banner, const MenuOptions& options, int x,
                                     int y, const Palette& palette, const MenuLabels& labels,
                                     const MenuLabels& helps);
void DrawMenu(MenuWindow& m);
MenuChoice ReadMenuChoice(MenuWindow& m);
void CloseMenu(std::unique_ptr<MenuWindow>& m);

int MenuCount(const MenuWindow& m);
int MenuWidth(const MenuWindow& m);
int MenuCurrent(const MenuWindow& m);
void SetMenuCurrent(MenuWindow& m, int item);
char MenuHotKey(const MenuWindow& m, int item);
bool IsMenuHotKey(const MenuWindow& m, char c);
int MenuPagingOffset(const MenuWindow& m);
void SetMenuRedraw(MenuWindow& m);
void SetMenuItem(MenuWindow& m, int item, std::string_view label);
void SetMenuPalette(MenuWindow& m, const Palette& palette);

// The directory where F1 looks for the manual (TW.DOC and TWDOC.IDX):
// the configuration directory, set once it is known; and the viewer F1
// calls with the topic identifier ("[0B1]") and that directory.
void SetMenuProgramDir(std::string_view dir);
using ManualViewer = std::function<void(const std::string& topic, const std::string& program_dir)>;
void SetManualViewer(ManualViewer viewer);

// A scrolling pick list of 20 rows "A - name" at (x, y) over `names`
// (each shown `name_width` wide):
// returns the index of the chosen name, or -1 after ESC. `accept` (when
// given) is asked about each choice; refusing it keeps the list open.
int PickFromList(const std::vector<std::string>& names, int x, int y, const Palette& palette,
                 bool shadow, int name_width,
                 const std::function<bool(size_t index)>& accept);

// The file pick list: the files matching directory + mask, sorted, as a
// list of 20 rows at (x, y). Returns the chosen name, or empty.
std::string PickFile(std::string_view directory, std::string_view mask, bool drop_extensions,
                     int x, int y, const Palette& palette = kDefaultPalette);

}  // namespace tw
