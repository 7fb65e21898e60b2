/*
 * Builds a synthetic nodelist in memory, from header comments down through zones, regions and nets
 * to single nodes, until the wanted number of node lines is reached. GenerateNodelist walks that
 * tree and picks the numbers, while a Writer makes up the other fields and appends each line to
 * the result. Both draw from the Writer's one seeded generator, so a draw added, dropped or moved
 * changes all the text after it. The Writer also keeps the counts in the result, and the loops
 * read the node count back to know when to stop.
 */
#include "nodelist_gen.h"

#include <random>
#include <string_view>
#include <vector>

namespace tw::bench {
namespace {

constexpr std::string_view kFirst[] = {
    "John", "Jane", "Peter", "Anna", "Karl", "Maria", "Bob", "Sue", "Hans", "Ingrid",
    "Pierre", "Chantal", "Luca", "Giulia", "Jan", "Eva", "Tom", "Lisa", "Erik", "Nina",
    "Mike", "Carol", "Dirk", "Heike", "Ron", "Tina", "Olaf", "Birgit", "Kees", "Marja"};
constexpr std::string_view kLast[] = {
    "Smith", "Miller", "Schmidt", "Meier", "Dubois", "Rossi", "Jansen", "Berg", "Olsen",
    "Novak", "Kowalski", "Brown", "Wilson", "Taylor", "Fischer", "Weber", "Wagner",
    "Becker", "Hoffmann", "Koch", "Richter", "Klein", "Wolf", "Neumann", "Schwarz",
    "Van_der_Linden", "De_Vries", "O'Brien", "McDonald", "Lindqvist"};
constexpr std::string_view kWords[] = {
    "Byte",   "Castle",  "Digital", "Dream",  "Electric", "Fido",   "Gateway", "Harbour",
    "Info",   "Jungle",  "Keyboard", "Lighthouse", "Mailbox", "Night", "Online", "Pinewood",
    "Quantum", "River",  "Silicon", "Tower",  "Unix",     "Valley", "Wave",    "Zero",
    "Point",  "Net",     "BBS",     "Link",   "Board",    "Systems", "Exchange", "Central"};
constexpr std::string_view kCities[] = {
    "Berlin",  "Hamburg", "Munich",  "Cologne", "Amsterdam", "Rotterdam", "Paris",
    "Lyon",    "Milano",  "Roma",    "Madrid",  "Lisboa",    "Stockholm", "Oslo",
    "Helsinki", "Warszawa", "Praha", "Wien",    "Zurich",    "London",    "Leeds",
    "New_York_NY", "Boston_MA", "Chicago_IL", "Austin_TX", "Seattle_WA", "Toronto_ON",
    "Sydney_NSW", "Melbourne_VIC", "Taipei", "Tokyo", "Johannesburg"};
constexpr std::string_view kFlags[] = {"CM",  "XA",   "XW",   "MO",  "V32B", "V34", "V42B",
                                       "IBN", "IFC",  "ITN",  "MN",  "#02",  "#09", "U,ENC",
                                       "INA:fido.example.net", "IEM:sysop@example.org"};
// A speed listed twice is picked twice as often: 9600 and 33600 each come up in 2 of 8 draws.
constexpr int kSpeeds[] = {300, 2400, 9600, 9600, 14400, 28800, 33600, 33600};
constexpr int kZones[] = {1, 2, 2, 3, 4, 5, 6};

// Holds only a pointer to the result, which must outlive it. The line end is a view of a string
// literal, so it stays valid.
class Writer {
 public:
  Writer(const NodelistGenOptions& o, GeneratedNodelist* out)
      : rng_(o.seed), eol_(o.crlf ? "\r\n" : "\n"), out_(out) {}

  template <size_t N>
  std::string_view Pick(const std::string_view (&a)[N]) {
    return a[rng_() % N];
  }
  // Gives 0 to n - 1; n must not be 0, as it is the divisor.
  uint32_t Rand(uint32_t n) { return uint32_t(rng_() % n); }

  void Line(std::string_view text) {
    out_->text.append(text);
    out_->text.append(eol_);
    ++out_->lines;
  }
  void Comment(std::string_view text) { Line(std::string(";S ") + std::string(text)); }

  // keyword,number,system,location,sysop,phone,speed,flags
  void Node(std::string_view keyword, uint32_t number, int country) {
    // A plain node has an empty keyword, so its line starts with the comma, as in
    // ",5,Byte_Castle,...".
    std::string s(keyword);
    s += ',';
    s += std::to_string(number);
    s += ',';
    s += Pick(kWords);
    s += '_';
    s += Pick(kWords);
    if (Rand(3) == 0) {
      s += '_';
      s += Pick(kWords);
    }
    s += ',';
    s += Pick(kCities);
    s += ',';
    s += Pick(kFirst);
    s += '_';
    if (Rand(6) == 0) {
      s += char('A' + Rand(26));
      s += '_';
    }
    s += Pick(kLast);
    s += ',';
    // For "Pvt" the test stops before its draw, so a private node takes fewer numbers from the
    // generator than others do.
    if (keyword == "Pvt" || Rand(15) == 0) {
      s += "-Unpublished-";
    } else {
      s += std::to_string(country) + '-' + std::to_string(20 + Rand(900)) + '-' +
           std::to_string(100 + Rand(900)) + '-' + std::to_string(1000 + Rand(9000));
    }
    s += ',';
    s += std::to_string(kSpeeds[Rand(std::size(kSpeeds))]);
    // One to six picks, which may repeat. "U,ENC" holds a comma of its own and so adds two fields
    // to the line.
    uint32_t flags = 1 + Rand(6);
    for (uint32_t i = 0; i < flags; ++i) {
      s += ',';
      s += Pick(kFlags);
    }
    Line(s);
    ++out_->node_lines;
  }

  // A node of a net: mostly plain, some Pvt, Hold or Down.
  void MemberNode(uint32_t number, int country) {
    // Of 100 values, 0 to 4 give Pvt, 5 and 6 Hold, 7 and 8 Down, and the other 91 a plain node.
    uint32_t r = Rand(100);
    std::string_view kw = r < 5 ? "Pvt" : r < 7 ? "Hold" : r < 9 ? "Down" : "";
    Node(kw, number, country);
    if (Rand(150) == 0) {  // a point listed in the Boss style some lists use
      // Written with Line rather than Node, so it counts as a line but not as a node line.
      Line("Point," + std::to_string(1 + Rand(20)) + ",Point_System," +
           std::string(Pick(kCities)) + ",Some_Point,-Unpublished-,9600");
    }
  }

  std::mt19937 rng_;
  std::string_view eol_;
  GeneratedNodelist* out_;
};

}  // namespace

GeneratedNodelist GenerateNodelist(const NodelistGenOptions& o) {
  GeneratedNodelist out;
  // An estimate of 90 bytes per node line to save regrowth; a longer text still fits, as the
  // string grows.
  out.text.reserve(o.node_lines * 90);
  Writer w(o, &out);
  w.Line(";A FidoNet Nodelist for Friday, May 3, 2024 -- Day number 124 : 12345");
  w.Line(";A");
  for (int i = 0; i < 30; ++i)
    w.Line(";A " + std::string(60 + w.Rand(10), "=-"[i % 2]));
  w.Line(";S The nodelist is a list of systems, published weekly.");

  // The 1 makes up for the rounding down, so that seven zones suffice: 40,000 lines give 5715 per
  // zone, 40,005 in all, and zone_end cuts the last one short.
  size_t per_zone = o.node_lines / std::size(kZones) + 1;
  for (size_t zi = 0; zi < std::size(kZones) && out.node_lines < o.node_lines; ++zi) {
    int zone = kZones[zi] + int(zi);  // 1, 3, 4, 6, 8, 10, 12: distinct zones
    size_t zone_end = std::min(o.node_lines, out.node_lines + per_zone);
    int country = 1 + int(zi) * 7;
    w.Line(";S");
    w.Comment("Zone " + std::to_string(zone) + " coordinator section");
    w.Node("Zone", uint32_t(zone), country);
    // The limit is drawn again at each test but lies between 3 and 7, so a zone gets at least 3
    // nodes and at most 7.
    for (uint32_t n = 1; n <= 3 + w.Rand(5); ++n) w.MemberNode(n, country);

    uint32_t region = 10 + w.Rand(10);
    // The limit is not tested between a Region line and its up to 3 own nodes, so the list can end
    // slightly above the wanted count.
    while (out.node_lines < zone_end) {
      w.Node("Region", region, country);
      for (uint32_t n = 1; n <= w.Rand(4); ++n) w.MemberNode(n, country);
      // Host nets of the region: numbers above the region's, so the list
      // is not in index order.
      uint32_t net = region * 10 + w.Rand(5);
      uint32_t hosts = 2 + w.Rand(12);
      for (uint32_t h = 0; h < hosts && out.node_lines < zone_end; ++h) {
        if (w.Rand(4) == 0) w.Comment("Net " + std::to_string(net) + " -- new nodes welcome");
        w.Node("Host", net, country);
        uint32_t nodes = 5 + w.Rand(150);
        uint32_t node = 1;
        // With 20, the nodes at i = 19, 39 and so on become hubs; a net with fewer nodes than this
        // has none.
        uint32_t hub_every = 20 + w.Rand(30);
        for (uint32_t i = 0; i < nodes && out.node_lines < zone_end; ++i) {
          if (i % hub_every == hub_every - 1)
            w.Node("Hub", node, country);  // the nodes after it are its own
          else
            w.MemberNode(node, country);
          // Steps of 1 to 3 leave gaps but keep the numbers rising, so none occurs twice within a
          // net.
          node += 1 + w.Rand(3);
        }
        net += 1 + w.Rand(40);
      }
      region += 1 + w.Rand(3);
    }
  }
  w.Line(";S End of list");
  // Added directly, not through Line, so the marker gets no line end and isn't counted as a line.
  if (o.eof_marker) out.text.push_back('\x1a');
  return out;
}

}  // namespace tw::bench
