/*
 * Builds the About box and the mouse options dialog, and lists the groups for the colour dialog.
 * The mouse dialog works on the live settings: moving its scroll bar changes the double-click
 * delay at once, so the strip above the bar can be used to try it. The old delay is kept from
 * construction and written back on Cancel.
 */
#include "editor/option_dialogs.h"

#include <new>

#include "tui/controls.h"
#include "tui/scroll_bar.h"

namespace tw::editor {

// When memory runs out, the parts built so far are released, the application is marked low on
// memory and the result is null.
std::unique_ptr<tui::Dialog> MakeAboutBox() try {
  auto d = std::make_unique<tui::Dialog>(tui::Rect(0, 0, 40, 11), "About");
  d->options |= tui::ofCentered;
  tui::Rect r = d->extent().Grown(-1, -1);
  // Keeps the text clear of the button: it ends before row 7, and the button starts at row 8.
  r.b.y -= 3;
  d->Insert(std::make_unique<tui::StaticText>(
      r,
      "\n"
      "\x03Tidewire External Text Editor\n"
      "\n"
      "\x03The editor of the Tidewire gateway\n"
      "\n"
      "\x03(c) the Tidewire authors"));
  d->Insert(std::make_unique<tui::Button>(tui::Rect(15, 8, 25, 10), "O~K", tui::cmOK,
                                          tui::bfDefault));
  return d;
} catch (const std::bad_alloc&) {
  if (tui::Application* a = tui::Application::Current()) a->SetLowMemory(true);
  return nullptr;
}

// --------------------------------------------------------- DoubleClickTest

DoubleClickTest::DoubleClickTest(const tui::Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {}

void DoubleClickTest::Draw(tui::Canvas& c) {
  uint8_t attr = MapColor(lit_ ? 2 : 1);
  tui::DrawBuffer b(size().x);
  b.PutChar(0, ' ', attr, size().x);
  b.PutStr(0, text_, attr);
  c.Line(0, 0, b);
}

void DoubleClickTest::HandleEvent(tui::Event& e) {
  View::HandleEvent(e);
  if (e.what != tui::evMouseDown) return;
  // Each double click switches the colour, so repeated tries stay visible. Single presses are
  // consumed without effect.
  if (e.mouse.double_click) {
    lit_ = !lit_;
    DrawView();
  }
  ClearEvent(e);
}

// ------------------------------------------------------ MouseOptionsDialog

MouseOptionsDialog::MouseOptionsDialog(tui::MouseOptions& mouse)
    : Dialog(tui::Rect(0, 0, 34, 12), "Mouse options"),
      mouse_(mouse),
      old_delay_(mouse.double_delay) {
  options |= tui::ofCentered;
  auto bar = std::make_unique<tui::ScrollBar>(tui::Rect(3, 4, 30, 5));
  bar->SetParams(1, 1, 20, 20, 1);
  bar->options |= tui::ofSelectable;
  bar->SetValue(mouse.double_delay);
  bar_ = Add(std::move(bar));
  Insert(std::make_unique<tui::Label>(tui::Rect(2, 2, 21, 3), "~M~ouse double click", bar_));
  Insert(std::make_unique<DoubleClickTest>(tui::Rect(3, 3, 30, 4), "Fast       Medium      Slow"));
  Insert(std::make_unique<tui::CheckBoxes>(tui::Rect(3, 6, 30, 7),
                                           std::vector<std::string>{"~R~everse mouse buttons"}));
  Insert(std::make_unique<tui::Button>(tui::Rect(9, 9, 19, 11), "O~K~", tui::cmOK, tui::bfDefault));
  Insert(std::make_unique<tui::Button>(tui::Rect(21, 9, 31, 11), "Cancel", tui::cmCancel,
                                       tui::bfNormal));
}

void MouseOptionsDialog::HandleEvent(tui::Event& e) {
  // Done before the base class sees the command, since that may end the dialog or clear the event.
  if (e.IsCommand(tui::cmCancel)) mouse_.double_delay = old_delay_;
  Dialog::HandleEvent(e);
  // The sender is compared so that another scroll bar's notice cannot set the delay.
  if (e.IsBroadcast(tui::cmScrollBarChanged) && e.message.info == bar_) {
    mouse_.double_delay = bar_->value();
    ClearEvent(e);
  }
}

// -------------------------------------------------------------- the colours

std::vector<tui::ColorGroup> EditorColorGroups() {
  // RetrieveDesktop is given the size of this list, six, to decode saved colour places, so adding
  // or removing a group also affects files already written.
  return {{"Desktop", tui::DesktopColorItems()},
          {"Menus", tui::MenuColorItems()},
          {"Calculator", tui::DialogColorItems()},
          {"Editor", tui::WindowColorItems(tui::kBlueWindowBase)},
          {"Ascii table", tui::WindowColorItems(tui::kGrayWindowBase)},
          {"Calendar", tui::WindowColorItems(tui::kCyanWindowBase)}};
}

}  // namespace tw::editor
