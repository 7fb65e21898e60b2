// Menus and the status line. A menu item shows its name (with "~" around
// the hot character), a key's name on the right, and is grey while its
// command is disabled; an item without a name is a separator line. The
// menu bar opens with F10, cmMenu, a mouse press or Alt and the hot letter
// of a menu, and turns the keys of its items into their commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tui/view.h"

namespace tw::tui {

struct Menu;

struct MenuItem {
  std::string name;
  Command command = 0;
  KeyCode key = 0;
  std::string param;
  uint16_t help_ctx = 0;
  std::shared_ptr<Menu> submenu;
  bool disabled = false;

  static MenuItem Item(std::string name, Command command, KeyCode key = 0,
                       std::string param = {}, uint16_t help_ctx = 0);
  static MenuItem Sub(std::string name, Menu menu, uint16_t help_ctx = 0);
  static MenuItem Line() { return MenuItem(); }
  bool separator() const { return name.empty(); }
};

struct Menu {
  std::vector<MenuItem> items;
  Menu() = default;
  Menu(std::vector<MenuItem> i) : items(std::move(i)) {}  // NOLINT: menus are written as lists
  Menu& Add(MenuItem i) {
    items.push_back(std::move(i));
    return *this;
  }
  Menu& Add(std::vector<MenuItem> more) {
    for (auto& i : more) items.push_back(std::move(i));
    return *this;
  }
};

// The standard items.
// "~N~ew", "~O~pen..." F3, "~S~ave" F2, "S~a~ve as...", "Save a~l~l", ---,
// "~C~hange dir...", "~D~OS shell", "E~x~it" Alt-X.
std::vector<MenuItem> StandardFileItems();
// "~U~ndo", ---, "Cu~t~" Shift-Del, "~C~opy" Ctrl-Ins, "~P~aste" Shift-Ins,
// "C~l~ear" Ctrl-Del.
std::vector<MenuItem> StandardEditItems();
// "~T~ile", "C~a~scade", "Cl~o~se all", ---, "~S~ize/Move" Ctrl-F5,
// "~Z~oom" F5, "~N~ext" F6, "~P~revious" Shift-F6, "~C~lose" Alt-F3.
std::vector<MenuItem> StandardWindowItems();

// One open menu: a framed list of items.
class MenuBox : public View {
 public:
  MenuBox(const Rect& bounds, Menu* menu);
  void Draw(Canvas& c) override;
  std::string_view GetPalette() const override;
  Menu* menu() const { return menu_; }
  int selected = -1;
  // The item at a row of the box, or -1.
  int ItemAt(Point local) const;
  // The bounds a box for `menu` takes with its top left at `at`, kept
  // inside `limits`.
  static Rect BoundsFor(const Menu& menu, Point at, const Rect& limits);

 private:
  Menu* menu_;
};

class MenuBar : public View {
 public:
  MenuBar(const Rect& bounds, Menu menu);
  explicit MenuBar(StreamTag t) : View(t) {}

  Menu& menu() { return menu_; }
  // The bar item being shown as selected (while a menu runs), or -1.
  int selected() const { return selected_; }
  // Runs the menus until an item is chosen or they are left: the command
  // of the chosen item, or 0. Keyboard use starts at bar item `item`,
  // opened when `open`.
  Command RunMenus(int item, bool open, const Event* mouse_down);
  // The item of the menus (bar, boxes, sub-menus) that has this key, or null.
  MenuItem* FindKey(KeyCode key);
  // Disabled flags from the command set; true when any changed.
  bool UpdateDisabled();

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override;

 private:
  // Column of bar item i.
  int ItemX(int i) const;
  int ItemAt(int x) const;
  Menu menu_;
  int selected_ = -1;
};

struct StatusItem {
  std::string text;  // empty: a key binding that is not shown
  KeyCode key = 0;
  Command command = 0;
};

// The items for a range of help contexts.
struct StatusDef {
  uint16_t min = 0, max = 0xFFFF;
  std::vector<StatusItem> items;
};

class StatusLine : public View {
 public:
  StatusLine(const Rect& bounds, std::vector<StatusDef> defs);
  explicit StatusLine(StreamTag t) : View(t) {}

  // Picks the items of the help context of the focused view.
  void Update();
  // Text shown after the items for a help context (none by default).
  virtual std::string Hint(uint16_t help_ctx) const;
  const std::vector<StatusItem>* items() const { return items_; }

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override;

 private:
  void SelectDef(uint16_t help_ctx);
  const StatusItem* ItemAt(int x) const;
  std::vector<StatusDef> defs_;
  const std::vector<StatusItem>* items_ = nullptr;
  uint16_t help_ctx_ = 0xFFFF;
  const StatusItem* pressed_ = nullptr;
};

}  // namespace tw::tui
