/*
 * Runs two configuration menus side by side, each with a box of values to its right. The fields of
 * both sides are resolved once when the windows open; then a loop redraws both, reads a key for
 * the active side, and switches sides, edits the chosen field or leaves. Edits go straight into
 * the configuration and mark the state as modified.
 */
#include "setup/screens/twin_screen.h"

#include <algorithm>
#include <memory>
#include <set>

#include "platform/keys.h"
#include "setup/ui/menu.h"
#include "setup/ui/navigation.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// refs runs parallel to side->items: the same index gives the editor and the field it works on.
struct Window {
  const TwinSide* side = nullptr;
  std::unique_ptr<MenuWindow> menu;
  std::vector<FieldRef> refs;
  int value_x = 0, width = 0;

  // k counts rows from 1, as the first row of the menu is its frame.
  ValuePlace PlaceOf(int k) const { return ValuePlace{value_x, menu->y + k, width}; }

  void DrawValues(const SetupState& st) const {
    int y = menu->y;
    DrawBox(value_x - 1, y, value_x + width + 1, y + menu->count + 2, kYellow, kBlue, kBlack,
            false, true);
    for (size_t k = 0; k < side->items.size(); ++k) {
      ShownValue v = ShowField(side->items[k].editor, refs[k], st);
      WriteField(false, value_x, y + int(k) + 1, value_x + width, y + int(k) + 1,
                 v.grey ? kLightGrey : kWhite, kBlue, false, v.text);
    }
  }
};

LabelTable PlainLabels(const TwinSide& side) {
  LabelTable t;
  // The label table has a fixed size, so copying stops at kMenuItems.
  for (size_t k = 0; k < side.items.size() && k < size_t(kMenuItems); ++k) {
    t.labels[k] = std::string(side.items[k].label);
    t.helps[k] = side.items[k].help.empty() ? std::string() : " " + std::string(side.items[k].help);
  }
  return t;
}

}  // namespace

std::string_view KeptText(std::string text) {
  // Nodes of a std::set do not move and nothing is erased, so every view returned stays valid as
  // more texts come in. A duplicate gives the view of the copy already held.
  static std::set<std::string, std::less<>> kept;
  return *kept.insert(std::move(text)).first;
}

void RunTwinScreen(const TwinScreen& screen, SetupState& st, int x, int y) {
  MenuOptions o = ScreenMenuOptions();
  o.other_keys = true;
  Window w[2];
  const TwinSide* sides[2] = {&screen.left, &screen.right};
  for (int i = 0; i < 2; ++i) {
    w[i].side = sides[i];
    LabelTable t = PlainLabels(*sides[i]);
    w[i].menu = OpenMenu(st.banner, o, i == 0 ? x : x + screen.right_offset, y, st.palette,
                         t.labels, t.helps);
    for (const ConfigItem& it : sides[i]->items)
      w[i].refs.push_back(ResolveField(TConfig::Layout(), &st.cfg, it.editor));
  }
  // Both menus are opened before the test, so both are closed if either failed, the right one
  // first as at the normal end.
  if (!w[0].menu->valid || !w[1].menu->valid) {
    CloseMenu(w[1].menu);
    CloseMenu(w[0].menu);
    return;
  }
  for (int i = 0; i < 2; ++i) w[i].value_x = w[i].menu->x + MenuWidth(*w[i].menu) + 4;
  // The left values stop short of the right menu: from column 10 with that menu at 42, the width
  // is 30. It cannot fall below 1.
  w[0].width = std::max(1, w[1].menu->x - w[0].value_x - 2);
  w[1].width = std::max(1, 79 - w[1].value_x);
  int active = 0;
  for (;;) {
    for (Window& each : w) each.DrawValues(st);
    // ReadMenuChoice handles only the active menu, so the other is drawn here.
    DrawMenu(*w[1 - active].menu);
    MenuChoice c = ReadMenuChoice(*w[active].menu);
    if (!c.extended && c.code == 27) break;
    // Tab arrives as character 9, but Shift-Tab as an extended key.
    bool switch_side = (!c.extended && c.code == 9) ||
                       (c.extended && (c.code == scan::kTab || c.code == scan::kLeft ||
                                       c.code == scan::kRight));
    if (switch_side) {
      active = 1 - active;
      SetMenuRedraw(*w[active].menu);
      continue;
    }
    if (c.extended || c.result == 0 || c.result == ' ') continue;
    Window& on = w[active];
    // MenuCurrent counts from 1. A 0 would wrap to a huge index, which the next test rejects.
    size_t k = size_t(MenuCurrent(*on.menu) - 1);
    if (k >= on.side->items.size()) continue;
    // Only a real change sets the flag; an abandoned edit does not clear one set earlier.
    if (EditField(on.side->items[k].editor, on.refs[k], st, on.PlaceOf(int(k) + 1)))
      st.modified = true;
    SetMenuRedraw(*on.menu);
  }
  CloseMenu(w[1].menu);
  CloseMenu(w[0].menu);
}

}  // namespace tw
