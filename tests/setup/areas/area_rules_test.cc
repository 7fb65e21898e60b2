// The rules of an area: link slots, completing a new area, the files that
// may go with a deleted area.
#include "setup/areas/area_rules.h"

#include <gtest/gtest.h>

#include "area_fixture.h"
#include "db/record_file.h"

namespace tw::testing {
namespace {

// Walks the slots through UsedSlots, so the result shows both which links remain and in what
// order, and empty slots leave no entry.
std::vector<std::string> Names(const NewsLinks& links) {
  std::vector<std::string> out;
  for (size_t slot : UsedSlots(links)) out.push_back(links[slot].node_name);
  return out;
}

TEST(AreaLinks, RemovingKeepsTheUsedSlotsTogetherInTheirOrder) {
  NewsLinks links{};
  for (const char* n : {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"})
    ASSERT_TRUE(AddLink(links, n));
  // Slot 2 is CHARLIE. DELTA moves from 3 to 2 and ECHO from 4 to 3, which leaves slot 4 as the
  // free one.
  RemoveLink(links, 2);
  EXPECT_EQ(Names(links), (std::vector<std::string>{"ALPHA", "BRAVO", "DELTA", "ECHO"}));
  EXPECT_EQ(UsedSlots(links), (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(links[4], TNewsLink{});  // cleared, with the flags of a new link
  EXPECT_EQ(links[4].flags, 3);
  // Names are found without regard to case; a freed slot is used first.
  EXPECT_EQ(FindLink(links, "delta"), std::optional<size_t>(2));
  ASSERT_TRUE(AddLink(links, "FOXTROT", 1));
  EXPECT_EQ(links[4].node_name, "FOXTROT");
  EXPECT_EQ(links[4].flags, 1);
}

TEST(AreaLinks, AFullListTakesNoMore) {
  FidoLinks links{};
  // The cast is needed because an int variable may not be narrowed inside braces. Node i lands in
  // slot i - 1, so the last one, 255, is found at 254.
  for (int i = 1; i <= 255; ++i) ASSERT_TRUE(AddLink(links, TFidoAddr{2, 250, int16_t(i), 0}));
  EXPECT_FALSE(AddLink(links, TFidoAddr{2, 250, 999, 0}));
  EXPECT_EQ(FindLink(links, TFidoAddr{2, 250, 255, 0}), std::optional<size_t>(254));
  EXPECT_FALSE(FindLink(links, TFidoAddr{2, 250, 999, 0}));
}

TEST(HudsonBoards, OnlyOneTo200AreBoards) {
  // The first element names std::pair so that the type of the list can be deduced. 70000 cut to a
  // byte would be 112, a valid board, so the range has to be checked on the wide number.
  for (auto [n, board] :
       {std::pair{0LL, 0}, {1LL, 1}, {200LL, 200}, {201LL, 0}, {250LL, 0}, {-5LL, 0}, {70000LL, 0}})
    EXPECT_EQ(HudsonBoardOf(n), board) << n;
}

class CompleteAreaTest : public AreaTest {
 protected:
  TFolder Area(bool echo) {
    TFolder a;
    a.area_name = "LOCAL CHAT";
    a.echo_area = echo;
    a.list_userbase = "SUBS";
    a.welcome_file = "HELLO";
    a.query_file = "ASK";
    a.fido_links[0].node = TFidoAddr{2, 250, 1, 0};
    a.news_links[0].node_name = "UPLINK";
    return a;
  }
};

TEST_F(CompleteAreaTest, NetmailAreasOnlyLoseTheirFidoLinks) {
  // Both switches are on to show that they have no effect without echo_area. Comparing the whole
  // record also catches a change to a field nobody thought of.
  cfg_.ListNameFromArea = true;
  cfg_.NewsNameFromArea = true;
  TFolder a = Area(false);
  CompleteNewArea(a, cfg_);
  TFolder expected = Area(false);
  expected.fido_links[0] = TFidoLink{};
  EXPECT_EQ(a, expected);
}

TEST_F(CompleteAreaTest, TheSwitchesDecideListNewsgroupAndLinks) {
  // The domain becomes the part after the @ of the list address. That address keeps the blank of
  // LOCAL CHAT, while the newsgroup drops it.
  cfg_.UucpDomain[0] = "example.org";
  struct Case {
    bool list, news, dat_exists;
    uint16_t flags2;
    const char* list_area;
    const char* newsgroup;
    bool files_kept, news_link_kept;
  };
  // The list switch decides the list address and the three file fields, the news switch the
  // newsgroup and the UUCP link. kLoc needs the list switch and SUBS.DAT together: the last two
  // rows have the file but not the flag.
  const Case cases[] = {
      {true, true, true, TFolder::kLst | TFolder::kLoc | TFolder::kNws, "LOCAL CHAT@EXAMPLE.ORG",
       "LOCALCHAT", true, true},
      {true, false, false, TFolder::kLst, "LOCAL CHAT@EXAMPLE.ORG", "", true, false},
      {false, true, true, TFolder::kNws, "", "LOCALCHAT", false, true},
      {false, false, true, 0, "", "", false, false},
  };
  for (const Case& c : cases) {
    cfg_.ListNameFromArea = c.list;
    cfg_.NewsNameFromArea = c.news;
    // The file of the case before would still be there, so it is removed first. An empty one is
    // enough, since only its presence matters here.
    RemoveFile(Areas("SUBS.DAT"));
    if (c.dat_exists) WriteTextFile(Areas("SUBS.DAT"), "");
    TFolder a = Area(true);
    CompleteNewArea(a, cfg_);
    EXPECT_EQ(a.flags2, c.flags2) << c.list << c.news;
    EXPECT_EQ(a.list_area, c.list_area);
    EXPECT_EQ(a.newsgroup, c.newsgroup);
    EXPECT_EQ(a.list_userbase, c.files_kept ? "SUBS" : "");
    EXPECT_EQ(a.welcome_file, c.files_kept ? "HELLO" : "");
    EXPECT_EQ(a.query_file, c.files_kept ? "ASK" : "");
    EXPECT_EQ(a.news_links[0].used(), c.news_link_kept);
    EXPECT_TRUE(a.fido_links[0].used());
    EXPECT_EQ(a.flags3, 0);
  }
  // Both switches are still off from the last case, so kFax comes from the fax base alone.
  TFolder faxed = Area(true);
  faxed.fax_base = "CLIENTS";
  CompleteNewArea(faxed, cfg_);
  EXPECT_EQ(faxed.flags3, TFolder::kFax);
}

TEST_F(CompleteAreaTest, OnlyFilesOfThisAreaInAreasPathMayGo) {
  // The fields become file stems: nothing can name a file elsewhere.
  TFolder gone;
  gone.area_name = "GONE";
  gone.welcome_file = "..\\..\\TW";
  gone.query_file = "ASK";
  gone.list_userbase = "SUBS";
  EXPECT_EQ(AreaFileNames(gone),
            (std::vector<std::string>{"TW.SRA", "ASK.SRA", "SUBS.DAT", "SUBS.IDX"}));
  // Another area still names SUBS; one marked deleted does not count.
  std::string other = AreaBytes("OTHER").Userbase("subs");
  std::string marked = AreaBytes("MARKED").Query("ASK").Status(1);
  // The area itself is record 0, the number passed below. Its own fields do not count as another
  // use, or no file could ever go.
  PutAreas({EncodedBytes(gone), other, marked});
  std::optional<RecordFile> f = RecordFile::Open(Areas("FOLDERS.TW"), TFolder::kSize);
  ASSERT_TRUE(f);
  EXPECT_EQ(RemovableAreaFiles(gone, *f, 0), (std::vector<std::string>{"TW.SRA", "ASK.SRA"}));
  // An area with empty file fields yields no names, not bare extensions.
  TFolder none;
  EXPECT_EQ(RemovableAreaFiles(none, *f, 0), std::vector<std::string>{});
}

}  // namespace
}  // namespace tw::testing
