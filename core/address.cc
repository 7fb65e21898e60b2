/*
 * Splits and builds Fido addresses, picks the own address to use towards a destination, and
 * numbers message files. The Addr functions cut out parts as text, and the AKA matching compares
 * those texts; ParseAddress and NormalizeAddress turn the parts into numbers through DigitsValue.
 * They differ on bad input: ParseAddress puts 0 for a bad part, while NormalizeAddress refuses the
 * whole text. The AKA functions read the configuration through the pointers in AkaTables, so the
 * tables they use must be set and must outlive the call.
 */
#include "core/address.h"

#include <algorithm>

#include "core/coding.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/file.h"

namespace tw {
namespace {

// The result is a view into the argument and lives no longer than its text.
std::string_view WithoutDomain(std::string_view address) {
  size_t at = address.find('@');
  return at == std::string_view::npos ? address : address.substr(0, at);
}

// The rest after the first `c`, or the whole text when there is none.
std::string_view After(std::string_view text, char c) {
  size_t pos = text.find(c);
  return pos == std::string_view::npos ? text : text.substr(pos + 1);
}

// Value of a text made of decimal digits only, when it is not empty and
// fits `max`.
bool DigitsValue(std::string_view text, long max, long* value) {
  if (text.empty()) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Testing after each digit stops a long number early, before v can grow far: with a limit of
    // 32767, "99999" is refused at its fifth digit. *value is written on success alone, so a
    // caller's preset survives a refusal.
    if (v > max) return false;
  }
  *value = v;
  return true;
}

int16_t PartValue(std::string_view text) {
  long v = 0;
  return DigitsValue(text, 32767, &v) ? int16_t(v) : int16_t(0);
}

// The net of an AkaMatch entry "zone:net": the text after ":" (up to a "/"
// should one have slipped in).
std::string_view MatchNet(std::string_view entry) {
  std::string_view net = After(WithoutDomain(entry), ':');
  return net.substr(0, net.find('/'));
}

}  // namespace

// For "2:250/10.1@fidonet" the four part functions give "2", "250", "10" and "1".
std::string AddrZone(std::string_view address) {
  std::string_view a = WithoutDomain(address);
  size_t colon = a.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(a.substr(0, colon));
}

// Without a ":" nothing is removed in front, so "250/10" still gives "250".
std::string AddrNet(std::string_view address) {
  std::string_view a = After(WithoutDomain(address), ':');
  size_t slash = a.find('/');
  return slash == std::string_view::npos ? std::string() : std::string(a.substr(0, slash));
}

// Without a "/" the whole text counts as the rest, zone included: "2:250" gives "2:250".
// ParseAddress removes the zone first and reads node 250 there.
std::string AddrNode(std::string_view address) {
  std::string_view a = After(WithoutDomain(address), '/');
  return std::string(a.substr(0, a.find('.')));
}

std::string AddrPoint(std::string_view address) {
  std::string_view a = WithoutDomain(address);
  size_t dot = a.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(a.substr(dot + 1));
}

// `dst` needs room for 8 bytes. The casts keep the bit pattern, so Decode gets negative values
// back unchanged.
void TFidoAddr::Encode(uint8_t* dst) const {
  EncodeFixed16(dst, uint16_t(zone));
  EncodeFixed16(dst + 2, uint16_t(net));
  EncodeFixed16(dst + 4, uint16_t(node));
  EncodeFixed16(dst + 6, uint16_t(point));
}

TFidoAddr TFidoAddr::Decode(const uint8_t* src) {
  return TFidoAddr{DecodeInt16(src), DecodeInt16(src + 2), DecodeInt16(src + 4),
                   DecodeInt16(src + 6)};
}

TFidoAddr ParseAddress(std::string_view address) {
  std::string_view a = WithoutDomain(address);
  TFidoAddr result;
  size_t colon = a.find(':');
  result.zone = PartValue(colon == std::string_view::npos ? std::string_view() : a.substr(0, colon));
  // Each step shortens `a`: "2:250/10.1" leaves "250/10.1" after the zone and "10.1" after the
  // net.
  a = After(a, ':');
  // Without a "/" the text before it is empty: net 0, the rest is the node.
  size_t slash = a.find('/');
  result.net =
      PartValue(slash == std::string_view::npos ? std::string_view() : a.substr(0, slash));
  a = After(a, '/');
  size_t dot = a.find('.');
  if (dot != std::string_view::npos) {
    result.node = PartValue(a.substr(0, dot));
    result.point = PartValue(a.substr(dot + 1));
  } else {
    result.node = PartValue(a);
  }
  return result;
}

std::string FormatAddress(int zone, int net, int node, int point) {
  std::string text =
      std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
  if (point != 0) text += "." + std::to_string(point);
  return text;
}

std::string FormatAddress(const TFidoAddr& addr) {
  return FormatAddress(addr.zone, addr.net, addr.node, addr.point);
}

bool NormalizeAddress(std::string* address) {
  std::string_view a = *address;
  size_t colon = a.find(':');
  size_t slash = a.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || colon > slash) {
    return false;
  }
  size_t dot = a.find('.');
  // Refusing a dot before the slash also keeps the length dot - slash - 1 below from wrapping
  // round.
  if (dot != std::string_view::npos && dot < slash) return false;
  std::string_view node_text = a.substr(slash + 1, dot == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : dot - slash - 1);
  long zone = 0, net = 0, node = 0, point = 0;
  // All parts are checked before *address is assigned, so a refusal leaves it untouched. A domain
  // fails here because "@" is no digit. "02:0250/010.0" passes and becomes "2:250/10".
  if (!DigitsValue(a.substr(0, colon), 32767, &zone) ||
      !DigitsValue(a.substr(colon + 1, slash - colon - 1), 32767, &net) ||
      !DigitsValue(node_text, 32767, &node)) {
    return false;
  }
  if (dot != std::string_view::npos && !DigitsValue(a.substr(dot + 1), 32767, &point)) {
    return false;
  }
  *address = FormatAddress(int(zone), int(net), int(node), int(point));
  return true;
}

bool IsOwnAka(const AkaTables& tables, std::string_view address) {
  if (address.empty()) return false;
  const auto& aka = *tables.aka;
  return std::find(aka.begin(), aka.end(), address) != aka.end();
}

std::string DomainOf(const AkaTables& tables, std::string_view address) {
  long zone = 0;
  // The zone is compared as a number, so "02" finds an entry of 2. A missing or unreadable zone
  // counts as 0 and takes the first slot whose zone is 0.
  if (!DigitsValue(AddrZone(address), 0x7FFFFFFF / 10, &zone)) zone = 0;
  const auto& zones = *tables.domain_zone;
  for (size_t i = 0; i < kAkaCount; ++i) {
    if (zones[i] == zone) return (*tables.domain)[i];
  }
  return std::string();
}

void MatchAka(const AkaTables& tables, std::string* origin, std::string_view destination) {
  const std::string dz = AddrZone(destination);
  const std::string dn = AddrNet(destination);
  std::string result = *origin;
  std::string fallback = *origin;
  // An origin already in the destination's zone counts as found, so a match on the zone alone
  // cannot replace it.
  bool found = AddrZone(*origin) == dz;
  for (size_t i = 0; i < kAkaCount; ++i) {
    const std::string& entry = (*tables.aka_match)[i];
    if (entry.find(':') == std::string::npos) continue;  // unused slot
    unsigned index = (*tables.aka_match_aka)[i];
    // Checked before the subtraction below, because index 0 would wrap round and reach outside the
    // table.
    if (index < 1 || index > kAkaCount) continue;
    const std::string& aka = (*tables.aka)[index - 1];
    if (aka.empty()) continue;
    if (AddrZone(entry) != dz) continue;
    // Example: origin 1:100/1, destination 2:250/10. An entry "2:280" sets just the fallback,
    // which is used if nothing better comes; an entry "2:0" or "2:250" sets the result as well,
    // and a later "2:280" cannot undo that.
    fallback = aka;
    std::string_view net = MatchNet(entry);
    if (net == "0" || net == dn) {
      result = aka;
      found = true;
    }
  }
  *origin = found ? result : fallback;
}

std::string MsgidSerial() { return RandomHex8(); }

uint16_t NextMsgNumber(std::string_view directory, bool* temp_files) {
  long highest = 0;
  if (temp_files) *temp_files = false;
  // Names only: a folder of thousands of messages costs one listing, not a
  // look at every file.
  for (const std::string& entry : FindNames(AddBackslash(directory) + "*")) {
    std::string_view name = entry;
    // Stands before the extension test, whose `continue` would skip temporary files with other
    // extensions.
    if (temp_files && IsTempName(name)) *temp_files = true;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !EqualsNoCase(name.substr(dot + 1), "MSG")) continue;
    long number = 0;
    if (DigitsValue(name.substr(0, dot), 65535, &number)) {
      // Gaps are not filled: 1.MSG, 2.MSG and 10.MSG lead to 11.
      highest = std::max(highest, number);
    }
  }
  // `highest` is a long so that 65535 can be told apart here, before adding 1 would wrap to 0 in
  // 16 bits.
  return highest >= 65535 ? 0 : uint16_t(highest + 1);
}

std::string MsgName(uint16_t number) { return std::to_string(number) + ".MSG"; }

std::string NextMsgName(std::string_view directory) {
  uint16_t number = NextMsgNumber(directory);
  return number == 0 ? std::string() : MsgName(number);
}

std::string PadWithNul(std::string_view text, size_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), '\0');
  return result;
}

std::string CutAtNul(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

void TicFlagsToAttr(uint16_t flags, uint16_t* attr, std::string* flags_text) {
  if (flags & 0x0001) *attr |= 0x0200;
  // The search uses an upper-case copy, so "dir" counts as present, and so does DIR inside a
  // longer word. With an empty text the blank before DIR goes in the final trim.
  if ((flags & 0x0002) && UpperText(*flags_text).find("DIR") == std::string::npos) {
    *flags_text = Cut(*flags_text + " DIR", kFlagsTextCapacity);
  }
  if (flags & 0x0004) *attr |= 0x0002;
  if (flags & 0x0008) *attr |= 0x0080;
  *flags_text = Cut(TrimText(*flags_text), kFlagsTextCapacity);
}

}  // namespace tw
