// The code-page-437 characters of single and double line boxes.
#pragma once

#include <cstdint>

namespace tw {

struct BoxChars {
  uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
  uint8_t tee_left, tee_right;  // a separator line's ends: |- and -|
};

inline constexpr BoxChars kSingleBox{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC3, 0xB4};
inline constexpr BoxChars kDoubleBox{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xCC, 0xB9};

}  // namespace tw
