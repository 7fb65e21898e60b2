/*
 * Turns Esc into a posted cancel command and Enter into a broadcast for the default button, and
 * ends the modal run on the commands EndsDialog accepts.
 */
#include "tui/dialog.h"

#include "tui/palette.h"

namespace tw::tui {

Dialog::Dialog(const Rect& bounds, std::string title)
    : Window(bounds, std::move(title), wnNoNumber) {
  flags = wfMove | wfClose;
  grow_mode = 0;
  palette = WindowPalette::kGray;
}

std::string_view Dialog::GetPalette() const { return palettes::kGrayDialog; }

void Dialog::HandleEvent(Event& e) {
  Window::HandleEvent(e);
  if (e.what == evKeyDown) {
    if (e.key.code == kbEsc) {
      ClearEvent(e);
      PutEvent(Event::Command(cmCancel));
    } else if (e.key.code == kbEnter) {
      ClearEvent(e);
      Event d = Event::Broadcast(cmDefault);
      HandleEvent(d);
    }
  } else if (e.what == evCommand && EndsDialog(e.message.command) && GetState(sfModal)) {
    EndModal(e.message.command);
    ClearEvent(e);
  }
}

// Cancel skips the children's checks, so bad input cannot keep the dialog open.
bool Dialog::Valid(Command command) {
  return command == cmCancel || Group::Valid(command);
}

}  // namespace tw::tui
