// Colours and attributes of the text screen, shared by the programs'
// drawing code: the sixteen DOS colour numbers and the attribute byte of a
// foreground and background pair.
#pragma once

#include <cstdint>

namespace tw {

// Colour numbers.
enum Colour : int {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
  kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
  kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
};

// An attribute byte of a colour pair (blink adds bit 7).
inline uint8_t Attr(int colour, int background, bool blink = false) {
  return uint8_t((colour & 0x0F) | ((background & 0x07) << 4) | (blink ? 0x80 : 0));
}

inline int Foreground(uint8_t attr) { return attr & 0x0F; }
inline int Background(uint8_t attr) { return (attr >> 4) & 0x07; }

}  // namespace tw
