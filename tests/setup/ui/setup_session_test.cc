// Whole twsetup sessions on the headless terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "core/config.h"
#include "core/version.h"
#include "db/record_file.h"
#include "db/uucp_records.h"
#include "setup/password.h"
#include "setup/ui/desk.h"
#include "setup/ui/setup_app.h"
#include "session_fixture.h"

namespace tw {
namespace {

TEST_F(SessionTest, EmptyDirectoryShowsDefaultsAndSavesThem) {
  SetupSessionResult r = Run("{ESC}Y");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  ASSERT_EQ(r.frames.size(), 2u);
  // No login: the first key is read by the top menu with its 13 items.
  const ScreenImage& top = r.frames[0];
  EXPECT_EQ(top.Text(5, 5, 22), " Tidewire Information ");
  EXPECT_EQ(top.Text(5, 17, 6), " Exit ");
  EXPECT_EQ(top.Row(25).find("[010] Information about Tidewire and its on-line manual"), 0u);
  EXPECT_EQ(top.Text(1, 20, 4), "▒▒▒▒");
  EXPECT_TRUE(r.frames[1].Contains("Do you want to save? Y/n"));
  // The terminal knew the question while it waited: a small one shows it
  // and lets Y, N, Enter and ESC through.
  EXPECT_EQ(r.questions, (std::vector<std::string>{"", "Do you want to save? Y/n"}));

  std::optional<std::string> saved = ReadWholeFile(dir() + "TW.CFG");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->size(), 16679u);
  TConfig defaults;
  SetConfigDefaults(defaults);
  defaults.Version = TW_VERSION;
  std::string expected = EncodedBytes(defaults);
  EXPECT_TRUE(*saved == expected);
  // The missing default directories are reported after the menus.
  EXPECT_NE(r.console.find("Mailpath is incorrect in CFG file"), std::string::npos);
}

TEST_F(SessionTest, EscapeAtTheQuestionGoesBackAndNoLeavesTheFileAlone) {
  SetupSessionResult r = Run("{ESC}{ESC}{DOWN}{ESC}N");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_TRUE(r.frames[1].Contains("Do you want to save? Y/n"));
  EXPECT_FALSE(r.frames[2].Contains("Do you want to save? Y/n"));  // back in the top menu
  EXPECT_TRUE(r.frames[4].Contains("Do you want to save? Y/n"));
  EXPECT_FALSE(FileExists(dir() + "TW.CFG"));
  EXPECT_EQ(r.console.find("Mailpath"), std::string::npos);  // no TW.CFG, no report
}

// Ctrl-C never ends the program with the changes lost: it is read as ESC,
// so it closes the UUCP menu, then brings the save question, which a
// third one cancels.
TEST_F(SessionTest, CtrlCBacksOutAndAsksBeforeLeaving) {
  SetupSessionResult r = Run("U{C-C}{C-C}{C-C}{C-C}N");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  ASSERT_EQ(r.frames.size(), 6u);
  EXPECT_TRUE(r.frames[1].Contains("Listserver config"));  // the UUCP menu is open
  EXPECT_FALSE(r.frames[2].Contains("Listserver config"));
  EXPECT_FALSE(r.frames[2].Contains("Do you want to save? Y/n"));
  EXPECT_TRUE(r.frames[3].Contains("Do you want to save? Y/n"));
  EXPECT_FALSE(r.frames[4].Contains("Do you want to save? Y/n"));
  EXPECT_TRUE(r.frames[5].Contains("Do you want to save? Y/n"));
  EXPECT_FALSE(FileExists(dir() + "TW.CFG"));
}

TEST_F(SessionTest, SlashNTakesEveryFileFromTheCurrentDirectory) {
  std::string prog = dir() + "prog/";
  ASSERT_EQ(MakeDirectory(prog), 0);
  ASSERT_TRUE(WriteDesk(dir(), true, std::string("U")));
  SetupSessionOptions o;
  o.keys = "{ESC}{ESC}Y";
  o.args = {"/n"};
  o.program_path = prog + "TWSETUP";
  SetupSessionResult r = RunSetupSession(o);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(r.frames.empty());
  // TWDESK.CFG of the current directory opened the UUCP menu.
  EXPECT_TRUE(r.frames[0].Contains("Run-Time Options"));
  EXPECT_TRUE(r.frames[0].Contains("[0B0] Run-Time Options"));
  EXPECT_TRUE(FileExists(dir() + "TW.CFG"));
  EXPECT_FALSE(FileExists(prog + "TW.CFG"));
}

// An installed twsetup lies in a directory its user cannot write: with no
// TW.CFG anywhere a new one goes into TW's directory, else the current
// one; a save that cannot be written says so after the menus.
TEST_F(SessionTest, ANewConfigurationGoesWhereTheUserKeepsIt) {
  const std::string bin = dir() + "usr-bin/", tw = dir() + "tw/", work = dir() + "work/";
  const std::string missing = dir() + "missing/";
  for (const std::string& d : {bin, tw, work}) ASSERT_EQ(MakeDirectory(d), 0);
  ASSERT_EQ(::chmod(bin.c_str(), 0555), 0);
  ASSERT_EQ(ChangeDirectory(work), 0);
  struct Case {
    const char* tw;        // nullptr: unset
    std::string saved_in;  // empty: nothing can be saved
  } cases[] = {
      {nullptr, work},
      {tw.c_str(), tw},
      // A TW directory that cannot take the file (here: it does not exist).
      {missing.c_str(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tw ? c.tw : "TW unset");
    if (c.tw) setenv("TW", c.tw, 1);
    SetupSessionOptions o;
    o.keys = "{ESC}Y";
    o.program_path = bin + "twsetup";
    SetupSessionResult r = RunSetupSession(o);
    unsetenv("TW");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(FileExists(bin + "TW.CFG"));
    if (c.saved_in.empty()) {
      // The user learns that nothing was saved.
      EXPECT_NE(r.console.find("TW.CFG not saved: cannot write " + missing + "TW.CFG"),
                std::string::npos)
          << r.console;
    } else {
      EXPECT_TRUE(FileExists(c.saved_in + "TW.CFG"));
      EXPECT_EQ(r.console.find("not saved"), std::string::npos) << r.console;
      RemoveFile(c.saved_in + "TW.CFG");
    }
  }
  ::chmod(bin.c_str(), 0755);
  ChangeDirectory(dir());
}

TEST_F(SessionTest, ReplayedKeystrokesOpenUucpRunTimeOptions) {
  ASSERT_TRUE(WriteDesk(dir(), std::nullopt, std::string("UR")));
  SetupSessionResult r = Run("{ESC}{ESC}{ESC}N");
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.frames.size(), 1u);
  // Right after start-up: the screen of the UUCP menu's first item.
  EXPECT_TRUE(r.frames[0].Contains("Bad UUCP Reply"));
  EXPECT_TRUE(r.frames[0].Contains("[0C0] Toss received UUCP mail into the system"));
}

TEST_F(SessionTest, RegisteredScreenOpensFromItsMenuItem) {
  int opened = 0;
  int at_x = 0, at_y = 0;
  RegisterScreen("0C0", [&](SetupState&, int x, int y) {
    ++opened;
    at_x = x;
    at_y = y;
  });
  Run("UR{ESC}{ESC}N");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(at_x, 7 + 3);  // the UUCP menu opens at column 7, row 5
  EXPECT_EQ(at_y, 5);
}

TEST_F(SessionTest, UserWithoutTheRightToConfigureOnlyGetsInformationChangeAndExit) {
  WriteConfigWithUsers({User("Guest User", "", 0)});
  SetupSessionResult r = Run("A{ENTER}FUTYW{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  int first = FrameWith(r, "[010] Information");
  ASSERT_GE(first, 0);
  // F, U, T and Y leave the top menu alone; W opens the information menu.
  for (int i = first; i < first + 4; ++i) {
    EXPECT_FALSE(r.frames[size_t(i)].Contains("Run-Time Options")) << i;
    EXPECT_FALSE(r.frames[size_t(i)].Contains("CFG Identification")) << i;
  }
  EXPECT_TRUE(r.frames[size_t(first + 5)].Contains("What is Tidewire?"));
  // Nothing was modified, so leaving asks nothing.
  for (const ScreenImage& f : r.frames) EXPECT_FALSE(f.Contains("Do you want to save?"));
}

TEST_F(SessionTest, WrongPasswordReturnsToTheListAndEscapeDeniesAccess) {
  WriteConfigWithUsers({User("Sysop", HashPassword("Secret"), 24)});
  SetupSessionResult r = Run("Awrong{ENTER}A{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 128);
  EXPECT_FALSE(r.keys_left_over);
  ASSERT_EQ(r.frames.size(), 10u);
  EXPECT_TRUE(r.frames[0].Contains("A - Sysop"));
  EXPECT_TRUE(r.frames[1].Contains("Password:"));
  EXPECT_TRUE(r.frames[4].Contains("Password: ***"));  // masked
  EXPECT_FALSE(r.frames[4].Contains("wro"));
  EXPECT_FALSE(r.frames[7].Contains("Password:"));      // back in the list
  EXPECT_TRUE(r.frames[7].Contains("A - Sysop"));
  EXPECT_TRUE(r.frames[8].Contains("Password:"));       // asked again
}

TEST_F(SessionTest, RightPasswordAfterAWrongOneLogsIn) {
  WriteConfigWithUsers({User("Guest", "", 24), User("Sysop", HashPassword("Secret"), 24)});
  SetupSessionResult r = Run("Bnope{ENTER}Bsecret{ENTER}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
}

TEST_F(SessionTest, UserWithoutPasswordGetsInWithEnter) {
  WriteConfigWithUsers({User("Guest", "", 24)});
  EXPECT_EQ(Run("{ENTER}{ENTER}{ESC}").exit_code, 0);
}

TEST_F(SessionTest, FidoServerPathWithoutSeparatorStillAsksAndLeftoverTempFilesGo) {
  WriteConfigWithUsers({User("Sysop", HashPassword("Secret"), 24)}, false);
  std::string fido = dir() + "fido/";
  WriteFileAtomic(fido + "0A1B2C3D.$$$", "x");
  ASSERT_EQ(SetReadOnly(fido + "0A1B2C3D.$$$", true), 0);
  WriteFileAtomic(fido + "KEEP.DAT", "x");
  // The login is asked, and ESC in the list denies access before the
  // temporary files are touched.
  SetupSessionResult denied = Run("{ESC}");
  EXPECT_EQ(denied.exit_code, 128);
  ASSERT_EQ(denied.frames.size(), 1u);
  EXPECT_TRUE(denied.frames[0].Contains("A - Sysop"));
  EXPECT_TRUE(FileExists(fido + "0A1B2C3D.$$$"));
  // After a successful login they are deleted, read-only or not.
  EXPECT_EQ(Run("Asecret{ENTER}{ESC}").exit_code, 0);
  EXPECT_FALSE(FileExists(fido + "0A1B2C3D.$$$"));
  EXPECT_TRUE(FileExists(fido + "KEEP.DAT"));
}

TEST_F(SessionTest, TopMenuOpensEachSubmenuAtItsRow) {
  // Top menu at column 4, row 4: submenus 3 columns right, at the row
  // offset of their item.
  struct Case {
    const char* keys;
    const char* screen;
    int row;
  };
  const Case cases[] = {
      {"W", "000", 5},  {"F", "020", 4},  {"U", "0B0", 5},  {"T", "180", 4},
      {"Y", "2A0", 3},  {"R", "320", 10}, {"L", "3E0", 6},  {"N", "400", 8},
      {"I", "440", 14}, {"C", "460", 15},
      // Right opens the highlighted item; on the DOS shell item it does nothing.
      {"{DOWN}{RIGHT}", "020", 4},
  };
  for (const Case& c : cases) {
    std::string opened;
    int at_x = 0, at_y = 0;
    for (const char* id : {"000", "020", "0B0", "180", "2A0", "320", "3E0", "400", "440", "460"}) {
      std::string name = id;
      RegisterScreen(id, [&opened, &at_x, &at_y, name](SetupState&, int x, int y) {
        opened += name;
        at_x = x;
        at_y = y;
      });
    }
    SetupSessionResult r = Run(std::string(c.keys) + "{ESC}N");
    EXPECT_EQ(r.exit_code, 0) << c.keys;
    EXPECT_EQ(opened, c.screen) << c.keys;
    EXPECT_EQ(at_x, 7) << c.keys;
    EXPECT_EQ(at_y, c.row) << c.keys;
    ClearScreenRegistry();
  }
  // Eleven Downs reach DOS shell; Right there starts nothing, Enter would.
  setenv("COMSPEC", "/nonexistent/shell", 1);
  SetupSessionResult r = Run("{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
                             "{RIGHT}{ESC}N");
  unsetenv("COMSPEC");
  EXPECT_EQ(r.exit_code, 0);
  for (const ScreenImage& f : r.frames) EXPECT_FALSE(f.Contains("Type EXIT to Return"));
}

TEST_F(SessionTest, ClearPasswordOfAnOlderFileIsHashedByOneRunAndReadByTheNext) {
  WriteConfigWithUsers({User("Guest", "", 24), User("Sysop", "Secret", 24)});
  EXPECT_EQ(Run("Bsecret{ENTER}{ESC}").exit_code, 0);
  std::vector<TSystemUser> users = Users();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].password, "");
  EXPECT_TRUE(IsPasswordHash(users[1].password));
  EXPECT_EQ(users[1].user_name, "Sysop");

  // The next run checks the hash: the right password in any case, not a
  // wrong one, and not the stored text itself.
  EXPECT_EQ(Run("BSECRET{ENTER}{ESC}").exit_code, 0);
  EXPECT_EQ(Run("Bsecrets{ENTER}{ESC}").exit_code, 128);
  std::string stored = users[1].password;
  EXPECT_EQ(Run("B" + stored.substr(1) + "{ENTER}{ESC}").exit_code, 128);
  EXPECT_EQ(Users()[1].password, stored);
}

TEST_F(SessionTest, ChangeUserKeepsTheUserWhenTheLoginIsLeft) {
  WriteConfigWithUsers({User("Guest", "", 0), User("Sysop", HashPassword("pw"), 24)});
  // Log in as Guest (no rights), change to Sysop, then F opens the FIDO menu.
  SetupSessionResult r = Run("A{ENTER}F" "E{ESC}F" "EBpw{ENTER}F{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  int fido_frames = 0;
  for (const ScreenImage& f : r.frames) fido_frames += f.Contains("Node Numbers") ? 1 : 0;
  EXPECT_EQ(fido_frames, 1);  // only after the successful change
}

// A saved configuration whose UucpServerPath is uucp/ here, holding an
// unsorted TWUUCP_1.DAT and its sort request UVIP_1.NOW.
class RequestSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    uucp_ = dir() + "uucp/";
    ASSERT_EQ(MakeDirectory(uucp_), 0);
    SaveConfigWith([&](TConfig& cfg) { cfg.UucpServerPath = uucp_; });
    TUucpUser b, a;
    b.user_name = "Bea";
    a.user_name = "Abe";
    WriteFileAtomic(uucp_ + "TWUUCP_1.DAT", EncodedFile<TUucpUser>(std::vector{b, a}));
    WriteFileAtomic(uucp_ + "UVIP_1.NOW", "");
  }
  std::string uucp_;
};

TEST_F(RequestSessionTest, RequestsRunAtTheStart) {
  EXPECT_EQ(Run("{ESC}").exit_code, 0);
  std::vector<TUucpUser> users = ReadAllRecords<TUucpUser>(uucp_ + "TWUUCP_1.DAT");
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].user_name, "Abe");
  EXPECT_TRUE(FileExists(uucp_ + "TWUUCP_1.NDX"));
  EXPECT_FALSE(FileExists(uucp_ + "UVIP_1.NOW"));
}

TEST_F(RequestSessionTest, AFailedPassIsShownUntilEscAndItsRequestKept) {
  ScopedRecordReadFault fault([](const std::string& host, uint64_t, size_t) {
    return host.find("TWUUCP_1.DAT") != std::string::npos;
  });
  SetupSessionResult r = Run("{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(r.frames.empty());
  EXPECT_TRUE(r.frames[0].Contains("TWUUCP_1.DAT: a record cannot be read (read error)"))
      << r.frames[0].Dump();
  EXPECT_TRUE(r.frames[0].Contains("UVIP_1.NOW is kept for the next start"));
  EXPECT_TRUE(r.frames[0].Contains("Press ESC"));
  EXPECT_TRUE(FileExists(uucp_ + "UVIP_1.NOW"));
}

TEST_F(SessionTest, EveryTopMenuItemOpensAndReturns) {
  // Each submenu or screen is opened and left with ESC.
  SetupSessionResult r = Run("W{ESC}F{ESC}U{ESC}T{ESC}Y{ESC}R{ESC}L{ESC}N{ESC}I{ESC}C{ESC}X{ESC}XN");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_GE(FrameWith(r, "Import TICK210.CFG"), 0);
  EXPECT_GE(FrameWith(r, "Time Zone"), 0);
  EXPECT_GE(FrameWith(r, "NetMail Folder"), 0);
  EXPECT_GE(FrameWith(r, "Local Fax Grade"), 0);
  EXPECT_GE(FrameWith(r, "Edit Aliases"), 0);
}

}  // namespace
}  // namespace tw
