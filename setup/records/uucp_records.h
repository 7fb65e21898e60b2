// The UUCP side of the gateway beside the VIP users: the UUCP node manager
// (UNODES_.DAT), the UUCP maps (TWUMAP_.DAT) and the echo users
// (TWECHO_.DAT). The gateway engine reads these files too, so every record
// is encoded field by field, exact to the byte.
//
// The files lie in UucpServerPath and carry the UucpNodelistId character
// before the period (UNODES_1.DAT). A file is a plain run of fixed-size
// records without a header; record n starts at n times the record size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/address.h"

namespace tw {

inline constexpr const char* kUucpNodeFileName = "UNODES_.DAT";
inline constexpr const char* kUucpMapFileName = "TWUMAP_.DAT";
inline constexpr const char* kEchoUserFileName = "TWECHO_.DAT";

// Flag bits of a UUCP node record.
enum : uint16_t {
  kNodeHld = 0x0001,
  kNodeDir = 0x0002,
  kNodeCsh = 0x0004,
  kNodeKil = 0x0008,
  kNodeAfx = 0x0010,
  kNodeBat = 0x0020,
  kNodeCun = 0x0040,
  kNodeStr = 0x0080,
  kNodeZip = 0x0100,
  kNodeGtw = 0x0200,
  kNodeOut = 0x0400,
  kNodeBnk = 0x0800,
  kNodeBag = 0x1000,
  kNodeCnv = 0x2000,
  kNodeLok = 0x4000,
  kNodeOff = 0x8000,
};
// Flag bits of a UUCP map record (the names of the VIP user flags).
enum : uint16_t {
  kMapHld = 0x0001,
  kMapDir = 0x0002,
  kMapCsh = 0x0004,
  kMapKil = 0x0008,
  kMapEch = 0x0010,
  kMapUup = 0x0020,
  kMapOut = 0x0040,
  kMapUas = 0x0080,
  kMapBad = 0x0100,
  kMapOff = 0x8000,
};

// Names of the sixteen flag positions, bit 0 first; "" for an unnamed bit.
extern const std::array<const char*, 16> kUucpNodeFlagNames;
extern const std::array<const char*, 16> kUucpMapFlagNames;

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
  static constexpr size_t kEncodedLength = 273;
  // Field offsets.
  static constexpr size_t kNodeNameOffset = 0;
  static constexpr size_t kPostmasterOffset = 15;
  static constexpr size_t kFidoSysopOffset = 96;
  static constexpr size_t kLocalFidoNodeOffset = 132;
  static constexpr size_t kAltRouteOffset = 173;
  static constexpr size_t kInboundFileOffset = 214;
  static constexpr size_t kOutboundFileOffset = 223;
  static constexpr size_t kAreaFixPasswordOffset = 232;
  static constexpr size_t kZipPasswordOffset = 249;
  static constexpr size_t kNewsCompressorOffset = 266;
  static constexpr size_t kFileCompressorOffset = 267;
  static constexpr size_t kFlagsOffset = 268;
  static constexpr size_t kMailerOffset = 270;
  static constexpr size_t kReservedOffset = 271;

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
  // The two reserved bytes are written as zero.

  // A new record as the editor creates it: sysop "Sysop", the main address
  // as local Fido node, GZ and ZIP, flags 0x00F0, Waffle.
  static TUucpNode NewRecord(std::string_view main_aka);

  void EncodeTo(uint8_t* dst) const;
  static TUucpNode Decode(const uint8_t* src);
};

// One UUCP map of TWUMAP_.DAT (106 bytes).
struct TUucpMap {
  static constexpr size_t kEncodedLength = 106;
  static constexpr size_t kFidoNodeOffset = 0;
  static constexpr size_t kDomainOffset = 8;
  static constexpr size_t kDescriptionOffset = 23;
  static constexpr size_t kFlagsOffset = 104;

  TFidoAddr fido_node;      // where the subdomain's users are
  std::string domain;       // string[14], the key
  std::string description;  // string[80]
  uint16_t flags = 0;

  void EncodeTo(uint8_t* dst) const;
  static TUucpMap Decode(const uint8_t* src);
};

// One echo user of TWECHO_.DAT (127 bytes). The flag word has no named bits.
struct TEchoUser {
  static constexpr size_t kEncodedLength = 127;
  static constexpr size_t kFidoNodeOffset = 0;
  static constexpr size_t kUucpUserOffset = 8;
  static constexpr size_t kUserNameOffset = 89;
  static constexpr size_t kFlagsOffset = 125;

  TFidoAddr fido_node;
  std::string uucp_user;  // string[80], an Internet address, the key
  std::string user_name;  // string[35]
  uint16_t flags = 0;

  void EncodeTo(uint8_t* dst) const;
  static TEchoUser Decode(const uint8_t* src);
};

// Reads every whole record of a database file in file order. A missing or
// unreadable file is an empty database; a short record at the end is not
// a record.
template <class Record>
std::vector<Record> ReadRecordFile(std::string_view path);

// Encodes the records one after the other, as a database file holds them.
template <class Record>
std::string EncodeRecords(const std::vector<Record>& records);

// Appends one record to a database file (created when missing). Returns
// false when the file cannot be opened.
template <class Record>
bool AppendRecord(std::string_view path, const Record& record);

}  // namespace tw
