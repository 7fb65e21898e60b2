// One record of the gateway engine's cost logs (TWCOST_.DAT per Fido user,
// UUCOST_.DAT per UUCP link, in UucpServerPath with the UucpNodelistId
// character before the period), 177 bytes:
//
//   offset width field
//        0    36 user_name         string[35]; not used in UUCOST_.DAT
//       36    41 address           string[40]; the Fido address text, or the
//                                  UUCP link name (upper case) in UUCOST_.DAT
//       77    81 internet_address  string[80]
//      158     4 bytes             signed
//      162     2 day
//      164     2 month             1-12
//      166     2 year              four digits
//      168     2 hour              signed
//      170     2 minute            signed
//      172     2 second            signed
//      174     1 reserved
//      175     1 from_internet     bool: mail came from internet_address
//      176     1 processed         bool: covered by a marking report
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/layout.h"

namespace tw {

struct TCostRecord {
  static constexpr size_t kSize = 177;

  std::string user_name;
  std::string address;
  std::string internet_address;
  int32_t bytes = 0;
  uint16_t day = 0;
  uint16_t month = 0;
  uint16_t year = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  uint8_t reserved = 0;
  bool from_internet = false;
  bool processed = false;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TCostRecord Decode(const uint8_t* src);
  bool operator==(const TCostRecord&) const = default;
};

}  // namespace tw
