// The UUCP databases in UucpServerPath: the VIP users (TWUUCP_.DAT), the
// UUCP node manager (UNODES_.DAT), the UUCP maps (TWUMAP_.DAT) and the echo
// users (TWECHO_.DAT). Each exists once per nodelist set: the set's
// character (UucpNodelistId) goes before the period, TWUUCP_1.DAT by
// default. The gateway engine reads all four, so every layout is exact to
// the byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

inline constexpr const char* kUucpUserFileName = "TWUUCP_.DAT";
inline constexpr const char* kUucpUserIndexFileName = "TWUUCP_.NDX";
inline constexpr const char* kUucpNodeFileName = "UNODES_.DAT";
inline constexpr const char* kUucpMapFileName = "TWUMAP_.DAT";
inline constexpr const char* kEchoUserFileName = "TWECHO_.DAT";
// The two texts beside them: the domain routing (read by twtools, edited
// by twsetup) and the bad-user list.
inline constexpr const char* kUucpRouteFileName = "UROUTE_.TXT";
inline constexpr const char* kUucpBadUserFileName = "TWUBAD_.LST";

// The flag names of the VIP users, also those of the UUCP maps.
extern const FlagNames kUucpUserFlagNames;
extern const FlagNames kUucpNodeFlagNames;

// One UUCP VIP user of TWUUCP_.DAT (299 bytes). A new record is all zeros
// except user ID "A" and cost rate 1.0.
struct TUucpUser {
  static constexpr size_t kSize = 299;
  static constexpr size_t kUucpUserCapacity = 80;
  static constexpr size_t kUserNameCapacity = 35;

  // Flags (bits 9 to 14 have no name).
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kEch = 0x0010, kUup = 0x0020, kOut = 0x0040, kUas = 0x0080,
                            kBad = 0x0100, kOff = 0x8000;
  // Status bits.
  static constexpr uint8_t kDeleted = 0x01;

  TFidoAddr fido_node;     // the node through which the user is reached
  std::string uucp_user;   // string[80], user@domain (key of .DDX)
  std::string user_name;   // string[35] (the sort key, key of .NDX)
  char user_id = 'A';      // "0".."9" or "A".."Z" (key of .IDX)
  std::string info1;       // string[80]
  std::string info2;       // string[80]
  double cost_rate = 1.0;  // 6-byte real
  uint16_t flags = 0;
  uint16_t reserved = 0;
  uint8_t status = 0;
  RawBytes<kSize> raw;

  bool deleted() const { return (status & kDeleted) != 0; }

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TUucpUser Decode(const uint8_t* src);
  bool operator==(const TUucpUser&) const = default;
};

// The UUCICO program of a link.
enum : uint8_t {
  kMailerWaffle = 0,
  kMailerPcbUucp = 1,
  kMailerUupc = 2,
};

// " Waffle", " PCB Uucp", " UUPC", or "Unknown" for any other value.
std::string MailerName(uint8_t mailer);
// "ARC", "ZIP", "ARJ", "LHA", "ZOO", "GZ" for "A" to "F", otherwise "NONE".
std::string CompressorName(char letter);

// One link of UNODES_.DAT (273 bytes).
struct TUucpNode {
  static constexpr size_t kSize = 273;
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kAfx = 0x0010, kBat = 0x0020, kCun = 0x0040, kStr = 0x0080,
                            kZip = 0x0100, kGtw = 0x0200, kOut = 0x0400, kBnk = 0x0800,
                            kBag = 0x1000, kCnv = 0x2000, kLok = 0x4000, kOff = 0x8000;

  std::string node_name;          // string[14], the key
  std::string postmaster;         // string[80]
  std::string fido_sysop;         // string[35]
  std::string local_fido_node;    // string[40], address text
  std::string alternative_route;  // string[40], address text
  std::string inbound_file;       // string[8]
  std::string outbound_file;      // string[8]
  std::string areafix_password;   // string[16]
  std::string zip_password;       // string[16]
  char news_compressor = 0;       // archiver letter for newsgroups
  char file_compressor = 0;       // archiver letter for file attaches
  uint16_t flags = 0;
  uint8_t mailer = kMailerWaffle;
  RawBytes<kSize> raw;            // two reserved bytes at the end, zero in a new record

  // A new record as the editor creates it: sysop "Sysop", the main address
  // as local Fido node, GZ and ZIP, flags 0x00F0, Waffle.
  static TUucpNode NewRecord(std::string_view main_aka);

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TUucpNode Decode(const uint8_t* src);
  bool operator==(const TUucpNode&) const = default;
};

// One UUCP map of TWUMAP_.DAT (106 bytes); the flags are named as those of
// the VIP users.
struct TUucpMap {
  static constexpr size_t kSize = 106;
  static constexpr uint16_t kHld = 0x0001, kDir = 0x0002, kCsh = 0x0004, kKil = 0x0008,
                            kEch = 0x0010, kUup = 0x0020, kOut = 0x0040, kUas = 0x0080,
                            kBad = 0x0100, kOff = 0x8000;

  TFidoAddr fido_node;      // where the subdomain's users are
  std::string domain;       // string[14], the key
  std::string description;  // string[80]
  uint16_t flags = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TUucpMap Decode(const uint8_t* src);
  bool operator==(const TUucpMap&) const = default;
};

// One echo user of TWECHO_.DAT (127 bytes). The flag word has no named bits.
struct TEchoUser {
  static constexpr size_t kSize = 127;

  TFidoAddr fido_node;
  std::string uucp_user;  // string[80], an Internet address, the key
  std::string user_name;  // string[35]
  uint16_t flags = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TEchoUser Decode(const uint8_t* src);
  bool operator==(const TEchoUser&) const = default;
};

// The file names of one set ("TWUUCP_1.DAT" for "1"); a character that
// makes no valid DOS name gives the plain names.
std::string UucpUserFileName(char set_id);
std::string UucpUserIndexFileName(char set_id);

}  // namespace tw
