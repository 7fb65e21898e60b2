/*
 * Runs a table of configuration items as a screen and keeps the list of such tables. Registration
 * stores a table's address and hands the navigation a function that runs it. A run opens the menu,
 * binds each row to its field inside the live TConfig, and then alternates between drawing the
 * values and obeying one key. Edits go straight into that TConfig, and the modified flag tells the
 * rest of the program that it differs. A submenu runs nested inside its parent's loop, which goes
 * on when the submenu ends.
 */
#include "setup/engine/config_screen.h"

#include <algorithm>
#include <array>

#include "setup/engine/items.h"
#include "setup/ui/menu.h"
#include "setup/ui/navigation.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr uint8_t kF3 = scan::kF1 + 2;

class ScreenRun {
 public:
  ScreenRun(const ConfigScreen& screen, SetupState& st) : screen_(screen), st_(st) {}

  void Run(int x, int y) {
    LabelTable t = ConfigScreenLabels(screen_);
    menu_ = OpenMenu(st_.banner, ScreenMenuOptions(), x, y, st_.palette, t.labels, t.helps);
    if (!menu_->valid) {
      CloseMenu(menu_);
      return;
    }
    rows_ = RowsOf(screen_.items);
    // Rows count from 1, as the menu's items do, so entry 0 stays unused. A row without an item
    // keeps an empty reference, and first_ stays 0 when no row shows a value, which DrawValues
    // takes as nothing to draw.
    for (size_t k = 1; k < rows_.size(); ++k) {
      refs_[k] = rows_[k] ? ResolveField(TConfig::Layout(), &st_.cfg, rows_[k]->editor)
                          : FieldRef{};
      if (rows_[k] && rows_[k]->editor.shows_value()) {
        if (first_ == 0) first_ = int(k);
        last_ = int(k);
      }
    }
    // A menu at column 10 with a label width of 20 puts the values at 34 to 75; one at column 30
    // would end at 95 and is cut at 79.
    value_x_ = menu_->x + MenuWidth(*menu_) + 4;
    right_ = std::min(value_x_ + 41, 79);
    Loop();
    CloseMenu(menu_);
  }

 private:
  ValuePlace PlaceOf(int k) const { return ValuePlace{value_x_, menu_->y + k, right_ - value_x_}; }

  void DrawValues() {
    if (first_ == 0) return;
    DrawBox(value_x_ - 1, menu_->y + first_ - 1, right_ + 1, menu_->y + last_ + 2, kYellow, kBlue,
            kBlack, false, true);
    // Rows inside the box that show no value are still written, with empty text, so that the blue
    // column has no gaps.
    for (int k = first_; k <= last_; ++k) {
      ShownValue v;
      const ConfigItem* it = rows_[size_t(k)];
      if (it && it->editor.shows_value() && it->editor.kind != EditorKind::kFlags)
        v = ShowField(it->editor, refs_[size_t(k)], st_);
      WriteField(false, value_x_, menu_->y + k, right_, menu_->y + k,
                 v.grey ? kLightGrey : kWhite, kBlue, false, v.text);
    }
  }

  void Open(int k) {
    const ConfigItem* it = rows_[size_t(k)];
    if (!it) return;
    if (it->editor.kind == EditorKind::kSubmenu) {
      OpenScreen(st_, it->editor.screen, menu_->x + 3, menu_->y);
    } else if (EditField(it->editor, refs_[size_t(k)], st_, PlaceOf(k))) {
      st_.modified = true;
    }
    SetMenuRedraw(*menu_);
  }

  void Loop() {
    for (;;) {
      DrawValues();
      MenuChoice c = ReadMenuChoice(*menu_);
      int k = MenuCurrent(*menu_);
      const ConfigItem* it = rows_[size_t(k)];
      // Extended keys are sorted out first because their codes are scan codes, which must not be
      // compared with characters such as ESC, 27.
      if (c.extended) {
        if (c.code == scan::kLeft) return;
        if (!it) continue;
        if (c.code == scan::kRight && it->editor.right_opens) {
          Open(k);
        } else if (c.code == kF3) {
          if (EditFieldFile(it->editor, refs_[size_t(k)], st_)) SetMenuRedraw(*menu_);
        }
        continue;
      }
      if (c.code == 27) return;
      if (c.result == 0 || c.result == ' ' || !it) continue;
      if (it->editor.kind == EditorKind::kQuit) return;
      Open(k);
    }
  }

  const ConfigScreen& screen_;
  SetupState& st_;
  std::unique_ptr<MenuWindow> menu_;
  ItemRows<ConfigItem> rows_{};
  std::array<FieldRef, kMenuItems + 1> refs_{};
  int first_ = 0, last_ = 0;
  int value_x_ = 0, right_ = 0;
};

// The list is a static inside a function, so it is built at the first call and registrars in other
// source files can run before or after this one.
std::vector<const ConfigScreen*>& Registered() {
  static std::vector<const ConfigScreen*> screens;
  return screens;
}

}  // namespace

LabelTable ConfigScreenLabels(const ConfigScreen& screen) {
  return ItemLabels(screen.id.substr(0, 2), screen.items);
}

void RunConfigScreen(const ConfigScreen& screen, SetupState& state, int x, int y) {
  ScreenRun(screen, state).Run(x, y);
}

std::string CheckConfigScreen(const ConfigScreen& screen) {
  std::string where = "screen " + std::string(screen.id) + ": ";
  if (screen.id.size() != 3) return where + "the number must have three characters";
  if (screen.items.empty()) return where + "no items";
  if (std::string why = CheckItemOrder(screen.items); !why.empty()) return where + why;
  for (const ConfigItem& it : screen.items) {
    std::string why = CheckFieldEditor(TConfig::Layout(), it.editor);
    if (!why.empty()) return where + "item " + it.item + ": " + why;
  }
  if (screen.items.back().editor.kind != EditorKind::kQuit)
    return where + "the last item must end the screen";
  return {};
}

const std::vector<const ConfigScreen*>& RegisteredConfigScreens() { return Registered(); }

// Only the address is kept, here and in the function that runs the screen, so the table must live
// as long as the program.
ConfigScreenRegistrar::ConfigScreenRegistrar(const ConfigScreen& screen) {
  Registered().push_back(&screen);
  ScreenRegistrar(ScreenRegistrar::kScreen, screen.id,
                  [&screen](SetupState& st, int x, int y) { RunConfigScreen(screen, st, x, y); });
}

}  // namespace tw
