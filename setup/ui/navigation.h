// The navigation menus of the menu tree (information, UUCP, TIC,
// System, area manager, fax, alias) and what each of their items opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/ui/labels.h"
#include "setup/ui/setup_state.h"

namespace tw {

// One item of a navigation menu: its item character and the number of the
// screen it opens ("" for a field or an action, which is found by the
// item's identifier instead). `window`: the item opens a screen of its own,
// so that Right opens it too.
struct NavItem {
  char item;
  std::string_view screen;
  bool window;
};

struct NavMenu {
  std::string_view id;  // "0B0"
  LabelTable (*table)();
  std::vector<NavItem> items;
};

// The navigation menu of a number, or nothing.
const NavMenu* FindNavMenu(std::string_view id);

// Opens the screen or menu `id` at (x, y): a registered screen first, then
// a navigation menu of the tree, else the box saying it is not available.
void OpenScreen(SetupState& state, std::string_view id, int x, int y);

// Runs a navigation menu at (x, y) until ESC, Left or its last item.
void RunNavigationMenu(SetupState& state, const NavMenu& menu, int x, int y);

// The menu options every navigation menu and screen opens with.
MenuOptions ScreenMenuOptions();

}  // namespace tw
