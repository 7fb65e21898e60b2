// The navigation menus of the menu tree (information, UUCP, TIC, area
// manager) and what each of their items opens. (The FIDO, System, fax and
// alias menus, which have values beside their items, are configuration
// screens: setup/screens/fido_menu.cc, system_menu.cc, fax_alias_menus.cc.)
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
// a navigation menu of the tree. A number that nothing answers to is a
// fault of the build (MissingScreens finds it before the program starts):
// std::logic_error.
void OpenScreen(SetupState& state, std::string_view id, int x, int y);

// The items of the top menu that open a screen or menu: the item's key,
// the number opened and its place beside the menu.
struct TopMenuScreen {
  char key;
  std::string_view id;
  int dx, dy;
};
const std::vector<TopMenuScreen>& TopMenuScreens();

// What the top menu and the navigation menus name: a screen or menu
// number, or (item) an item number answered by a registered item.
struct NamedScreen {
  std::string id;
  bool item = false;
  std::string from;  // "the top menu", "[0B0]"
};
std::vector<NamedScreen> ScreensNamedByMenus();

// Runs a navigation menu at (x, y) until ESC, Left or its last item.
void RunNavigationMenu(SetupState& state, const NavMenu& menu, int x, int y);

// The menu options every navigation menu and screen opens with.
MenuOptions ScreenMenuOptions();

}  // namespace tw
