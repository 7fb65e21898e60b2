/*
 * Runs an editing form over one record: one or two menu windows side by side, each with its column
 * of values to the right. Run opens the windows, ties their rows to fields and enters a loop that
 * draws the values, reads a key from the active window's menu, then edits, switches window or
 * leaves. The form keeps no copy of the record, so leaving it undoes nothing. CheckRecordForm
 * holds the rules a form must meet; RunRecordForm does not call it.
 */
#include "setup/engine/record_form.h"

#include <algorithm>
#include <memory>

#include "setup/engine/items.h"
#include "setup/ui/menu.h"
#include "setup/ui/navigation.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// Function-key scan codes run consecutively from F1, so F3 lies two above it.
constexpr uint8_t kF3 = scan::kF1 + 2;
constexpr int kGap = 2;  // columns between the values of one window and the next menu

// One window while the form runs.
struct Open {
  const FormWindow* spec = nullptr;
  std::unique_ptr<MenuWindow> menu;
  // rows and refs share one index, the menu row counted from 1; entry 0 stays unused.
  ItemRows<FormItem> rows{};
  std::array<FieldRef, kMenuItems + 1> refs{};
  int first = 0, last = 0;  // the rows that show values
  // right is one past the last value column, so the width is right - value_x.
  int value_x = 0, right = 0;
};

bool ShowsValue(const FormItem& it) { return it.show || it.editor.shows_value(); }

// The width a menu of these labels takes (the labels and a blank each side).
int MenuWidthOf(const FormWindow& w) {
  size_t widest = 0;
  for (const FormItem& it : w.items) {
    // A "~" in a label takes no column, so it is left out of the count.
    size_t n = it.label.size() - size_t(std::count(it.label.begin(), it.label.end(), '~'));
    widest = std::max(widest, n);
  }
  return int(widest) + 2;
}

// Holds references to the form, and each Open points into its windows, so the form must outlive
// the run.
class FormRun {
 public:
  FormRun(const RecordForm& form, SetupState& st) : form_(form), st_(st) {}

  void Run(int x, int y) {
    MenuOptions options = ScreenMenuOptions();
    options.other_keys = form_.windows.size() > 1;
    std::vector<int> widths = ValueWidths(x);
    int next_x = x;
    open_.reserve(form_.windows.size());
    for (size_t w = 0; w < form_.windows.size(); ++w) {
      const FormWindow& spec = form_.windows[w];
      Open& o = open_.emplace_back();
      o.spec = &spec;
      LabelTable t = FormWindowLabels(spec);
      o.menu = OpenMenu(st_.banner, options, next_x, y, st_.palette, t.labels, t.helps);
      if (!o.menu->valid) {
        Close();
        // The window that failed is already in open_, so Close handles it together with an earlier
        // one that did open.
        return;
      }
      o.rows = RowsOf(spec.items);
      for (size_t k = 1; k < o.rows.size(); ++k) {
        const FormItem* it = o.rows[k];
        if (!it) continue;
        // A custom item without a field keeps an empty FieldRef; Draw repeats this condition so
        // that ShowField never gets one.
        if (!it->custom || it->editor.has_field())
          o.refs[k] = ResolveField(*form_.layout, form_.record, it->editor);
        if (ShowsValue(*it)) {
          // Rows start at 1, so first == 0 means that no row of this window shows a value, and
          // Draw then leaves out its box.
          if (o.first == 0) o.first = int(k);
          o.last = int(k);
        }
      }
      o.value_x = o.menu->x + MenuWidth(*o.menu) + 4;
      o.right = std::min(o.value_x + widths[w], 79);
      next_x = o.right + kGap;
    }
    Loop();
    Close();
  }

 private:
  // The value columns of the windows: each at most its own width, sharing
  // what the screen has left right of the form's position.
  std::vector<int> ValueWidths(int x) const {
    // The room is split evenly, and what a narrow window leaves over is not passed on. With x = 2
    // and two menus 18 wide, 79 - 2 - 2 - 22 - 22 leaves 31, so each may have 15; value widths of
    // 10 and 30 become 10 and 15.
    size_t n = form_.windows.size();
    int left = 79 - x - kGap * int(n - 1);
    for (const FormWindow& w : form_.windows) left -= MenuWidthOf(w) + 4;
    std::vector<int> widths;
    for (const FormWindow& w : form_.windows)
      widths.push_back(std::max(1, std::min(w.value_width, left / int(n))));
    return widths;
  }

  ValuePlace PlaceOf(const Open& o, int k) const {
    return ValuePlace{o.value_x, o.menu->y + k, o.right - o.value_x};
  }

  void Draw() {
    for (size_t w = 0; w < open_.size(); ++w) {
      Open& o = open_[w];
      if (o.first == 0) continue;
      DrawBox(o.value_x - 1, o.menu->y + o.first - 1, o.right + 1, o.menu->y + o.last + 2, kYellow,
              kBlue, kBlack, false, true);
      // Rows between first and last without a value are written too, as empty text, so the column
      // has no gaps.
      for (int k = o.first; k <= o.last; ++k) {
        const FormItem* it = o.rows[size_t(k)];
        ShownValue v;
        if (it && it->show)
          v = it->show();
        else if (it && it->editor.shows_value() && (!it->custom || it->editor.has_field()))
          v = ShowField(it->editor, o.refs[size_t(k)], st_);
        if (it && form_.mark) v.text = form_.mark(w, it->item) + v.text;
        WriteField(false, o.value_x, o.menu->y + k, o.right, o.menu->y + k,
                   v.grey ? kLightGrey : kWhite, kBlue, false, v.text);
      }
    }
    if (!form_.bottom_line.empty())
      WriteField(false, 1, 25, 81, 25, kWhite, kBlue, false, form_.bottom_line);
    if (form_.draw_extra) {
      int bottom = 0;
      // The row passed on is two below the lowest menu's y2: with y2 at 12 and 15 it is 17.
      for (const Open& o : open_) bottom = std::max(bottom, o.menu->y2 + 1);
      form_.draw_extra(bottom + 1);
    }
  }

  void Changed() {
    if (form_.changed) form_.changed();
  }

  void Edit(Open& o, int k) {
    const FormItem* it = o.rows[size_t(k)];
    if (!it) return;
    bool changed = false;
    // A custom function takes precedence over the editor's kind, even when that kind is a submenu.
    if (it->custom)
      changed = it->custom(PlaceOf(o, k));
    else if (it->editor.kind == EditorKind::kSubmenu)
      OpenScreen(st_, it->editor.screen, o.menu->x + 3, o.menu->y);
    else
      changed = EditField(it->editor, o.refs[size_t(k)], st_, PlaceOf(o, k));
    if (changed) Changed();
    // Done even when nothing changed, and for both windows, since an editor or a submenu may have
    // drawn over either.
    for (Open& each : open_) SetMenuRedraw(*each.menu);
  }

  // True when the key ended the form.
  bool Extended(uint8_t code, Open& o, int k) {
    const FormItem* it = o.rows[size_t(k)];
    bool two = open_.size() > 1;
    // With two windows these keys are used up here, so Left does not end the form and a FormKey on
    // one of them never runs.
    if (two && (code == scan::kLeft || code == scan::kRight || code == scan::kTab)) {
      Switch();
      return false;
    }
    if (code == scan::kLeft) return true;
    // The form's own keys come before Right and F3, so a FormKey on F3 replaces the file editing.
    // They also work on a row without an item, which is reported as ' '.
    for (const FormKey& key : form_.keys) {
      if (key.scan != code) continue;
      FormPlace at{active_, it ? it->item : ' ', PlaceOf(o, k)};
      if (key.run(at)) Changed();
      for (Open& each : open_) SetMenuRedraw(*each.menu);
      return false;
    }
    if (!it) return false;
    if (code == scan::kRight && it->editor.right_opens) {
      Edit(o, k);
    } else if (code == kF3 && !it->custom) {
      if (EditFieldFile(it->editor, o.refs[size_t(k)], st_)) SetMenuRedraw(*o.menu);
    }
    return false;
  }

  void Switch() { active_ = (active_ + 1) % open_.size(); }

  void Loop() {
    for (;;) {
      Draw();
      // The other window stays on the screen with its labels while this
      // one reads the key.
      for (size_t w = 0; w < open_.size(); ++w)
        if (w != active_) DrawMenu(*open_[w].menu);
      Open& o = open_[active_];
      MenuChoice c = ReadMenuChoice(*o.menu);
      int k = MenuCurrent(*o.menu);
      if (c.extended) {
        if (Extended(c.code, o, k)) return;
        continue;
      }
      if (c.code == 27) return;
      // No item was chosen. Tab can also arrive here as the plain code 9, and Q leaves the form
      // only when the menu did not return it as an item's choice.
      if (c.result == 0 || c.result == ' ') {
        if (c.code == 9 && open_.size() > 1) Switch();
        if (c.code == 'Q' || c.code == 'q') return;
        continue;
      }
      const FormItem* it = o.rows[size_t(k)];
      if (!it) continue;
      if (it->editor.kind == EditorKind::kQuit && !it->custom) return;
      Edit(o, k);
    }
  }

  void Close() {
    // Closes the windows in the reverse of the order they were opened.
    while (!open_.empty()) {
      CloseMenu(open_.back().menu);
      open_.pop_back();
    }
  }

  const RecordForm& form_;
  SetupState& st_;
  std::vector<Open> open_;
  size_t active_ = 0;
};

}  // namespace

LabelTable FormWindowLabels(const FormWindow& w) {
  LabelTable t = ItemLabels(w.menu, w.items);
  for (const FormItem& it : w.items) {
    if (it.menu.empty()) continue;
    // The position in kItemChars is the label's index, one less than the row RowsOf gives the
    // item. The character must be in that set, as CheckItemOrder verifies.
    int i = int(kItemChars.find(it.item));
    t.labels[size_t(i)] = LabelId(it.menu, i) + " " + std::string(it.label);
  }
  return t;
}

void RunRecordForm(const RecordForm& form, SetupState& state, int x, int y) {
  FormRun(form, state).Run(x, y);
}

std::string CheckRecordForm(const RecordForm& form) {
  // Tested first because the field checks below dereference the layout. The first problem found is
  // returned; an empty string means the form is usable.
  if (!form.layout || !form.record) return "a form without a record";
  if (form.windows.empty() || form.windows.size() > 2) return "a form has one or two windows";
  for (const FormWindow& w : form.windows) {
    std::string where = "form " + std::string(w.menu) + ": ";
    if (w.menu.size() != 2) return where + "the menu number must have two characters";
    if (w.items.empty()) return where + "no items";
    if (std::string why = CheckItemOrder(w.items); !why.empty()) return where + why;
    for (const FormItem& it : w.items) {
      // Matches the items for which Run resolves no field. A custom item that names a field is
      // still checked, because its value is drawn from that field unless it has its own show.
      if (it.custom && !it.editor.has_field()) continue;
      std::string why = CheckFieldEditor(*form.layout, it.editor);
      if (!why.empty()) return where + "item " + it.item + ": " + why;
    }
  }
  return {};
}

}  // namespace tw
