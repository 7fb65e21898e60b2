// The configuration-screen engine in whole twsetup sessions on the FIDO
// menu and its screens.
#include "setup/engine/config_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/text.h"
#include "engine_fixture.h"

namespace tw::testing {
namespace {

class ConfigScreenTest : public EngineTest {};

TEST_F(ConfigScreenTest, ASwitchToggledIsSavedAtTheByteOfItsField) {
  SaveCfg();
  std::string before = Bytes(dir() + "TW.CFG");
  ASSERT_EQ(before.size(), TConfig::kSize);
  ASSERT_EQ(before[4065], 1);  // ProcessNetmail, ON by default
  SetupSessionResult r = Run("FRR{ENTER}{ESC}{ESC}{ESC}{ESC}Y");
  EXPECT_EQ(r.exit_code, 0);
  // The toggle mode shows the value blinking on the item's row.
  const ScreenImage& toggling = r.frames[3];
  int row = toggling.FindRow("Process Netmail Folder");
  ASSERT_GT(row, 0);
  EXPECT_NE(toggling.Row(row).find("ON "), std::string::npos);
  std::string expected = before;
  expected[4065] = 0;
  EXPECT_EQ(Bytes(dir() + "TW.CFG"), expected);
}

TEST_F(ConfigScreenTest, AShownOnlySwitchDoesNotChange) {
  SaveCfg();
  SetupSessionResult r = Run("FRM{ENTER}{ENTER}{ENTER}{ESC}{ESC}{ESC}{ESC}");
  EXPECT_FALSE(AnyFrameWith(r, "Do you want to save?"));
  EXPECT_FALSE(Saved().FidoMsgServer);
}

TEST_F(ConfigScreenTest, FieldEditorsOfTheFidoScreens) {
  ASSERT_EQ(MakeDirectory(dir() + "mail"), 0);
  std::string long_name = dir() + "node/" + std::string(70, 'a');
  auto text = TextOf;
  auto number = [](auto TConfig::*f) { return NumberOf(f); };
  const ScreenCase cases[] = {
      // Site: trimmed and capitalised; empty becomes "Sysop".
      {"FIBjoe blow {ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::SysopName), "Joe Blow", ""},
      {"FIB {ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::SysopName), "Sysop", ""},
      // Server names: a blank is not allowed in a file name.
      {"FUXfile fix{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::FileFixName), "", ""},
      {"FU1my.srv{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return c.SpecialUser[0]; }, "My.srv", ""},
      // The FIDO menu's own fields.
      {"FDx{ENTER}{ESC}{ESC}Y", [](const TConfig& c) { return std::string(1, c.PrimaryId); },
       "X", ""},
      {"FD#{ENTER}{ESC}{ESC}", [](const TConfig& c) { return std::string(1, c.PrimaryId); }, "A",
       ""},
      {"FP123{ENTER}{ESC}{ESC}Y", number(&TConfig::MaxPktMsgSize), "123", ""},
      {"FP70000{ENTER}{ESC}{ESC}{ESC}", number(&TConfig::MaxPktMsgSize), "45000",
       "Numbers between 0 and 65535. Press ESC"},
      {"FZabc{ENTER}{ESC}{ESC}{ESC}", number(&TConfig::MaxPktSize), "0",
       "Numbers between 0 and 65535. Press ESC"},
      {"FG{DOWN}{ENTER}{ESC}{ESC}Y", number(&TConfig::MsgidStandard), "1", "German Gatebau"},
      {"FG{DOWN}{ESC}{ESC}{ESC}", number(&TConfig::MsgidStandard), "0", ""},
      // The mailer type's pick list opens with its key and with Right.
      {"FFM{DOWN}{ENTER}{ESC}{ESC}{ESC}Y", number(&TConfig::MailerType), "1", "Binkley/Portal"},
      {"FF{UP}{UP}{RIGHT}{DOWN}{ENTER}{ESC}{ESC}{ESC}Y", number(&TConfig::MailerType), "1", ""},
      // Addresses: normalised when valid; "Invalid Node" until ESC.
      {"FBB2:250/010{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::PrimaryBbsNode), "2:250/10", ""},
      {"FBBbad{ENTER}{ESC}{ESC}{ESC}{ESC}", text(&TConfig::PrimaryBbsNode), "99:99/1",
       "Invalid Node"},
      {"FBB {ENTER}{ESC}{ESC}{ESC}{ESC}", text(&TConfig::PrimaryBbsNode), "99:99/1",
       "Invalid Node"},
      {"FBG1:2/3{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::SecondaryGatewayNode), "1:2/3", ""},
      // Directories: a DOS path upper-cased with the backslash, a native
      // one as typed with its "/"; a missing one is offered for creation.
      {"FTMc:\\mail{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::MailPath), "C:\\MAIL\\", ""},
      {"FTM" + dir() + "mail{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::MailPath), dir() + "mail/",
       ""},
      {"FTM" + dir() + "nope{ENTER}N{ESC}{ESC}{ESC}", text(&TConfig::MailPath), "\\FD\\MAIL\\",
       "Directory does not exist. Create? Y/n"},
      {"FTM" + dir() + "Made{ENTER}Y{ESC}{ESC}{ESC}Y", text(&TConfig::MailPath), dir() + "Made/",
       ""},
      // Nodelists: the directory must exist; the entry takes no more than
      // the field holds (60).
      {"FF1\\node\\nodelist.123{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::FidoNodelist1),
       "\\NODE\\NODELIST.123", ""},
      {"FF1" + dir() + "node/nodelist.123{ENTER}{ESC}{ESC}{ESC}Y",
       text(&TConfig::FidoNodelist1), dir() + "node/nodelist.123", ""},
      {"FF1/nonexistent/dir/x{ENTER}{ESC}{ESC}{ESC}{ESC}", text(&TConfig::FidoNodelist1),
       cfg_.FidoNodelist1,
       "Invalid directory. Press ESC"},
      {"FF1" + long_name + "{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::FidoNodelist1),
       long_name.substr(0, 60), ""},
      // The semaphore is created when missing, under the name typed: a
      // native name keeps its case, as the mailer looks for that file.
      {"FFS" + dir() + "fido/rescan.now{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::RescanSemaphore),
       dir() + "fido/rescan.now", ""},
      {"FFSc:\\fido\\fdrescan.now{ENTER}{ESC}{ESC}{ESC}Y", text(&TConfig::RescanSemaphore),
       "C:\\FIDO\\FDRESCAN.NOW", ""},
  };
  RunScreenCases(cases);
  EXPECT_TRUE(DirectoryExists(dir() + "Made"));
  EXPECT_FALSE(DirectoryExists(dir() + "nope"));
  for (const char* made : {"fido/rescan.now", "fido/FDRESCAN.NOW"}) {
    struct stat st;
    EXPECT_EQ(::stat((dir() + made).c_str(), &st), 0) << made;  // the very name, case and all
  }
}

TEST_F(ConfigScreenTest, TheFidoMenuBoxesOnlyItsFieldRowsAndRightOpensASubmenu) {
  SaveCfg();
  SetupSessionResult r = Run("F{DOWN}{RIGHT}{LEFT}{ESC}{ESC}");
  // The FIDO menu at column 7, row 4; its labels are 21 wide, so the values
  // start at column 32, in a box from the row above item [028] (row 13) to
  // the Quit row.
  const ScreenImage& menu = r.frames[1];
  EXPECT_EQ(menu.Text(31, 12, 1), "┌");
  EXPECT_EQ(menu.Text(31, 11, 1), "▒");
  EXPECT_EQ(menu.Text(32, 13, 2), "A ");
  EXPECT_EQ(menu.Text(32, 15, 6), "45000 ");
  EXPECT_EQ(menu.Text(32, 18, 10), " FSC-0009 ");
  EXPECT_EQ(menu.Text(31, 19, 1), "└");
  // Right on Node Numbers opened it; Left closed it again.
  EXPECT_TRUE(r.frames[3].Contains("Primary Gateway"));
  EXPECT_FALSE(r.frames[4].Contains("Primary Gateway"));
  EXPECT_TRUE(r.frames[4].Contains("Node Numbers"));
}

TEST_F(ConfigScreenTest, EveryFidoItemOpensSomething) {
  SaveCfg();
  SetupSessionResult r =
      Run("FR{ESC}B{ESC}T{ESC}I{ESC}F{ESC}U{ESC}L{ESC}N{ESC}D{ESC}O{ESC}P{ESC}Z{ESC}M{ESC}G{ESC}"
          "{ESC}{ESC}");
  for (const char* shown : {"Netmail-to-Netmail", "Primary Gateway", "Fido Server Path",
                            "BBS Info1", "Secd Nodelist 2", "Special user 5", "Origin Line",
                            "AreaFix Pwd", "German Gatebau"})
    EXPECT_TRUE(AnyFrameWith(r, shown)) << shown;
}

TEST(ConfigScreens, EveryRegisteredScreenIsSound) {
  ASSERT_GE(RegisteredConfigScreens().size(), 8u);
  for (const ConfigScreen* s : RegisteredConfigScreens()) {
    EXPECT_EQ(CheckConfigScreen(*s), "");
    LabelTable t = ConfigScreenLabels(*s);
    for (int i = 0; i < kMenuItems; ++i)
      EXPECT_EQ(t.labels[size_t(i)].substr(0, 6), LabelId(s->id.substr(0, 2), i) + " ")
          << s->id << i;
  }
  EXPECT_EQ(DuplicateRegistrations(), std::vector<std::string>{});
}

TEST(ConfigScreens, FaultsOfATableAreFound) {
  const ConfigScreen unknown{"990", {{'0', "X", "", edit::Text("NoSuchField")},
                                     {'1', "Quit", "", edit::Quit()}}};
  const ConfigScreen whole_array{"990", {{'0', "X", "", edit::Text("SpecialUser")},
                                         {'1', "Quit", "", edit::Quit()}}};
  const ConfigScreen wrong_kind{"990", {{'0', "X", "", edit::Switch("SysopName")},
                                        {'1', "Quit", "", edit::Quit()}}};
  const ConfigScreen out_of_order{"990", {{'1', "X", "", edit::Switch("KillSent")},
                                          {'0', "Quit", "", edit::Quit()}}};
  const ConfigScreen no_quit{"990", {{'0', "X", "", edit::Switch("KillSent")}}};
  const ConfigScreen quit_in_a_table{
      "990", {{'0', "X", "", edit::Switch("KillSent")}, {'1', "Quit", "", edit::Quit()}}, true};
  for (const ConfigScreen* s :
       {&unknown, &whole_array, &wrong_kind, &out_of_order, &no_quit, &quit_in_a_table})
    EXPECT_NE(CheckConfigScreen(*s), "");
  // A table of fields alone, ended by ESC and Left.
  const ConfigScreen table{"990", {{'0', "X", "", edit::Switch("KillSent")}}, true};
  EXPECT_EQ(CheckConfigScreen(table), "");
}

}  // namespace
}  // namespace tw::testing
