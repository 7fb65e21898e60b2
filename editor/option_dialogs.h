// The dialogs of the File and Tools menus: the About box, the mouse
// options with their double-click tester, and the colour groups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tui/application.h"
#include "tui/dialog.h"
#include "tui/palette.h"

namespace tw::tui {
class ScrollBar;
}

namespace tw::editor {

// "About", 40 x 11, centred, with an OK button; null (and the low-memory
// state set) when it cannot be made.
std::unique_ptr<tui::Dialog> MakeAboutBox();

// A line of text whose colour changes with every double click on it.
class DoubleClickTest : public tui::View {
 public:
  DoubleClickTest(const tui::Rect& bounds, std::string text);
  bool lit() const { return lit_; }
  void Draw(tui::Canvas& c) override;
  void HandleEvent(tui::Event& e) override;
  // Dialog entries 7 and 8.
  std::string_view GetPalette() const override { return {"\x07\x08", 2}; }

 private:
  std::string text_;
  bool lit_ = false;
};

// "Mouse options": the double-click interval (set as the bar moves, so the
// tester shows it at once; Cancel puts back the interval it started with)
// and the reversed buttons (the dialog's data: one check box).
class MouseOptionsDialog : public tui::Dialog {
 public:
  explicit MouseOptionsDialog(tui::MouseOptions& mouse);
  void HandleEvent(tui::Event& e) override;
  tui::ScrollBar* bar() const { return bar_; }

 private:
  tui::MouseOptions& mouse_;
  int old_delay_;
  tui::ScrollBar* bar_ = nullptr;
};

// The groups of the Colors dialog: desktop, menus, calculator (the
// dialog colours), editor, ASCII table and calendar windows.
std::vector<tui::ColorGroup> EditorColorGroups();

}  // namespace tw::editor
