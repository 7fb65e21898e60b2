// Events: what the views receive. Keys and commands go to the focused
// view (after the views that pre-process them, and before those that
// post-process them); mouse events go to the view under the mouse;
// broadcasts go to every view of a group.
#pragma once

#include <cstdint>

#include "tui/commands.h"
#include "tui/geometry.h"
#include "tui/key_codes.h"

namespace tw::tui {

class View;

// Kinds of events, as bits.
inline constexpr uint16_t evNothing = 0x0000, evMouseDown = 0x0001, evMouseUp = 0x0002,
                          evMouseMove = 0x0004, evMouseAuto = 0x0008, evKeyDown = 0x0010,
                          evCommand = 0x0100, evBroadcast = 0x0200;
inline constexpr uint16_t evMouse = 0x000F, evKeyboard = 0x0010, evMessage = 0xFF00;
// Events that follow the focus, and those that follow the mouse.
inline constexpr uint16_t evFocused = evKeyboard | evCommand;
inline constexpr uint16_t evPositional = evMouse;

struct MouseData {
  Point where;           // global (screen) coordinates
  uint8_t buttons = 0;   // kMouseLeft, kMouseRight, kMouseMiddle held
  bool double_click = false;
};

struct KeyData {
  KeyCode code = 0;
  uint8_t ch = 0;     // the character, 0 for an extended key
  uint8_t scan = 0;
  uint8_t shift = 0;  // the shift state (platform bits)
};

struct MessageData {
  Command command = 0;
  void* info = nullptr;  // a view or other object the message is about
  int64_t number = 0;    // a number it carries
};

struct Event {
  uint16_t what = evNothing;
  MouseData mouse;
  KeyData key;
  MessageData message;

  static Event Key(KeyCode code);
  static Event Key(const KeyEvent& k);
  static Event Command(tui::Command c, void* info = nullptr, int64_t number = 0);
  static Event Broadcast(tui::Command c, void* info = nullptr, int64_t number = 0);
  static Event Mouse(uint16_t what, Point where, uint8_t buttons, bool double_click = false);

  // The event was handled: nothing more sees it; `by` tells the sender
  // (a broadcast's answer).
  void Clear(View* by = nullptr) {
    what = evNothing;
    message.info = by;
  }
  bool Is(uint16_t kinds) const { return (what & kinds) != 0; }
  bool IsCommand(tui::Command c) const { return what == evCommand && message.command == c; }
  bool IsBroadcast(tui::Command c) const { return what == evBroadcast && message.command == c; }
  bool IsKey(KeyCode code) const { return what == evKeyDown && key.code == code; }
};

}  // namespace tw::tui
