// TWDESK.CFG in the configuration directory: the setup program's mouse
// switch and the keystrokes it replays at start-up (257 bytes).
#pragma once

#include <cstddef>
#include <string>

#include "core/layout.h"

namespace tw {

inline constexpr const char* kDeskFileName = "TWDESK.CFG";

struct TDeskSettings {
  static constexpr size_t kSize = 257;

  bool mouse = true;
  std::string keystrokes;  // string[255]
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TDeskSettings Decode(const uint8_t* src);
  bool operator==(const TDeskSettings&) const = default;
};

}  // namespace tw
