// The printer: what TW_PRINTER names, and the bytes that reach a device, a
// file or a command.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "platform/file.h"

namespace tw {
namespace {

using Kind = PrinterSetting::Kind;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv(kPrinterVariable);
  }

  // A shell script in the temporary directory, for a command printer.
  std::string Script(const std::string& name, const std::string& body) {
    std::string p = dir_.path() + name;
    WriteFileAtomic(p, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
    return p;
  }

  std::string Read(const std::string& name) {
    return ReadWholeFile(dir_.path() + name).value_or("<none>");
  }

  TempDirectory dir_;
  std::string old_path_;
};

TEST_F(PrinterTest, SettingNamesADeviceAFileOrACommand) {
  struct Case {
    const char* value;
    Kind kind;
    std::string path;
    std::vector<std::string> command;
  };
  const Case cases[] = {
      {"/dev/usb/lp0", Kind::kPath, "/dev/usb/lp0", {}},
      {"./labels.prn", Kind::kPath, "./labels.prn", {}},
      {"  /tmp/printer.prn  ", Kind::kPath, "/tmp/printer.prn", {}},
      {"/usr/bin/lp -o raw", Kind::kCommand, "", {"/usr/bin/lp", "-o", "raw"}},
      {"|/usr/local/bin/print", Kind::kCommand, "", {"/usr/local/bin/print"}},
      {"lp -d office -o raw", Kind::kCommand, "", {"lp", "-d", "office", "-o", "raw"}},
      {"lpr -P 'front desk' -o\"x y\"", Kind::kCommand, "", {"lpr", "-P", "front desk", "-ox y"}},
  };
  for (const Case& c : cases) {
    PrinterSetting s = ParsePrinterSetting(c.value);
    EXPECT_EQ(s.kind, c.kind) << c.value;
    EXPECT_EQ(s.path, c.path) << c.value;
    EXPECT_EQ(s.command, c.command) << c.value;
  }
  EXPECT_EQ(ParsePrinterSetting("lp 'open").kind, Kind::kNone);
  EXPECT_EQ(ParsePrinterSetting("|  ").kind, Kind::kNone);
}

TEST_F(PrinterTest, DefaultIsLpWhenThereIsOneOtherwiseNoPrinter) {
  setenv("PATH", dir_.path().c_str(), 1);
  PrinterSetting none = ParsePrinterSetting("");
  EXPECT_EQ(none.kind, Kind::kNone);
  EXPECT_EQ(none.error, kNoPrinterText);
  PrintJob job(none);
  EXPECT_FALSE(job.Send("x"));
  EXPECT_EQ(job.error(), kNoPrinterText);

  Script("lp", "exit 0\n");
  PrinterSetting lp = ParsePrinterSetting("");
  EXPECT_EQ(lp.kind, Kind::kCommand);
  EXPECT_EQ(lp.command, (std::vector<std::string>{"lp", "-o", "raw"}));
}

// Printer codes, NUL and CR LF reach the command's standard input as they
// were sent, in one job for the whole of it.
TEST_F(PrinterTest, CommandReadsTheExactBytesOfTheJob) {
  std::string capture = Script("capture", "cat > \"$1\"; echo printed\n");
  setenv(kPrinterVariable, (capture + " " + dir_.path() + "out").c_str(), 1);
  const std::string font("\x1B\x50\x0F", 3);
  const std::string line("Name\r\n\0\xFF\r\n", 9);
  PrintJob job;
  ASSERT_TRUE(job.Send(font)) << job.error();
  ASSERT_TRUE(job.Send(line)) << job.error();
  EXPECT_EQ(Read("out"), "<none>");  // nothing printed before the job ends
  ASSERT_TRUE(job.Finish()) << job.error();
  EXPECT_EQ(Read("out"), font + line);
}

// A command that fails reports its exit code and first line; Finish again
// prints the same job once more.
TEST_F(PrinterTest, RetryRunsTheCommandAgainOnTheSameJob) {
  std::string flaky = Script("flaky",
                             "if [ -e \"$1.tried\" ]; then cat > \"$1\"; exit 0; fi\n"
                             "touch \"$1.tried\"; echo 'printer is out of paper' >&2; exit 3\n");
  PrinterSetting s = ParsePrinterSetting(flaky + " " + dir_.path() + "out");
  PrintJob job(s);
  ASSERT_TRUE(job.Send("page\r\n"));
  EXPECT_FALSE(job.Finish());
  EXPECT_EQ(job.error(), "flaky ended with exit code 3: printer is out of paper");
  ASSERT_TRUE(job.Finish()) << job.error();
  EXPECT_EQ(Read("out"), "page\r\n");

  PrintJob missing(ParsePrinterSetting("|" + dir_.path() + "nothing-here"));
  ASSERT_TRUE(missing.Send("x"));
  EXPECT_FALSE(missing.Finish());
  EXPECT_EQ(missing.error().rfind("cannot start ", 0), 0u) << missing.error();
}

// A file collects the jobs one after the other; a path that cannot be
// written reports it, and sending again after the cause is gone works.
TEST_F(PrinterTest, FileIsAppendedToAndRetriedAfterAFailure) {
  std::string file = dir_.path() + "printer.prn";
  setenv(kPrinterVariable, file.c_str(), 1);
  ASSERT_TRUE(PrintBytes("one\r\n"));
  ASSERT_TRUE(PrintBytes("two\x0C"));
  EXPECT_EQ(Read("printer.prn"), "one\r\ntwo\x0C");

  std::string blocked = dir_.path() + "blocked";
  ASSERT_EQ(MakeDirectory(blocked), 0);
  PrintJob job(ParsePrinterSetting(blocked));
  EXPECT_FALSE(job.Send("label"));
  EXPECT_NE(job.error().find("cannot open " + blocked), std::string::npos) << job.error();
  ASSERT_EQ(RemoveDirectory(blocked), 0);
  ASSERT_TRUE(job.Send("label"));
  ASSERT_TRUE(job.Finish());
  EXPECT_EQ(Read("blocked"), "label");

  PrintJob unplugged(ParsePrinterSetting("/dev/tw-no-such-printer"));
  EXPECT_FALSE(unplugged.Send("x"));
  EXPECT_FALSE(FileExists("/dev/tw-no-such-printer"));
}

}  // namespace
}  // namespace tw
