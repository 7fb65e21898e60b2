// Key codes of the windowing layer: one number per key as the views
// compare them. A character key is its code-page-437 byte; an extended
// key is its scan code shifted left by 8; the navigation keys held with
// Shift (for selections, Shift+Ins and Shift+Del) add kbShiftFlag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace tw::tui {

using KeyCode = uint32_t;

inline constexpr KeyCode kbShiftFlag = 0x10000;
constexpr KeyCode ExtendedKey(uint8_t scan_code) { return KeyCode(scan_code) << 8; }

// The code of a key as the terminal delivers it.
KeyCode KeyCodeOf(const KeyEvent& k);
// The key event of a code (for tests and replayed keys).
KeyEvent KeyEventOf(KeyCode code);

inline constexpr KeyCode kbNoKey = 0;
inline constexpr KeyCode kbCtrlA = 1, kbCtrlC = 3, kbCtrlL = 12, kbCtrlY = 25;
inline constexpr KeyCode kbBack = 8, kbTab = 9, kbCtrlEnter = 10, kbEnter = 13, kbEsc = 27;
inline constexpr KeyCode kbShiftTab = ExtendedKey(scan::kTab);
inline constexpr KeyCode kbF1 = ExtendedKey(59), kbF2 = ExtendedKey(60), kbF3 = ExtendedKey(61),
                         kbF4 = ExtendedKey(62), kbF5 = ExtendedKey(63), kbF6 = ExtendedKey(64),
                         kbF7 = ExtendedKey(65), kbF8 = ExtendedKey(66), kbF9 = ExtendedKey(67),
                         kbF10 = ExtendedKey(68);
inline constexpr KeyCode kbShiftF6 = ExtendedKey(89);
inline constexpr KeyCode kbCtrlF5 = ExtendedKey(98);
inline constexpr KeyCode kbAltF3 = ExtendedKey(106);
inline constexpr KeyCode kbHome = ExtendedKey(scan::kHome), kbUp = ExtendedKey(scan::kUp),
                         kbPgUp = ExtendedKey(scan::kPgUp), kbLeft = ExtendedKey(scan::kLeft),
                         kbRight = ExtendedKey(scan::kRight), kbEnd = ExtendedKey(scan::kEnd),
                         kbDown = ExtendedKey(scan::kDown), kbPgDn = ExtendedKey(scan::kPgDn),
                         kbIns = ExtendedKey(scan::kIns), kbDel = ExtendedKey(scan::kDel);
inline constexpr KeyCode kbCtrlLeft = ExtendedKey(scan::kCtrlLeft),
                         kbCtrlRight = ExtendedKey(scan::kCtrlRight),
                         kbCtrlEnd = ExtendedKey(scan::kCtrlEnd),
                         kbCtrlPgDn = ExtendedKey(scan::kCtrlPgDn),
                         kbCtrlHome = ExtendedKey(scan::kCtrlHome),
                         kbCtrlPgUp = ExtendedKey(scan::kCtrlPgUp);
inline constexpr KeyCode kbCtrlIns = ExtendedKey(146), kbCtrlDel = ExtendedKey(147);
inline constexpr KeyCode kbShiftIns = kbIns | kbShiftFlag, kbShiftDel = kbDel | kbShiftFlag;
inline constexpr KeyCode kbAltX = ExtendedKey(45);

// Alt and a letter or digit ('A'..'Z', '0'..'9'); 0 for anything else.
KeyCode AltKey(char c);
// The upper-case letter or digit of an Alt key, or 0.
char AltKeyChar(KeyCode code);
// The upper-cased character a text marks with "~" ("E~x~it" gives 'X'), or 0.
char HotKeyChar(std::string_view text);
// Upper case of a code-page-437 byte (ASCII letters and the accented
// letters that have a capital in the code page).
uint8_t UpperCp437(uint8_t c);
uint8_t LowerCp437(uint8_t c);

}  // namespace tw::tui
