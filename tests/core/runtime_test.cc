/*
 * Tests what a program shows and logs around its run: exit codes and their descriptions, fatal
 * errors, status lines, the banner, and the start of other programs. The fixture gives each of its
 * tests an empty screen and a private directory, and collects console output in out_ through a
 * plain renderer. Tests first call the code, then read the text with Printed and the log files
 * from the current directory.
 */
#include "core/runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <new>

#include "core/version.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

// Runs in a private directory (TW.ERR goes to the current one) and reads
// back what was printed as plain lines.
class RuntimeTest : public ::testing::Test {
 protected:
  // The window, colour and screen are reset while no renderer is attached, so this clearing does
  // not end up in out_. The new renderer comes last and sees only what the test prints.
  void SetUp() override {
    old_dir_ = CurrentHostDirectory();
    // A failed ASSERT here keeps the test body from running, so no test writes its logs into the
    // caller's directory.
    ASSERT_EQ(ChangeDirectory(dir_.path()), 0);
    // The screen is shared by every test of this program: start blank.
    Out().SetRenderer(nullptr);
    Out().Window(1, 1, 80, 25);
    Out().SetTextAttr(0x07);
    Out().ClrScr();
    renderer_ = std::make_unique<StreamRenderer>(ConsoleMode::kPlain, nullptr, &out_);
    Out().SetRenderer(renderer_.get());
  }
  // Out() outlives the fixture, so it must let go of the renderer before renderer_ is destroyed.
  // The old directory is restored while dir_ still exists.
  void TearDown() override {
    Out().SetRenderer(nullptr);
    ChangeDirectory(old_dir_);
  }
  std::string Printed() {
    // Finish comes before the read so that output still pending reaches out_.
    Out().Finish();
    return out_;
  }
  std::string ErrLog() { return ReadWholeFile("TW.ERR").value_or(""); }

  TempDirectory dir_;
  std::string old_dir_;
  // Declared before renderer_, which holds its address: members are destroyed in reverse order, so
  // the string outlives its user.
  std::string out_;
  std::unique_ptr<StreamRenderer> renderer_;
};

TEST_F(RuntimeTest, ExplicitExitCodesAreDescribed) {
  struct Case {
    // The code passed in and the one reported can differ: 101 ends as 33, and the errorlevel line
    // must show 33 too.
    int code;
    int final_code;
    const char* text;  // nullptr: no description line
  } cases[] = {
      {0, 0, nullptr},
      {5, 5, "PKT  MSG  Generated."},
      {3, 3, "PKT  UUCP Generated."},
      {101, 33, "Disk write error. Disk full?"},
      {32, 32, "Error in configuration."},
      {128, 128, "Access not allowed. Please contact the supervisor."},
      {203, 203, "Not enough memory! Unload TSRs. Operation aborted."},
  };
  for (const Case& c : cases) {
    // One renderer serves all the cases, so text of the previous case must go before the next is
    // checked.
    out_.clear();
    EXPECT_EQ(ExitReport(Termination{c.code, {}}), c.final_code);
    std::string printed = Printed();
    if (c.text)
      EXPECT_NE(printed.find(std::string("  ") + c.text + "\n"), std::string::npos) << printed;
    else
      EXPECT_EQ(printed.find("Generated."), std::string::npos) << printed;
    // The newline closes the number, so a search for 3 cannot match 33.
    EXPECT_NE(printed.find("Exit with errorlevel " + std::to_string(c.final_code) + "\n"),
              std::string::npos);
    EXPECT_NE(printed.find(std::string(kClosingLine)), std::string::npos);
  }
  EXPECT_EQ(ErrLog(), "");  // explicit codes are not fatal errors
}

TEST_F(RuntimeTest, RuntimeErrorsGiveTheFatalScreenAndOneLogEntry) {
  // The return type is spelled out because the lambda only throws and would otherwise be deduced
  // as void. The frame catches the exception and turns it into code 40.
  int code = RunProgramFrame([]() -> ProgramEnd { throw std::bad_alloc(); });
  EXPECT_EQ(code, 40);
  std::string log = ErrLog();
  EXPECT_NE(log.find("System fatal error! Check the error type below.\r\n"), std::string::npos);
  EXPECT_NE(log.find(") Heap overflow error.\r\n          Thank you for your support!\r\n"),
            std::string::npos);
  EXPECT_EQ(log.substr(0, 2), "  ");
  EXPECT_EQ(log[4], ':');

  // A full disk is a local problem: the code stays 101. The entry is appended.
  code = RunProgramFrame([]() -> ProgramEnd { TW_THROW_DOS(101, "disk full"); });
  EXPECT_EQ(code, 101);
  log = ErrLog();
  EXPECT_NE(log.find("A local problem has developed. Check the following:\r\n" +
                     std::string(12, ' ') + "Disk write error. Disk Full?"),
            std::string::npos);
  // Had the second entry replaced the first, the left find would give npos, the largest value, and
  // the comparison would fail.
  EXPECT_LT(log.find("Heap overflow"), log.find("local problem"));
}

TEST_F(RuntimeTest, ShowStatusLogsWithinTheLogLevel) {
  // With 1 against 0 nothing is logged, while 1 against 2 is written to the file. The first
  // argument governs the screen alone: "quiet" is printed though not logged, and "not shown" is
  // logged though not printed.
  ShowStatus(true, 6, "quiet", 1, 0, "TEST.LOG", false);
  EXPECT_FALSE(FileExists("TEST.LOG"));
  ShowStatus(true, 6, "logged", 1, 2, "TEST.LOG", false);
  ShowStatus(false, 6, "not shown", 1, 2, "TEST.LOG", false);
  std::string log = ReadWholeFile("TEST.LOG").value_or("");
  EXPECT_NE(log.find("  logged\r\n"), std::string::npos);
  EXPECT_NE(log.find("  not shown\r\n"), std::string::npos);
  std::string printed = Printed();
  EXPECT_NE(printed.find("quiet"), std::string::npos);
  EXPECT_EQ(printed.find("not shown"), std::string::npos);
  // An empty log name counts as success, not as an error.
  EXPECT_EQ(AppendLog("", "x"), 0);
}

TEST_F(RuntimeTest, BannerAndErrorTexts) {
  ShowBanner();
  ShowStatus(true, 5, "TWTOOLS " TW_VERSION, 0, 0, "", false);
  Out().WriteLn("body");
  std::string printed = Printed();
  EXPECT_EQ(printed.rfind("Tidewire " TW_VERSION " - A complete Internet, Fidonet, Fax and TIC Gateway Package\n", 0), 0u)
      << printed;
  // The fixture set rows 1 to 25, so the limits 7 and 24 come from the calls above.
  EXPECT_EQ(Out().window().y1, 7);
  EXPECT_EQ(Out().window().y2, 24);
  EXPECT_EQ(DosErrorText(2), "File not found.");
  EXPECT_EQ(DosErrorText(51), "Remote ocmputer not listening.");
  // A number without a text gives an empty string.
  EXPECT_EQ(DosErrorText(7), "");
}

TEST(RunProgramTest, ArgumentVectorAndShell) {
  TempDirectory dir;
  // Arguments arrive as they are, without a shell interpreting them.
  RunProgramResult r = RunProgram(false, false, "", "sh",
                                  {"-c", "test \"$1\" = 'a b;c' && exit 7", "x", "a b;c"});
  // After `-c` and its script, sh takes "x" as $0 and "a b;c" as $1. Exit code 7 appears only if
  // that argument arrives in one piece; split at the space, $1 would be "a" and the test would
  // fail.
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.exit_code, 7);
  r = RunProgram(false, false, "", "NO_SUCH_PROGRAM.EXE", {});
  // A program that cannot be found is told apart from one that ran and failed: `ran` is false and
  // the reason is in `error`, 2 being "File not found." in DosErrorText.
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error, 2);
  // With the first argument true the text is a shell command: `exit 3;` is shell syntax, not a
  // program name.
  r = RunProgram(true, false, "", "exit 3;", {}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
}

}  // namespace
}  // namespace tw
