// TWUUCP_.DAT in UucpServerPath: the UUCP VIP users, the Internet users who
// may exchange mail through the gateway, and its name index TWUUCP_.NDX.
//
// Both files exist once per nodelist set: the set's character
// (UucpNodelistId) goes before the period, TWUUCP_1.DAT and TWUUCP_1.NDX
// by default. The data file is a plain sequence of 299-byte records, the
// index one 8-byte record per user record, written in the order of the
// data file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/address.h"

namespace tw {

inline constexpr const char* kUucpUserFileName = "TWUUCP_.DAT";
inline constexpr const char* kUucpUserIndexFileName = "TWUUCP_.NDX";

// One UUCP VIP user.
struct TUucpUser {
  static constexpr size_t kEncodedLength = 299;
  static constexpr size_t kUucpUserCapacity = 80;
  static constexpr size_t kUserNameCapacity = 35;
  static constexpr size_t kInfoCapacity = 80;

  // Flags (bits 9 to 14 have no name).
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kEch = 0x0010, kUup = 0x0020, kOut = 0x0040, kUas = 0x0080,
                            kBad = 0x0100, kOff = 0x8000;
  // Status bits.
  static constexpr uint8_t kDeleted = 0x01;

  TFidoAddr fido_node;    // offset 0, four words
  std::string uucp_user;  // offset 8, string[80], user@domain
  std::string user_name;  // offset 89, string[35]; the key of the name index
  char user_id = 'A';     // offset 125, "0".."9" or "A".."Z"
  std::string info1;      // offset 126, string[80]
  std::string info2;      // offset 207, string[80]
  double cost_rate = 1.0; // offset 288, 6-byte real
  uint16_t flags = 0;     // offset 294
  uint16_t reserved = 0;  // offset 296
  uint8_t status = 0;     // offset 298

  bool deleted() const { return (status & kDeleted) != 0; }

  void EncodeTo(uint8_t* dst) const;
  void DecodeFrom(const uint8_t* src);
};

// The names of the flag bits for the flag grid (bit 0 first; empty for the
// unnamed bits).
extern const std::array<std::string_view, 16> kUucpUserFlagNames;

// One record of TWUUCP_.NDX.
struct TUucpUserIndexRec {
  static constexpr size_t kEncodedLength = 8;

  uint32_t hash = 0;    // UucpUserNameHash of the user name
  int32_t record = 0;   // record number in TWUUCP_.DAT, from 0

  void EncodeTo(uint8_t* dst) const;
  void DecodeFrom(const uint8_t* src);
};

// The key hash of the name index: the CRC-32 register (initial value all
// ones, no final inversion) over the upper-cased name.
uint32_t UucpUserNameHash(std::string_view user_name);

// The file names of one set ("TWUUCP_1.DAT" for "1"); a character that
// makes no valid DOS name gives the plain names.
std::string UucpUserFileName(char set_id);
std::string UucpUserIndexFileName(char set_id);

}  // namespace tw
