// The area editor [330] with its gateway submenu, link lists and list
// subscribers, and the group editor [360], in whole twsetup sessions;
// FOLDERS.TW, GROUPS.TW, the list databases and the area indexes checked
// against bytes built by hand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "area_fixture.h"

namespace tw::testing {
namespace {

constexpr const char* kLeave = "{ESC}{ESC}{ESC}";  // editor, Area Manager, top menu

int RunShell(const std::string& command) { return std::system(command.c_str()); }

class AreaEditorTest : public AreaTest {
 protected:
  // Saves the configuration before the session starts, so a test has to set its cfg_ fields and
  // put its files in place first. R and A open the area editor; frames[2] is the screen after
  // these two keys, frames[3] the one after the first key of the test.
  SetupSessionResult Edit(const std::string& keys) {
    SaveCfg();
    return Run("RA" + keys + kLeave);
  }
};

TEST_F(AreaEditorTest, AnInsertedAreaIsUpperCasedTakesItsNewsgroupAndIsIndexed) {
  SetupSessionResult r = Edit("{INS}my area{ENTER}");
  EXPECT_GE(FrameWith(r, " 1/1  Ins  Del  <  >  Home  End"), 0);
  EXPECT_TRUE(AnyFrameWith(r, " <ALT-F> Browse Areas <F5> Move to gateway Area"));
  EXPECT_TRUE(AnyFrameWith(r, " Warning: No Fido downlinks"));
  // The blank stays in the area name but not in the newsgroup: "my area" gives MY AREA and MYAREA.
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("MY AREA").Template(cfg_).Newsgroup("MYAREA")));
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("MY AREA", 0, 0, 0));
  EXPECT_EQ(Bytes(Areas("FOLDERS.CDX")), Long(KeyCrc("MY AREA")) + Long(0));
  EXPECT_EQ(Bytes(Areas("NEWS.NDX")), Long(KeyCrc("MYAREA")) + Long(0));
  EXPECT_EQ(Bytes(Areas("LISTS.NDX")), "");
}

TEST_F(AreaEditorTest, AnEmptyEditorShowsTheTemplateAndLeavesNoFile) {
  SetupSessionResult r = Edit("");
  const ScreenImage& shown = r.frames[2];
  EXPECT_TRUE(shown.Contains(" 0/0  Ins  Del"));
  EXPECT_TRUE(shown.Contains("Tidewire gateway by Pinewood Forge"));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.TW")));
}

TEST_F(AreaEditorTest, AHudsonBoardOfAnotherAreaMovesThereAndNoneIsAlwaysAllowed) {
  PutAreas({AreaBytes("ALPHA"), AreaBytes("BRAVO").Board(5)});
  SetupSessionResult r = Edit(
      "H5{ENTER}"               // BRAVO has 5: the editor moves to it
      "{HOME}H250{ENTER}{ESC}"  // out of range
      "{END}H0{ENTER}");        // back to none, though ALPHA has none
  // FrameWith gives a negative number when no frame matches; cast to size_t it would index far
  // outside frames, so the assertion has to stop the test first.
  int moved = FrameWith(r, " 2/2  Ins");
  ASSERT_GE(moved, 0);
  EXPECT_TRUE(r.frames[size_t(moved)].Contains("BRAVO"));
  EXPECT_TRUE(AnyFrameWith(r, "Number must be between 0 and 200. ESC"));
  // Neither area keeps a number: the 5 never reached ALPHA, the 250 was refused and BRAVO's own 5
  // became 0.
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("ALPHA").bytes() + AreaBytes("BRAVO").bytes()));
}

TEST_F(AreaEditorTest, EditingGroupOrLevelRebuildsTheIndexesWithoutSorting) {
  PutAreas({AreaBytes("ZED"), AreaBytes("ABE")});
  // With indexes in place the editor opens in file order, ZED before ABE. WarningsUnderThePanel
  // leaves this step out and sees its areas in name order, which would hide here whether the edit
  // had sorted them.
  PutIndexes();
  // Area group: ESC in the (empty) group list opens the number entry.
  SetupSessionResult r = Edit("A{ESC}7{ENTER}R9{ENTER}");
  EXPECT_TRUE(AnyFrameWith(r, "Default Group (0)"));
  EXPECT_TRUE(SameBytes(
      Folders(), AreaBytes("ZED").Group(7).Levels(9, 0, 0).bytes() + AreaBytes("ABE").bytes()));
  // The index repeats the group and the first level, so either edit makes it stale although no
  // record moves. The last number is the record's place in the file.
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("ZED", 7, 9, 0) + FolderIndex("ABE", 0, 0, 1));
}

TEST_F(AreaEditorTest, RenamingSortsAndAGroupOutOfRangeIsRefused) {
  PutAreas({AreaBytes("ZED"), AreaBytes("ABE")});
  PutIndexes();
  // 70000 is beyond 16 bits and would wrap to 4464 (70000 - 65536), so it must be refused before
  // it is stored; the record below still has no group.
  SetupSessionResult r = Edit("Eaaron{ENTER}A{ESC}70000{ENTER}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "Group must be between 0 and 65535. ESC"));
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("AARON").bytes() + AreaBytes("ABE").bytes()));
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")),
            FolderIndex("AARON", 0, 0, 0) + FolderIndex("ABE", 0, 0, 1));
}

TEST_F(AreaEditorTest, DeletingMayTakeOnlyTheFilesNoOtherAreaNames) {
  PutAreas(
      {AreaBytes("ALPHA").Welcome("WEL").Userbase("SUBS"), AreaBytes("BRAVO").Userbase("SUBS")});
  for (const char* f : {"WEL.SRA", "SUBS.DAT", "SUBS.IDX", "KEEP.SRA"})
    WriteTextFile(Areas(f), "x");
  SetupSessionResult r = Edit("{DEL}YY");
  EXPECT_TRUE(AnyFrameWith(r, "Remove related files? y/N"));
  EXPECT_TRUE(AnyFrameWith(r, " DELETED"));
  // WEL is named by ALPHA alone and goes. SUBS is also BRAVO's userbase, so both its files stay,
  // and KEEP is named by neither area.
  EXPECT_FALSE(FileExists(Areas("WEL.SRA")));
  for (const char* f : {"SUBS.DAT", "SUBS.IDX", "KEEP.SRA"}) EXPECT_TRUE(FileExists(Areas(f))) << f;
  // Packed at the close.
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("BRAVO").Userbase("SUBS")));
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("BRAVO", 0, 0, 0));
}

TEST_F(AreaEditorTest, UucpLinksAreAddedRemovedAndFlagged) {
  cfg_.UucpNodeName = "myself";
  PutAreas({AreaBytes("NEWS").Echo(true).Flags2(0x0002).Newsgroup("COMP.X")});
  SetupSessionResult r = Edit(
      "G{F4}"
      "{INS}alpha{ENTER}{INS}bravo{ENTER}{INS}charlie{ENTER}{INS}delta{ENTER}{INS}echo{ENTER}"
      "{INS}MYSELF{ENTER}{INS}a b{ENTER}{INS}Alpha{ENTER}{INS}{ENTER}"  // all refused
      "{DOWN}{DOWN}{DEL}"                                               // the third: CHARLIE
      "A{ENTER}{ESC}"                                                   // ALPHA's flags: SND off
      "{ESC}{ESC}");                                                    // the list, the gateway
  EXPECT_TRUE(AnyFrameWith(r, " INS - Insert Node    DEL - Remove Node  ENTER - Flags"));
  EXPECT_TRUE(AnyFrameWith(r, "C - CHARLIE"));
  // Removing the third link closes the gap: DELTA moves from slot 3 to 2 and ECHO from 4 to 3.
  // ALPHA's flags are 2 once SND is off.
  std::string want = AreaBytes("NEWS")
                         .Echo(true)
                         .Flags2(0x0002)
                         .Newsgroup("COMP.X")
                         .NewsLink(0, "ALPHA", 2)
                         .NewsLink(1, "BRAVO")
                         .NewsLink(2, "DELTA")
                         .NewsLink(3, "ECHO");
  EXPECT_TRUE(SameBytes(Folders(), want));
}

TEST_F(AreaEditorTest, FidoLinksRefuseOwnInvalidAndRepeatedNodes) {
  PutAreas({AreaBytes("ECHO").Echo(true)});
  // Nodes are compared as numbers: 2:250/0010 is stored as node 10, so 2:250/10 repeats it. Of the
  // five entries only that one and 1:2/3.4, with point 4, remain, in the first two slots.
  Edit(
      "G{F6}{INS}99:99/1{ENTER}{INS}2:250/0010{ENTER}{INS}2:250/10{ENTER}{INS}junk{ENTER}"
      "{INS}1:2/3.4{ENTER}{ESC}{ESC}");
  EXPECT_TRUE(SameBytes(
      Folders(), AreaBytes("ECHO").Echo(true).FidoLink(0, 2, 250, 10, 0).FidoLink(1, 1, 2, 3, 4)));
}

TEST_F(AreaEditorTest, FullFidoListTakesNoMore) {
  AreaBytes full("FULL");
  full.Echo(true);
  // Fills slots 0 to 254 with nodes 1 to 255. None is free after that, so the insertion must leave
  // the file's bytes as they were.
  for (int i = 0; i < 255; ++i) full.FidoLink(i, 2, 250, uint16_t(i + 1), 0);
  PutAreas({full});
  std::string before = Folders();
  SetupSessionResult r = Edit("G{F6}{INS}1:1/1{ENTER}{PGDN}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "A - 2:250/1"));
  EXPECT_TRUE(SameBytes(Folders(), before));
}

TEST_F(AreaEditorTest, WarningsUnderThePanel) {
  // A main node equal to one of the BBS nodes selects the gateway node of the same pair as sender:
  // 2:250/1 gives 2:250/99, and 3:1/1 gives 3:1/99. 9:9/9 matches neither.
  cfg_.PrimaryBbsNode = "2:250/1";
  cfg_.PrimaryGatewayNode = "2:250/99";
  cfg_.SecondaryBbsNode = "3:1/1";
  cfg_.SecondaryGatewayNode = "3:1/99";
  PutAreas({AreaBytes("ONE")
                .Echo(true)
                .Flags2(0x0002)
                .FidoLink(0, 1, 1, 1, 0)
                .Flags3(0x0001)
                .MainNode("2:250/1"),
            AreaBytes("TWO").Echo(false).Flags3(0x0001).MainNode("3:1/1"),
            AreaBytes("THREE").Echo(false).Flags3(0x0001).MainNode("9:9/9")});
  SetupSessionResult r = Edit("{RIGHT}{RIGHT}{RIGHT}");
  // The areas are shown by name, ONE, THREE, TWO, so frames[3], after the first RIGHT, is THREE
  // and frames[4] is TWO.
  const ScreenImage& one = r.frames[2];
  EXPECT_TRUE(one.Contains(" Warning: No UUCP downlinks"));
  EXPECT_FALSE(one.Contains(" Warning: No Fido downlinks"));
  EXPECT_TRUE(one.Contains(" Fake PKT gateway active. From: 2:250/99 To: 2:250/1"));
  EXPECT_TRUE(r.frames[4].Contains(" Fake PKT gateway active. From: 3:1/99 To: 3:1/1"));
  EXPECT_TRUE(r.frames[3].Contains(" Fake PKT gateway active. Main Node is neither"));
  EXPECT_FALSE(r.frames[3].Contains(" Warning: No Fido downlinks"));  // netmail
}

TEST_F(AreaEditorTest, F5GoesToTheGatewayArea) {
  PutAreas({AreaBytes("ALPHA").Gateway("CHARLIE"), AreaBytes("BRAVO"), AreaBytes("CHARLIE")});
  SetupSessionResult r = Edit("{F5}");
  EXPECT_TRUE(r.frames[3].Contains(" 3/3  Ins"));
}

TEST_F(AreaEditorTest, BrowsingShowsOnlyWhatTheUserMaySee) {
  // A user of level 10 (with the right to configure), no password.
  WriteFileAtomic(cfg_.FidoServerPath + "TWUSERS.DAT",
                  HandRecord(57).Text(0, "Low User").Word(53, 10).Word(55, 0x10).bytes());
  WriteFileAtomic(Areas("GROUPS.TW"), GroupBytes("LOW", 1, 5) + GroupBytes("HIGH", 2, 50));
  // The user's level 10 reaches the group LOW (5) but not HIGH (50). Within LOW it admits A1 (5)
  // and A3 (none set) and shuts out A2 (20); A0 belongs to another group.
  PutAreas({AreaBytes("A0").Group(0), AreaBytes("A1").Group(1).Levels(5, 0, 0),
            AreaBytes("A2").Group(1).Levels(20, 0, 0), AreaBytes("A3").Group(1)});
  SaveCfg();
  // The two ENTERs for the login come before RA, so this session cannot go through Edit. B takes
  // the group LOW, then DOWN and ENTER take the second area listed.
  SetupSessionResult r = Run("{ENTER}{ENTER}RA{A-F}B{DOWN}{ENTER}" + std::string(kLeave));
  int groups = FrameWith(r, "    Choose active group  ");
  ASSERT_GE(groups, 0);
  EXPECT_TRUE(r.frames[size_t(groups)].Contains("A - Default Group (0)"));
  EXPECT_TRUE(r.frames[size_t(groups)].Contains("B - LOW (1)"));
  EXPECT_FALSE(r.frames[size_t(groups)].Contains("HIGH"));
  int areas = FrameWith(r, "    Choose active folder  ");
  ASSERT_GE(areas, 0);
  EXPECT_TRUE(r.frames[size_t(areas)].Contains("A - A1"));
  EXPECT_TRUE(r.frames[size_t(areas)].Contains("B - A3"));
  EXPECT_FALSE(r.frames[size_t(areas)].Contains("A2"));
  EXPECT_TRUE(r.frames[r.frames.size() - 3].Contains(" 4/4  Ins"));  // A3
}

TEST_F(AreaEditorTest, GatewayFieldsAndTheirRules) {
  cfg_.UucpDomain[0] = "bbs.example";
  PutAreas({AreaBytes("LIST").Echo(true)});
  Edit(
      "GYmy gate{ENTER}Ncomp os{ENTER}Aa list{ENTER}Amy-list@bbs.example{ENTER}"
      "Ppostmast{ENTER}Tt.x\\y{ENTER}Gb{ENTER}{ESC}");
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 1u);
  // Blanks drop out of the area and newsgroup names, and the dot and backslash out of the
  // userbase, which also names files: t.x\y gives TXY. A postmaster typed without a domain gets
  // the configured one.
  EXPECT_EQ(got[0].gateway_area, "MYGATE");
  EXPECT_EQ(got[0].newsgroup, "COMPOS");
  EXPECT_EQ(got[0].list_area, "MY-LIST@BBS.EXAMPLE");  // "a list" has a blank: refused
  EXPECT_EQ(got[0].postmaster, "POSTMAST@BBS.EXAMPLE");
  EXPECT_EQ(got[0].list_userbase, "TXY");
  EXPECT_EQ(got[0].fax_grade, 'B');
  // A new newsgroup and list address are gateway changes: indexes again.
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("LIST", 0, 0, 0));
}

TEST_F(AreaEditorTest, SubscribersAreSortedAndIndexedAtTheirClose) {
  PutAreas(
      {AreaBytes("LIST").Echo(true).ListArea("L@X.ORG").Flags2(0x0004 | 0x0008).Userbase("SUBS")});
  Edit(
      "G{F2}{INS}zed@x.org{ENTER}{INS}no address{ENTER}{INS}amy@x.org{ENTER}"
      "Njohn smith{ENTER}{INS}ZED@X.ORG{ENTER}{ESC}{ESC}");
  // TListUser: address 0, name 81, flags 171.
  auto user = [](std::string_view address, std::string_view name) {
    return HandRecord(173).Text(0, address).Text(81, name).bytes();
  };
  // amy was typed after zed but is record 0 once the list is sorted, and the index follows with 0
  // and 1. The name is capitalised; the addresses stay as typed.
  EXPECT_EQ(Bytes(Areas("SUBS.DAT")), user("amy@x.org", "John Smith") + user("zed@x.org", ""));
  EXPECT_EQ(Bytes(Areas("SUBS.IDX")),
            Long(KeyCrc("amy@x.org")) + Long(0) + Long(KeyCrc("zed@x.org")) + Long(1));
}

TEST_F(AreaEditorTest, OriginLinesComeFromTheirListOrAreTyped) {
  auto line = [](std::string_view t) { return HandRecord(61).Text(0, t).bytes(); };
  WriteFileAtomic(cfg_.FidoServerPath + "ORIGIN.DAT", line("First origin") + line("Second origin"));
  PutAreas({AreaBytes("ONE").Type(0), AreaBytes("TWO")});
  PutIndexes();
  // The list, "B"; then ESC in the list and a typed line; then an empty
  // typed line, which keeps the old one.
  SetupSessionResult r = Edit("OB{RIGHT}O{ESC}typed{ENTER}O{ESC}{BS}{BS}{BS}{BS}{BS}{ENTER}");
  EXPECT_TRUE(AnyFrameWith(r, "    Choose Origin Line  "));
  EXPECT_TRUE(r.frames[2].Contains("Unknown"));  // area type 0
  // The last entry opens with "typed" in it and five BS empty it, yet TWO still has that line.
  // ONE's unknown type is written back as 0.
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("ONE").Type(0).Origin("Second origin").bytes() +
                                       AreaBytes("TWO").Origin("typed").bytes()));
}

TEST_F(AreaEditorTest, FlagsTheFaxBaseListAndAGatewayChangeThatSorts) {
  WriteTextFile(cfg_.FaxDirectory + "CLIENTS.FBT", "");
  WriteTextFile(cfg_.FaxDirectory + "CLIENTS.FBF", "");
  PutAreas({AreaBytes("ZED").Echo(true), AreaBytes("ABE")});
  PutIndexes();
  // Flags 2: VIP, then TAB to NWS: a gateway change. Flags 3: FAX (TAB).
  // Fax Base: an empty entry offers the phone books.
  Edit("G2{ENTER}{TAB}{ENTER}{ESC}3{TAB}{ENTER}{ESC}B{ENTER}A{ESC}");
  // VIP and NWS make 0x0001 | 0x0002 = 0x0003. The file began as ZED, ABE with its indexes in
  // place, so ABE in front shows that the gateway change sorted it.
  EXPECT_TRUE(SameBytes(
      Folders(),
      AreaBytes("ABE").bytes() +
          AreaBytes("ZED").Echo(true).Flags2(0x0003).Flags3(0x0002).FaxBase("CLIENTS").bytes()));
}

TEST_F(AreaEditorTest, ListFilesAreEditedOnlyForALocalList) {
  // An editor that adds a line to its file, found as $VISUAL.
  WriteFileAtomic(dir() + "areaed", "#!/bin/sh\necho hello >> \"$1\"\n");
  ASSERT_EQ(RunShell("chmod 755 '" + dir() + "areaed'"), 0);
  // This name must not be found on the machine, or the script in VISUAL would not be the editor
  // that runs.
  cfg_.ExternalEditor = "NOSUCHED";
  setenv("VISUAL", (dir() + "areaed").c_str(), 1);
  // 0x0008 tells the two lists apart: LOCAL has it and REMOTE does not, so F3 edits WEL and leaves
  // FAR alone.
  PutAreas({AreaBytes("LOCAL").Echo(true).Flags2(0x0004 | 0x0008).Welcome("WEL"),
            AreaBytes("REMOTE").Echo(true).Flags2(0x0004).Welcome("FAR")});
  SetupSessionResult r = Edit("GL{F3}{ESC}{ESC}{RIGHT}GL{F3}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "<F3> Edit"));
  unsetenv("VISUAL");
  EXPECT_EQ(Bytes(Areas("WEL.SRA")), "hello\n");
  EXPECT_FALSE(FileExists(Areas("FAR.SRA")));
}

TEST_F(AreaEditorTest, AreaTypesAreStoredOneToFour) {
  PutAreas({AreaBytes("ONE").Type(1)});
  PutIndexes();
  // The list opens at the current type, its first entry; two steps down pick the third, which is
  // stored as 3 because types count from 1.
  SetupSessionResult r = Edit("Y{DOWN}{DOWN}{ENTER}");
  EXPECT_TRUE(AnyFrameWith(r, " Squish"));
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("ONE").Type(3)));
}

TEST_F(AreaEditorTest, AnAreasDirectoryThatIsNotThereIsSaid) {
  cfg_.AreasPath = dir() + "nowhere/";
  SaveCfg();
  // The editor does not open here: the first ESC answers the message, the other two leave the Area
  // Manager and the top menu.
  SetupSessionResult r = Run("RA{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "Invalid AREAS directory. Press ESC"));
  EXPECT_FALSE(FileExists(dir() + "nowhere/FOLDERS.TW"));
}

class GroupEditorTest : public AreaTest {};

TEST_F(GroupEditorTest, ANewGroupTakesAFreeNumberAndTheFileIsSorted) {
  WriteFileAtomic(Areas("GROUPS.TW"), GroupBytes("Zeta", 1) + GroupBytes("Beta", 3));
  SaveCfg();
  // Two groups: the new one would be 3, which Beta has, so 4.
  SetupSessionResult r =
      Run("RG{INS}alpha{ENTER}S12{ENTER}{INS}beta{ENTER}N1{ENTER}" + std::string(kLeave));
  // Names sort without regard to case, alpha before Beta, and keep their case, unlike area names.
  // S12 gives the new group level 12.
  EXPECT_EQ(Bytes(Areas("GROUPS.TW")),
            GroupBytes("alpha", 4, 12) + GroupBytes("Beta", 3) + GroupBytes("Zeta", 1));
  // Ins of beta moved to Beta; its number 1 moved to Zeta.
  EXPECT_TRUE(AnyFrameWith(r, " 2/3  Ins"));
  // This is the screen that the first ESC of kLeave finds. Zeta is still first of three although
  // the file ends with it: the sort comes only at the close.
  EXPECT_TRUE(r.frames[r.frames.size() - 3].Contains(" 1/3  Ins"));
}

}  // namespace
}  // namespace tw::testing
