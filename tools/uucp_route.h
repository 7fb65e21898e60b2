// UUCP routing: through which link an Internet address is reached.
//
// The route list joins three files of UucpServerPath: the pattern lines of
// UROUTE_.TXT ("LINK pattern pattern ...") and the links of UNODES_.DAT and
// TWUMAP_.DAT. Pattern lines and link names are used independently: node i
// may carry the pattern line i and the link of record i.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/uucp_records.h"
#include "tools/rfc822.h"

namespace tw {

struct TConfig;

inline constexpr const char* kRouteFileName = kUucpRouteFileName;

// One node of the route list.
struct TRouteEntry {
  static constexpr size_t kPatternCapacity = 255;
  static constexpr size_t kLinkCapacity = 14;

  std::string pattern_line;  // upper case: the link, then its patterns
  std::string link;          // upper case
  char compressor = 0;       // not used in routing
  uint16_t flags = 0;        // the node record's flag word
  bool map = false;          // the link is a UUCP map domain
  bool cnv = false;          // flag 0x2000 of the node record
  uint8_t mailer = 0;        // 0 Waffle, 1 PCBoard UUCP, 2 UUPC
};
using RouteList = std::vector<TRouteEntry>;

// Reads the three files named with UucpNodelistId. A file that cannot be
// opened leaves its part of the list empty; records with the OFF flag are
// skipped.
RouteList LoadRouteList(const TConfig& cfg);
// The same from the three files named (full paths).
RouteList LoadRouteList(std::string_view route_file, std::string_view node_file,
                        std::string_view map_file);

// Pattern routing: every pattern line in list order whose first word equals
// the host, or that holds the pattern "*", or a pattern the host ends with,
// replaces the result (the last match wins). Nothing is found when
// `current_link` is empty. The result is the line's first word, at most 14
// characters.
bool PatternRoute(const RouteList& routes, std::string_view host,
                  std::string_view current_link, std::string* link);

// Link lookup: whether a node's link name equals the name (case ignored);
// *map tells whether the last such node is a map domain.
bool LinkLookup(const RouteList& routes, std::string_view name, bool* map);

// The own-name test of a host: equal to UucpNodeName (the host then reads
// as UucpDomain[1]), or equal to one of the ten domains or below it; the
// labels before the domain are the sub-host.
struct OwnName {
  bool own = false;
  std::string host;      // the host, with the node name replaced
  std::string sub_host;  // upper case; empty when the domain is the host
};
OwnName CheckOwnName(const TConfig& cfg, std::string_view host);

// What routing found for one address.
struct Resolution {
  std::string address;   // the address, rewritten in lower case when local
  std::string link;      // upper case
  std::string sub_host;  // for local mail under an own domain
  bool local = false;
  bool map = false;
  bool undeliverable = false;
  bool cnv = false;
  uint8_t mailer = 0;
};

// Sub-host routing under an own domain: pattern routing, then link lookup
// on the sub-host and on its last label, then the host form of FTN
// gateways (p1.f2.n3.z4). Changes the link, the sub-host and the flags.
void SubHostRoute(const TConfig& cfg, const RouteList& routes, Resolution* r);

// Routes one bare address (no display name).
Resolution ResolveAddress(const TConfig& cfg, const RouteList& routes, std::string_view address);

// Routes an address text (with or without a display name), appends the new
// recipient to the list and returns its link. `addressed` marks it for the
// To: and Cc: lines; with `want_job` it is pending unless undeliverable.
std::string ResolveRecipient(const TConfig& cfg, const RouteList& routes,
                             std::string_view address_text, bool addressed, bool want_job,
                             RecipientList* recipients);

}  // namespace tw
