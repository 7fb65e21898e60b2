// A menu window of items with a boxed column of their values beside it,
// for the forms that edit values held in memory rather than fields of
// TConfig or of a record (the installer's form, the label printing
// screen): the caller reads choices, draws nothing itself and edits the
// values on their rows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "setup/ui/labels.h"
#include "setup/ui/menu.h"
#include "setup/ui/setup_state.h"

namespace tw {

class ValueForm {
 public:
  // The value of an item (1-based row), "" for rows without one.
  using ValueFn = std::function<std::string(int item)>;

  ValueForm(SetupState& st, const MenuOptions& options, const LabelTable& table, ValueFn value);
  ~ValueForm();
  ValueForm(const ValueForm&) = delete;
  ValueForm& operator=(const ValueForm&) = delete;

  // Opens the window at (x, y): false when it does not fit the screen.
  bool Open(int x, int y);
  void Close();

  // Draws the values and reads one choice of the menu.
  MenuChoice Read();
  int current() const;

  // A text typed on an item's value row, at most `capacity` characters:
  // the new text on Enter, nothing on ESC.
  std::optional<std::string> Type(int item, std::string_view text, int capacity);
  // The item's ON/OFF value until ESC: Enter toggles it.
  void Toggle(int item, bool& value);
  // The value row of an item, and where its value starts.
  int row(int item) const;
  int value_x() const { return value_x_; }

 private:
  void DrawValues() const;

  SetupState& st_;
  MenuOptions options_;
  LabelTable table_;
  ValueFn value_;
  std::unique_ptr<MenuWindow> m_;
  int value_x_ = 0;
};

}  // namespace tw
