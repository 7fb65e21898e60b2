/*
 * Checks how addresses of the form zone:net/node.point are split, parsed and normalized, and how
 * an origin address is chosen for a destination. Tables of cases feed one function at a time, with
 * SCOPED_TRACE naming the row that fails. The AkaTest cases share a configuration that is reset to
 * its defaults before each test and then given the rows they need. The last tests cover message
 * numbering in a temporary directory, serial numbers, NUL padding and the mapping of TIC flags to
 * message attributes.
 */
#include "core/address.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config.h"
#include "platform/file.h"

namespace tw {
namespace {

// The parts come back as text exactly as written, leading zeros included; turning them into
// numbers is left to ParseAddress. An "@" and what follows it belongs to no part.
TEST(AddressParts, SplitsTheText) {
  struct Case {
    const char* text;
    const char* zone;
    const char* net;
    const char* node;
    const char* point;
  };
  const Case cases[] = {
      {"2:250/10", "2", "250", "10", ""},
      {"2:250/10.3@fido", "2", "250", "10", "3"},
      {"250/10", "", "250", "10", ""},
      {"2:250", "2", "", "2:250", ""},  // no "/": the node is the whole rest
      {"02:0250/010", "02", "0250", "010", ""},
      {"1:2/3@dom.ain", "1", "2", "3", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AddrZone(c.text), c.zone);
    EXPECT_EQ(AddrNet(c.text), c.net);
    EXPECT_EQ(AddrNode(c.text), c.node);
    EXPECT_EQ(AddrPoint(c.text), c.point);
  }
}

// Parsing never fails: a part that is missing, not numeric or out of range becomes 0, so the
// result alone cannot tell "2:x/10" from "2:0/10". NormalizeAddress is the strict counterpart.
TEST(ParseAddress, ReadsEachPartAsANumber) {
  struct Case {
    const char* text;
    TFidoAddr addr;
  };
  const Case cases[] = {
      {"2:250/10.3", {2, 250, 10, 3}},
      {"250/10", {0, 250, 10, 0}},
      {"2:250", {2, 0, 250, 0}},  // no "/": no net, the rest is the node
      {"2:0250/010@fidonet", {2, 250, 10, 0}},
      {"2:x/10.y", {2, 0, 10, 0}},
      {"99999:1/2", {0, 1, 2, 0}},  // out of range reads as 0
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAddress(c.text), c.addr);
  }
  // A point of 0 is left out of the text, so "2:250/10.0" and "2:250/10" format alike.
  EXPECT_EQ(FormatAddress(ParseAddress("2:250/10.0")), "2:250/10");
  EXPECT_EQ(FormatAddress(ParseAddress("2:250/10.3")), "2:250/10.3");
}

// Each part takes two bytes, low byte first: 250 is 0x00FA and gives FA 00. The point of -1 gives
// FF FF and must decode to -1 again, which shows that the words are signed.
TEST(TFidoAddr, EncodesFourLittleEndianWords) {
  TFidoAddr addr{2, 250, 10, -1};
  uint8_t bytes[TFidoAddr::kEncodedLength];
  addr.Encode(bytes);
  const uint8_t expected[] = {0x02, 0x00, 0xFA, 0x00, 0x0A, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(0, memcmp(bytes, expected, sizeof expected));
  EXPECT_EQ(TFidoAddr::Decode(bytes), addr);
}

// Zone, net and node are required, and each number may go up to 32767: 32768 is refused here, not
// turned into 0. Refused text must come back unchanged, so `out` repeats `in` in those rows.
TEST(NormalizeAddress, AcceptsOnlyCompleteNumericAddresses) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  };
  const Case cases[] = {
      {"2:0250/010.0", true, "2:250/10"},
      {"2:250/10.3", true, "2:250/10.3"},
      {"0:0/0", true, "0:0/0"},
      {"32767:32767/32767.32767", true, "32767:32767/32767.32767"},
      {"2:250", false, "2:250"},
      {"250/10", false, "250/10"},
      {"2:250/10@fidonet", false, "2:250/10@fidonet"},
      {"2:250.1/10", false, "2:250.1/10"},
      {"250/2:10", false, "250/2:10"},
      {"2:/10", false, "2:/10"},
      {"2:250/", false, "2:250/"},
      {"2:250/10.", false, "2:250/10."},
      {" 2:250/10", false, " 2:250/10"},
      {"2:250/-1", false, "2:250/-1"},
      {"2:32768/1", false, "2:32768/1"},
      {"2:250/10.3.4", false, "2:250/10.3.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // NormalizeAddress edits the string in place, so each row works on its own copy.
    std::string text = c.in;
    EXPECT_EQ(NormalizeAddress(&text), c.ok);
    EXPECT_EQ(text, c.out);
  }
}

class AkaTest : public ::testing::Test {
 protected:
  void SetUp() override { SetConfigDefaults(cfg_); }
  TConfig cfg_;
};

// The comparison is by text, not by number: "2:250/010" and "2:250/10.0" name the same node as
// entry 0 but do not match. Callers need the normalized spelling. Entry 19 is the last one, so the
// search has to cover the whole table.
TEST_F(AkaTest, OwnAkaIsAnExactTextMatch) {
  cfg_.Aka[0] = "2:250/10";
  cfg_.Aka[19] = "39:100/1.5";
  EXPECT_TRUE(IsOwnAka(cfg_, "2:250/10"));
  EXPECT_TRUE(IsOwnAka(cfg_, "39:100/1.5"));
  EXPECT_FALSE(IsOwnAka(cfg_, "2:250/010"));
  EXPECT_FALSE(IsOwnAka(cfg_, "2:250/10.0"));
  EXPECT_FALSE(IsOwnAka(cfg_, ""));  // empty slots are no address
}

TEST_F(AkaTest, DomainOfTakesTheFirstRowOfTheZone) {
  // The default tables already hold zones and domains; they are cleared so that only rows 3, 7 and
  // 8 can answer.
  cfg_.DomainZone.fill(0);
  cfg_.Domain.fill("");
  cfg_.DomainZone[3] = 2;
  cfg_.Domain[3] = "fidonet";
  cfg_.DomainZone[7] = 2;
  cfg_.Domain[7] = "other";
  cfg_.DomainZone[8] = 39;
  cfg_.Domain[8] = "amiganet";
  EXPECT_EQ(DomainOf(cfg_, "2:250/10.3"), "fidonet");
  EXPECT_EQ(DomainOf(cfg_, "002:250/10"), "fidonet");  // the zone as a number
  EXPECT_EQ(DomainOf(cfg_, "39:100/1"), "amiganet");
  EXPECT_EQ(DomainOf(cfg_, "3:633/1"), "");
  EXPECT_EQ(DomainOf(cfg_, "258:1/1"), "");  // not the byte 258 & 255
}

// The default rows are all "0:0" and point at AKA 1, which is 99:99/1. The origin used here
// differs from that address, so a default row that matched by mistake, even for the zone-less
// "250/10", would show.
TEST_F(AkaTest, DefaultTablesKeepTheOrigin) {
  for (const char* dest : {"2:250/10", "99:99/1", "1:1/1.1", "250/10"}) {
    SCOPED_TRACE(dest);
    std::string origin = "39:100/1";
    MatchAka(cfg_, &origin, dest);
    EXPECT_EQ(origin, "39:100/1");
  }
}

TEST_F(AkaTest, MatchAkaChoosesByZoneAndNet) {
  cfg_.Aka[0] = "2:250/10";
  cfg_.Aka[1] = "2:240/5";
  cfg_.Aka[2] = "21:1/100";
  cfg_.Aka[3] = "21:2/7";
  cfg_.AkaMatch[0] = "2:240";
  // AkaMatchAka counts from 1 while the C++ arrays count from 0: the 2 here selects Aka[1],
  // "2:240/5", and the 4 below selects Aka[3], "21:2/7".
  cfg_.AkaMatchAka[0] = 2;
  cfg_.AkaMatch[1] = "21:2";
  cfg_.AkaMatchAka[1] = 4;
  cfg_.AkaMatch[2] = "21:3";
  cfg_.AkaMatchAka[2] = 3;
  struct Case {
    const char* origin;
    const char* dest;
    const char* result;
  };
  const Case cases[] = {
      // zone and net match the first row
      {"2:250/10", "2:240/99", "2:240/5"},
      // same zone, other net: the origin is in the zone and stays
      {"2:250/10", "2:230/1", "2:250/10"},
      // zone and net match the second row
      {"2:250/10", "21:2/40", "21:2/7"},
      // zone 21 without a net match: the last row of the zone is the fallback
      {"2:250/10", "21:9/40", "21:1/100"},
      // no row for zone 1: the origin stays
      {"2:250/10", "1:1/1", "2:250/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " -> " + c.dest);
    std::string origin = c.origin;
    MatchAka(cfg_, &origin, c.dest);
    EXPECT_EQ(origin, c.result);
  }
}

TEST_F(AkaTest, NetZeroMatchesTheWholeZoneAndLaterRowsWin) {
  cfg_.Aka[0] = "2:250/10";
  cfg_.Aka[1] = "21:1/100";
  cfg_.Aka[2] = "21:2/7";
  cfg_.AkaMatch[0] = "21:0";
  cfg_.AkaMatchAka[0] = 2;
  std::string origin = "2:250/10";
  MatchAka(cfg_, &origin, "21:77/1");
  EXPECT_EQ(origin, "21:1/100");

  // Rows 0 and 5 both cover zone 21 with net 0. The later one decides, so the result changes from
  // Aka[1] to Aka[2].
  cfg_.AkaMatch[5] = "21:0";
  cfg_.AkaMatchAka[5] = 3;
  origin = "21:1/100";  // even an origin already in the zone gives way
  MatchAka(cfg_, &origin, "21:77/1");
  EXPECT_EQ(origin, "21:2/7");
}

TEST_F(AkaTest, BrokenRowsAreSkipped) {
  cfg_.Aka[0] = "2:250/10";
  cfg_.AkaMatch[0] = "21:0";
  cfg_.AkaMatchAka[0] = 0;  // no such AKA
  cfg_.AkaMatch[1] = "21:0";
  // Beyond the 20 AKA entries; the row has to be ignored, not used as an index.
  cfg_.AkaMatchAka[1] = 200;
  cfg_.AkaMatch[2] = "21:0";
  cfg_.AkaMatchAka[2] = 7;  // an empty AKA
  cfg_.AkaMatch[3] = "";    // an empty row never matches a zone-less destination
  std::string origin = "2:250/99";
  MatchAka(cfg_, &origin, "21:1/1");
  EXPECT_EQ(origin, "2:250/99");
  MatchAka(cfg_, &origin, "1/1");
  EXPECT_EQ(origin, "2:250/99");
}

// The next number is the highest one found plus 1, not the first gap: 1 and 7 give 8. The
// extension matches in either case, and names that are not purely digits before .MSG do not count.
TEST(NextMsgName, CountsOnFromTheHighestNumber) {
  TempDirectory dir("addrtest");
  EXPECT_EQ(NextMsgName(dir.path()), "1.MSG");
  for (const char* name : {"1.MSG", "7.msg", "README.MSG", "12A.MSG", "20.TXT"}) {
    WriteFileAtomic(dir.path() + name, "");
  }
  EXPECT_EQ(NextMsgName(dir.path()), "8.MSG");
  EXPECT_EQ(NextMsgNumber(dir.path()), 8);

  WriteFileAtomic(dir.path() + "70000.MSG", "");  // not a message number
  EXPECT_EQ(NextMsgNumber(dir.path()), 8);
  // 65535 is the highest message number, so nothing can follow it: the number becomes 0 and the
  // name empty, which callers must take as "no name available".
  WriteFileAtomic(dir.path() + "65535.MSG", "");
  EXPECT_EQ(NextMsgNumber(dir.path()), 0);
  EXPECT_EQ(NextMsgName(dir.path()), "");
}

// Serials are eight lower-case hex digits. Each is compared with the one before it, so calls in
// quick succession may not repeat a value.
TEST(MsgidSerial, IsFreshEachTime) {
  std::string last = MsgidSerial();
  for (int i = 0; i < 200; ++i) {
    std::string next = MsgidSerial();
    ASSERT_EQ(next.size(), 8u);
    EXPECT_EQ(next.find_first_not_of("0123456789abcdef"), std::string::npos) << next;
    EXPECT_NE(next, last);
    last = next;
  }
}

// PadWithNul only lengthens: text already longer than the field is returned whole. Expected values
// with NULs inside are built with an explicit length, as a plain literal would end at the first
// NUL.
TEST(NulFields, PadAndCut) {
  EXPECT_EQ(PadWithNul("ab", 5), std::string("ab\0\0\0", 5));
  EXPECT_EQ(PadWithNul("abcdef", 3), "abcdef");
  EXPECT_EQ(CutAtNul(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(CutAtNul("abc"), "abc");
  EXPECT_EQ(CutAtNul(PadWithNul("Sysop", 36)), "Sysop");
}

// Bit 0 sets 0x0200 and bit 1 adds the word DIR unless the text has it in either case. Bits 2 and
// 3 together add 0x0082: 0x0101 becomes 0x0183. In the last row 28 characters plus " DIR" make 32,
// so the cut at 30 leaves " D".
TEST(TicFlagsToAttr, SetsBitsAndDir) {
  struct Case {
    uint16_t flags;
    uint16_t attr_in;
    const char* text_in;
    uint16_t attr_out;
    const char* text_out;
  };
  const Case cases[] = {
      {0x0003, 0x0101, "", 0x0301, "DIR"},
      {0x0002, 0x0101, "kfs dir", 0x0101, "kfs dir"},
      {0x0002, 0x0101, "KFS", 0x0101, "KFS DIR"},
      {0x000C, 0x0101, "", 0x0183, ""},
      {0x00F0, 0x0101, " TFS ", 0x0101, "TFS"},  // only bits 0 to 3 count
      // a full text is cut to 30 characters
      {0x0002, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ12", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ12 D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text_in);
    uint16_t attr = c.attr_in;
    std::string text = c.text_in;
    TicFlagsToAttr(c.flags, &attr, &text);
    EXPECT_EQ(attr, c.attr_out);
    EXPECT_EQ(text, c.text_out);
  }
}

}  // namespace
}  // namespace tw
