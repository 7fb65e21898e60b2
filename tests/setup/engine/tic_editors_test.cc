// The TIC databases of twsetup in whole sessions: the area editor with its
// lists and texts, the node editor, FileFix, Globals and the import, and
// twtools reading what they wrote. The files are checked against bytes
// built here from the offsets of the layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/text.h"
#include "db/record_file.h"
#include "db/tic_records.h"
#include "engine_fixture.h"

namespace tw::testing {
namespace {

constexpr const char* kCounter = "  Ins  Del  <  >  Home  End";

// TTicArea: name 0, description 17, path 98, main node 178, echo node 219,
// FILES.BBS 260, compressor 341, RA index 342, file description 344, echo
// area 425, group 477, flags 1 478, flags 2 480.
struct AreaFields {
  std::string name, desc, path, main = "2:250/10", echo = "2:250/10.1", files_bbs;
  char compressor = 0;
  uint16_t ra = 0;
  std::string file_desc, echo_area = "TIC.NEWS";
  char group = 'A';
  uint16_t flags1 = 0x0278, flags2 = 0;
};
std::string AreaBytes(const AreaFields& a) {
  return HandRecord(482)
      .Text(0, a.name)
      .Text(17, a.desc)
      .Text(98, a.path)
      .Text(178, a.main)
      .Text(219, a.echo)
      .Text(260, a.files_bbs)
      .Byte(341, uint8_t(a.compressor))
      .Word(342, a.ra)
      .Text(344, a.file_desc)
      .Text(425, a.echo_area)
      .Byte(477, uint8_t(a.group))
      .Word(478, a.flags1)
      .Word(480, a.flags2)
      .bytes();
}
// TTicAreaNode: address 0, flags 41, a word 0 at 43.
std::string AreaNodeBytes(std::string_view address, uint16_t flags) {
  return HandRecord(45).Text(0, address).Word(41, flags).bytes();
}

// The column where `text` starts on a row (0 when it is not there).
int ColumnOf(const ScreenImage& f, int row, std::string_view text) {
  for (int x = 1; x + int(text.size()) - 1 <= 80; ++x)
    if (f.Text(x, row, int(text.size())) == text) return x;
  return 0;
}

TTicArea Area(std::string name, std::string path = "", char group = 'A', uint16_t flags1 = 0) {
  TTicArea a;
  a.area_name = std::move(name);
  a.area_path = std::move(path);
  a.tic_group = group;
  a.flags1 = flags1;
  return a;
}

// The output of a command line.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "<cannot run>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class TicEditorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cfg_.TicDirectory = dir() + "tic/";
    cfg_.MailPath = dir() + "mail/";
    ASSERT_EQ(MakeDirectory(cfg_.TicDirectory), 0);
    ASSERT_EQ(MakeDirectory(cfg_.MailPath), 0);
    cfg_.ExternalEditor = "";
    cfg_.TicMainNode = "2:250/10";
    cfg_.TicEchoNode = "2:250/10.1";
    cfg_.DefaultTicEcho = "TIC.NEWS";
    cfg_.TicAreaFlags1 = 0x0278;
    cfg_.TicAreaFlags2 = 0;
    cfg_.TicGroupDesc[2] = "Utilities";
  }
  std::string Tic(const std::string& name) { return cfg_.TicDirectory + name; }
  void PutAreas(const std::vector<TTicArea>& areas) {
    WriteFileAtomic(Tic("TICAREAS.DAT"), EncodedFile<TTicArea>(areas));
  }
  std::vector<std::string> AreaNames() {
    std::vector<std::string> names;
    for (const TTicArea& a : ReadAllRecords<TTicArea>(Tic("TICAREAS.DAT")))
      names.push_back(a.area_name);
    return names;
  }
};

TEST_F(TicEditorTest, AreasAreTypedEditedAndSortedAtTheClose) {
  SaveCfg();
  ASSERT_EQ(MakeDirectory(dir() + "files"), 0);
  std::string files = dir() + "files/";
  SetupSessionResult r = Run(
      "TT{INS}zebra{ENTER}"                   // a first area
      "{INS}util/misc:1{ENTER}"               // a second one, named like a tag
      "DUtilities of all kinds {ENTER}"       // trimmed
      "P" + dir() + "files{ENTER}"            // an existing directory
      "I12{ENTER}"
      "Gc"                                    // the group, typed in lower case
      "1" + std::string(14, '\t') + "{ENTER}{ESC}"  // flags 1: MAG on
      "CC"                                    // the compressor: ARC, ZIP
      "{ESC}{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  // The MAGIC area shows its name in yellow with MAGIC after it.
  int magic = FrameWith(r, "UTIL/MISC:1  MAGIC");
  ASSERT_GE(magic, 0);
  const ScreenImage& shown = r.frames[size_t(magic)];
  int row = shown.FindRow("UTIL/MISC:1  MAGIC");
  EXPECT_EQ(shown.At(ColumnOf(shown, row, "UTIL/MISC:1"), row).attr, Attr(kYellow, kBlue));
  EXPECT_TRUE(shown.Contains("C: Utilities"));
  EXPECT_TRUE(shown.Contains(" 2/2" + std::string(kCounter)));
  // Sorted by name when the editor closed.
  AreaFields util{"UTIL/MISC:1", "Utilities of all kinds", files};
  util.ra = 12;
  util.group = 'C';
  util.flags1 = 0x4278;
  util.compressor = 'B';
  AreaFields zebra{"ZEBRA", "", cfg_.TicDirectory};
  EXPECT_EQ(Bytes(Tic("TICAREAS.DAT")), AreaBytes(util) + AreaBytes(zebra));
}

TEST_F(TicEditorTest, AreaFieldsKeepTheirRules) {
  PutAreas({Area("GAMES", dir() + "tic/")});
  WriteFileAtomic(dir() + "list.bbs", "");
  struct Case {
    std::string keys;  // inside the area editor
    std::string shown;
    std::function<bool(const TTicArea&)> check;
  };
  const Case cases[] = {
      {"T{ESC}bad{ENTER}{ESC}", "Invalid Node",
       [](const TTicArea& a) { return a.tic_main_node.empty(); }},
      {"T{ESC}1:2/003{ENTER}", "", [](const TTicArea& a) { return a.tic_main_node == "1:2/3"; }},
      {"B" + dir() + "nope.bbs{ENTER}{ESC}", "File does not exist. Press ESC",
       [](const TTicArea& a) { return a.files_bbs.empty(); }},
      {"B" + dir() + "list.bbs{ENTER}", "",
       [this](const TTicArea& a) { return a.files_bbs == dir() + "list.bbs"; }},
      {"P" + dir() + "made{ENTER}N", "Directory does not exist. Create? Y/n",
       [this](const TTicArea& a) { return a.area_path == dir() + "tic/"; }},
      {"G1", "", [](const TTicArea& a) { return a.tic_group == 'A'; }},  // not a letter
      {"Etic.files{ENTER}", "", [](const TTicArea& a) { return a.echo_area == "TIC.FILES"; }},
      {"I70000{ENTER}{ESC}", "Numbers between 0 and 65535. Press ESC",
       [](const TTicArea& a) { return a.ra_area_index == 0; }},
  };
  for (const Case& c : cases) {
    SaveCfg();
    SetupSessionResult r = Run("TT" + c.keys + "{ESC}{ESC}{ESC}");
    if (!c.shown.empty()) {
      EXPECT_TRUE(AnyFrameWith(r, c.shown)) << c.keys;
    }
    std::vector<TTicArea> areas = ReadAllRecords<TTicArea>(Tic("TICAREAS.DAT"));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(c.check(areas[0])) << c.keys;
  }
}

TEST_F(TicEditorTest, DeletingAnAreaTakesItsOwnFilesOnly) {
  struct Case {
    std::vector<std::string> areas;
    std::string deleted_stem;
    bool files_go;
  };
  const Case cases[] = {
      {{"UTIL/MISC:1"}, "UTILMISC", true},
      {{"TICNODE"}, "TICNODE", true},  // the table TICNODE.DAT stays
      {{"UTIL/MISC", "UTILMISC"}, "UTILMISC", false},  // both areas own the files
  };
  for (const Case& c : cases) {
    std::vector<TTicArea> areas;
    for (const std::string& n : c.areas) areas.push_back(Area(n));
    PutAreas(areas);
    for (const char* table : {"TICNODE.DAT", "FILEFIX.DAT", "OTHER.NTC"})
      WriteFileAtomic(Tic(table), "keep");
    for (const char* ext : {".NTC", ".UTC", ".ECH", ".BAN", ".BAT"})
      WriteFileAtomic(Tic(c.deleted_stem + ext), "own");
    SaveCfg();
    Run("TT{DEL}Y{ESC}{ESC}{ESC}");
    EXPECT_EQ(AreaNames().size(), c.areas.size() - 1) << c.deleted_stem;
    for (const char* ext : {".NTC", ".UTC", ".ECH", ".BAN", ".BAT"})
      EXPECT_EQ(FileExists(Tic(c.deleted_stem + ext)), !c.files_go) << c.deleted_stem << ext;
    for (const char* table : {"TICNODE.DAT", "FILEFIX.DAT", "OTHER.NTC"})
      EXPECT_EQ(Bytes(Tic(table)), "keep") << table;
  }
}

// A new name keeps the area's lists and texts: they move to its new stem.
TEST_F(TicEditorTest, RenamingAnAreaKeepsItsFiles) {
  PutAreas({Area("GAMES")});
  WriteFileAtomic(Tic("GAMES.NTC"), AreaNodeBytes("2:250/7", 0x0070));
  WriteFileAtomic(Tic("GAMES.BAN"), "banner");
  SaveCfg();
  Run("TT" "Aplay/2{ENTER}" "{ESC}{ESC}{ESC}");
  EXPECT_EQ(AreaNames(), std::vector<std::string>{"PLAY/2"});
  EXPECT_EQ(Bytes(Tic("PLAY2.NTC")), AreaNodeBytes("2:250/7", 0x0070));
  EXPECT_EQ(Bytes(Tic("PLAY2.BAN")), "banner");
  EXPECT_FALSE(FileExists(Tic("GAMES.NTC")));
  EXPECT_FALSE(FileExists(Tic("GAMES.BAN")));
}

TEST_F(TicEditorTest, TheNodeAndUserListsOfAnArea) {
  PutAreas({Area("UTIL/MISC:1")});
  SaveCfg();
  SetupSessionResult r = Run(
      "TTS{INS}2:250/007{ENTER}"       // normalised
      "F{TAB}{TAB}{TAB}{ENTER}{ESC}"   // flags: KIL off
      "{INS}2:250/7{ENTER}"            // the same node: no second record
      "{INS}nonsense{ENTER}"           // refused
      "{ESC}"
      "U{INS}Joe User{ENTER}D 2:250/8 {ENTER}{ESC}"
      "{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "TIC  flags:"));
  EXPECT_EQ(Bytes(Tic("UTILMISC.NTC")), AreaNodeBytes("2:250/7", 0x0052));
  // TTicAreaUser: name 0, node 36, flags 77 (0x005A new), a word 0 at 79.
  EXPECT_EQ(Bytes(Tic("UTILMISC.UTC")),
            HandRecord(81).Text(0, "Joe User").Text(36, "2:250/8").Word(77, 0x005A).bytes());
}

TEST_F(TicEditorTest, TextsAndFileListsOfAnAreaGoToTheEditor) {
  ASSERT_EQ(MakeDirectory(dir() + "files"), 0);
  std::string files = dir() + "files/";
  WriteFileAtomic(files + "TOOL.ZIP", "x");
  WriteFileAtomic(files + "ONE.TXT", "x");
  TTicArea raf = Area("RAFILES", files);
  raf.flags2 = TTicArea::kRaf;
  PutAreas({Area("UTIL/MISC:1", files), raf});
  UseEditorScript("printf 'text\\r\\n' >> \"$1\"\n");
  SaveCfg();
  SetupSessionResult r = Run(
      "TTXRH"                            // the three texts
      "B{ESC}{F3}"                       // F3 on FILES.BBS: the list in the area path
      "{F2}B"                            // F2 browses the area's files; the choice is not stored
      "{RIGHT}B{ESC}{F3}{ESC}"           // the RA file base: not yet
      "{ESC}{ESC}{ESC}");
  EXPECT_EQ(EditorArgs(), Tic("UTILMISC.ECH") + "\n" + Tic("UTILMISC.BAN") + "\n" +
                              Tic("UTILMISC.BAT") + "\n" + files + "FILES.BBS\n");
  for (const char* f : {"UTILMISC.ECH", "UTILMISC.BAN", "UTILMISC.BAT"})
    EXPECT_EQ(Bytes(Tic(f)), "text\r\n") << f;
  EXPECT_TRUE(AnyFrameWith(r, "ONE.TXT"));
  EXPECT_TRUE(AnyFrameWith(r, "The RA File base browser will be available in future releases."));
  std::vector<TTicArea> areas = ReadAllRecords<TTicArea>(Tic("TICAREAS.DAT"));
  EXPECT_EQ(areas[0].files_bbs, "");
  // The texts' paths stand in grey on their rows.
  int shown = FrameWith(r, "UTILMISC.BAT");
  ASSERT_GE(shown, 0);
  const ScreenImage& f = r.frames[size_t(shown)];
  int row = f.FindRow("UTILMISC.BAT");
  EXPECT_EQ(f.At(ColumnOf(f, row, Tic("UTILMISC.BAT").substr(0, 10)), row).attr,
            Attr(kLightGrey, kBlue));
}

// TTicNode: node 0, sysop 41, TIC password 77, RAID password 86, groups
// 95 to 120, flags 121, a word 123.
TEST_F(TicEditorTest, NodesStartInGroupAAndKeepTheirPasswordsAsTyped) {
  SaveCfg();
  SetupSessionResult r = Run(
      "TN{INS}2:250/07{ENTER}"
      "Sjoe downlink{ENTER}"
      "Tsecret{ENTER}"
      "Rraid{ENTER}"
      "G{ENTER}{TAB}{TAB}{ENTER}{ESC}"  // A off, C on
      "F" + std::string(9, '\t') + "{ENTER}{ESC}"  // NFY
      "{INS}2:250/7{ENTER}"             // the exact text again: moves there
      "{INS}2:250/8{ENTER}"
      "{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "Groups:"));
  // Typed with visible echo, shown as stars.
  EXPECT_TRUE(AnyFrameWith(r, "secret"));
  EXPECT_TRUE(AnyFrameWith(r, "******"));
  HandRecord first(125);
  first.Text(0, "2:250/7").Text(41, "Joe Downlink").Text(77, "secret").Text(86, "raid")
      .Byte(95 + 2, 1).Word(121, 0x0200);
  HandRecord second(125);
  second.Text(0, "2:250/8").Text(41, "Sysop").Byte(95, 1);  // a new node: group A only
  EXPECT_EQ(Bytes(Tic("TICNODE.DAT")), first.bytes() + second.bytes());
}

TEST_F(TicEditorTest, FileFixConfigAndItsDatabase) {
  cfg_.SysopName = "Joe Sysop";
  cfg_.BbsName = "Pine BBS";
  SaveCfg();
  SetupSessionResult r = Run(
      "TFX" "X" "X" "X"                       // FileFix From: four steps
      "M250{ENTER}"
      "F{INS}others.bbs{ENTER}F2:250/9{ENTER}DThe other BBS{ENTER}"
      "{INS}OTHERS.BBS{ENTER}"                // already there, in another case
      "{ESC}{ESC}{ESC}{ESC}Y");
  // Tidewire, the sysop, the BBS, Tidewire again, beside the item.
  std::vector<std::string> from;
  for (size_t i = 2; i <= 6; ++i) {
    const ScreenImage& f = r.frames[i];
    std::string row = f.Row(f.FindRow("FileFix From:"));
    from.push_back(TrimText(row.substr(row.find("From:") + 5, 40).substr(0, 40)));
  }
  for (std::string& t : from) t = TrimText(t.substr(t.find_first_not_of(" │║") ));
  EXPECT_EQ(from, (std::vector<std::string>{"Tidewire", "Joe Sysop", "Pine BBS", "Tidewire",
                                            "Joe Sysop"}));
  TConfig c = Saved();
  EXPECT_EQ(c.FileFixFrom, 1);
  EXPECT_EQ(c.MaxFileFixFiles, 250);
  // TFileFixEntry: node 0, list 8, description 21, flags 102.
  EXPECT_EQ(Bytes(Tic("FILEFIX.DAT")), HandRecord(104)
                                           .Address(0, 2, 250, 9, 0)
                                           .Text(8, "OTHERS.BBS")
                                           .Text(21, "The other BBS")
                                           .bytes());
}

TEST_F(TicEditorTest, GlobalsAddAndDeleteANodeInTheChosenGroups) {
  PutAreas({Area("A1", "", 'A'), Area("B1", "", 'B'), Area("A2", "", 'A')});
  WriteFileAtomic(Tic("A1.NTC"), "");
  WriteFileAtomic(Tic("B1.NTC"), "");
  cfg_.TicAreaFlags1 = 0x0009;  // HLD and KIL
  SaveCfg();
  SetupSessionResult r = Run(
      "TLA{ENTER}{ESC}2:250/9{ENTER}{ESC}"  // group A; A2 has no list and gets none
      "A{ESC}"                               // no group chosen: nothing asked
      "A{ENTER}{ESC}bad{ENTER}{ESC}"         // refused
      "{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "Node in invalid format! Press ESC"));
  EXPECT_TRUE(AnyFrameWith(r, "2:250/9 added to 1 area."));
  EXPECT_EQ(Bytes(Tic("A1.NTC")), AreaNodeBytes("2:250/9", 0x0009 | 0x0070));
  EXPECT_EQ(Bytes(Tic("B1.NTC")), "");
  EXPECT_FALSE(FileExists(Tic("A2.NTC")));
  Run("TLD{ENTER}{ESC}2:250/9{ENTER}{ESC}{ESC}{ESC}{ESC}");
  EXPECT_EQ(Bytes(Tic("A1.NTC")), "");
}

TEST_F(TicEditorTest, TheImportAsksFirstAndRefusesAWrongFile) {
  PutAreas({Area("OLDAREA")});
  WriteFileAtomic(Tic("OLDAREA.NTC"), "old");
  WriteFileAtomic(dir() + "tick210.cfg",
                  "ZONE 2\r\nNET 100\r\nNODE 5\r\nAREA " + dir() + "util UTIL\r\n2:100/8 * C\r\n");
  WriteFileAtomic(dir() + "wrong.cfg", "ZONE 2\r\nNET 100\r\n");
  std::string before = Bytes(Tic("TICAREAS.DAT"));
  struct Case {
    std::string keys;
    std::string shown;
  };
  const Case cases[] = {
      {"TC" + dir() + "missing.cfg{ENTER}{ESC}", "File not found! Press ESC"},
      {"TC" + dir() + "tick210.cfg{ENTER}{ENTER}", "Previous config will be deleted. Continue? y/N"},
      {"TC" + dir() + "wrong.cfg{ENTER}y{ESC}", "No AREA line in the file: nothing imported."},
  };
  for (const Case& c : cases) {
    SaveCfg();
    SetupSessionResult r = Run(c.keys + "{ESC}{ESC}");
    EXPECT_TRUE(AnyFrameWith(r, c.shown)) << c.keys;
    EXPECT_EQ(Bytes(Tic("TICAREAS.DAT")), before) << c.keys;
    EXPECT_EQ(Bytes(Tic("OLDAREA.NTC")), "old") << c.keys;
  }
  // The default entry is the DOS path \TIC\TICK210.CFG of drive C (the
  // test's TIC directory).
  WriteFileAtomic(Tic("TICK210.CFG"),
                  "ZONE 2\r\nNET 100\r\nNODE 5\r\nAREA " + dir() + "util UTIL\r\n2:100/8 * C\r\n");
  SaveCfg();
  Run("TC{ENTER}Y{ESC}{ESC}Y");
  EXPECT_EQ(AreaNames(), std::vector<std::string>{"UTIL"});
  EXPECT_EQ(Bytes(Tic("UTIL.NTC")), AreaNodeBytes("2:100/8", 0x0048 | 0x0020 | 0x0010 | 0x0004));
  EXPECT_FALSE(FileExists(Tic("OLDAREA.NTC")));
  TConfig c = Saved();  // the main address is saved with the configuration
  EXPECT_EQ(c.TicMainNode, "2:100/5");
  EXPECT_EQ(c.TicEchoNode, "2:100/5.1");
}

// End to end: the real twtools TIC NOTIFY mails the downlink made here its
// list of the areas made here.
TEST_F(TicEditorTest, TwtoolsMailsTheAreasTheEditorsWrote) {
  cfg_.SysopName = "Jane Sysop";
  cfg_.TicMainNode = "2:250/10";
  cfg_.PrimaryBbsNode = "2:250/10";
  cfg_.Aka[0] = "2:250/10";
  cfg_.TicGroupDesc[0] = "Fido network files";
  SaveCfg();
  Run("T"
      "N{INS}2:250/7{ENTER}Sann downlink{ENTER}"
      "F" + std::string(9, '\t') + "{ENTER}{ESC}"     // NFY: the notify function
      "{ESC}"
      "T{INS}nodediff{ENTER}DNodelist differences{ENTER}"
      "S{INS}2:250/7{ENTER}"
      "F" + std::string(5, '\t') + "{ENTER}{ESC}"     // RCV too
      "{ESC}{ESC}"
      "{ESC}{ESC}");

  std::string out = RunTool("cd '" + dir() + "' && TW_CONSOLE=plain '" + TW_BIN_DIR +
                            "/twtools' TIC NOTIFY '*' 2>&1");
  EXPECT_NE(out.find("Sending NOTIFY to 2:250/7"), std::string::npos) << out;
  std::vector<DirEntry> mail = FindFiles(cfg_.MailPath + "*.MSG");
  ASSERT_EQ(mail.size(), 1u) << out;
  std::string m = Bytes(mail[0].host_path);
  EXPECT_EQ(m.substr(36, 13), std::string("Ann Downlink\0", 13));
  EXPECT_EQ(m.substr(72, 33), std::string("List of Available TIC File Areas\0", 33));
  for (const char* line : {"This is the List of TIC Areas available to 2:250/7",
                           "Group A: Fido network files", "*#$& NODEDIFF  Nodelist differences",
                           "Notify function ON", "Message function OFF"})
    EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
}

}  // namespace
}  // namespace tw::testing
