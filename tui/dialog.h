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
};

}  // namespace tw::tui
