// The rest of the Area Manager menu [320] in whole twsetup sessions: Default
// Areas, Global, NetMail Folder, the imports and the export, and the area
// indexes at start-up; TW.CFG and the area files checked byte for byte.
#include <gtest/gtest.h>

#include "area_fixture.h"

namespace tw::testing {
namespace {

constexpr const char* kOut = "{ESC}{ESC}";  // Area Manager, top menu

class AreaManagerTest : public AreaTest {
 protected:
  uint16_t WordAt(const std::string& bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
  }
};

TEST_F(AreaManagerTest, EveryItemOpensAScreen) {
  SaveCfg();
  struct Case {
    const char* keys;
    const char* shown;  // on the screen the item opens
  } cases[] = {
      {"RA{ESC}", "Hudson Board"},    {"RG{ESC}", "Group Number"}, {"RD{ESC}", "News Name"},
      {"RN{ESC}", "Sysop level"},     {"RB{ESC}", "Execute!"},     {"RI{ESC}", "MGROUPS.RA"},
      {"RE{ESC}", "\\TW\\AREAS.BBS"}, {"RIA{ESC}{ESC}", "Only Nodes"},
      {"RIM{ESC}{ESC}", "CONFIG.RA"}, {"RIG{ESC}{ESC}", "\\RA\\MGROUPS.RA"},
  };
  for (const Case& c : cases) {
    SetupSessionResult r = Run(std::string(c.keys) + kOut);
    EXPECT_TRUE(AnyFrameWith(r, c.shown)) << c.keys;
  }
}

TEST_F(AreaManagerTest, DefaultAreasChangesTheTemplateInTwCfg) {
  SaveCfg();
  std::string before = Bytes(dir() + "TW.CFG");
  ASSERT_EQ(before[4115], 1);  // News Name, ON by default
  // Read level and News Name on the left; TAB, the distribution on the right.
  SetupSessionResult r =
      Run("RDR50{ENTER}E{ENTER}{ESC}{TAB}Dlocal{ENTER}{ESC}" + std::string(kOut) + "Y");
  EXPECT_TRUE(AnyFrameWith(r, " <F2> ListBase <F3> Edit <F4> UUCP Base <F6> Echomail Base"));
  EXPECT_FALSE(AnyFrameWith(r, "<F10> Toggle"));
  std::string expected = before;
  expected[6702 + 55] = 50;                                       // DefaultArea: read level
  expected[4115] = 0;                                             // NewsNameFromArea
  expected.replace(6702 + 7619, 6, std::string("\x05LOCAL", 6));  // distribution, was "world"
  EXPECT_TRUE(SameBytes(Bytes(dir() + "TW.CFG"), expected));
}

TEST_F(AreaManagerTest, TemplateLinksAreEditedInTheirLists) {
  SaveCfg();
  Run("RD{TAB}F{INS}2:250/7{ENTER}{ESC}{ESC}" + std::string(kOut) + "Y");
  // The first Fido link of DefaultArea, at 6702 + 405.
  EXPECT_EQ(Saved().DefaultArea.fido_links[0].node, (TFidoAddr{2, 250, 7, 0}));
  EXPECT_EQ(Bytes(dir() + "TW.CFG").substr(6702 + 405, 10),
            HandRecord(10).Address(0, 2, 250, 7, 0).Word(8, 3).bytes());
}

TEST_F(AreaManagerTest, GlobalChangesTheGroupAndLeavesTheTemplate) {
  PutAreas({AreaBytes("A").Group(2).Echo(true).Origin("mine"), AreaBytes("B").Group(3).Echo(true)});
  PutIndexes();
  SaveCfg();
  std::string cfg_before = Bytes(dir() + "TW.CFG");
  // The group by number (ESC in the group list), read level 40, Origin
  // Line left out with F10, then Execute! and Enter to confirm.
  SetupSessionResult r = Run(
      "RBA{ESC}2{ENTER}R40{ENTER}{DOWN}{DOWN}{DOWN}{DOWN}{F10}X{ENTER}{ESC}" + std::string(kOut));
  EXPECT_TRUE(AnyFrameWith(r, "<F10> Toggle"));
  EXPECT_TRUE(AnyFrameWith(r, "Confirm operation? Y/n"));
  EXPECT_FALSE(AnyFrameWith(r, "Do you want to save?"));
  EXPECT_EQ(Bytes(dir() + "TW.CFG"), cfg_before);
  std::string a =
      AreaBytes("A").Template(cfg_).Group(2).Levels(40, 0, 65535).Origin("mine").Newsgroup("A");
  EXPECT_TRUE(SameBytes(Folders(), a + AreaBytes("B").Group(3).Echo(true).bytes()));
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("A", 2, 40, 0) + FolderIndex("B", 3, 0, 1));
  EXPECT_EQ(Bytes(Areas("NEWS.NDX")), Long(KeyCrc("A")) + Long(0));
}

TEST_F(AreaManagerTest, GlobalLinkModesCycleWithF10) {
  PutAreas({AreaBytes("A").Echo(true).FidoLink(0, 2, 250, 7, 0).FidoLink(1, 2, 250, 8, 0)});
  PutIndexes();
  cfg_.DefaultArea.fido_links[0].node = TFidoAddr{2, 250, 7, 0};
  SaveCfg();
  // Right window, Fido Links highlighted (13th item), F10 twice: REMOVE;
  // back to the left window for Execute!.
  std::string down;
  for (int i = 0; i < 12; ++i) down += "{DOWN}";
  SetupSessionResult r = Run("RB{TAB}" + down + "{F10}{F10}{TAB}X{ENTER}{ESC}" + std::string(kOut));
  EXPECT_TRUE(AnyFrameWith(r, "1 link, REMOVE"));
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].fido_links[0].node, (TFidoAddr{2, 250, 8, 0}));
  EXPECT_FALSE(got[0].fido_links[1].used());
}

TEST_F(AreaManagerTest, NetmailFolderLevels) {
  SaveCfg();
  std::string before = Bytes(dir() + "TW.CFG");
  SetupSessionResult r =
      Run("RNR70000{ENTER}{ESC}W12{ENTER}S300{ENTER}{ESC}" + std::string(kOut) + "Y");
  EXPECT_TRUE(AnyFrameWith(r, "Level must be between 0 and 65535. ESC"));
  std::string expected = before;
  expected.replace(2830, 6, HandRecord(6).Word(0, 12).Word(2, 0).Word(4, 300).bytes());
  EXPECT_TRUE(SameBytes(Bytes(dir() + "TW.CFG"), expected));
}

TEST_F(AreaManagerTest, AreasBbsImportFromItsScreen) {
  WriteFileAtomic(dir() + "AREAS.BBS", "first line\r\n1 ONE 2:250/1\r\n2 TWO\r\n");
  PutAreas({AreaBytes("OLD")});
  SaveCfg();
  // A name that is not there, then the file. Only Nodes greys Overwrite,
  // which then cannot be chosen; with Only Nodes off again it can.
  SetupSessionResult r =
      Run("RIAF\\nothere.bbs{ENTER}{ESC}F\\areas.bbs{ENTER}N{ENTER}{ESC}O"
          "N{ENTER}{ESC}O{ENTER}{ESC}X{ESC}{ESC}" +
          std::string(kOut));
  EXPECT_TRUE(AnyFrameWith(r, "File not found! Press ESC"));
  EXPECT_TRUE(AnyFrameWith(r, "\\AREAS.BBS"));
  // Overwrite was ON at Execute!: OLD is gone.
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].area_name, "ONE");
  EXPECT_EQ(got[0].hudson_board, 1);
  EXPECT_EQ(got[1].area_name, "TWO");
}

TEST_F(AreaManagerTest, MgroupsImportShowsWhatItLeftOut) {
  WriteFileAtomic(Areas("GROUPS.TW"), GroupBytes("LOCAL", 1));
  WriteFileAtomic(dir() + "MGROUPS.RA", HandRecord(153).Text(2, "Fido").bytes() +
                                            HandRecord(153).Text(2, "Echo").bytes());
  SaveCfg();
  SetupSessionResult r = Run("RIGM\\mgroups.ra{ENTER}X{ESC}{ESC}{ESC}" + std::string(kOut));
  EXPECT_TRUE(AnyFrameWith(r, "FIDO: group number 1 is taken by another group"));
  EXPECT_EQ(Bytes(Areas("GROUPS.TW")), GroupBytes("LOCAL", 1) + GroupBytes("ECHO", 2));
}

TEST_F(AreaManagerTest, MessagesRaImportFromItsScreen) {
  WriteFileAtomic(dir() + "MESSAGES.RA", HandRecord(224).Text(4, "Chat").Byte(45, 2).bytes());
  WriteFileAtomic(dir() + "CONFIG.RA", HandRecord(6331).Address(1178, 2, 250, 1, 0).bytes());
  SaveCfg();
  Run("RIMM\\messages.ra{ENTER}C\\config.ra{ENTER}X{ESC}{ESC}" + std::string(kOut));
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].area_name, "CHAT");
  EXPECT_EQ(got[0].main_node, "2:250/1");
}

TEST_F(AreaManagerTest, ExportAsksBeforeReplacingAFileOtherThanTheDefault) {
  PutAreas({AreaBytes("ONE").Echo(true)});
  WriteFileAtomic(dir() + "OUT.BBS", "keep me");
  SaveCfg();
  SetupSessionResult r = Run("REA\\out.bbs{ENTER}n{ESC}" + std::string(kOut));
  EXPECT_TRUE(AnyFrameWith(r, "The file exists. Replace it? y/N"));
  EXPECT_EQ(Bytes(dir() + "OUT.BBS"), "keep me");
  Run("REA\\out.bbs{ENTER}y{ESC}" + std::string(kOut));
  EXPECT_NE(Bytes(dir() + "OUT.BBS").find("\r\nP  ONE"), std::string::npos);
  // The default name is written without a question.
  MakeDirectory(dir() + "TW");
  WriteFileAtomic(dir() + "TW/AREAS.BBS", "old");
  r = Run("REA{ENTER}{ESC}" + std::string(kOut));
  EXPECT_FALSE(AnyFrameWith(r, "Replace it?"));
  EXPECT_NE(Bytes(dir() + "TW/AREAS.BBS").find("ONE"), std::string::npos);
}

TEST_F(AreaManagerTest, StartUpIndexesTheAreasWhenAnIndexIsMissing) {
  PutAreas({AreaBytes("ZED"), AreaBytes("ABE")});
  SaveCfg();
  Run("{ESC}");
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("ABE").bytes() + AreaBytes("ZED").bytes()));
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")), FolderIndex("ABE", 0, 0, 0) + FolderIndex("ZED", 0, 0, 1));
}

}  // namespace
}  // namespace tw::testing
