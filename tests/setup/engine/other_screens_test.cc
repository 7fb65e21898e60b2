// The TIC, System, fax, alias, text-file and colour screens in whole
// sessions: their fields' rules, the tables of two windows, the desk file
// and the palette.
#include <gtest/gtest.h>

#include <functional>

#include "core/text.h"
#include "engine_fixture.h"

namespace tw::testing {
namespace {

class OtherScreensTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cfg_.TicDirectory = dir() + "tic/";
    cfg_.TxtPath = dir() + "txt/";
    ASSERT_EQ(MakeDirectory(cfg_.TicDirectory), 0);
    ASSERT_EQ(MakeDirectory(cfg_.TxtPath), 0);
    cfg_.ExternalEditor = "";
    cfg_.Aka[2] = "1:2/3";
  }
};


TEST_F(OtherScreensTest, FieldRulesOfTheScreens) {
  TConfig defaults;
  SetConfigDefaults(defaults);
  const ScreenCase cases[] = {
      // Fax: the phone grid in upper case, and only of X and "-".
      {"NPxxx-xx{ENTER}{ESC}{ESC}Y", TextOf(&TConfig::FaxPhoneGrid), "XXX-XX", ""},
      {"NPx1-x{ENTER}{ESC}{ESC}", TextOf(&TConfig::FaxPhoneGrid), "XXX-XXXX", ""},
      {"NN7{ENTER}{ESC}{ESC}Y", CharOf(&TConfig::FaxNodelistId), "7", ""},
      {"NN#{ENTER}{ESC}{ESC}", CharOf(&TConfig::FaxNodelistId), "A", ""},
      {"NGb{ENTER}{ESC}{ESC}Y", CharOf(&TConfig::LocalFaxGrade), "B", ""},
      {"NF" + dir() + "nofax.bat{ENTER}{ESC}{ESC}{ESC}", TextOf(&TConfig::FaxProgram),
       defaults.FaxProgram, "File not Found! Press ESC"},
      {"NM300{ENTER}{ESC}{ESC}{ESC}", NumberOf(&TConfig::FaxMaxTries), "5",
       "Numbers between 0 and 255. Press ESC"},
      // Alias ID.
      {"IAq{ENTER}{ESC}{ESC}Y", CharOf(&TConfig::AliasNodelistId), "Q", ""},
      // The conversion archivers: [247] is the ARC decompressor.
      {"TV1unarc -x{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return c.ConvertDecompressCmd[0] + "|" + c.ConvertCompressCmd[0]; },
       "unarc -x|" + defaults.ConvertCompressCmd[0], ""},
      {"TVAarc -a{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return c.ConvertCompressCmd[0]; }, "arc -a", ""},
      {"TBJarj a{ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return c.BannerCmd[2]; },
       "arj a", ""},
      // TIC defaults.
      {"TGI {ENTER}{ESC}{ESC}{ESC}{ESC}", TextOf(&TConfig::TicMainNode), defaults.TicMainNode,
       "Invalid Node"},
      {"TGO2:250/1.1{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::TicEchoNode), "2:250/1.1", ""},
      {"TGDtic.news {ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::DefaultTicEcho), "TIC.NEWS", ""},
      {"TGB81{ENTER}{ESC}{ESC}{ESC}", NumberOf(&TConfig::FilesBbsTab), "12", ""},  // silent
      {"TGB40{ENTER}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::FilesBbsTab), "40", ""},
      {"TGE256{ENTER}{ESC}{ESC}{ESC}", NumberOf(&TConfig::VirusErrorlevel), "1", ""},
      {"TGHq{ENTER}{ESC}{ESC}{ESC}Y", CharOf(&TConfig::DifCharacter), "Q", ""},
      {"TGH1{ENTER}{ESC}{ESC}{ESC}", CharOf(&TConfig::DifCharacter), "Z", ""},
      {"TGFF{ESC}{ESC}{ESC}Y", CharOf(&TConfig::DifCompressor), "D", ""},  // B, C, D
      {"TGA" + dir() + "magic.lst{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::TicAliasFile),
       dir() + "magic.lst", ""},
      {"TGA" + dir() + "no/magic.lst{ENTER}{ESC}{ESC}{ESC}{ESC}", TextOf(&TConfig::TicAliasFile),
       defaults.TicAliasFile, "File not Found! Press ESC"},
      {"TG1{TAB}{ENTER}{ESC}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::TicAreaFlags1),
       std::to_string(defaults.TicAreaFlags1 ^ 0x0002), ""},
      {"TA3 raid3 {ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return c.RaidAlias[2]; },
       "RAID3", ""},
      {"TRP{ENTER}{ESC}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return c.ProcessTic ? "ON" : "OFF"; },
       defaults.ProcessTic ? "OFF" : "ON", ""},
      // System fields.
      {"YIb{ENTER}{ESC}{ESC}Y", CharOf(&TConfig::CfgId), "B", ""},
      {"YT3{ENTER}{ESC}{ESC}{ESC}", NumberOf(&TConfig::LogType), "2",
       "Values should range from 0 to 2"},
      {"YT1{ENTER}{ESC}{ESC}Y", NumberOf(&TConfig::LogType), "1", ""},
      {"YF" + dir() + "tw.log{ENTER}{ESC}{ESC}Y", TextOf(&TConfig::LogFile),
       dir() + "tw.log", ""},
      {"YF\\Tw.Log{ENTER}{ESC}{ESC}Y", TextOf(&TConfig::LogFile), "\\TW.LOG", ""},
      {"YZ  EST5EDT {ENTER}{ESC}{ESC}Y", TextOf(&TConfig::TimeZone), "EST5EDT", ""},
      {"YOno-such-editor{ENTER}{ESC}{ESC}{ESC}", TextOf(&TConfig::ExternalEditor), "",
       "Invalid File name. Press ESC"},
      {"YRXc:\\txt{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::TxtPath), "C:\\TXT\\", ""},
      {"YRX" + dir() + "Txt{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::TxtPath), dir() + "Txt/",
       ""},
      {"YEP" + dir() + "nope{ENTER}{ESC}{ESC}{ESC}{ESC}", TextOf(&TConfig::SwapPath),
       defaults.SwapPath, "Invalid directory. Press ESC"},
      {"YDGgzip -d{ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return c.DecompressCmd[5]; },
       "gzip -d", ""},
      // The address tables end with ESC or Left.
      {"YNB2:250/01{ENTER}{LEFT}{ESC}{ESC}Y", [](const TConfig& c) { return c.Aka[1]; }, "2:250/1",
       ""},
      {"YNBbad{ENTER}{ESC}{ESC}{ESC}{ESC}", [](const TConfig& c) { return c.Aka[1]; }, "",
       "Invalid Node"},
      {"YLCx{ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return std::string(1, c.NodelistId[2]); },
       "X", ""},
      {"YLC.{ENTER}{ESC}{ESC}{ESC}", [](const TConfig& c) { return std::string(1, c.NodelistId[2]); },
       ".", ""},
      {"YLC#{ENTER}{ESC}{ESC}{ESC}", [](const TConfig& c) { return std::string(1, c.NodelistId[2]); },
       ".", ""},
      // AKA matching: zone:net with numbers up to 65535; the AKA chosen.
      {"YKB1:2480{ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return c.AkaMatch[1]; }, "1:2480",
       ""},
      {"YKB70000:1{ENTER}{ESC}{ESC}{ESC}", [](const TConfig& c) { return c.AkaMatch[1]; }, "0:0", ""},
      {"YKB {ENTER}{ESC}{ESC}{ESC}", [](const TConfig& c) { return c.AkaMatch[1]; }, "0:0", ""},
      {"YK{TAB}BC{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return std::to_string(c.AkaMatchAka[1]); },
       "3", "1:2/3"},
      {"YK{RIGHT}BE{ESC}{ESC}{ESC}", [](const TConfig& c) { return std::to_string(c.AkaMatchAka[1]); },
       "1", ""},  // an unused slot is not taken
      // Domain matching: the zone is a byte.
      {"YM{TAB}C300{ENTER}{ESC}{ESC}{ESC}{ESC}",
       [](const TConfig& c) { return std::to_string(c.DomainZone[2]); },
       std::to_string(defaults.DomainZone[2]), "Numbers between 0 and 255. Press ESC"},
      {"YM{TAB}C255{ENTER}{STAB}Cfidonet{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return std::to_string(c.DomainZone[2]) + c.Domain[2]; },
       "255fidonet", ""},
      // Text files: a valid DOS name in upper case.
      {"L1reply.txt{ENTER}{ESC}{ESC}Y", TextOf(&TConfig::ListservReplyText), "REPLY.TXT", ""},
      {"L1bad name{ENTER}{ESC}{ESC}", TextOf(&TConfig::ListservReplyText),
       defaults.ListservReplyText, ""},
      {"LN4raid.hlp{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::RaidHelpText), "RAID.HLP", ""},
      // TIC group descriptions in their two windows.
      {"TIBUtilities{ENTER}{TAB}ZLast one{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return c.TicGroupDesc[1] + "|" + c.TicGroupDesc[25]; },
       "Utilities|Last one", ""},
  };
  RunScreenCases(cases);
}

TEST_F(OtherScreensTest, TheSystemMenuBoxesItsFieldsAndFits) {
  SaveCfg();
  SetupSessionResult r = Run("Y{ESC}{ESC}");
  const ScreenImage& menu = r.frames[1];
  // At column 7, row 3: 19 items end on row 21; the values start four
  // columns right of the labels (22 wide) and are boxed from the row above
  // CFG Identification ([2AA], row 14) to the Quit row.
  int row = menu.FindRow("CFG Identification");
  EXPECT_EQ(row, 14);
  EXPECT_EQ(menu.Text(33, 13, 1), "┌");
  EXPECT_EQ(menu.Text(34, 14, 1), "A");
  EXPECT_EQ(menu.Text(34, 19, 3), "ON ");  // the mouse of TWDESK.CFG
  EXPECT_NE(menu.Text(33, 12, 1), "│");    // no box beside the screens above
  EXPECT_TRUE(menu.Contains("Quit"));
}

TEST_F(OtherScreensTest, KeystrokesAndTheMouseGoToTheDeskFileAtOnce) {
  SaveCfg();
  SetupSessionResult r = Run("YY UR {ENTER}V{ESC}{ESC}");
  EXPECT_FALSE(AnyFrameWith(r, "Do you want to save?"));  // TW.CFG did not change
  // TWDESK.CFG: the mouse switch, then the keystrokes as string[255].
  std::string desk = Bytes(dir() + "TWDESK.CFG");
  ASSERT_EQ(desk.size(), 257u);
  EXPECT_EQ(desk.substr(0, 4), std::string("\0\x02UR", 4));
  EXPECT_TRUE(AnyFrameWith(r, "OFF"));
}

TEST_F(OtherScreensTest, ColoursChangeAtOnceAndAreWrittenWhenLeft) {
  SaveCfg();
  SetupSessionResult r = Run("C{F1}{F1}{F7}{F6}{F5}{ESC}{ESC}");
  // Entry 1 (item text) 0 -> 2; entry 7 (frame background) 15 -> 0;
  // entry 6 0 -> 1; entry 5 (hot keys) 4 -> 5; the shadow stays.
  EXPECT_EQ(Bytes(dir() + "TWSETUP.INI"), std::string("\x02\x0F\x0B\x09\x05\x01\x00\x00", 8));
  // The menu shows the first change when the next key is read.
  const ScreenImage& after_f1 = r.frames[2];
  int row = after_f1.FindRow("MEnu Bar 3");
  ASSERT_GT(row, 0);
  int x = 0;
  for (int col = 1; col <= 80; ++col)
    if (after_f1.Text(col, row, 10) == "MEnu Bar 3") x = col;
  ASSERT_GT(x, 0);
  EXPECT_EQ(after_f1.At(x, row).attr, Attr(1, kWhite));  // entry 1 stepped once
  // F1 opened no help here, and the top menu has the new palette.
  EXPECT_FALSE(AnyFrameWith(r, "F10 to print"));
  const ScreenImage& top = r.frames.back();
  int exit_row = top.FindRow("Exit");
  EXPECT_EQ(top.At(6, exit_row).attr, Attr(2, kWhite));  // the "E" of Exit: item text
}

// Fax > DataBase, the phone book, is opened by the tests of the phone books.
TEST_F(OtherScreensTest, EveryItemOfTheseMenusOpensSomething) {
  SaveCfg();
  SetupSessionResult r = Run(
      "TR{ESC}D{ESC}G{ESC}T{ESC}N{ESC}I{ESC}A{ESC}F{ESC}B{ESC}V{ESC}H{ESC}L{ESC}C{ESC}{ESC}"
      "YR{ESC}N{ESC}U{ESC}A{ESC}K{ESC}M{ESC}L{ESC}D{ESC}C{ESC}E{ESC}{ESC}"
      "NR{ESC}U{ESC}{ESC}"
      "IE{ESC}{ESC}"
      "LN{ESC}{ESC}"
      "C{ESC}"
      "{ESC}");
  for (const char* shown :
       {"TIC DIFF", "File base Path", "Areas Flag 2", "AreaName", "RAID Password",
        "Description of group A", "Alias 8", "ATTACH database", "TIC Banner", "6 - GZ",
        "Send File!", "Delete Node", "TICK210.CFG:", "MSGBASE Path", "T - AKA 19", "Session Pwd",
        "T-20", "T - Nodelist ID", "Exit Batch", "Fax Files", "Fido Request files",
        "MEnu Bar 3"})
    EXPECT_TRUE(AnyFrameWith(r, shown)) << shown;
}

}  // namespace
}  // namespace tw::testing
