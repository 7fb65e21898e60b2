// The tables of the TIC file-distribution server, kept in TicDirectory:
// TICAREAS.DAT (TTicArea), TICNODE.DAT (TTicNode), FILEFIX.DAT
// (TFileFixEntry) and, per area, the node list .NTC (TTicAreaNode), the
// user list .UTC (TTicAreaUser) and the texts .ECH, .BAN and .BAT.
//
// Each table is a plain sequence of fixed-size records without a header,
// shared byte for byte with the gateway engine; every layout is a field
// table (core/layout.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

struct TConfig;

inline constexpr const char* kTicAreasFileName = "TICAREAS.DAT";
inline constexpr const char* kTicNodesFileName = "TICNODE.DAT";
inline constexpr const char* kFileFixFileName = "FILEFIX.DAT";
inline constexpr const char* kFileFixSubdirectory = "FILEFIX";

inline constexpr size_t kTicGroupCount = 26;  // groups "A" to "Z"

// The flag names of the tables.
extern const FlagNames kTicAreaFlags1Names;
extern const FlagNames kTicAreaFlags2Names;
extern const FlagNames kTicAreaNodeFlagNames;
extern const FlagNames kTicAreaUserFlagNames;
extern const FlagNames kTicNodeFlagNames;
extern const FlagNames kFileFixFlagNames;

// A TIC area (TICAREAS.DAT).
struct TTicArea {
  static constexpr size_t kSize = 482;

  // Flags 1.
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kSnd = 0x0010, kRcv = 0x0020, kDup = 0x0040, kCrc = 0x0080,
                            kAut = 0x0100, kVir = 0x0200, kRes = 0x0400, kDif = 0x0800,
                            kScn = 0x1000, kFix = 0x2000, kMag = 0x4000, kExc = 0x8000;
  // Flags 2.
  static constexpr uint16_t kRaf = 0x0001, kSop = 0x0002, kPst = 0x0004, kArc = 0x0008,
                            kBan = 0x0010;

  std::string area_name;      // string[16], upper case; the key
  std::string description;    // string[80]
  std::string area_path;      // string[79], upper case, ends in a backslash
  std::string tic_main_node;  // string[40], address text
  std::string echo_node;      // string[40], address text
  std::string files_bbs;      // string[80]; empty: FILES.BBS in the area path
  char compressor = 0;        // "A" to "F"; anything else: none
  uint16_t ra_area_index = 0;
  std::string file_desc;      // string[80], default file description
  std::string echo_area;      // string[51], echomail area for file reports
  char tic_group = 'A';       // "A" to "Z"
  uint16_t flags1 = 0;
  uint16_t flags2 = 0;

  bool is_magic() const { return (flags1 & kMag) != 0; }

  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TTicArea Decode(const uint8_t* src);
  bool operator==(const TTicArea&) const = default;
};

// A system linked to an area (the area's .NTC file).
struct TTicAreaNode {
  static constexpr size_t kSize = 45;
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kSnd = 0x0010, kRcv = 0x0020, kAct = 0x0040;
  static constexpr uint16_t kDefaultFlags = 0x005A;

  std::string address;  // string[40]; the key
  uint16_t flags = kDefaultFlags;
  uint16_t reserved = 0;  // written 0 by the editor

  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TTicAreaNode Decode(const uint8_t* src);
  bool operator==(const TTicAreaNode&) const = default;
};

// A user who gets the area's reports or file attaches (the area's .UTC file).
struct TTicAreaUser {
  static constexpr size_t kSize = 81;
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kRcv = 0x0020, kAct = 0x0040, kBnk = 0x0080, kAtt = 0x0100;
  static constexpr uint16_t kDefaultFlags = 0x005A;

  std::string user_name;  // string[35]; the key
  std::string address;    // string[40], the user's downlink node
  uint16_t flags = kDefaultFlags;
  uint16_t reserved = 0;

  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TTicAreaUser Decode(const uint8_t* src);
  bool operator==(const TTicAreaUser&) const = default;
};

// A system that exchanges TIC files with this one (TICNODE.DAT).
struct TTicNode {
  static constexpr size_t kSize = 125;
  // Netmail attributes of mail to the node (bits 0 to 3), then its rights
  // and functions.
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kFrw = 0x0010,  // remote maintenance for other nodes
      kNew = 0x0020,                        // may create TIC areas
      kAut = 0x0040,                        // subscribed to new areas automatically
      kMag = 0x0080,                        // may create MAGIC areas
      kFmg = 0x0100,                        // may update MAGIC areas
      kNfy = 0x0200,                        // notify function
      kMsg = 0x0400,                        // message function
      kBnk = 0x0800;

  std::string address;        // string[40]; the key
  std::string sysop = "Sysop";  // string[35], capitalised
  std::string tic_password;   // string[8]
  std::string raid_password;  // string[8]
  std::array<bool, kTicGroupCount> groups{true};  // group A on, others off
  uint16_t flags = 0;
  uint16_t reserved = 0;  // not edited

  // Whether the node may see group "A" to "Z"; false for any other letter.
  bool may_see_group(char letter) const {
    return letter >= 'A' && letter <= 'Z' && groups[size_t(letter - 'A')];
  }

  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TTicNode Decode(const uint8_t* src);
  bool operator==(const TTicNode&) const = default;
};

// An external file list searched by FileFix (FILEFIX.DAT).
struct TFileFixEntry {
  static constexpr size_t kSize = 104;
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kRqt = 0x0010;

  TFidoAddr node;
  std::string files_bbs;    // string[12], in the FILEFIX subdirectory; the key
  std::string description;  // string[80]
  uint16_t flags = 0;

  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFileFixEntry Decode(const uint8_t* src);
  bool operator==(const TFileFixEntry&) const = default;
};

// A new area as the editor creates it, from the configuration's defaults.
TTicArea NewTicArea(const TConfig& cfg);

// The file stem of an area's own files: the area name without the
// characters that DOS file names do not allow, as an upper-case stem of at
// most 8 characters. Names that differ only in such characters share one
// set of files.
std::string TicAreaFileStem(std::string_view area_name);

// The per-area files.
enum class TicAreaFile { kNodes, kUsers, kFileFixText, kBanner, kBatch };
// ".NTC", ".UTC", ".ECH", ".BAN" or ".BAT".
const char* TicAreaFileExtension(TicAreaFile kind);
// `tic_directory` (with or without its trailing backslash) + stem + extension.
std::string TicAreaFilePath(std::string_view tic_directory, std::string_view area_name,
                            TicAreaFile kind);
// `tic_directory` + the plain name of one of the tables.
std::string TicTablePath(std::string_view tic_directory, std::string_view file_name);

}  // namespace tw
