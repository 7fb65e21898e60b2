#include "uucp/dos2unic.h"

#include <string>

#include <gtest/gtest.h>

#include "uucp/unix2dos.h"

namespace tw::uucp {
namespace {

TEST(UucpExportPathTest, MapsBackTheSpoolNames) {
  struct Case {
    const char* dos;
    const char* unix_name;
  };
  const Case cases[] = {
      {"uplink/D/#p&f)4}", "D.mynodeN0001"},  // prefix from the own node
      {"uplink/C/#p&f)4}", "C.mynodeN0001"},
      {"uplink/D/#p&f)62", "D.mynodeN000r"},
      {"uplink/D/3{$}%2i", "D.uplinkN00ff"},  // prefix from the remote system
      {"uplink/D/(", "D.mynode"},
      {"uplink/D/$", "D.my"},
      {"upl/D/3{$}%2i", nullptr},  // a beginning, but it does not map back
  };
  for (const Case& c : cases) {
    std::string canon = "untouched";
    const bool ok = exportpath(canon, c.dos, "uplink", "mynode");
    if (c.unix_name == nullptr) {
      EXPECT_FALSE(ok) << c.dos;
      continue;
    }
    ASSERT_TRUE(ok) << c.dos;
    EXPECT_EQ(canon, c.unix_name);
  }
}

TEST(UucpExportPathTest, RoundTripThroughBothDirections) {
  const char* names[] = {"D.mynodeN0001", "X.mynodeA1b2", "C.uplinkZ0042",
                         "D.mynodeNabcdefgh", "D.upli_-09"};
  for (const char* name : names) {
    std::string dos;
    ASSERT_TRUE(importpath(dos, name, "uplink", "mynode")) << name;
    std::string canon;
    ASSERT_TRUE(exportpath(canon, dos, "uplink", "mynode")) << dos;
    EXPECT_EQ(canon, name);
  }
}

TEST(UucpExportPathTest, NotMappable) {
  const char* cases[] = {
      "downlink/D/#p&f)4}",   // first component no beginning of "uplink"
      "uplinks/D/#p&f)4}",    // longer than the remote system's name
      "uplink",               // no type letter
      "uplink/DD/#p&f)4}",    // type of two characters
      "uplink//#p&f)4}",      // empty type
      "uplink/D",             // no short name
      "uplink/D/",            // empty short name
      "uplink/D/!!!",         // number zero: no prefix code
      "uplink/D/#P&F)4}",     // upper case is not in the name alphabet
      "uplink/D/.#p",         // nor is a leading period
      "uplink/D/#p&f)4}/x",   // a fourth component does not map back
      "uplink/d/#p&f)4}",     // "d." is no type letter, so no round trip
      "uplink/D/m",           // code 35 reads as "upli", which maps to
                              // code 32, "uplink/D/j"
  };
  for (const char* dos : cases) {
    std::string canon = "untouched";
    EXPECT_FALSE(exportpath(canon, dos, "uplink", "mynode")) << dos;
    EXPECT_EQ(canon, "untouched");
  }
}

TEST(UucpExportPathTest, PrefixCodeLongerThanTheNodeName) {
  std::string canon;
  // "#p&f)4}" carries prefix code 6; a node name of two characters has no
  // six to give.
  EXPECT_FALSE(exportpath(canon, "uplink/D/#p&f)4}", "uplink", "my"));
  // Code 48 asks for six characters of the remote system's name.
  EXPECT_FALSE(exportpath(canon, "up/D/3{$}%2i", "up", "mynode"));
  // D.uX, one character of "uplink", carries code 8, which reads back as
  // eight characters of the own node name.
  EXPECT_FALSE(exportpath(canon, "uplink/D/5g", "uplink", "mynode"));
}

}  // namespace
}  // namespace tw::uucp
