// The Fido databases in FidoServerPath: the Fido node manager (FNODES_.DAT,
// the linked Fido systems with their passwords and compressor) and the
// origin lines the area editors offer (ORIGIN.DAT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

inline constexpr const char* kFidoNodeFileName = "FNODES_.DAT";
inline constexpr const char* kOriginLineFileName = "ORIGIN.DAT";

extern const FlagNames kFidoNodeFlags1Names;

// A linked Fido system (75 bytes).
struct TFidoNode {
  static constexpr size_t kSize = 75;
  static constexpr uint16_t kHld = 0x01, kDir = 0x02, kCsh = 0x04, kKil = 0x08;

  TFidoAddr node;                // the key
  std::string sysop = "Sysop";   // string[35], capitalised
  std::string packet_password;   // string[8]
  std::string areafix_password;  // string[16]
  char compressor = 'A';         // archiver letter
  uint16_t flags1 = 0;
  uint16_t flags2 = 0;           // no named flags
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFidoNode Decode(const uint8_t* src);
  bool operator==(const TFidoNode&) const = default;
};

// An origin line (61 bytes).
struct TOriginLine {
  static constexpr size_t kSize = 61;

  std::string text;  // string[60]
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TOriginLine Decode(const uint8_t* src);
  bool operator==(const TOriginLine&) const = default;
};

}  // namespace tw
