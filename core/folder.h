// TFolder, one message area of FOLDERS.TW (7824 bytes), with its Fido and
// UUCP link slots. The configuration holds one more, DefaultArea, the
// template of new areas; that is why this layout sits beside TConfig rather
// than with the other databases in db/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

inline constexpr size_t kAreaLinkSlots = 255;
inline constexpr uint16_t kNewLinkFlags = 3;  // SND RCV

// A Fido downlink of an area: free when its address is all zero.
struct TFidoLink {
  static constexpr size_t kSize = 10;
  static constexpr uint16_t kSnd = 0x0001, kRcv = 0x0002;

  TFidoAddr node;
  uint16_t flags = kNewLinkFlags;

  bool used() const { return !(node == TFidoAddr{}); }
  static const RecordLayout& Layout();
  bool operator==(const TFidoLink&) const = default;
};

// A UUCP downlink of an area: free when its name is empty.
struct TNewsLink {
  static constexpr size_t kSize = 17;

  std::string node_name;  // string[14]
  uint16_t flags = kNewLinkFlags;

  bool used() const { return !node_name.empty(); }
  static const RecordLayout& Layout();
  bool operator==(const TNewsLink&) const = default;
};

// The names of the link flags (SND, RCV).
extern const FlagNames kAreaLinkFlagNames;
extern const FlagNames kFolderFlags2Names;
extern const FlagNames kFolderFlags3Names;

struct TFolder {
  static constexpr size_t kSize = 7824;

  // Flags 2.
  static constexpr uint16_t kVip = 0x0001, kNws = 0x0002, kLst = 0x0004, kLoc = 0x0008,
                            kPvt = 0x0010, kPub = 0x0020, kFil = 0x0040, k822 = 0x0080,
                            kFrw = 0x0100, kNid = 0x0200, kTo = 0x0400, kDig = 0x0800,
                            kCls = 0x1000, kFrm = 0x2000, kInf = 0x4000, kPom = 0x8000;
  // Flags 3.
  static constexpr uint16_t kPkt = 0x0001, kFax = 0x0002, kFix = 0x0004, kNty = 0x0008,
                            kMod = 0x8000;
  // Status byte.
  static constexpr uint8_t kDeleted = 0x01;
  // Area types.
  static constexpr uint8_t kMsgType = 0, kHudson = 1, kJam = 2, kSquish = 3, kSyncNet = 4;

  std::string area_name;     // string[51], upper case (key)
  uint8_t hudson_board = 0;  // 0 to 200, 0 none
  uint16_t group = 0;
  uint16_t read_level = 0;
  uint16_t write_level = 0;
  uint16_t sysop_level = 0;
  std::string base_path;     // string[128]
  std::string main_node;     // string[40], address text
  std::string origin_line;   // string[60]
  std::string tear_line;     // string[60]
  std::string gateway_area;  // string[51], upper case, no blanks
  std::array<TFidoLink, kAreaLinkSlots> fido_links{};
  std::string newsgroup;     // string[80], upper case, no blanks
  std::array<TNewsLink, kAreaLinkSlots> news_links{};
  std::string list_area;     // string[80], list name "@" domain, upper case
  std::string list_title;    // string[40]
  std::string postmaster;    // string[80], upper case
  std::string welcome_file;  // string[8], no extension
  std::string query_file;    // string[8]
  std::string list_userbase; // string[8], the subscriber database
  std::string signature;     // string[8]
  std::string get_paths;     // string[8]
  std::string distribution;  // string[44], upper case
  std::string file_server;   // string[79], upper case, ends in a backslash
  std::string fax_base;      // string[70], upper case
  char fax_grade = 0;        // "A" to "Z"
  uint8_t area_type = 0;     // kMsgType .. kSyncNet
  bool echomail_toss = false;
  bool echo_area = false;    // true echomail, false netmail
  uint16_t flags2 = 0;
  uint16_t flags3 = 0;
  uint8_t status = 0;
  RawBytes<kSize> raw;

  bool deleted() const { return (status & kDeleted) != 0; }

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFolder Decode(const uint8_t* src);
  bool operator==(const TFolder&) const = default;
};

}  // namespace tw
