// The message-area databases in AreasPath: FOLDERS.TW (TFolder, whose
// layout lives in core/folder.h because TW.CFG holds one as its template),
// GROUPS.TW (TGroup) and the subscriber database of each local mailing
// list, named after the list (list name + ".DAT", TListUser).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/folder.h"
#include "core/layout.h"

namespace tw {

inline constexpr const char* kFoldersFileName = "FOLDERS.TW";
inline constexpr const char* kGroupsFileName = "GROUPS.TW";

extern const FlagNames kListUserFlagNames;

// An area group of GROUPS.TW (58 bytes). Group 0 is the default group and
// has no record.
struct TGroup {
  static constexpr size_t kSize = 58;

  std::string name;       // string[51] (key)
  uint16_t number = 0;    // 1 to 65535
  uint16_t security = 0;  // level needed to see the group
  uint16_t flags = 0;     // no named flags
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TGroup Decode(const uint8_t* src);
  bool operator==(const TGroup&) const = default;
};

// A subscriber of a local mailing list (173 bytes).
struct TListUser {
  static constexpr size_t kSize = 173;
  static constexpr uint16_t kNml = 0x01, kCel = 0x02, kAck = 0x04, kRep = 0x08, kVip = 0x10,
                            kAfd = 0x20, kFui = 0x40, kDig = 0x80;

  std::string user_domain;  // string[80], the subscriber's Internet address (key)
  std::string user_name;    // string[80], capitalised
  uint16_t flags = 0;       // bytes 162 to 170, not edited, are kept as read
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TListUser Decode(const uint8_t* src);
  bool operator==(const TListUser&) const = default;
};

}  // namespace tw
