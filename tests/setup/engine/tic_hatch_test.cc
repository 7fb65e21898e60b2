// The hatch screen in whole sessions: choosing the area and the file, the
// mark of a form ready to send, the token left in the hold directory line
// by line, and what is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/text.h"
#include "db/tic_records.h"
#include "engine_fixture.h"

namespace tw::testing {
namespace {

// The hatch opens at column 10, row 12 (the TIC menu's position plus 3 and
// plus 8); its labels are 16 wide, so the values start at column 32.
constexpr int kValueX = 32, kTop = 12;

class HatchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cfg_.TicDirectory = dir() + "tic/";
    ASSERT_EQ(MakeDirectory(cfg_.TicDirectory), 0);
    ASSERT_EQ(MakeDirectory(Tic("HOLD")), 0);
    ASSERT_EQ(MakeDirectory(dir() + "files"), 0);
    ASSERT_EQ(MakeDirectory(dir() + "other"), 0);
    cfg_.ExternalEditor = "";
    WriteFileAtomic(dir() + "files/TOOL.ZIP", "123456789");
    WriteFileAtomic(dir() + "other/TOOL.ZIP", "123456789");
    TTicArea magic;
    magic.area_name = "UTIL/MISC:1";
    magic.description = "Utilities";
    magic.area_path = UpperText(dir() + "files") + "\\";
    magic.tic_main_node = "2:250/10";
    magic.flags1 = TTicArea::kMag;
    TTicArea plain = magic;
    plain.area_name = "GAMES";
    plain.description = "Games";
    plain.flags1 = 0;
    WriteFileAtomic(Tic("TICAREAS.DAT"), EncodedFile<TTicArea>(std::vector{plain, magic}));
    WriteFileAtomic(Tic("GAMES.NTC"), "");
  }
  std::string Tic(const std::string& name) { return cfg_.TicDirectory + name; }
  // The tokens in the hold directory, each as its lines.
  std::vector<std::vector<std::string>> Tokens() {
    std::vector<std::vector<std::string>> out;
    for (const DirEntry& e : FindFiles(Tic("HOLD/") + "*.*")) {
      EXPECT_TRUE(e.name.size() == 12 && e.name.substr(0, 2) == "TW" &&
                  e.name.substr(8) == ".TOK")
          << e.name;
      std::string text = *ReadWholeFile(Tic("HOLD/") + e.name);
      std::vector<std::string> lines;
      for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
      }
      out.push_back(lines);
    }
    return out;
  }
  static bool Ready(const ScreenImage& f) { return f.At(kValueX, kTop + 8).ch == 223; }
};

TEST_F(HatchTest, ASendLeavesATokenAndClearsTheForm) {
  SaveCfg();
  SetupSessionResult r = Run(
      "THAutilmisc{ENTER}"          // the file stem finds the MAGIC area
      "Ntool.zip{ENTER}"
      "FA tool {ENTER}"
      "R1/3/96{ENTER}T12:00:00{ENTER}"
      "S"                           // sent
      "S"                           // nothing to send any more
      "{ESC}{ESC}{ESC}");
  std::string magic = "UTIL/MISC:1";
  std::vector<std::vector<std::string>> tokens = Tokens();
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], (std::vector<std::string>{
                           "Release 825681600", "Area " + magic, "AreaDesc Utilities",
                           "Origin 2:250/10", "From 2:250/10", "File TOOL.ZIP", "Magic " + magic,
                           "Desc A tool", "CRC CBF43926"}));
  // The form after choosing the area, and once more after the send.
  const ScreenImage& chosen = r.frames[12];  // when N is read
  EXPECT_EQ(TrimText(chosen.Text(kValueX, kTop + 1, 41)), magic);
  EXPECT_EQ(TrimText(chosen.Text(kValueX, kTop + 4, 41)), UpperText(dir() + "files") + "\\");
  EXPECT_EQ(TrimText(chosen.Text(kValueX, kTop + 5, 41)), magic);
  EXPECT_FALSE(Ready(chosen));  // no file yet
  const ScreenImage& before_send = r.frames[r.frames.size() - 5];
  EXPECT_TRUE(Ready(before_send));
  EXPECT_TRUE(before_send.At(kValueX, kTop + 8).attr & 0x80);  // blinking
  const ScreenImage& after = r.frames[r.frames.size() - 4];
  for (int row = 1; row <= 8; ++row)
    EXPECT_EQ(TrimText(after.Text(kValueX, kTop + row, 41)), "") << row;
}

TEST_F(HatchTest, AnotherDirectoryGivesPthAndAPlainAreaNoMagicName) {
  SaveCfg();
  Run("THAutilmisc{ENTER}"
      "Agames{ENTER}"              // the MAGIC name goes with the MAGIC area
      "D" + dir() + "other{ENTER}"
      "Ntool.zip{ENTER}"
      "T23:59:59{ENTER}S"
      "{ESC}{ESC}{ESC}");
  std::vector<std::vector<std::string>> tokens = Tokens();
  ASSERT_EQ(tokens.size(), 1u);
  const std::vector<std::string>& t = tokens[0];
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[1], "Area GAMES");
  EXPECT_EQ(t[6], "Pth " + dir() + "other/");
  EXPECT_EQ(t[7], "Desc ");
  // Today (5 March 1995) at the time given.
  EXPECT_EQ(t[0], "Release " + std::to_string(794361600 + 23 * 3600 + 59 * 60 + 59));
}

// The area's own directory, however it is written, gives no "Pth " line:
// as the area editor keeps a native path (its case, its "/"), as typed in
// another case, or stored by another program without its separator.
TEST_F(HatchTest, TheAreasOwnDirectoryGivesNoPth) {
  struct Case {
    std::string area_path;
    std::string keys;  // after the area is chosen
  };
  const Case cases[] = {
      {dir() + "files/", "D" + UpperText(dir() + "files") + "{ENTER}"},
      {dir() + "files", ""},
      {"\\FILES\\", "D\\files{ENTER}"},
  };
  for (const Case& c : cases) {
    TTicArea area;
    area.area_name = "GAMES";
    area.area_path = c.area_path;
    area.tic_main_node = "2:250/10";
    WriteFileAtomic(Tic("TICAREAS.DAT"), EncodedFile<TTicArea>(std::vector{area}));
    SaveCfg();
    Run("THAgames{ENTER}" + c.keys + "Ntool.zip{ENTER}S{ESC}{ESC}{ESC}");
    std::vector<std::vector<std::string>> tokens = Tokens();
    ASSERT_EQ(tokens.size(), 1u) << c.area_path;
    EXPECT_EQ(tokens[0].size(), 8u) << c.area_path;  // no Pth, no Magic
    EXPECT_EQ(tokens[0][5], "File TOOL.ZIP") << c.area_path;
    for (const DirEntry& e : FindFiles(Tic("HOLD/") + "*.*")) RemoveFile(e.host_path);
  }
}

TEST_F(HatchTest, WhatTheFormRefuses) {
  struct Case {
    std::string keys;  // after the area and the file are chosen
    std::string shown;
    int row;            // the field that keeps its value
    std::string value;
  };
  const Case cases[] = {
      {"Anone{ENTER}{ESC}", "TIC Area not found! Press ESC", 1, "GAMES"},
      {"Na b.zip{ENTER}{ESC}", "Invalid file name. Press ESC", 2, "TOOL.ZIP"},
      {"D" + dir() + "nope{ENTER}{ESC}", "Directory not found!. Press ESC", 4, ""},
      {"R29/2/96{ENTER}", "", 6, ""},
      {"R31/4/96{ENTER}", "", 6, ""},
      {"R15/13/96{ENTER}", "", 6, ""},
      {"R1/1/39{ENTER}", "", 6, ""},  // 2039: past what the token holds
      {"R30/4/96{ENTER}", "", 6, "30/4/96"},
      {"T7:30:00{ENTER}", "", 7, ""},
      {"T24:00:00{ENTER}", "", 7, ""},
      {"{LEFT}", "", 2, "TOOL.ZIP"},  // Left does not close the screen
  };
  for (const Case& c : cases) {
    SaveCfg();
    SetupSessionResult r = Run("THAgames{ENTER}D" + dir() + "files{ENTER}Ntool.zip{ENTER}" +
                               c.keys + "S{ESC}{ESC}{ESC}");
    if (!c.shown.empty()) {
      EXPECT_TRUE(AnyFrameWith(r, c.shown)) << c.keys;
    }
    const ScreenImage& last = r.frames[r.frames.size() - 4];  // when S is read
    if (c.row != 4) {
      EXPECT_EQ(TrimText(last.Text(kValueX, kTop + c.row, 41)), c.value) << c.keys;
    }
    // A failed look-up clears the area found: nothing is sent.
    size_t sent = c.row == 1 ? 0u : 1u;
    EXPECT_EQ(Tokens().size(), sent) << c.keys;
    for (const DirEntry& e : FindFiles(Tic("HOLD/") + "*.*")) RemoveFile(e.host_path);
  }
}

TEST_F(HatchTest, PickListsForTheAreaAndTheFile) {
  SaveCfg();
  SetupSessionResult r = Run("THA{ENTER}A"     // the area lists: GAMES
                             "N{ENTER}{DOWN}{ENTER}"  // the file list of its directory
                             "q{ESC}{ESC}");          // Q ends the screen as ESC does
  EXPECT_TRUE(AnyFrameWith(r, "A - GAMES"));
  const ScreenImage& last = r.frames[r.frames.size() - 3];
  EXPECT_EQ(TrimText(last.Text(kValueX, kTop + 1, 41)), "GAMES");
  EXPECT_EQ(TrimText(last.Text(kValueX, kTop + 2, 41)), "TOOL.ZIP");
  EXPECT_TRUE(Ready(last));
}

TEST_F(HatchTest, F3AndF4EditTheListsOfTheAreaFound) {
  UseEditorScript("");
  SaveCfg();
  Run("TH{F3}"                        // no area yet: nothing
      "Autilmisc{ENTER}{F3}{F4}"
      "{ESC}{ESC}{ESC}");
  EXPECT_EQ(EditorArgs(),
            dir() + "files/FILES.BBS\n" + Tic("DUP/UTILMISC.DUP") + "\n");
}

TEST_F(HatchTest, AFileThatCannotBeReadAtTheSendSendsNothing) {
  // The editor of F3 takes the file away after the form was drawn ready.
  UseEditorScript("rm -f '" + dir() + "files/TOOL.ZIP'\n");
  SaveCfg();
  SetupSessionResult r =
      Run("THAutilmisc{ENTER}Ntool.zip{ENTER}{F3}S{ESC}{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "The file cannot be read (file not found). Press ESC"));
  EXPECT_TRUE(Tokens().empty());
  EXPECT_TRUE(FindFiles(Tic("HOLD/") + "*.*").empty());
}

TEST_F(HatchTest, WithoutAHoldDirectoryTheFormStays) {
  ASSERT_EQ(RemoveDirectory(Tic("HOLD")), 0);
  SaveCfg();
  SetupSessionResult r = Run("THAutilmisc{ENTER}Ntool.zip{ENTER}S{ESC}{ESC}{ESC}");
  const ScreenImage& last = r.frames[r.frames.size() - 3];
  EXPECT_EQ(TrimText(last.Text(kValueX, kTop + 2, 41)), "TOOL.ZIP");
  EXPECT_TRUE(Ready(last));
}

}  // namespace
}  // namespace tw::testing
