/*
 * Finds the link an address travels over and decides whether its mail stays local. The loader
 * joins pattern lines, node records and map records into one list by position, and the routing
 * functions only read that list. An address is split into user, host path and domain; the deciding
 * name is tested against the own names, then routed by pattern, by link name or, below an own
 * domain, as an FTN host. The findings gather in a Resolution, which finally becomes a recipient.
 * In both pattern and link searches the last match wins.
 */
#include "tools/uucp_route.h"

#include <optional>

#include "core/address.h"
#include "core/config.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/file.h"
#include "db/record_file.h"
#include "db/uucp_records.h"

namespace tw {
namespace {

// The lines of a text file; a line ends at CR, LF or CR LF, the text at a
// Ctrl-Z.
std::vector<std::string> TextLines(std::string_view path) {
  // Empty lines are kept: A, CR LF, CR LF, B gives three lines. A last line without a line end
  // counts too, and an unreadable file gives no lines.
  std::vector<std::string> lines;
  std::optional<std::string> whole = ReadWholeFile(path);
  if (!whole) return lines;
  std::string_view text = DosText(*whole);
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Only blanks separate words, and a run of them gives no empty word; a tab stays inside its word.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) words.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The size test comes first because the subtraction would wrap for a tail longer than the text.
// The match is plain text: the tail DE also fits MADE, while .DE does not.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Pattern routing, then link lookup: the foreign-host step of the
// resolution. A map domain found makes the mail local.
void RouteByName(const TConfig& cfg, const RouteList& routes, std::string_view name,
                 Resolution* r) {
  std::string link;
  // The link set so far goes in as the current link, so an empty DefaultHost turns pattern routing
  // off.
  if (PatternRoute(routes, name, r->link, &link)) {
    r->link = link;
    return;
  }
  bool map = false;
  // Without a match the link stays as the caller set it.
  if (!LinkLookup(routes, name, &map)) return;
  if (map) {
    r->link = UpperText(cfg.UucpNodeName);
    r->local = true;
    r->map = true;
  } else {
    r->link = Cut(UpperText(name), TRouteEntry::kLinkCapacity);
  }
}

// The host form of FTN gateways under an own domain: p<point>.f<node>.
// n<net>.z<zone>, where the last label counts only as the zone. Missing
// parts come from PrimaryUucpNode. Empty when the text is no address.
std::string FtnHostAddress(const TConfig& cfg, std::string_view sub_host) {
  std::vector<std::string> labels;
  size_t start = 0;
  for (;;) {
    size_t dot = sub_host.find('.', start);
    // Doubled or trailing dots give empty labels, which are skipped below.
    labels.emplace_back(sub_host.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  const std::string& primary = cfg.PrimaryUucpNode;
  std::string zone = AddrZone(primary), net = AddrNet(primary), node = AddrNode(primary),
              point = AddrPoint(primary);
  bool any = false;
  // P1.F2.N3.Z4 yields 4:3/2.1. The last label is left out of this loop, so F7.N300 sets only the
  // node, to 7, and takes zone and net from the primary address.
  for (size_t i = 0; i + 1 < labels.size(); ++i) {
    const std::string& l = labels[i];
    if (l.empty()) continue;
    // Setting bit 0x20 folds the case; CheckOwnName hands over sub-hosts in upper case.
    char c = char(l[0] | 0x20);
    std::string* part = c == 'p' ? &point : c == 'f' ? &node : c == 'n' ? &net : nullptr;
    if (part != nullptr) {
      *part = l.substr(1);
      any = true;
    }
  }
  const std::string& last = labels.back();
  if (!last.empty() && (last[0] | 0x20) == 'z') {
    zone = last.substr(1);
    any = true;
  }
  // A sub-host with no FTN label at all is an unknown host, not the
  // gateway's own node.
  if (!any) return {};
  // The label texts are taken unchecked (FOO would give the node OO), so NormalizeAddress has the
  // last word on whether this is an address.
  std::string text = zone + ":" + net + "/" + node;
  if (!point.empty()) text += "." + point;
  if (!NormalizeAddress(&text)) return {};
  return text;
}

}  // namespace

RouteList LoadRouteList(std::string_view route_file, std::string_view node_file,
                        std::string_view map_file) {
  RouteList routes;
  for (const std::string& raw : TextLines(route_file)) {
    std::string line = UpperText(TrimText(raw));
    // A line without an inner blank names a link but no pattern, so it is dropped along with the
    // comment lines.
    if (line.empty() || line.find(' ') == std::string::npos || line[0] == '#' || line[0] == ';')
      continue;
    TRouteEntry e;
    e.pattern_line = Cut(line, TRouteEntry::kPatternCapacity);
    routes.push_back(e);
  }

  // Records fill the list by position, and switched-off ones use up no place. With three pattern
  // lines, two nodes and two maps, the nodes take entries 0 and 1, the first map entry 2, and the
  // second map is appended as entry 3.
  size_t next = 0;  // the first node whose link members are still free
  for (const TUucpNode& n : ReadAllRecords<TUucpNode>(node_file)) {
    if (n.flags & TUucpNode::kOff) continue;
    if (next == routes.size()) routes.emplace_back();
    // The reference is taken after emplace_back, which may move the entries.
    TRouteEntry& e = routes[next++];
    e.link = Cut(UpperText(TrimText(n.node_name)), TRouteEntry::kLinkCapacity);
    e.compressor = n.news_compressor;
    e.flags = n.flags;
    e.cnv = (n.flags & TUucpNode::kCnv) != 0;
    e.mailer = n.mailer;
    e.map = false;
  }

  // Maps follow the nodes, so when a node and a map share a name, LinkLookup reports the map.
  for (const TUucpMap& m : ReadAllRecords<TUucpMap>(map_file)) {
    if (m.flags & TUucpMap::kOff) continue;
    if (next == routes.size()) {
      routes.emplace_back();
      routes.back().mailer = kMailerPcbUucp;
    }
    TRouteEntry& e = routes[next++];
    e.link = Cut(UpperText(TrimText(m.domain)), TRouteEntry::kLinkCapacity);
    e.map = true;
    e.flags = 0;
  }
  return routes;
}

RouteList LoadRouteList(const TConfig& cfg) {
  std::string dir = AddBackslash(cfg.UucpServerPath);
  char id = cfg.UucpNodelistId;
  return LoadRouteList(dir + SetFileName(kRouteFileName, id),
                       dir + SetFileName(kUucpNodeFileName, id),
                       dir + SetFileName(kUucpMapFileName, id));
}

bool PatternRoute(const RouteList& routes, std::string_view host, std::string_view current_link,
                  std::string* link) {
  if (current_link.empty() || host.empty()) return false;
  std::string h = UpperText(host);
  bool found = false;
  // There is no early exit, so catch-all lines belong at the top: with "SMART *" before "HUB .DE",
  // A.DE goes to HUB and A.COM to SMART. In the reverse order SMART would take both.
  for (const TRouteEntry& e : routes) {
    if (e.pattern_line.empty()) continue;
    std::vector<std::string> words = Words(e.pattern_line);
    if (words.empty()) continue;
    bool match = words[0] == h;
    for (size_t i = 1; i < words.size() && !match; ++i)
      match = words[i] == "*" || EndsWith(h, words[i]);
    if (match) {
      *link = Cut(words[0], TRouteEntry::kLinkCapacity);
      found = true;
    }
  }
  return found;
}

// *map is written only on a match, so callers set it to false beforehand.
bool LinkLookup(const RouteList& routes, std::string_view name, bool* map) {
  if (name.empty()) return false;
  std::string n = UpperText(name);
  bool found = false;
  for (const TRouteEntry& e : routes) {
    if (!e.link.empty() && UpperText(e.link) == n) {
      found = true;
      *map = e.map;
    }
  }
  return found;
}

OwnName CheckOwnName(const TConfig& cfg, std::string_view host) {
  OwnName own;
  own.host = std::string(host);
  std::string h = UpperText(host);
  if (h.empty()) return own;
  if (h == UpperText(cfg.UucpNodeName)) {
    own.own = true;
    own.host = cfg.UucpDomain[0];
    return own;
  }
  // The first fitting domain decides. If BBS.COM stands before UK.BBS.COM, the host X.UK.BBS.COM
  // gets the sub-host X.UK, not X.
  for (const std::string& domain : cfg.UucpDomain) {
    std::string d = UpperText(domain);
    if (d.empty()) continue;
    // The domain itself or a host below it; a host that merely holds the
    // domain's text (MYBBS.COM for BBS.COM) is someone else's.
    if (h == d) {
      own.own = true;
      return own;
    }
    // The extra character in the size test demands a label before the dot, so .BBS.COM is not
    // taken as a host below BBS.COM.
    if (h.size() > d.size() + 1 && EndsWith(h, d) && h[h.size() - d.size() - 1] == '.') {
      own.own = true;
      own.sub_host = h.substr(0, h.size() - d.size() - 1);
      return own;
    }
  }
  return own;
}

// Tries the most specific rule first and stops at the first that applies. When none does, the link
// is left unchanged, which ResolveAddress uses to recognize a failed sub-host.
void SubHostRoute(const TConfig& cfg, const RouteList& routes, Resolution* r) {
  std::string link;
  if (PatternRoute(routes, r->sub_host, r->link, &link)) {
    r->link = link;
    return;
  }
  std::string name = UpperText(r->sub_host);
  bool map = false;
  bool found = LinkLookup(routes, name, &map);
  if (!found) {
    // PC.HUB1 is looked up whole, then as HUB1 alone; name keeps the form that matched, since it
    // becomes the link or the sub-host below.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
      name = name.substr(dot + 1);
      found = LinkLookup(routes, name, &map);
    }
  }
  if (found) {
    r->link = Cut(name, TRouteEntry::kLinkCapacity);
    if (map) {
      r->sub_host = name;
      r->link = UpperText(cfg.UucpNodeName);
      r->local = true;
      r->map = true;
    }
    return;
  }
  // A sub-host of a single label is not tried as an FTN address, and UucpVipOnly turns this step
  // off altogether.
  if (!cfg.UucpVipOnly && r->sub_host.find('.') != std::string::npos) {
    std::string fido = FtnHostAddress(cfg, r->sub_host);
    if (fido.empty()) {
      r->undeliverable = true;
    } else {
      r->sub_host = fido;
      r->link = UpperText(cfg.UucpNodeName);
      r->local = true;
      r->map = true;
    }
  }
}

Resolution ResolveAddress(const TConfig& cfg, const RouteList& routes, std::string_view address) {
  Resolution r;
  r.link = UpperText(cfg.DefaultHost);
  const std::string default_link = r.link;
  const std::string own_node = UpperText(cfg.UucpNodeName);
  std::string addr = TrimText(address);
  // Parsing works on the upper-case copy, while addr keeps the spelling for mail that is passed
  // on. Offsets found in one are used in the other.
  const std::string a = UpperText(addr);

  std::string user, domain, host, path, gateway;
  bool sub_host_routed = false;
  bool sub_host_unrouted = false;  // sub-host routing left the link at DefaultHost

  auto route_sub_host = [&](std::string_view sub_host) {
    r.sub_host = std::string(sub_host);
    SubHostRoute(cfg, routes, &r);
    sub_host_routed = true;
    sub_host_unrouted = r.link == default_link;
  };
  // Routing by the domain: local under an own domain, else by the tables.
  auto route_domain = [&]() {
    OwnName own = CheckOwnName(cfg, domain);
    if (own.own) {
      domain = own.host;
      if (!own.sub_host.empty()) {
        route_sub_host(own.sub_host);
      } else {
        r.link = own_node;
        r.local = true;
      }
    } else {
      RouteByName(cfg, routes, domain, &r);
    }
  };

  if (a.empty()) {
    user = "Postmast";
    domain = cfg.UucpDomain[0];
    r.link = own_node;
    r.local = true;
  } else {
    size_t at = a.rfind('@');
    std::string local_part = at == std::string::npos ? a : a.substr(0, at);
    // A!B!C!HOST!USER splits into the user USER, the host HOST and the path B!C; host_start is
    // then 6.
    size_t last_bang = local_part.rfind('!');
    size_t host_start = 0;
    if (last_bang == std::string::npos) {
      user = local_part;
    } else {
      user = local_part.substr(last_bang + 1);
      // With a bang at position 0, last_bang - 1 would wrap to npos and the search would find the
      // same bang again.
      size_t prev = last_bang == 0 ? std::string::npos : local_part.rfind('!', last_bang - 1);
      host_start = prev == std::string::npos ? 0 : prev + 1;
      host = local_part.substr(host_start, last_bang - host_start);
      if (prev != std::string::npos) {
        // The hops before the host, less the first one.
        std::string before = local_part.substr(0, prev);
        size_t first = before.find('!');
        if (first != std::string::npos) path = before.substr(first + 1);
      }
    }
    if (at != std::string::npos)
      domain = a.substr(at + 1);
    else if (last_bang != std::string::npos)
      domain = host;
    else
      domain = UpperText(cfg.UucpDomain[0]);
    char delimiter = cfg.GatewayDelimiter ? cfg.GatewayDelimiter : '%';
    // The last delimiter counts, so JOE%A%B has the gateway B. The user part keeps its full text.
    size_t g = user.rfind(delimiter);
    if (g == std::string::npos) g = user.rfind('%');
    if (g != std::string::npos) gateway = user.substr(g + 1);

    // A bang host takes precedence over the domain after the @. For !USER the host is empty and
    // serves as the domain as well, so nothing is routed and the link stays at DefaultHost.
    if (!host.empty()) {
      OwnName own = CheckOwnName(cfg, host);
      if (!own.own) {
        RouteByName(cfg, routes, host, &r);
      } else if (!own.sub_host.empty()) {
        route_sub_host(own.sub_host);
      } else {
        // The own name is removed as a hop together with its bang, and routing goes on with what
        // is left.
        addr.erase(host_start, host.size() + 1);
        if (!path.empty())
          RouteByName(cfg, routes, path, &r);
        else
          route_domain();
      }
    } else if (!domain.empty()) {
      route_domain();
    }
  }

  // This must come before the link is finally judged, because the gateway part can still move
  // local mail to another link. Mail already assigned to a map keeps its routing.
  if (r.local) {
    addr = LowerText(user + "@" + domain);
    if (!gateway.empty() && !r.map) {
      r.sub_host = gateway;
      SubHostRoute(cfg, routes, &r);
    }
  }
  r.address = addr;

  r.link = UpperText(r.link);
  // The final link alone decides whether the mail is local, overriding what the earlier steps set.
  if (r.link != own_node) {
    r.local = false;
    for (const TRouteEntry& e : routes) {
      if (!e.link.empty() && UpperText(e.link) == r.link) {
        r.cnv = e.cnv;
        r.mailer = e.mailer;
      }
    }
  } else {
    r.local = true;
  }
  if (sub_host_routed && sub_host_unrouted) r.undeliverable = true;
  // Map entries are passed over here, so one that shares the link's name cannot clear the node's
  // setting as it can in the loop above.
  if (cfg.ToggleUucpMachines) {
    for (const TRouteEntry& e : routes)
      if (!e.map && !e.link.empty() && UpperText(e.link) == r.link) r.cnv = (e.flags & TUucpNode::kCnv) != 0;
  }
  return r;
}

// The display name is split off before routing and put back around the resolved address. An
// undeliverable recipient is still appended, but never as pending.
std::string ResolveRecipient(const TConfig& cfg, const RouteList& routes,
                             std::string_view address_text, bool addressed, bool want_job,
                             RecipientList* recipients) {
  AddressForm form = ParseAddressForm(address_text);
  Resolution r = ResolveAddress(cfg, routes, form.address);
  TRecipient t;
  t.address_text = Cut(FormatAddressForm(r.address, form.name, cfg.BangStyle),
                       TRecipient::kAddressTextCapacity);
  t.link = Cut(r.link, TRecipient::kLinkCapacity);
  t.addressed = addressed;
  t.undeliverable = r.undeliverable;
  t.pending = want_job && !r.undeliverable;
  t.cnv = r.cnv;
  t.mailer = r.mailer;
  recipients->push_back(t);
  return t.link;
}

}  // namespace tw
