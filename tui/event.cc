/*
 * Builds events by setting the kind in what and filling the one payload that belongs to it: key,
 * message or mouse.
 */
#include "tui/event.h"

namespace tw::tui {

Event Event::Key(KeyCode code) { return Key(KeyEventOf(code)); }

Event Event::Key(const KeyEvent& k) {
  Event e;
  e.what = evKeyDown;
  e.key.code = KeyCodeOf(k);
  e.key.ch = k.key.ch;
  e.key.scan = k.key.scan;
  e.key.shift = k.shift;
  return e;
}

// Within Event the name Command means this function, so the type has to be written tui::Command.
Event Event::Command(tui::Command c, void* info, int64_t number) {
  Event e;
  e.what = evCommand;
  e.message = MessageData{c, info, number};
  return e;
}

Event Event::Broadcast(tui::Command c, void* info, int64_t number) {
  Event e;
  e.what = evBroadcast;
  e.message = MessageData{c, info, number};
  return e;
}

Event Event::Mouse(uint16_t what, Point where, uint8_t buttons, bool double_click) {
  Event e;
  e.what = what;
  e.mouse = MouseData{where, buttons, double_click};
  return e;
}

}  // namespace tw::tui
