#include "tools/uucp_route.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "platform/file.h"
#include "db/record_file.h"
#include "db/uucp_records.h"

namespace tw {
namespace {

// A UUCP server directory with its three routing files.
class UucpRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigDefaults(*cfg);
    cfg->UucpServerPath = dir.path();
    cfg->UucpNodelistId = '1';
    cfg->UucpNodeName = "mynode";
    cfg->UucpDomain[0] = "pinewood.example";
    cfg->UucpDomain[1] = "pinewood.uucp";
    cfg->DefaultHost = "uplink";
    cfg->PrimaryUucpNode = "2:250/10";
  }
  void RouteLines(const std::string& text) { WriteFileAtomic(dir.path() + "UROUTE_1.TXT", text); }
  void Node(const char* name, uint8_t mailer, uint16_t flags = 0) {
    TUucpNode n;
    n.node_name = name;
    n.mailer = mailer;
    n.flags = flags;
    n.news_compressor = 'F';
    ASSERT_TRUE(AppendRecord(dir.path() + "UNODES_1.DAT", n));
  }
  void Map(const char* domain, uint16_t flags = 0) {
    TUucpMap m;
    m.domain = domain;
    m.flags = flags;
    ASSERT_TRUE(AppendRecord(dir.path() + "TWUMAP_1.DAT", m));
  }
  Resolution Resolve(const std::string& address) {
    return ResolveAddress(*cfg, LoadRouteList(*cfg), address);
  }

  TempDirectory dir{"uucproute"};
  std::unique_ptr<TConfig> cfg = std::make_unique<TConfig>();
};

TEST_F(UucpRouting, LoadJoinsPatternLinesNodesAndMaps) {
  RouteLines("; comment\r\n# comment\r\n\r\n  uplink *  \r\nNOBLANK\r\nother example.com x.org\r\n"
             "\x1A\r\nafter the end of the text *\r\n");
  Node("downlink", 2, TUucpNode::kCnv);
  Node("offline", 0, TUucpNode::kOff);  // skipped
  Node("third", 1);
  Map("sub", 0);
  Map("gone", TUucpMap::kOff);  // skipped
  Map("more", 0);
  RouteList routes = LoadRouteList(*cfg);
  ASSERT_EQ(routes.size(), 4u);
  // Two pattern lines; the node records fill their link members in order.
  EXPECT_EQ(routes[0].pattern_line, "UPLINK *");
  EXPECT_EQ(routes[0].link, "DOWNLINK");
  EXPECT_TRUE(routes[0].cnv);
  EXPECT_EQ(routes[0].mailer, 2);
  EXPECT_EQ(routes[0].compressor, 'F');
  EXPECT_FALSE(routes[0].map);
  EXPECT_EQ(routes[1].pattern_line, "OTHER EXAMPLE.COM X.ORG");
  EXPECT_EQ(routes[1].link, "THIRD");
  EXPECT_EQ(routes[1].mailer, 1);
  // Nodes beyond the pattern lines are appended: maps too, as PCBoard.
  EXPECT_EQ(routes[2].pattern_line, "");
  EXPECT_EQ(routes[2].link, "SUB");
  EXPECT_TRUE(routes[2].map);
  EXPECT_EQ(routes[2].mailer, 1);
  EXPECT_EQ(routes[3].link, "MORE");
}

TEST_F(UucpRouting, MapsFillPatternNodesLeftOver) {
  RouteLines("UPLINK *\nOTHER EXAMPLE.COM\n");
  Map("sub");
  RouteList routes = LoadRouteList(*cfg);
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].link, "SUB");
  EXPECT_TRUE(routes[0].map);
  EXPECT_EQ(routes[0].mailer, 0);  // unchanged on a filled node
  EXPECT_EQ(routes[1].link, "");
  EXPECT_TRUE(LoadRouteList("/nonexistent/A", "/nonexistent/B", "/nonexistent/C").empty());
}

TEST(UucpPatternRouting, LastMatchWinsAndPatternsMatchAtTheEnd) {
  RouteList routes(3);
  routes[0].pattern_line = "UPLINK *";
  routes[1].pattern_line = "OTHER EXAMPLE.COM";
  routes[2].pattern_line = "DIRECT NEIGHBOUR.ORG";
  std::string link;
  ASSERT_TRUE(PatternRoute(routes, "host.example.com", "X", &link));
  EXPECT_EQ(link, "OTHER");
  ASSERT_TRUE(PatternRoute(routes, "example.com.au", "X", &link));
  EXPECT_EQ(link, "UPLINK");
  // The line's first word matches too.
  ASSERT_TRUE(PatternRoute(routes, "direct", "X", &link));
  EXPECT_EQ(link, "DIRECT");
  // Nothing is found while the current link is empty.
  EXPECT_FALSE(PatternRoute(routes, "host.example.com", "", &link));
  std::swap(routes[0], routes[1]);
  ASSERT_TRUE(PatternRoute(routes, "host.example.com", "X", &link));
  EXPECT_EQ(link, "UPLINK");
  routes[1].pattern_line = "AVERYLONGLINKNAME *";
  ASSERT_TRUE(PatternRoute(routes, "any.where", "X", &link));
  EXPECT_EQ(link, "AVERYLONGLINKN");
}

TEST(UucpOwnNames, NodeNameDomainsAndSubHosts) {
  auto cfg = std::make_unique<TConfig>();
  SetConfigDefaults(*cfg);
  cfg->UucpNodeName = "mynode";
  cfg->UucpDomain[0] = "pinewood.example";
  cfg->UucpDomain[4] = "bbs.example";
  struct Case {
    const char* host;
    bool own;
    const char* sub_host;
  };
  const Case cases[] = {
      {"MYNODE", true, ""},
      {"pinewood.example", true, ""},
      {"BBS.PINEWOOD.EXAMPLE", true, "BBS"},
      {"p1.f2.n3.z4.pinewood.example", true, "P1.F2.N3.Z4"},
      {"sub.bbs.example", true, "SUB"},
      // Holding the domain's text does not make a host ours.
      {"mybbs.example", false, ""},
      {"pinewood.example.org", false, ""},
      {"uplink.example", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    OwnName own = CheckOwnName(*cfg, c.host);
    EXPECT_EQ(own.own, c.own);
    EXPECT_EQ(own.sub_host, c.sub_host);
  }
  EXPECT_EQ(CheckOwnName(*cfg, "mynode").host, "pinewood.example");
}

TEST_F(UucpRouting, Examples) {
  RouteLines("DOWNLINK DOWNLINK.EXAMPLE\nOTHER EXAMPLE.COM\n");
  Node("downlink", 2, TUucpNode::kCnv);
  Node("other", 1);
  Map("sub");
  struct Case {
    const char* address;
    const char* link;
    bool local;
    bool undeliverable;
    uint8_t mailer;
    bool cnv;
    const char* rewritten;  // the address afterwards
  };
  const Case cases[] = {
      // No pattern and no link: the default host, as Waffle.
      {"postmaster@nowhere.example.net", "UPLINK", false, false, 0, false,
       "postmaster@nowhere.example.net"},
      {"user@host.example.com", "OTHER", false, false, 1, false, "user@host.example.com"},
      {"root@downlink.example", "DOWNLINK", false, false, 2, true, "root@downlink.example"},
      // A domain that names a link directly.
      {"root@downlink", "DOWNLINK", false, false, 2, true, "root@downlink"},
      // The own domain: local, in lower case.
      {"Postmast@PINEWOOD.EXAMPLE", "MYNODE", true, false, 0, false,
       "postmast@pinewood.example"},
      {"Joe@Pinewood.UUCP", "MYNODE", true, false, 0, false, "joe@pinewood.uucp"},
      {"", "MYNODE", true, false, 0, false, "postmast@pinewood.example"},
      {"joe@mynode", "MYNODE", true, false, 0, false, "joe@pinewood.example"},
      {"mynode!joe", "MYNODE", true, false, 0, false, "joe@pinewood.example"},
      // Only a host below the domain is ours.
      {"joe@mypinewood.example", "UPLINK", false, false, 0, false, "joe@mypinewood.example"},
      // Sub-hosts of the own domain.
      {"root@downlink.pinewood.example", "DOWNLINK", false, false, 2, true,
       "root@downlink.pinewood.example"},
      {"joe@sub.pinewood.example", "MYNODE", true, false, 0, false, "joe@sub.pinewood.example"},
      {"joe@p1.f2.n3.z4.pinewood.example", "MYNODE", true, false, 0, false,
       "joe@p1.f2.n3.z4.pinewood.example"},
      {"joe@box.downlink.pinewood.example", "DOWNLINK", false, false, 2, true,
       "joe@box.downlink.pinewood.example"},
      // Not routable and no Fido address: undeliverable.
      {"joe@nowhere.pinewood.example", "UPLINK", false, true, 0, false,
       "joe@nowhere.pinewood.example"},
      {"joe@fx.n3.z4.pinewood.example", "UPLINK", false, true, 0, false,
       "joe@fx.n3.z4.pinewood.example"},
      // No FTN label at all: not the gateway's own node either.
      {"joe@www.mail.pinewood.example", "UPLINK", false, true, 0, false,
       "joe@www.mail.pinewood.example"},
      // Bang paths.
      {"downlink!joe", "DOWNLINK", false, false, 2, true, "downlink!joe"},
      {"far!downlink!joe", "DOWNLINK", false, false, 2, true, "far!downlink!joe"},
      {"uplink!downlink!mynode!joe", "DOWNLINK", false, false, 2, true, "uplink!downlink!joe"},
      // A gateway host in the user part.
      {"joe%p1.f2.n3.z4@pinewood.example", "MYNODE", true, false, 0, false,
       "joe%p1.f2.n3.z4@pinewood.example"},
  };
  RouteList routes = LoadRouteList(*cfg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Resolution r = ResolveAddress(*cfg, routes, c.address);
    EXPECT_EQ(r.link, c.link);
    EXPECT_EQ(r.local, c.local);
    EXPECT_EQ(r.undeliverable, c.undeliverable);
    EXPECT_EQ(r.mailer, c.mailer);
    EXPECT_EQ(r.cnv, c.cnv);
    EXPECT_EQ(r.address, c.rewritten);
  }
}

TEST_F(UucpRouting, LastMatchWinsForWholeAddresses) {
  Node("uplink", 0);
  Node("other", 2);
  RouteLines("UPLINK *\nOTHER EXAMPLE.COM\n");
  Resolution r = Resolve("postmast@host.example.com");
  EXPECT_EQ(r.link, "OTHER");
  EXPECT_EQ(r.mailer, 2);
  RouteLines("OTHER EXAMPLE.COM\nUPLINK *\n");
  r = Resolve("postmast@host.example.com");
  EXPECT_EQ(r.link, "UPLINK");
  EXPECT_EQ(r.mailer, 0);
}

TEST_F(UucpRouting, EmptyDefaultHostNeverConsultsTheTable) {
  RouteLines("UPLINK *\nOTHER EXAMPLE.COM\n");
  cfg->DefaultHost.clear();
  EXPECT_EQ(Resolve("postmast@host.example.com").link, "");
  // Link names are still looked up.
  Node("direct", 0);
  EXPECT_EQ(Resolve("root@direct").link, "DIRECT");
}

TEST_F(UucpRouting, FtnHostFormTakesMissingPartsFromThePrimaryNode) {
  struct Case {
    const char* address;
    const char* fido;
  };
  const Case cases[] = {
      {"joe@p1.f2.n3.z4.pinewood.example", "4:3/2.1"},
      {"joe@P1.F2.N3.Z4.PINEWOOD.EXAMPLE", "4:3/2.1"},
      // The last label counts only as a zone: N3 is not read as the net.
      {"joe@f2.n3.pinewood.example", "2:250/2"},
      {"joe@f2.n3.z1.pinewood.example", "1:3/2"},
      {"joe@f20.n250.pinewood.example", "2:250/20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Resolution r = Resolve(c.address);
    EXPECT_TRUE(r.local);
    EXPECT_TRUE(r.map);
    EXPECT_FALSE(r.undeliverable);
    EXPECT_EQ(r.link, "MYNODE");
    EXPECT_EQ(r.sub_host, c.fido);
  }
  // With UucpVipOnly the host form is not read.
  cfg->UucpVipOnly = true;
  Resolution r = Resolve("joe@p1.f2.n3.z4.pinewood.example");
  EXPECT_TRUE(r.undeliverable);
  EXPECT_EQ(r.link, "UPLINK");
}

TEST_F(UucpRouting, CatchAllPatternRoutesOwnSubHostsToTheDefaultHost) {
  // Sub-host routing asks the patterns first, and "*" matches any host;
  // ending at the default host the recipient is undeliverable.
  RouteLines("UPLINK *\n");
  Resolution r = Resolve("joe@p1.f2.n3.z4.pinewood.example");
  EXPECT_EQ(r.link, "UPLINK");
  EXPECT_TRUE(r.undeliverable);
}

TEST_F(UucpRouting, RecipientsCarryTheirFormAndFlags) {
  Node("downlink", 2, TUucpNode::kCnv);
  RouteList routes = LoadRouteList(*cfg);
  RecipientList list;
  EXPECT_EQ(ResolveRecipient(*cfg, routes, "Board Sysop <Postmast@Pinewood.Example>", true, true,
                             &list),
            "MYNODE");
  EXPECT_EQ(ResolveRecipient(*cfg, routes, "root@downlink (Root)", false, true, &list),
            "DOWNLINK");
  EXPECT_EQ(ResolveRecipient(*cfg, routes, "joe@nowhere.pinewood.example", true, true, &list),
            "UPLINK");
  EXPECT_EQ(ResolveRecipient(*cfg, routes, "jim@else.example", true, false, &list), "UPLINK");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].address_text, "\"Board Sysop\" <postmast@pinewood.example>");
  EXPECT_TRUE(list[0].addressed);
  EXPECT_TRUE(list[0].pending);
  EXPECT_EQ(list[1].address_text, "\"Root\" <root@downlink>");
  EXPECT_FALSE(list[1].addressed);
  EXPECT_TRUE(list[1].cnv);
  EXPECT_EQ(list[1].mailer, 2);
  // Undeliverable recipients get no job.
  EXPECT_TRUE(list[2].undeliverable);
  EXPECT_FALSE(list[2].pending);
  EXPECT_FALSE(list[3].pending);

  cfg->BangStyle = true;
  list.clear();
  ResolveRecipient(*cfg, routes, "Board Sysop <postmast@pinewood.example>", true, true, &list);
  EXPECT_EQ(list[0].address_text, "postmast@pinewood.example (Board Sysop)");
}

TEST_F(UucpRouting, ToggleUucpMachinesTakesCnvFromTheNodeRecord) {
  // A map of the same name as a node comes last in the list, so the link's
  // CNV flag and mailer are read from the map; with ToggleUucpMachines the
  // CNV flag is read from the node record again.
  RouteLines("DOWNLINK DOWNLINK.EXAMPLE\n");
  Node("downlink", 0, TUucpNode::kCnv);
  Map("downlink");
  Resolution r = Resolve("root@downlink.example");
  EXPECT_EQ(r.link, "DOWNLINK");
  EXPECT_FALSE(r.cnv);
  EXPECT_EQ(r.mailer, 1);
  cfg->ToggleUucpMachines = true;
  r = Resolve("root@downlink.example");
  EXPECT_TRUE(r.cnv);
}

}  // namespace
}  // namespace tw
