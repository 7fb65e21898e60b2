// The DOS key model of the full-screen programs, beyond the bare `Key` of
// keyboard.h: scan codes of the extended keys, the shift state, mouse
// events, and the translation of terminal keys (as a terminal library
// reports them) into DOS keys. Also the key-script notation that tests and
// the keystroke replay use to write keys as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace tw {

// Scan codes of the keys that reach a program as character 0.
namespace scan {
inline constexpr uint8_t kEsc = 1;
inline constexpr uint8_t kBackspace = 14;
inline constexpr uint8_t kTab = 15;  // Shift-Tab: character 0 with this code
inline constexpr uint8_t kEnter = 28;
inline constexpr uint8_t kF1 = 59;   // F1..F10 = 59..68
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kShiftF1 = 84;  // .. 93
inline constexpr uint8_t kCtrlF1 = 94;   // .. 103
inline constexpr uint8_t kAltF1 = 104;   // .. 113
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlPgDn = 118;
inline constexpr uint8_t kCtrlHome = 119;
inline constexpr uint8_t kAlt1 = 120;  // Alt-1..Alt-9, Alt-0 = 120..129
inline constexpr uint8_t kCtrlPgUp = 132;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
}  // namespace scan

// Bits of the keyboard shift state as the BIOS keeps it.
inline constexpr uint8_t kShiftRight = 0x01;
inline constexpr uint8_t kShiftLeft = 0x02;
inline constexpr uint8_t kShiftCtrl = 0x04;
inline constexpr uint8_t kShiftAlt = 0x08;

// One key as a program reads it: the key and the shift state at the time.
struct KeyEvent {
  Key key;
  uint8_t shift = 0;
  // An extended key: no character, a scan code.
  bool extended() const { return key.ch == 0 && key.scan != 0; }
  bool ctrl() const { return (shift & kShiftCtrl) != 0; }
  bool operator==(const KeyEvent&) const = default;
};

inline KeyEvent CharKey(uint8_t ch, uint8_t shift = 0) { return KeyEvent{Key{ch, 0}, shift}; }
inline KeyEvent ExtKey(uint8_t scan_code, uint8_t shift = 0) {
  return KeyEvent{Key{0, scan_code}, shift};
}

// Mouse buttons as bits.
inline constexpr uint8_t kMouseLeft = 1;
inline constexpr uint8_t kMouseRight = 2;
inline constexpr uint8_t kMouseMiddle = 4;

// The pointer moved or a button changed: position (1-based cell) and the
// buttons held after the event.
struct MouseEvent {
  int x = 1, y = 1;
  uint8_t buttons = 0;
  bool operator==(const MouseEvent&) const = default;
};

struct InputEvent {
  enum Kind { kKey, kMouse } kind = kKey;
  KeyEvent key;
  MouseEvent mouse;
  static InputEvent OfKey(KeyEvent k) { return InputEvent{kKey, k, {}}; }
  static InputEvent OfMouse(MouseEvent m) { return InputEvent{kMouse, {}, m}; }
};

// Keys a terminal reports by name (a terminal library decodes the escape
// sequences with the terminal's description).
enum class TermKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kBackTab, kBackspace, kEnter,
};

// Modifier bits of a terminal key.
inline constexpr int kModShift = 1;
inline constexpr int kModAlt = 2;
inline constexpr int kModCtrl = 4;

// The DOS key for a terminal key with modifiers; nothing for combinations
// DOS has no key for (they are dropped).
std::optional<KeyEvent> DosKeyFor(TermKey key, int mods);

// The DOS key for a character typed on the terminal (a Unicode character).
// Control characters give their DOS character with Ctrl in the shift state
// (Enter, Tab, Backspace and ESC excepted); with Alt a letter or digit gives
// its Alt scan code. Characters outside code page 437 give nothing.
std::optional<KeyEvent> DosKeyForChar(char32_t c, bool alt);

// Reads the name of an extended terminal key capability such as "kLFT5"
// (Ctrl-Left) or "kNXT3" (Alt-PgDn): the key and its modifiers. The digit
// is the xterm modifier code (2 Shift, 3 Alt, 4 Shift-Alt, 5 Ctrl, ...).
struct NamedTermKey {
  TermKey key;
  int mods = 0;
};
std::optional<NamedTermKey> ParseTerminfoKeyName(std::string_view name);

// The character a key of the numeric keypad types when the terminal
// description names it by an extended capability ("kpADD" +, "kpDIV" /,
// "kpZRO" 0, "kp7" 7, ...; not "kp5", xterm's Begin key); nothing for any
// other name.
std::optional<char> ParseTerminfoKeypadName(std::string_view name);

// An escape sequence that reaches the program as plain characters because
// the terminal's description does not list it (Home as ESC [ 1 ~ under
// some TERM values, keys with xterm modifiers, rxvt and Linux console
// forms, the application keypad). DecodeEscapeSequence reads the
// characters that followed ESC:
struct EscapeSequence {
  enum Status {
    kNone,        // not a sequence: ESC and a character typed with Alt
    kIncomplete,  // a sequence so far; more characters are needed
    kKey,         // the key `key`; `length` characters belong to it
    kDropped,     // `length` characters of a sequence that is no key here
  } status = kNone;
  KeyEvent key;
  size_t length = 0;
};
EscapeSequence DecodeEscapeSequence(std::string_view after_esc);

// Terminal input as a terminal library hands it over, one piece at a
// time: a character, or a key that the library decoded itself (with the
// terminal's description) and reports by its own code.
struct TermInput {
  enum Kind { kNothing, kChar, kLibraryKey } kind = kNothing;
  char32_t value = 0;  // the character, or the library's code of the key
};

// Where the key decoder reads from (the terminal library, or a script).
class TermInputSource {
 public:
  virtual ~TermInputSource() = default;
  // The next piece, waiting at most wait_ms milliseconds (0: only what has
  // arrived already; negative: without limit); kNothing when none came.
  virtual TermInput Next(int wait_ms) = 0;
  // Puts a character back to be read again; the last put back comes first.
  virtual void PutBack(char32_t c) = 0;
};

// One key read from a TermInputSource.
struct DecodedInput {
  enum Kind {
    kTimeout,     // nothing arrived within the wait
    kDropped,     // input that is no key here (an unknown escape sequence)
    kKey,         // the DOS key `key`
    kLibraryKey,  // the library's key `code`, for the caller to translate
  } kind = kTimeout;
  KeyEvent key;
  char32_t code = 0;
};

// Reads the next key, waiting at most wait_ms for its first piece. An ESC
// is a key of its own unless more has arrived with it: an escape sequence
// (whose further characters may take up to sequence_wait_ms each), or a
// character typed with Alt. ESC followed by ESC gives two ESC keys; what
// follows a sequence that broke off is read again as input.
DecodedInput ReadTermKey(TermInputSource& in, int wait_ms, int sequence_wait_ms);

// A mouse report as a terminal library gives it: the cell (1-based) and
// the buttons (kMouseLeft, ...) that went down, came up, or did both at
// once (a click the library folded into one report). A report without any
// is a motion: with button-event tracking the terminal reports the
// pointer moving while a button is held, which is a drag.
struct MouseReport {
  int x = 1, y = 1;
  uint8_t pressed = 0, released = 0, clicked = 0;
};

// Turns mouse reports into mouse events that carry the buttons held after
// each: a press, the moves of a drag (the button still held) and the
// release are events of their own, and a folded click gives two (the
// press, then the release).
class MouseTracker {
 public:
  std::vector<MouseEvent> Feed(const MouseReport& r);
  void Reset() { buttons_ = 0; }

 private:
  uint8_t buttons_ = 0;
};

// Key scripts: text with key names in braces, for tests and tools.
// Plain characters stand for themselves (code page 437 bytes, or UTF-8
// that is converted); "{ESC}", "{ENTER}", "{TAB}", "{BS}", "{STAB}",
// "{F1}".."{F12}", "{UP}", "{DOWN}", "{LEFT}", "{RIGHT}", "{HOME}",
// "{END}", "{PGUP}", "{PGDN}", "{INS}", "{DEL}", "{C-LEFT}", "{C-RIGHT}",
// "{C-PGUP}", "{C-PGDN}", "{C-HOME}", "{C-END}", "{A-X}" (Alt and a letter
// or digit), "{C-X}" (Ctrl and a letter), "{{}" for a brace; mouse events
// "{CLICK x y}", "{RCLICK x y}", "{MCLICK x y}" (press and release at the
// cell) and "{MOVE x y}". Names are not case-sensitive. Returns nothing
// and sets *error for an unknown name.
std::optional<std::vector<InputEvent>> ParseKeyScript(std::string_view script,
                                                      std::string* error = nullptr);

// A readable name of a key ("F1", "C-LEFT", "x"), for messages.
std::string KeyName(const KeyEvent& k);

}  // namespace tw
