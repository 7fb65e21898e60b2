// Dialogs: grey windows that are run modally. Esc cancels, Enter presses
// the default button, and cmOK, cmCancel, cmYes and cmNo end the dialog.
#pragma once

#include <string>

#include "tui/window.h"

namespace tw::tui {

class Dialog : public Window {
 public:
  Dialog(const Rect& bounds, std::string title);
  explicit Dialog(StreamTag t) : Window(t) {}

  void HandleEvent(Event& e) override;
  bool Valid(Command command) override;
  std::string_view GetPalette() const override;

 protected:
  // The commands that end the dialog while it runs modally.
  virtual bool EndsDialog(Command c) const {
    return c == cmOK || c == cmCancel || c == cmYes || c == cmNo;
  }
};

}  // namespace tw::tui
