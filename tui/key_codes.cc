/*
 * Translates between terminal key events and the single-number codes that views compare, and folds
 * case in code page 437. KeyCodeOf and KeyEventOf are the two directions; AltKey and AltKeyChar do
 * the same for Alt keys and their characters. The lookup tables are built on first use.
 */
#include "tui/key_codes.h"

#include <array>

namespace tw::tui {
namespace {

bool IsNavigationScan(uint8_t s) {
  switch (s) {
    case scan::kHome: case scan::kUp: case scan::kPgUp: case scan::kLeft: case scan::kRight:
    case scan::kEnd: case scan::kDown: case scan::kPgDn: case scan::kIns: case scan::kDel:
    case scan::kCtrlLeft: case scan::kCtrlRight: case scan::kCtrlEnd: case scan::kCtrlPgDn:
    case scan::kCtrlHome: case scan::kCtrlPgUp:
      return true;
    default:
      return false;
  }
}

// Pairs of small and capital letters of code page 437.
constexpr std::pair<uint8_t, uint8_t> kCasePairs[] = {
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
    {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
};

struct CaseTables {
  std::array<uint8_t, 256> upper{}, lower{};
  CaseTables() {
    // Bytes without a case partner map to themselves.
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = uint8_t(i);
    for (int c = 'a'; c <= 'z'; ++c) {
      upper[c] = uint8_t(c - 32);
      lower[c - 32] = uint8_t(c);
    }
    for (auto [small, capital] : kCasePairs) {
      upper[small] = capital;
      lower[capital] = small;
    }
  }
};

const CaseTables& Cases() {
  static const CaseTables t;
  return t;
}

}  // namespace

KeyCode KeyCodeOf(const KeyEvent& k) {
  if (k.key.ch != 0 || k.key.scan == 0) return k.key.ch;
  KeyCode code = ExtendedKey(k.key.scan);
  // Only navigation keys take the flag. Shift+Tab and Shift+F6 have codes of their own without it,
  // so flagging them would break comparisons with kbShiftTab and kbShiftF6.
  if ((k.shift & (kShiftLeft | kShiftRight)) && IsNavigationScan(k.key.scan)) code |= kbShiftFlag;
  return code;
}

KeyEvent KeyEventOf(KeyCode code) {
  if (code < 0x100) {
    uint8_t shift = (code >= 1 && code <= 26 && code != 8 && code != 9 && code != 13)
                        ? kShiftCtrl : 0;
    return CharKey(uint8_t(code), shift);
  }
  uint8_t shift = (code & kbShiftFlag) ? kShiftLeft : 0;
  uint8_t s = uint8_t((code >> 8) & 0xFF);
  if (s == scan::kTab) shift |= kShiftLeft;
  // The mask removes kbShiftFlag, since AltKeyChar answers 0 for codes from 0x10000 up.
  if (AltKeyChar(code & 0xFFFF) != 0) shift |= kShiftAlt;
  return ExtKey(s, shift);
}

KeyCode AltKey(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 32);
  bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (!ok) return 0;
  auto k = DosKeyForChar(char32_t(c), true);
  return k ? ExtendedKey(k->key.scan) : 0;
}

char AltKeyChar(KeyCode code) {
  if (code < 0x100 || code >= 0x10000) return 0;
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    // Filled from AltKey itself, so the two directions agree. The scan code is the index: kbAltX
    // is 45 << 8 = 0x2D00 and looks up entry 0x2D.
    for (char c = 'A'; c <= 'Z'; ++c) t[AltKey(c) >> 8] = c;
    for (char c = '0'; c <= '9'; ++c) t[AltKey(c) >> 8] = c;
    return t;
  }();
  return table[(code >> 8) & 0xFF];
}

char HotKeyChar(std::string_view text) {
  size_t p = text.find('~');
  // A "~" at the very end marks nothing and gives 0.
  if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
  return char(UpperCp437(uint8_t(text[p + 1])));
}

uint8_t UpperCp437(uint8_t c) { return Cases().upper[c]; }
uint8_t LowerCp437(uint8_t c) { return Cases().lower[c]; }

}  // namespace tw::tui
