// The TIC tables beyond one record: look-up, node lists, creating and
// deleting areas, Globals and the TICK210.CFG import. Files are checked
// against bytes built here from the offsets of the layouts.
#include "db/tic_areas.h"

#include <gtest/gtest.h>

#include "core/netmail.h"
#include "core/text.h"
#include "db_fixture.h"

namespace tw::testing {
namespace {

// TTicAreaNode: address string[40] at 0, flags at 41, a word 0 at 43.
std::string NodeBytes(std::string_view address, uint16_t flags) {
  // S(40, ...) fills 41 bytes, as the flags start at 41, and each W writes 2, so one entry is 45
  // bytes. A list is compared as a plain join of such entries.
  return S(40, address) + W(flags) + W(0);
}

TTicArea Area(std::string name, char group = 'A') {
  TTicArea a;
  a.area_name = std::move(name);
  a.tic_group = group;
  return a;
}

class TicAreasTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    mutable_cfg().MailPath = Path("mail/");
    ASSERT_EQ(MakeDirectory(cfg().MailPath), 0);
    mutable_cfg().SysopName = "Joe Sysop";
    mutable_cfg().PrimaryBbsNode = "2:250/10";
  }
  void PutAreas(const std::vector<TTicArea>& areas) { PutRecords("TICAREAS.DAT", areas); }
  std::vector<std::string> AreaNames() {
    std::vector<std::string> names;
    for (const TTicArea& a : ReadAllRecords<TTicArea>(Path("TICAREAS.DAT")))
      names.push_back(a.area_name);
    return names;
  }
  // The stored messages of the netmail folder, as their raw bytes.
  std::vector<std::string> Netmails() {
    std::vector<std::string> out;
    for (const DirEntry& e : FindFiles(cfg().MailPath + "*.MSG"))
      out.push_back(*ReadWholeFile(cfg().MailPath + e.name));
    return out;
  }
};

TEST_F(TicAreasTest, FindsAnAreaByNameOrByFileStemFirstInFileOrder) {
  // The stem drops "/" and ":" and is cut to eight characters: UTIL/MISC:1 gives UTILMISC, the
  // same as area 2. So "utilmisc" by stem stops at area 1, while by name it passes that one and
  // finds area 2.
  PutAreas({Area("GAMES"), Area("UTIL/MISC:1"), Area("UTILMISC")});
  struct Case {
    const char* text;
    TicAreaMatch how;
    TicLookup status;
    size_t number;
  };
  const Case cases[] = {
      {"utilmisc", TicAreaMatch::kStem, TicLookup::kFound, 1},     // the first that matches
      {"UTIL/MISC:1", TicAreaMatch::kStem, TicLookup::kFound, 1},
      {"util:misc", TicAreaMatch::kStem, TicLookup::kFound, 1},
      {"utilmisc", TicAreaMatch::kName, TicLookup::kFound, 2},     // the exact name
      {"UTIL", TicAreaMatch::kStem, TicLookup::kNotFound, 0},
      {"", TicAreaMatch::kStem, TicLookup::kNotFound, 0},
      {"///", TicAreaMatch::kStem, TicLookup::kNotFound, 0},       // no stem, no match
  };
  for (const Case& c : cases) {
    TicAreaFound f = FindTicArea(cfg(), c.text, c.how);
    EXPECT_EQ(f.status, c.status) << c.text;
    if (c.status == TicLookup::kFound) {
      EXPECT_EQ(f.number, c.number) << c.text;
    }
  }
  ASSERT_EQ(RemoveFile(Path("TICAREAS.DAT")), 0);
  EXPECT_EQ(FindTicArea(cfg(), "GAMES", TicAreaMatch::kName).status, TicLookup::kNotFound);
  // A directory under the table's name exists but cannot be read as a table. This has to differ
  // from a missing table, or a caller would take a read failure for an area that is not there.
  ASSERT_EQ(MakeDirectory(Path("TICAREAS.DAT")), 0);
  EXPECT_EQ(FindTicArea(cfg(), "GAMES", TicAreaMatch::kName).status, TicLookup::kUnreadable);
}

TEST_F(TicAreasTest, NodeListsAddOnceAndRemoveExactly) {
  std::string list = Path("GAMES.NTC");
  // The last argument says whether a missing list may be created. With false the call fails and
  // must leave no file behind.
  EXPECT_EQ(AddTicAreaNode(list, "2:250/1", 0x0070, false), AreaNodeAdd::kCannotOpen);
  EXPECT_FALSE(FileExists(list));
  EXPECT_EQ(AddTicAreaNode(list, "", 0x0070, true), AreaNodeAdd::kEmpty);
  EXPECT_EQ(AddTicAreaNode(list, "2:250/1", 0x0070, true), AreaNodeAdd::kAdded);
  // "2:250/1" is the beginning of "2:250/12", so this is added only if whole addresses are
  // compared.
  EXPECT_EQ(AddTicAreaNode(list, "2:250/12", 0x0008, false), AreaNodeAdd::kAdded);
  // The same address with other flags: the entry keeps its 0x0070 and is not updated.
  EXPECT_EQ(AddTicAreaNode(list, "2:250/1", 0x0001, false), AreaNodeAdd::kAlreadyThere);
  EXPECT_EQ(Bytes("GAMES.NTC"), NodeBytes("2:250/1", 0x0070) + NodeBytes("2:250/12", 0x0008));

  // Starts as true, so the check below shows that the call itself sets it to false when nothing
  // matched.
  bool removed = true;
  EXPECT_TRUE(RemoveTicAreaNode(list, "2:250/9", &removed).ok);
  EXPECT_FALSE(removed);
  EXPECT_TRUE(RemoveTicAreaNode(list, "2:250/1", &removed).ok);
  EXPECT_TRUE(removed);
  EXPECT_EQ(Bytes("GAMES.NTC"), NodeBytes("2:250/12", 0x0008));
  EXPECT_TRUE(RemoveTicAreaNode(Path("NONE.NTC"), "2:250/1", &removed).ok);
  EXPECT_FALSE(removed);
}

TEST_F(TicAreasTest, DeletingAnAreaTakesOnlyItsOwnFiles) {
  // An area named like one of the tables must not take the tables along.
  struct Case {
    std::vector<std::string> areas;
    size_t deleted_area;
    bool files_go;
  };
  // In the first three rows one area owns the stem, so its five files go; the area TICNODE loses
  // TICNODE.NTC but not TICNODE.DAT, whose extension is not among the five. UTIL/MISC and UTILMISC
  // share a stem, and deleting for one would take the other's files.
  const Case cases[] = {
      {{"UTIL/MISC:1", "GAMES"}, 0, true},
      {{"TICAREAS", "TICNODE", "FILEFIX"}, 0, true},
      {{"TICNODE"}, 0, true},
      {{"UTIL/MISC", "UTILMISC"}, 1, false},  // the other area owns the files too
      {{"///", "GAMES"}, 0, false},           // no stem: nothing to delete
  };
  const char* kOwn[] = {".NTC", ".UTC", ".ECH", ".BAN", ".BAT"};
  for (const Case& c : cases) {
    std::vector<TTicArea> areas;
    for (const std::string& n : c.areas) areas.push_back(Area(n));
    PutAreas(areas);
    for (const char* table : {"TICNODE.DAT", "FILEFIX.DAT", "OTHER.NTC"}) Put(table, "keep");
    std::string stem = TicAreaFileStem(c.areas[c.deleted_area]);
    // "///" has an empty stem, so the files are put under X and must all remain.
    for (const char* ext : kOwn) Put((stem.empty() ? "X" : stem) + ext, "own");
    std::optional<RecordFile> f =
        RecordFile::Open(Path("TICAREAS.DAT"), TTicArea::kSize, RecordAccess::kUpdate);
    ASSERT_TRUE(f);
    // The result is the number of files removed. The area's own record is still in the table
    // during the call, so it has to be passed over in the search for another area with the same
    // stem. The record itself stays, as the size check below shows.
    int n = DeleteTicAreaFiles(cfg(), *f, c.deleted_area);
    EXPECT_EQ(n, c.files_go ? 5 : 0) << c.areas[c.deleted_area];
    for (const char* ext : kOwn)
      EXPECT_EQ(FileExists(Path((stem.empty() ? "X" : stem) + ext)), !c.files_go)
          << c.areas[c.deleted_area] << ext;
    EXPECT_EQ(Bytes("TICNODE.DAT"), "keep");
    EXPECT_EQ(Bytes("FILEFIX.DAT"), "keep");
    EXPECT_EQ(Bytes("OTHER.NTC"), "keep");
    EXPECT_EQ(Bytes("TICAREAS.DAT").size(), c.areas.size() * TTicArea::kSize);
  }
}

TEST_F(TicAreasTest, RenamingAnAreaTakesItsFilesToTheNewStem) {
  struct Case {
    std::vector<std::string> areas;  // area 0 is renamed
    std::string new_name;
    std::vector<std::string> new_stem_has;  // files the new stem had before
    int moved;
  };
  // moved counts files, out of five. In the last row PLAY.NTC is already there, so the other four
  // move and GAMES.NTC stays under the old stem.
  const Case cases[] = {
      {{"GAMES"}, "PLAY/2", {}, 5},
      {{"GAMES", "OTHER"}, "games.new", {}, 5},       // GAMESNEW
      {{"GAMES"}, "GAMES:", {}, 0},                   // the same stem
      {{"GAMES", "GAMES/"}, "PLAY", {}, 0},           // the other area keeps them
      {{"GAMES"}, "///", {}, 0},                      // no new stem
      {{"GAMES", "PLAY"}, "play", {".NTC"}, 4},       // PLAY's list is not replaced
  };
  const char* kOwn[] = {".NTC", ".UTC", ".ECH", ".BAN", ".BAT"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.new_name);
    // Files left by the row before could look like files the new stem already owns, and would
    // lower the count.
    for (const DirEntry& e : FindFiles(Path("*.*"))) RemoveFile(Path(e.name));
    std::vector<TTicArea> areas;
    for (const std::string& n : c.areas) areas.push_back(Area(n));
    PutAreas(areas);
    std::string from = TicAreaFileStem(c.areas[0]), to = TicAreaFileStem(c.new_name);
    for (const char* ext : kOwn) Put(from + ext, std::string("old") + ext);
    for (const std::string& ext : c.new_stem_has) Put(to + ext, "theirs");
    std::optional<RecordFile> f =
        RecordFile::Open(Path("TICAREAS.DAT"), TTicArea::kSize, RecordAccess::kUpdate);
    ASSERT_TRUE(f);
    // The table still has the old name for area 0 here; the new one comes as an argument.
    EXPECT_EQ(MoveTicAreaFiles(cfg(), *f, 0, c.new_name), c.moved);
    for (const char* ext : kOwn) {
      bool theirs = std::find(c.new_stem_has.begin(), c.new_stem_has.end(), ext) !=
                    c.new_stem_has.end();
      bool moved = c.moved > 0 && !theirs;
      EXPECT_EQ(FileExists(Path(from + ext)), !moved || from == to) << ext;
      if (moved) {
        EXPECT_EQ(Bytes(to + ext), std::string("old") + ext);
      }
      if (theirs) {
        EXPECT_EQ(Bytes(to + ext), "theirs");
      }
    }
  }
}

TEST_F(TicAreasTest, GlobalsChangeTheListsOfTheChosenGroupsOnly) {
  mutable_cfg().TicAreaFlags1 = 0x00FF;  // HLD DIR CSH KIL and more
  PutAreas({Area("A1", 'A'), Area("B1", 'B'), Area("A2", 'A'), Area("C1", 'C')});
  Put("A1.NTC", NodeBytes("1:1/1", 0x005A));
  Put("B1.NTC", "");
  Put("C1.NTC", "");  // A2 has no list: adding never creates one
  // Index 0 is group A and index 1 is B. The braces set the rest to false, so C1 is left alone.
  TicGroupSet groups{};
  groups[0] = groups[1] = true;  // A and B
  // 2 and not 3: A1 and B1 have a list, if only an empty one, but A2 has none.
  EXPECT_EQ(AddNodeToGroups(cfg(), groups, "2:250/7"), 2u);
  // Of the default 0x00FF the low four bits are kept and 0x0070 is added, which makes 0x007F. The
  // bit 0x0080 does not reach the list.
  uint16_t flags = 0x000F | 0x0010 | 0x0020 | 0x0040;
  EXPECT_EQ(Bytes("A1.NTC"), NodeBytes("1:1/1", 0x005A) + NodeBytes("2:250/7", flags));
  EXPECT_EQ(Bytes("B1.NTC"), NodeBytes("2:250/7", flags));
  EXPECT_EQ(Bytes("C1.NTC"), "");
  EXPECT_FALSE(FileExists(Path("A2.NTC")));
  EXPECT_EQ(AddNodeToGroups(cfg(), groups, "2:250/7"), 0u);  // already there

  TicGroupSet only_b{};
  only_b[1] = true;
  // A1 lists the node as well, but group A is not chosen, so the count is 1 and A1 keeps both
  // entries.
  EXPECT_EQ(RemoveNodeFromGroups(cfg(), only_b, "2:250/7"), 1u);
  EXPECT_EQ(Bytes("B1.NTC"), "");
  EXPECT_EQ(Bytes("A1.NTC"), NodeBytes("1:1/1", 0x005A) + NodeBytes("2:250/7", flags));
}

// TTicArea, by the offsets of its layout.
std::string AreaBytes(std::string_view name, std::string_view desc, std::string_view path,
                      std::string_view main, std::string_view echo, std::string_view echo_area,
                      char group, uint16_t flags1, uint16_t flags2) {
  // A string takes one byte more than its width: 17 + 81 + 80 + 41 + 41 + 81 + 1 + 2 + 81 + 52
  // make 477, and the group and two flag words bring it to 482. The size check tells a wrong width
  // here from a wrong field in the table.
  std::string b = S(16, name) + S(80, desc) + S(79, path) + S(40, main) + S(40, echo) +
                  S(80, "") + std::string(1, '\0') + W(0) + S(80, "") + S(51, echo_area) +
                  std::string(1, group) + W(flags1) + W(flags2);
  EXPECT_EQ(b.size(), 482u);
  return b;
}

TEST_F(TicAreasTest, CreatingAnAreaAppendsSortsAddsTheCreatorAndNotifiesTheSysop) {
  TConfig& c = mutable_cfg();
  c.TicMainNode = "2:250/10";
  c.TicEchoNode = "2:250/10.1";
  c.DefaultTicEcho = "TIC.REPORTS";
  c.TicAreaFlags1 = 0x0109;
  c.TicAreaFlags2 = 0x0002;
  PutAreas({Area("ZEBRA")});
  NetmailSender sender;
  TicAreaRequest request;
  request.creator = "2:250/33";
  request.name = "NEWFILES";
  TicCreateResult r = CreateTicArea(cfg(), sender, request);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(r.notified) << r.reason;
  // The request names no directory, so the area gets TicDirectory with its name and a closing
  // backslash, and the call has to create it.
  std::string dir = cfg().TicDirectory + "NEWFILES\\";
  EXPECT_TRUE(DirectoryExists(dir));
  // Sorted: NEWFILES before ZEBRA.
  std::string all = Bytes("TICAREAS.DAT");
  ASSERT_EQ(all.size(), 2 * 482u);
  EXPECT_EQ(all.substr(0, 482), AreaBytes("NEWFILES", "New Area - No description", dir,
                                          "2:250/10", "2:250/10.1", "TIC.REPORTS", 'A', 0x0109,
                                          0x0002));
  // The creator's flags are the low four bits of 0x0109, which is 0x0009, with 0x0070 added:
  // 0x0079. The bit 0x0100 is not passed on to the node.
  EXPECT_EQ(Bytes("NEWFILES.NTC"), NodeBytes("2:250/33", 0x0009 | 0x0070));

  std::vector<std::string> mail = Netmails();
  ASSERT_EQ(mail.size(), 1u);
  const std::string& m = mail[0];
  // The lengths count the closing zero byte, so a longer text with the same beginning would fail.
  EXPECT_EQ(m.substr(0, 9), std::string("Tidewire\0", 9));
  EXPECT_EQ(m.substr(36, 10), std::string("Joe Sysop\0", 10));
  EXPECT_EQ(m.substr(72, 43), std::string("Notification of new TIC Area in the system\0", 43));
  EXPECT_EQ(uint8_t(m[186]) | uint8_t(m[187]) << 8, 0x0181);
  EXPECT_NE(m.find("Area: NEWFILES\r\nDirectory: " + dir +
                   "\r\nDescription: New Area - No description\r\nCreated by: 2:250/33\r\n"),
            std::string::npos);

  // A MAGIC area: its own description, group Z and the MAG flag.
  TicAreaRequest magic;
  magic.name = "MAGICFILE";
  magic.magic = true;
  magic.directory = Path("magic");
  r = CreateTicArea(cfg(), sender, magic);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.area.description, "New MAGIC Area - No description");
  EXPECT_EQ(r.area.tic_group, 'Z');
  EXPECT_EQ(r.area.flags1, 0x0109 | 0x4000);
  EXPECT_EQ(r.area.area_path, UpperText(Path("magic")) + "\\");
  EXPECT_FALSE(FileExists(Path("MAGICFIL.NTC")));  // no creator, no list
  // The table keeps the nine letters of MAGICFILE, while the stem for its files is cut to eight.
  // The record was added last and is now first, so the second call sorted as well.
  EXPECT_EQ(AreaNames(), (std::vector<std::string>{"MAGICFILE", "NEWFILES", "ZEBRA"}));
}

TEST_F(TicAreasTest, ANetmailThatCannotBeWrittenIsReportedNotFatal) {
  // This folder is never made, so the message fails although the area is created: ok stays true,
  // notified is false with a reason, and the area remains in the table.
  mutable_cfg().MailPath = Path("nomail/");
  NetmailSender sender;
  TicAreaRequest request;
  request.name = "GAMES";
  TicCreateResult r = CreateTicArea(cfg(), sender, request);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.notified);
  EXPECT_NE(r.reason, "");
  EXPECT_EQ(AreaNames(), std::vector<std::string>{"GAMES"});
}

TEST(Tick210, MainNodeFromTheLinesBeforeTheFirstArea) {
  struct Case {
    const char* text;
    const char* main;  // "": not set
    const char* echo;
  };
  // The address is complete once zone, net and node are known, and is then fixed: a POINT before
  // that joins it, one after it is ignored. Without a point the echo node gets point 1; with one,
  // both nodes are the same. A second word after the number, a ";" line and AKA change nothing,
  // and "two" is no number, so that row yields no address.
  const Case cases[] = {
      {"ZONE 2\nNET 100\nNODE 5\nAREA C:\\F X\n", "2:100/5", "2:100/5.1"},
      {"zone 2\r\npoint 3\r\nnet 100\r\nnode 5\r\nAREA C:\\F X\r\n", "2:100/5.3", "2:100/5.3"},
      {"ZONE 2\nNET 100\nNODE 5\nPOINT 3\nAREA C:\\F X\n", "2:100/5", "2:100/5.1"},  // once
      {"ZONE 2\nNET 100\nAREA C:\\F X\nNODE 5\n", "", ""},  // after the first area: a node line
      {"; ZONE 2\nZONE   2 9\nNET 100\nNODE 5\nAKA 1:1/1\nAREA C:\\F X\n", "2:100/5", "2:100/5.1"},
      {"ZONE two\nNET 100\nNODE 5\nAREA C:\\F X\n", "", ""},
      // A Ctrl-Z ends the text: what stands after it is not read.
      {"ZONE 2\nNET 100\x1A\nNODE 5\nAREA C:\\F X\n", "", ""},
  };
  for (const Case& c : cases) {
    Tick210Config t = ParseTick210(c.text);
    EXPECT_EQ(t.main_node.value_or(""), c.main) << c.text;
    EXPECT_EQ(t.echo_node.value_or(""), c.echo) << c.text;
  }
}

TEST(Tick210, AreaAndNodeLines) {
  // A line of over 5000 characters must be read as one line, and its repeated stars set the same
  // flags as a single one.
  std::string long_line = "2:100/9 " + std::string(5000, '*');
  // util/misc.files and UTILMISCFILES both come down to UTILMISC, so the second AREA line adds its
  // nodes to the first area, whose directory stays. The AREA line without a name must still end
  // the area before it, or 2:100/13 would join UTILMISC.
  Tick210Config t = ParseTick210(
      "ZONE 2\n"
      "AREA c:\\files\\util  util/misc.files extra\n"
      "2:100/7 &\n"
      "2:100/8 * C\n"
      "2:100/10 H &\n"
      "  \n"
      "; 2:100/11\n"
      "not-a-node *\n"
      "2:100/7\n"  // once only
      "AREA D:\\OTHER  UTILMISCFILES\n"  // the same stem: the same area
      "2:100/12\n" +
      long_line + "\n" +
      "AREA D:\\NONAME ///\n"  // no name: no area, and its nodes go nowhere
      "2:100/13\n");
  ASSERT_EQ(t.areas.size(), 1u);
  const Tick210Area& a = t.areas[0];
  EXPECT_EQ(a.directory, "C:\\FILES\\UTIL");
  EXPECT_EQ(a.name, "UTILMISC");
  const uint16_t kil = 0x08, act = 0x40, rcv = 0x20, snd = 0x10, csh = 0x04, hld = 0x01;
  struct Want {
    const char* address;
    uint16_t flags;
  };
  // kil and act are set for each node. snd is there unless "&" takes it away, "*" adds rcv, C adds
  // csh and H adds hld. The later 2:100/7 line has no "&", but the first entry stands, so snd
  // stays off.
  const Want want[] = {
      {"2:100/7", kil | act},
      {"2:100/8", kil | act | rcv | snd | csh},
      {"2:100/10", kil | act | hld},
      {"2:100/12", kil | act | snd},
      {"2:100/9", kil | act | rcv | snd},
  };
  ASSERT_EQ(a.nodes.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(a.nodes[i].address, want[i].address);
    EXPECT_EQ(a.nodes[i].flags, want[i].flags) << want[i].address;
  }
}

TEST_F(TicAreasTest, ImportReplacesTheTicSetUp) {
  PutAreas({Area("OLDAREA")});
  for (const char* f : {"OLDAREA.NTC", "OLDAREA.UTC", "OLDAREA.ECH", "OLDAREA.BAN", "OLDAREA.BAT",
                        "GAMES.NTC", "TICNODE.DAT"})
    Put(f, "old");
  Put("tick210.cfg",
      "ZONE 2\r\nNET 100\r\nNODE 5\r\n"
      "AREA " + Path("games") + " Games\r\n2:100/7 &\r\n"
      "AREA " + Path("util") + " Utilities\r\n");
  // 7 is the highest number in the folder, so the two notices must become 8 and 9 and leave this
  // message alone.
  Put("mail/7.MSG", "a message of the mailer");
  TConfig& c = mutable_cfg();
  Tick210Result r = ImportTick210(c, Path("tick210.cfg"));
  ASSERT_EQ(r.status, Tick210Status::kImported) << r.reason;
  EXPECT_TRUE(r.main_node_set);
  EXPECT_EQ(c.TicMainNode, "2:100/5");
  EXPECT_EQ(c.TicEchoNode, "2:100/5.1");
  EXPECT_EQ(r.areas, 2u);
  // "Utilities" is stored as its stem, in capitals and cut to eight letters.
  EXPECT_EQ(AreaNames(), (std::vector<std::string>{"GAMES", "UTILITIE"}));
  TTicArea games = ReadAllRecords<TTicArea>(Path("TICAREAS.DAT"))[0];
  EXPECT_EQ(games.tic_main_node, "2:100/5");  // the new areas take the new default
  EXPECT_EQ(games.area_path, UpperText(Path("games")) + "\\");
  EXPECT_TRUE(DirectoryExists(Path("games")));
  // The list that stood here belonged to no area in the old table, and the new one replaces it
  // instead of adding to it. "&" takes snd away, which leaves 0x0008 | 0x0040.
  EXPECT_EQ(Bytes("GAMES.NTC"), NodeBytes("2:100/7", 0x0048));
  for (const char* gone : {"OLDAREA.NTC", "OLDAREA.UTC", "OLDAREA.ECH", "OLDAREA.BAN"})
    EXPECT_FALSE(FileExists(Path(gone))) << gone;
  // Unlike DeleteTicAreaFiles, the import leaves the .BAT of an old area in place.
  EXPECT_EQ(Bytes("OLDAREA.BAT"), "old");
  EXPECT_EQ(Bytes("TICNODE.DAT"), "old");
  // The sysop hears of each area, in the numbers after the folder's last.
  EXPECT_EQ(Netmails().size(), 3u);
  EXPECT_TRUE(FileExists(Path("mail/8.MSG")));
  EXPECT_TRUE(FileExists(Path("mail/9.MSG")));
}

TEST_F(TicAreasTest, AWrongFileChangesNothing) {
  PutAreas({Area("OLDAREA")});
  Put("OLDAREA.NTC", "old");
  std::string before = Bytes("TICAREAS.DAT");
  // The first three lines would give the main node 2:100/5, yet without an area it must not reach
  // the configuration. The file has to be judged as a whole before the settings, the table or the
  // old lists are touched.
  Put("empty.cfg", "ZONE 2\nNET 100\nNODE 5\n; no areas\n");
  Put("names.cfg", "AREA C:\\X ///\n");
  ASSERT_EQ(MakeDirectory(Path("dir.cfg")), 0);
  struct Case {
    const char* file;
    Tick210Status status;
  };
  const Case cases[] = {
      {"empty.cfg", Tick210Status::kNoArea},
      {"names.cfg", Tick210Status::kNoArea},
      {"missing.cfg", Tick210Status::kUnreadable},
      {"dir.cfg", Tick210Status::kUnreadable},
  };
  for (const Case& k : cases) {
    TConfig& c = mutable_cfg();
    std::string main = c.TicMainNode;
    Tick210Result r = ImportTick210(c, Path(k.file));
    EXPECT_EQ(r.status, k.status) << k.file;
    EXPECT_EQ(c.TicMainNode, main);
    EXPECT_EQ(Bytes("TICAREAS.DAT"), before);
    EXPECT_EQ(Bytes("OLDAREA.NTC"), "old");
  }
  EXPECT_TRUE(Netmails().empty());
}

}  // namespace
}  // namespace tw::testing
