// The system's address tables: its twenty addresses [2B0], the nodelist
// identifiers [2E0], AKA matching and domain matching (two windows side by
// side, System menu items K and M).
#include <cstdio>

#include "core/address.h"
#include "core/text.h"
#include "setup/engine/config_screen.h"
#include "setup/screens/twin_screen.h"
#include "setup/ui/setup_state.h"

namespace tw {
namespace {

// Builds four screens of twenty entries each from loops. Entry makes field names that count from
// 1, such as Aka[3], and KeptText keeps the generated text alive behind the string_view it
// returns. The address and nodelist tables are built at start-up, the two matching screens when
// first opened. In those, row k on the left belongs with row k on the right.
std::string_view Entry(std::string_view field, int k) {
  return KeptText(std::string(field) + "[" + std::to_string(k) + "]");
}
// Entry 1 gives A and entry 20 gives T; k has to stay within 1 to 26.
std::string_view Letter(int k) { return KeptText(std::string(1, char('A' + k - 1))); }

ConfigScreen AddressTable() {
  ConfigScreen s{"2B0", {}, true};
  for (int k = 1; k <= 20; ++k) {
    std::string label = std::string(Letter(k)) + (k == 1 ? " - Main Node" : " - AKA " + std::to_string(k - 1));
    // The item characters count from 0 while k counts from 1. Row 2 is labelled B - AKA 1, because
    // the first address is the main node and has no AKA number.
    s.items.push_back({kItemChars[size_t(k - 1)], KeptText(label), "", edit::Address(Entry("Aka", k))});
  }
  return s;
}
const ConfigScreen kAddresses = AddressTable();
TW_REGISTER_CONFIG_SCREEN(kAddresses);

ConfigScreen NodelistIdTable() {
  ConfigScreen s{"2E0", {}, true};
  for (int k = 1; k <= 20; ++k)
    s.items.push_back({kItemChars[size_t(k - 1)], KeptText(std::string(Letter(k)) + " - Nodelist ID"),
                       "", edit::Char(Entry("NodelistId", k), ".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")});
  return s;
}
const ConfigScreen kNodelistIds = NodelistIdTable();
TW_REGISTER_CONFIG_SCREEN(kNodelistIds);

// "zone:net", each a number of 0 to 65535; an empty entry is "0:0".
bool ZoneNet(const TConfig&, std::string& text) {
  // This has to come before the search for a colon, which would refuse an empty entry.
  if (text.empty()) {
    text = "0:0";
    return true;
  }
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  long long zone = 0, net = 0;
  if (!ParseDecimal(text.substr(0, colon), &zone) || !ParseDecimal(text.substr(colon + 1), &net))
    return false;
  if (zone < 0 || zone > 65535 || net < 0 || net > 65535) return false;
  // The text is rebuilt from the parsed numbers. The longest result, 65535:65535, is 11
  // characters, the length the AkaMatch field allows.
  text = std::to_string(zone) + ":" + std::to_string(net);
  return true;
}

std::string_view MatchLabel(int k) {
  // Labels run from A-01 to T-20, four characters and the terminator, so eight bytes are enough.
  char b[8];
  std::snprintf(b, sizeof b, "%c-%02d", 'A' + k - 1, k);
  return KeptText(b);
}

// The AKA an entry of AkaMatchAka points to, chosen from the list.
template <int K>
bool ChooseMatchAka(SetupState& st, const ValuePlace& place) {
  int i = ChooseAka(st, place.x, 2);
  if (i < 0 || TrimText(st.cfg.Aka[size_t(i)]).empty()) return false;  // an unused slot
  // Picking the address already stored counts as no change.
  if (st.cfg.AkaMatchAka[K - 1] == uint8_t(i + 1)) return false;
  // Stored counting from 1, so list position 0 is saved as 1 and a stored 0 can stand for no
  // address.
  st.cfg.AkaMatchAka[K - 1] = uint8_t(i + 1);
  return true;
}
template <int K>
std::string ShowMatchAka(const SetupState& st) {
  // The range test keeps n - 1 from wrapping at 0 and from passing the end of Aka; such entries
  // show as blank.
  unsigned n = st.cfg.AkaMatchAka[K - 1];
  return n >= 1 && n <= kAkaCount ? st.cfg.Aka[n - 1] : std::string();
}

// The editor callbacks have no index parameter, so each row gets its own pair of functions with
// the entry number compiled in. The sequence 0 to 19 becomes entries 1 to 20.
template <int... K>
std::vector<ConfigItem> MatchAkaItems(std::integer_sequence<int, K...>) {
  return {ConfigItem{'0', MatchLabel(K + 1), "AKA Node",
                     edit::Custom(ChooseMatchAka<K + 1>, ShowMatchAka<K + 1>)}...};
}

TwinScreen AkaMatching() {
  TwinScreen s;
  for (int k = 1; k <= 20; ++k)
    s.left.items.push_back({'0', MatchLabel(k),
                            "Zone/Net Number to Match AKA. Use z:0 for an entire zone",
                            edit::Text(Entry("AkaMatch", k), 11).Trimmed().Check(ZoneNet)});
  // The 20 here must match the loop above, or the two windows no longer pair up.
  s.right.items = MatchAkaItems(std::make_integer_sequence<int, 20>());
  return s;
}

TwinScreen DomainMatching() {
  TwinScreen s;
  for (int k = 1; k <= 20; ++k) {
    s.left.items.push_back({'0', MatchLabel(k), "Domain Name", edit::Text(Entry("Domain", k), 30)});
    s.right.items.push_back({'0', MatchLabel(k), "Zone number to match Domain Name",
                             edit::Number(Entry("DomainZone", k))});
  }
  return s;
}

TW_REGISTER_SCREEN("2A4", [](SetupState& st, int x, int y) {
  // Built on the first visit and reused afterwards, so the labels and field names are generated
  // once.
  static const TwinScreen screen = AkaMatching();
  RunTwinScreen(screen, st, x, y);
});
TW_REGISTER_SCREEN("2A5", [](SetupState& st, int x, int y) {
  static const TwinScreen screen = DomainMatching();
  RunTwinScreen(screen, st, x, y);
});

}  // namespace
}  // namespace tw
