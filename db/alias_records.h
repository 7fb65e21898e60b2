// The alias databases: the netmail aliases (ALIAS_.DAT in NodePath, with
// the AliasNodelistId character before the period), which redirect mail to
// a name and node to a UUCP, fax or netmail destination, and the
// destination aliases of the netmail folder (TWALIAS.DAT in
// FidoServerPath).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

struct TConfig;

inline constexpr const char* kNetAliasFileName = "ALIAS_.DAT";
inline constexpr const char* kFolderAliasFileName = "TWALIAS.DAT";

extern const FlagNames kNetAliasFlagNames;
extern const FlagNames kFolderAliasFlagNames;

// A netmail alias (135 bytes).
struct TNetAlias {
  static constexpr size_t kSize = 135;
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kOff = 0x0010, kNet = 0x0020, kUup = 0x0040, kFax = 0x0080,
                            k1st = 0x0100, kLst = 0x0200;
  static constexpr uint16_t kDefaultFlags = 0x0018;

  std::string to_user;      // string[35], capitalised, or "*" (key)
  TFidoAddr to_node;        // destination node of inbound netmail
  std::string destination;  // string[80]: UUCP address, fax syntax or netmail user
  TFidoAddr send_to_node;   // node the outbound netmail is sent to
  uint16_t flags = kDefaultFlags;
  RawBytes<kSize> raw;

  // A new alias: both nodes parsed from PrimaryBbsNode.
  static TNetAlias NewRecord(const TConfig& cfg);
  // The flags with the exclusions applied: NET wins over UUP and FAX, UUP
  // over FAX; 1ST clears LST.
  static uint16_t ExclusiveFlags(uint16_t flags);

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TNetAlias Decode(const uint8_t* src);
  bool operator==(const TNetAlias&) const = default;
};

// A destination alias of the netmail folder (119 bytes).
struct TFolderAlias {
  static constexpr size_t kSize = 119;
  static constexpr uint16_t kHld = 0x01, kDir = 0x02, kCsh = 0x04, kKil = 0x08, kNet = 0x10,
                            kFax = 0x20, kUup = 0x40, kBcc = 0x80;
  static constexpr uint16_t kDefaultFlags = 0x0018;

  std::string main_alias;   // string[35], capitalised (key)
  std::string destination;  // string[80]: node, fax syntax or UUCP destination
  uint16_t flags = kDefaultFlags;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFolderAlias Decode(const uint8_t* src);
  bool operator==(const TFolderAlias&) const = default;
};

}  // namespace tw
