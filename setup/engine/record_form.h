// Forms over one record in memory other than the configuration: the
// gateway submenu of the area editor (over the area shown), the area
// template (over DefaultArea, or a copy of it in Global) and the options of
// the imports. A form follows the pattern of the configuration screens
// (setup/engine/config_screen.h): a menu of items beside a boxed column of
// their values, each item a field editor of setup/engine/field_editor.h
// over a field of the record; and it adds what those screens need:
//
//   - one menu, or two side by side: Left, Right and TAB move between them,
//     ESC and "Q" end the form (with one menu, Left ends it and Right opens
//     a submenu, as in the configuration screens);
//   - items whose editor or value row is the form's own: closures that see
//     the context the form was built in (the area editor's session, the
//     include switches of Global);
//   - an item labelled under another menu number than its menu's;
//   - keys of the form's own, told which item is highlighted;
//   - a bottom line on row 25 instead of help lines, a mark before each
//     value, and lines drawn under the panels.
//
//   TFolder& area = ...;
//   RecordForm form;
//   form.layout = &TFolder::Layout();
//   form.record = &area;
//   form.windows = {{"54", {
//       {'0', "~Welcome file", "", edit::Text("welcome_file", 8).Trimmed()},
//       ...
//       {'5', "~Quit", "", edit::Quit()},
//   }}};
//   form.bottom_line = "<F3> Edit";
//   form.keys = {{kF3, [&](const FormPlace& at) { ...; return false; }}};
//   RunRecordForm(form, state, x, y);
//
// Values are redrawn before every key; a change made by an item or a key
// calls `changed` (the caller marks its record modified).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layout.h"
#include "setup/engine/field_editor.h"
#include "setup/ui/labels.h"
#include "setup/ui/setup_state.h"

namespace tw {

struct FormItem {
  char item;               // "0".."9", "A".."L"
  std::string_view label;  // with its "~"
  std::string_view help;   // without the leading blank; empty with a bottom line
  // The field of the record and its editor, edit::Submenu, or edit::Quit.
  // With `custom` the editor only says what the value row shows (nothing
  // for edit::Submenu); any kind may stand there.
  FieldEditor editor;
  // An editor of the form's own: true when it changed the record.
  std::function<bool(const ValuePlace&)> custom = {};
  // A value row of the form's own.
  std::function<ShownValue()> show = {};
  // The menu number of the item's label when it is not its window's ("39"
  // makes item 'A' the label [39A]).
  std::string_view menu = {};
};

struct FormWindow {
  std::string_view menu;        // "34": the labels [340] .. [34L]
  std::vector<FormItem> items;  // in item order
  // The widest value column; windows side by side share the columns the
  // screen has left after their menus.
  int value_width = 41;
};

// Where a key was pressed: the window and the item highlighted.
struct FormPlace {
  size_t window = 0;
  char item = ' ';
  ValuePlace value;  // the item's value row
};

struct FormKey {
  uint8_t scan;                                  // the extended key
  std::function<bool(const FormPlace& at)> run;  // true when it changed the record
};

struct RecordForm {
  const RecordLayout* layout = nullptr;
  void* record = nullptr;
  std::vector<FormWindow> windows;  // one or two
  std::string_view bottom_line;
  std::vector<FormKey> keys;
  std::function<void()> changed = {};
  // Text written before an item's value (Global's include switches).
  std::function<std::string(size_t window, char item)> mark = {};
  // Lines under the panels, from screen row `row` on.
  std::function<void(int row)> draw_extra = {};
};

// Runs the form with its (first) menu at (x, y) until it ends.
void RunRecordForm(const RecordForm& form, SetupState& state, int x, int y);

// The label table of one window of a form (for the manual: a form is
// built when it opens, so its file registers these beside it).
LabelTable FormWindowLabels(const FormWindow& window);

// What is wrong with a form ("" when nothing): no record, not one or two
// windows, item characters out of order or twice, a field the record has
// not or an editor that cannot edit it, a window without items.
std::string CheckRecordForm(const RecordForm& form);

}  // namespace tw
