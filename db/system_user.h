// TWUSERS.DAT in FidoServerPath: the users who may use twsetup, with their
// security level and flags (bit 4, SUP, is the right to configure). The
// password field holds a one-way hash of the password (see
// setup/password.h), or an older file's clear password until the record is
// next saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/layout.h"

namespace tw {

inline constexpr const char* kSystemUsersFileName = "TWUSERS.DAT";

extern const FlagNames kSystemUserFlagNames;

struct TSystemUser {
  static constexpr size_t kSize = 57;
  static constexpr uint16_t kHld = 0x01, kDir = 0x02, kCsh = 0x04, kKil = 0x08, kSup = 0x10;

  std::string user_name;  // string[35], capitalised (key)
  std::string password;   // string[16]: empty, a hash, or clear text of an older file
  uint16_t security = 0;
  uint16_t flags = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TSystemUser Decode(const uint8_t* src);
  bool operator==(const TSystemUser&) const = default;
};

}  // namespace tw
