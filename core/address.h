// Fido-technology addresses and the small helpers of the stored message
// header.
//
// An address is held as text, zone:net/node with an optional .point and an
// optional @domain, at most 40 characters. All comparisons of address parts
// are comparisons of text, not of numbers: "012" and "12" differ. The domain
// part is ignored everywhere except where a routine says otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

struct TConfig;

inline constexpr size_t kAddressCapacity = 40;
inline constexpr size_t kAkaCount = 20;
inline constexpr size_t kFlagsTextCapacity = 30;

// The parts of an address text (see the comment at the top).
// AddrZone: the text before ":" once the domain is removed; empty without ":".
std::string AddrZone(std::string_view address);
// AddrNet: after the domain and everything through ":" are removed, the text
// before "/"; empty without "/".
std::string AddrNet(std::string_view address);
// AddrNode: after the domain and everything through "/" are removed, the
// text before "." (the whole rest without ".").
std::string AddrNode(std::string_view address);
// AddrPoint: the text after "." without the domain; empty without ".".
std::string AddrPoint(std::string_view address);

// The numeric form of an address; a point of 0 means no point.
struct TFidoAddr {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  int16_t point = 0;

  // Four little-endian 16-bit words: zone, net, node, point.
  static constexpr size_t kEncodedLength = 8;
  void Encode(uint8_t* dst) const;
  static TFidoAddr Decode(const uint8_t* src);

  bool operator==(const TFidoAddr&) const = default;
};

// Each part that is empty, not a decimal number or outside the signed 16-bit
// range reads as 0; the domain is ignored. "250/10" gives 0:250/10.
TFidoAddr ParseAddress(std::string_view address);

// zone:net/node, and ".point" only when the point is not 0.
std::string FormatAddress(int zone, int net, int node, int point);
std::string FormatAddress(const TFidoAddr& addr);

// Accepts zone:net/node[.point] where every part is a decimal number of 0 to
// 32767 (no domain, no blanks, no sign) and rewrites the text in the form of
// FormatAddress: leading zeros go and a point of 0 is dropped. A refused
// text is left unchanged and false is returned.
bool NormalizeAddress(std::string* address);

// The address and domain tables of the configuration that the AKA routines
// read. Index 0 is entry 1 (the main address).
struct AkaTables {
  const std::array<std::string, kAkaCount>* aka = nullptr;
  const std::array<std::string, kAkaCount>* aka_match = nullptr;   // "zone:net"
  const std::array<uint8_t, kAkaCount>* aka_match_aka = nullptr;   // 1-based into aka
  const std::array<uint8_t, kAkaCount>* domain_zone = nullptr;
  const std::array<std::string, kAkaCount>* domain = nullptr;
};

// Builds the view from any record that has the configuration's members.
template <class Config>
AkaTables AkaTablesOf(const Config& config) {
  return AkaTables{&config.Aka, &config.AkaMatch, &config.AkaMatchAka, &config.DomainZone,
                   &config.Domain};
}

// True when the text equals one of the own addresses exactly. Empty entries
// are unused slots, so an empty text is never an own address.
bool IsOwnAka(const AkaTables& tables, std::string_view address);
// The domain of the first DomainZone entry equal to the numeric zone of the
// address, or empty.
std::string DomainOf(const AkaTables& tables, std::string_view address);
// AKA matching: chooses the own address to use as origin towards
// `destination` and stores it in *origin.
//
// Every AkaMatch entry "zone:net" whose zone equals the destination's zone
// makes its AKA the fallback; when its net is "0" (the whole zone) or equals
// the destination's net, that AKA also becomes the result. A later entry
// wins over an earlier one. Without a zone-and-net match the origin stays
// when it is in the destination's zone, otherwise the last zone-only match
// (if any) replaces it. Entries without ":", with an AKA index outside 1 to
// 20 or pointing at an empty AKA are skipped.
void MatchAka(const AkaTables& tables, std::string* origin, std::string_view destination);

// The same, read straight from the configuration record.
bool IsOwnAka(const TConfig& config, std::string_view address);
std::string DomainOf(const TConfig& config, std::string_view address);
void MatchAka(const TConfig& config, std::string* origin, std::string_view destination);

// A fresh message serial for the MSGID kludge: 8 hexadecimal digits, never
// the same as the previous one.
std::string MsgidSerial();

// The number after the highest "<number>.MSG" in `directory` (names whose
// stem is not a decimal number of 0 to 65535 are ignored), 1 in an empty
// folder. Returns 0 when 65535.MSG is taken and no higher number exists.
// A writer creates the file exclusively and tries the next number when
// another program took this one meanwhile. With `temp_files`, it is set
// when the same listing met temporary files of these programs (IsTempName).
uint16_t NextMsgNumber(std::string_view directory, bool* temp_files = nullptr);
// "<number>.MSG" (no directory).
std::string MsgName(uint16_t number);
// MsgName(NextMsgNumber(directory)); empty when no number is free.
std::string NextMsgName(std::string_view directory);

// The text followed by NUL characters up to `width` characters; a longer
// text is returned unchanged.
std::string PadWithNul(std::string_view text, size_t width);
// The text up to, not including, its first NUL.
std::string CutAtNul(std::string_view text);

// Netmail flags of a TIC node (bits 0 to 3 of its flag word) into the
// message attribute word and the FLAGS text (at most 30 characters): bit 0
// Hold (0x0200), bit 1 " DIR" unless the text holds DIR already, bit 2
// Crash (0x0002), bit 3 Kill/Sent (0x0080). The text is then trimmed.
void TicFlagsToAttr(uint16_t flags, uint16_t* attr, std::string* flags_text);

}  // namespace tw
