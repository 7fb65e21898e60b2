/*
 * Runs the menus that only lead to other screens, driven by one table of what each item opens.
 * RunNavigationMenu reads choices and passes them to OpenItem, which goes either through
 * OpenScreen by number or straight to a registered item function. OpenScreen can start
 * RunNavigationMenu again, so nested menus are nested calls, each closing its own window before it
 * returns. ScreensNamedByMenus walks the same tables to list the targets without opening anything.
 */
#include "setup/ui/navigation.h"

#include <stdexcept>

#include "setup/ui/label_registry.h"
#include "setup/ui/menu.h"

namespace tw {
namespace {

// Built on first use and kept until the program ends, so the pointers from FindNavMenu stay valid
// and the registration below can use it during start-up.
const std::vector<NavMenu>& Menus() {
  static const std::vector<NavMenu> menus = {
      {"000", InformationMenuTable,
       {{'0', "", true}, {'4', "", true}, {'5', "", true}, {'6', "", true}, {'7', "", true},
        {'8', "4F0", true}}},
      {"0B0", UucpMenuTable,
       {{'0', "0C0", true}, {'1', "0A0", true}, {'2', "0F0", true}, {'3', "100", true},
        {'4', "110", true}, {'5', "120", true}, {'6', "130", true}, {'7', "140", true},
        {'8', "150", true}, {'9', "160", true}, {'A', "170", true}, {'B', "", true}}},
      {"180", TicMenuTable,
       {{'0', "190", true}, {'1', "1A0", true}, {'2', "1B0", true}, {'3', "1D0", true},
        {'4', "200", true}, {'5', "", true}, {'6', "1C0", true}, {'7', "210", true},
        {'8', "230", true}, {'9', "240", true}, {'A', "250", true}, {'B', "260", true},
        {'C', "", true}}},
      {"320", AreaManagerMenuTable,
       {{'0', "330", true}, {'1', "360", true}, {'2', "370", true}, {'3', "4E0", true},
        {'4', "", true}, {'5', "390", true}, {'6', "3D0", true}}},
      {"4F0", FaqMenuTable, {}},
  };
  return menus;
}

// The tables of the navigation menus, for the manual.
std::vector<ManualTable> NavigationTables() {
  std::vector<ManualTable> tables;
  for (const NavMenu& m : Menus()) tables.push_back({std::string(m.id), m.table()});
  return tables;
}
TW_REGISTER_LABEL_TABLES(NavigationTables);

const NavItem* ItemOf(const NavMenu& menu, char item) {
  for (const NavItem& it : menu.items)
    if (it.item == item) return &it;
  return nullptr;
}

void OpenItem(SetupState& state, const NavMenu& menu, int index, int x, int y) {
  char item = kItemChars[size_t(index)];
  // Item 5 of menu "180" becomes "185"; the last digit of the menu number gives way to the item
  // character.
  std::string item_id = std::string(menu.id.substr(0, 2)) + item;
  const NavItem* nav = ItemOf(menu, item);
  if (nav && !nav->screen.empty()) {
    OpenScreen(state, nav->screen, x, y);
    return;
  }
  if (const ScreenFn* fn = FindItem(item_id)) {
    (*fn)(state, x, y);
    return;
  }
  throw std::logic_error("no screen for item " + item_id);
}

// The item numbers (indexes) of a navigation menu's rows before its last
// one (Quit); rows with nothing after their "[xyz] " are gaps, never chosen.
std::vector<int> ItemsBeforeQuit(const NavMenu& menu) {
  LabelTable t = menu.table();
  std::vector<int> items;
  for (size_t i = 0; i < t.labels.size(); ++i)
    if (t.labels[i].size() > LabelId(menu.id.substr(0, 2), int(i)).size() + 1)
      items.push_back(int(i));
  // A label no longer than its identifier and blank, 6 characters, is a gap. The last one left is
  // Quit, which opens nothing; a menu without items has none to remove.
  if (!items.empty()) items.pop_back();
  return items;
}

}  // namespace

MenuOptions ScreenMenuOptions() {
  MenuOptions o;
  o.f1_help = true;
  o.shadow = true;
  return o;
}

const NavMenu* FindNavMenu(std::string_view id) {
  for (const NavMenu& m : Menus())
    if (m.id == id) return &m;
  return nullptr;
}

void OpenScreen(SetupState& state, std::string_view id, int x, int y) {
  // A registered screen takes precedence over a navigation menu of the same number.
  if (const ScreenFn* fn = FindScreen(id)) {
    (*fn)(state, x, y);
    return;
  }
  if (const NavMenu* menu = FindNavMenu(id)) {
    RunNavigationMenu(state, *menu, x, y);
    return;
  }
  throw std::logic_error("no screen " + std::string(id));
}

const std::vector<TopMenuScreen>& TopMenuScreens() {
  static const std::vector<TopMenuScreen> items = {
      {'W', "000", 0, 1}, {'F', "020", 0, 0}, {'U', "0B0", 0, 1},  {'T', "180", 0, 0},
      {'Y', "2A0", 0, -1}, {'R', "320", 0, 6}, {'L', "3E0", 0, 2}, {'N', "400", 0, 4},
      {'I', "440", 0, 10}, {'C', "460", 0, 11},
  };
  return items;
}

std::vector<NamedScreen> ScreensNamedByMenus() {
  std::vector<NamedScreen> named;
  for (const TopMenuScreen& t : TopMenuScreens())
    named.push_back({std::string(t.id), false, "the top menu"});
  for (const NavMenu& m : Menus()) {
    for (int i : ItemsBeforeQuit(m)) {
      char item = kItemChars[size_t(i)];
      const NavItem* nav = ItemOf(m, item);
      std::string from = "[" + std::string(m.id) + "]";
      // This must make the same choice as OpenItem, a screen number if there is one and the item
      // identifier otherwise, or the list would name targets that are never looked up.
      if (nav && !nav->screen.empty())
        named.push_back({std::string(nav->screen), false, from});
      else
        named.push_back({std::string(m.id.substr(0, 2)) + item, true, from});
    }
  }
  return named;
}

void RunNavigationMenu(SetupState& state, const NavMenu& menu, int x, int y) {
  LabelTable t = menu.table();
  std::unique_ptr<MenuWindow> m =
      OpenMenu(state.banner, ScreenMenuOptions(), x, y, state.palette, t.labels, t.helps);
  if (!m) return;
  // The count ends at the last row with text, so it is also the number of the Quit row. A table
  // without any text gives 0, and the first read then returns ESC.
  int last = MenuCount(*m);
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    int current = MenuCurrent(*m);
    // Tested first because arrow keys also fill in result and would otherwise open the item they
    // move to.
    if (c.extended) {
      if (c.code == scan::kLeft) break;
      if (c.code == scan::kRight) {
        const NavItem* nav = ItemOf(menu, kItemChars[size_t(current - 1)]);
        // Right opens only items marked as having a window; on Quit or a gap ItemOf finds no entry
        // and the key is ignored.
        if (nav && nav->window) {
          OpenItem(state, menu, current - 1, m->x + 3, m->y);
          SetMenuRedraw(*m);
        }
      }
      continue;
    }
    if (c.code == 27) break;
    if (c.result == 0 || c.result == ' ') continue;
    if (current == last) break;  // Quit
    // The new screen starts three columns to the right of this menu's frame, on its top row.
    OpenItem(state, menu, current - 1, m->x + 3, m->y);
    SetMenuRedraw(*m);
  }
  CloseMenu(m);
}

}  // namespace tw
