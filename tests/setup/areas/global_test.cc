// Global: the template's fields and links pushed into the areas of a group.
#include "setup/areas/global.h"

#include <gtest/gtest.h>

#include "area_fixture.h"
#include "setup/areas/area_rules.h"

namespace tw::testing {
namespace {

// The addresses differ in the node number alone, so a plain int stands for a link in the tables
// below. The cast is needed because braces do not allow narrowing.
TFidoAddr Node(int n) { return TFidoAddr{2, 250, int16_t(n), 0}; }

// Lists the links in slot order and skips free slots, so an expected list checks which links are
// left and their order, but not the slot numbers.
std::vector<int> Nodes(const TFolder& a) {
  std::vector<int> out;
  for (size_t slot : UsedSlots(a.fido_links)) out.push_back(a.fido_links[slot].node.node);
  return out;
}
std::vector<std::string> Uucp(const TFolder& a) {
  std::vector<std::string> out;
  for (size_t slot : UsedSlots(a.news_links)) out.push_back(a.news_links[slot].node_name);
  return out;
}

// The area is made echomail because ApplyGlobal leaves the Fido links of a netmail area alone. A
// test that needs netmail clears echo_area afterwards.
TFolder WithNodes(std::initializer_list<int> nodes) {
  TFolder a;
  a.area_name = "AREA";
  a.echo_area = true;
  for (int n : nodes) AddLink(a.fido_links, Node(n));
  return a;
}

// Switches every field off, so that a change in the area can come from the link modes only.
GlobalOptions Mode(LinkMode fido, LinkMode news = LinkMode::kNone) {
  GlobalOptions o;
  o.include.fill(false);
  o.fido = fido;
  o.news = news;
  return o;
}

TEST(GlobalLinks, EachModeOnTheFidoLinks) {
  TFolder tmpl = WithNodes({1, 2, 3});  // A, B, C
  struct Case {
    LinkMode mode;
    std::initializer_list<int> area;
    std::vector<int> after;
  };
  // In the first case node 1 is missing and goes behind 2, then 2 is found and ends the pass, so 3
  // is not added although the area lacks it. Overwrite drops 9 and takes the template's order.
  // Remove takes out 1 and 2, ignores the absent 3 and keeps 9 and 8 in their order.
  const Case cases[] = {
      {LinkMode::kAdd, {2}, {2, 1}},  // stops at B, which the area has
      {LinkMode::kAdd, {9}, {9, 1, 2, 3}},
      {LinkMode::kAdd, {1}, {1}},  // the first one is there: nothing
      {LinkMode::kOverwrite, {9, 2}, {1, 2, 3}},
      {LinkMode::kRemove, {1, 9, 2, 8}, {9, 8}},
      {LinkMode::kNone, {9}, {9}},
  };
  for (const Case& c : cases) {
    TFolder a = WithNodes(c.area);
    ApplyGlobal(a, tmpl, Mode(c.mode));
    EXPECT_EQ(Nodes(a), c.after) << LinkModeName(c.mode);
  }
  // A netmail area keeps its links whatever the mode.
  TFolder net = WithNodes({9});
  net.echo_area = false;
  ApplyGlobal(net, tmpl, Mode(LinkMode::kOverwrite));
  EXPECT_EQ(Nodes(net), std::vector<int>{9});
}

TEST(GlobalLinks, UucpLinksOnlyForNewsgroupsComparedWithoutCase) {
  TFolder tmpl;
  AddLink(tmpl.news_links, "UPLINK");
  AddLink(tmpl.news_links, "SECOND");
  TFolder a = WithNodes({});
  AddLink(a.news_links, "uplink");
  // News links are touched only when the area itself has kNws. The removal matches UPLINK to the
  // stored uplink, and SECOND, which the area lacks, is passed over.
  a.flags2 = TFolder::kNws;
  ApplyGlobal(a, tmpl, Mode(LinkMode::kNone, LinkMode::kRemove));
  EXPECT_EQ(Uucp(a), std::vector<std::string>{});
  TFolder no_news = WithNodes({});
  ApplyGlobal(no_news, tmpl, Mode(LinkMode::kNone, LinkMode::kAdd));
  EXPECT_EQ(Uucp(no_news), std::vector<std::string>{});
  // The same call as before now adds both links, so the flag alone made the difference.
  no_news.flags2 = TFolder::kNws;
  ApplyGlobal(no_news, tmpl, Mode(LinkMode::kNone, LinkMode::kAdd));
  EXPECT_EQ(Uucp(no_news), (std::vector<std::string>{"UPLINK", "SECOND"}));
}

TEST(GlobalFields, IncludedFieldsAndTheirConditions) {
  TFolder tmpl;
  tmpl.echo_area = true;
  tmpl.read_level = 50;
  tmpl.origin_line = "New origin";
  tmpl.flags2 = TFolder::kNws | TFolder::kLst | TFolder::kLoc;
  tmpl.flags3 = TFolder::kPkt;
  tmpl.signature = "SIG";
  tmpl.distribution = "";
  // The include switches stay at their defaults, which cover the fields checked here. Only the
  // links are turned off.
  GlobalOptions all;
  all.fido = all.news = LinkMode::kNone;

  TFolder echo = WithNodes({});
  echo.area_name = "MY AREA";
  echo.origin_line = "Old origin";
  ApplyGlobal(echo, tmpl, all);
  EXPECT_EQ(echo.read_level, 50);
  EXPECT_EQ(echo.origin_line, "New origin");
  // The area has no newsgroup of its own, so the copied kNws flag makes one from the area name
  // with the space dropped: MY AREA becomes MYAREA.
  EXPECT_EQ(echo.newsgroup, "MYAREA");    // NWS without a newsgroup
  EXPECT_EQ(echo.distribution, "world");  // none left after the copy
  EXPECT_EQ(echo.flags3, TFolder::kPkt);
  EXPECT_EQ(echo.signature, "SIG");  // LST and LOC

  TFolder net = WithNodes({});
  net.newsgroup = "KEPT";
  // WithNodes makes the area echomail, but the template's netmail setting is copied into it. The
  // conditions go by the area after that copy, which is why flags3 stays 0 below. Moving the
  // Echo/Net copy behind them would change the result.
  tmpl.echo_area = false;
  tmpl.flags2 = TFolder::kNws;
  ApplyGlobal(net, tmpl, all);
  EXPECT_FALSE(net.echo_area);
  // A newsgroup that is already there is not replaced, neither by the template's empty one nor by
  // one made from the area name.
  EXPECT_EQ(net.newsgroup, "KEPT");
  EXPECT_EQ(net.flags3, 0);      // echomail areas only
  EXPECT_EQ(net.signature, "");  // no LST and LOC

  // With flags 2 left out the area does not get kNws, so the step that fills an empty distribution
  // with "world" does not run either.
  GlobalOptions some = all;
  some.include[size_t(GlobalField::kOriginLine)] = false;
  some.include[size_t(GlobalField::kFolderFlags2)] = false;
  TFolder kept = WithNodes({});
  kept.origin_line = "Old origin";
  ApplyGlobal(kept, tmpl, some);
  EXPECT_EQ(kept.origin_line, "Old origin");
  EXPECT_EQ(kept.flags2, 0);
  EXPECT_EQ(kept.distribution, "");  // flags 2 were not copied
}

class RunGlobalTest : public AreaTest {};

TEST_F(RunGlobalTest, OnlyTheGroupChangesAndTheIndexesFollow) {
  PutAreas({AreaBytes("ALPHA").Group(2).Echo(true).Levels(1, 1, 1),
            AreaBytes("BRAVO").Group(3).Echo(true).Levels(1, 1, 1),
            AreaBytes("CHARLIE").Group(2).Echo(true).Levels(1, 1, 1)});
  TFolder tmpl;
  tmpl.read_level = 40;
  tmpl.echo_area = true;
  tmpl.flags2 = TFolder::kNws;
  AddLink(tmpl.fido_links, Node(7));
  GlobalOptions o;
  o.group = 2;
  o.include.fill(false);
  o.include[size_t(GlobalField::kReadLevel)] = true;
  // Copying flags 2 brings kNws into the areas of the group, and that in turn fills their
  // newsgroup and distribution. Three fields therefore change for this one switch.
  o.include[size_t(GlobalField::kFolderFlags2)] = true;
  o.news = LinkMode::kNone;
  GlobalResult r = RunGlobal(cfg_, tmpl, o);
  ASSERT_TRUE(r.pass.ok) << r.pass.reason;
  EXPECT_EQ(r.changed, 2u);
  // The whole expected record of a changed area. Only the read level goes from 1 to 40, since the
  // write and sysop levels are not included, and node 7 lands in the first link slot because
  // o.fido keeps its default mode.
  auto changed = [](std::string_view name) {
    return AreaBytes(name)
        .Group(2)
        .Echo(true)
        .Levels(40, 1, 1)
        .Flags2(0x0002)
        .Newsgroup(name)
        .Distribution("world")
        .FidoLink(0, 2, 250, 7, 0)
        .bytes();
  };
  EXPECT_TRUE(SameBytes(
      Folders(), changed("ALPHA") + AreaBytes("BRAVO").Group(3).Echo(true).Levels(1, 1, 1).bytes() +
                     changed("CHARLIE")));
  // The indexes are those of the new file: read levels, and the two
  // newsgroups now gated.
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("ALPHA", 2, 40, 0) +
                                             FolderIndex("BRAVO", 3, 1, 1) +
                                             FolderIndex("CHARLIE", 2, 40, 2));
  // Each entry is the CRC of the newsgroup followed by the record number. BRAVO is not gated and
  // has no entry, but it still counts as record 1, so CHARLIE is 2.
  EXPECT_EQ(Bytes(Areas("NEWS.NDX")),
            Long(KeyCrc("ALPHA")) + Long(0) + Long(KeyCrc("CHARLIE")) + Long(2));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.NOW")));
}

TEST_F(RunGlobalTest, AReadErrorChangesNothing) {
  PutAreas({AreaBytes("ALPHA").Group(2), AreaBytes("BRAVO").Group(2)});
  std::string before = Folders();
  GlobalOptions o;
  o.group = 2;
  TFolder tmpl;
  tmpl.read_level = 9;
  GlobalResult r;
  {
    // A read of ALPHA alone ends exactly at kSize and passes, while a read that reaches into BRAVO
    // fails. The error can thus come after an area of the group was already handled, and ALPHA
    // must not be changed on disk either.
    ScopedRecordReadFault fault([](const std::string& path, uint64_t offset, size_t length) {
      return path.find("FOLDERS.TW") != std::string::npos && offset + length > TFolder::kSize;
    });
    r = RunGlobal(cfg_, tmpl, o);
  }
  EXPECT_FALSE(r.pass.ok);
  EXPECT_NE(r.pass.reason.find("nothing was changed"), std::string::npos) << r.pass.reason;
  EXPECT_TRUE(SameBytes(Folders(), before));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.NDX")));
}

}  // namespace
}  // namespace tw::testing
