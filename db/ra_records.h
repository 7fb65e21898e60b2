// The message-area files of a RemoteAccess 2.00 BBS that the area imports
// read: MESSAGES.RA (one record per message area), CONFIG.RA (one record,
// of which only the system's address table is read) and MGROUPS.RA (one
// record per message group). The files are that BBS's; only the fields
// below are read, the rest are kept as reserved bytes. A string whose
// length byte is above its capacity reads as cut to the capacity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

inline constexpr const char* kRaMessagesFileName = "MESSAGES.RA";
inline constexpr const char* kRaConfigFileName = "CONFIG.RA";
inline constexpr const char* kRaGroupsFileName = "MGROUPS.RA";

// A message area of MESSAGES.RA (224 bytes); its 1-based position in the
// file is the area's number.
struct TRaMessageArea {
  static constexpr size_t kSize = 224;
  // The kinds of area.
  static constexpr uint8_t kNetmail = 1, kEchomail = 2, kInternet = 3, kNewsgroup = 4;
  static constexpr uint8_t kJamBase = 0x80;  // attribute bit 7

  std::string name;  // string[40]
  uint8_t kind = 0;
  uint8_t attribute = 0;
  uint16_t read_security = 0;
  uint16_t write_security = 0;
  uint16_t sysop_security = 0;
  std::string origin;         // string[60]
  uint8_t address_index = 0;  // into CONFIG.RA's address table, 0 the main address
  std::string jam_base;       // string[60]
  uint16_t group = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TRaMessageArea Decode(const uint8_t* src);
  bool operator==(const TRaMessageArea&) const = default;
};

// CONFIG.RA (6331 bytes): the system's addresses from offset 1178, eight
// bytes each, as far as the record reaches.
struct TRaConfig {
  static constexpr size_t kSize = 6331;
  static constexpr size_t kAddressOffset = 1178;
  static constexpr size_t kAddressSlots = (kSize - kAddressOffset) / TFidoAddr::kEncodedLength;

  std::array<TFidoAddr, kAddressSlots> addresses{};
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TRaConfig Decode(const uint8_t* src);
  bool operator==(const TRaConfig&) const = default;
};

// A message group of MGROUPS.RA (153 bytes); its 1-based position in the
// file is the group's number.
struct TRaGroup {
  static constexpr size_t kSize = 153;

  std::string name;  // string[40]
  uint16_t security = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TRaGroup Decode(const uint8_t* src);
  bool operator==(const TRaGroup&) const = default;
};

}  // namespace tw
