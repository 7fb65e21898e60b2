/*
 * Drives the setup program's command line options in process through RunConfigCli and checks three
 * things: the exit code, the text on the two output streams and the bytes of TW.CFG. Most tests go
 * through a fixture whose Run points --dir at a temporary directory, then read the file back and
 * compare it with encoded defaults patched at fixed offsets. The offsets are those of the stored
 * record, so a change to its layout shows up here. Later tests start from files prepared by hand,
 * from concurrent processes and from a search without --dir.
 */
#include "setup/cli_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "core/config.h"
#include "core/config_fields.h"
#include "core/version.h"
#include "platform/file.h"

namespace tw {
namespace {

// Each test gets an empty directory of its own. The time zone belongs to the whole process, so
// SetUp fixes it at UTC and TearDown puts the old value back, or removes the variable if there was
// none.
class ConfigCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = getenv("TZ")) old_tz_ = tz;
    setenv("TZ", "UTC0", 1);
  }
  void TearDown() override {
    if (old_tz_)
      setenv("TZ", old_tz_->c_str(), 1);
    else
      unsetenv("TZ");
  }

  // Runs the options with --dir on the test directory.
  int Run(std::vector<std::string> args) {
    // Both streams are emptied first, so a check sees the output of the latest run only, even when
    // a test calls Run several times.
    out_.str("");
    err_.str("");
    // The directory goes in front of the given words, so a test's own options stay together and in
    // order. Even an empty list reaches the program as --dir and its path.
    args.insert(args.begin(), {"--dir", dir_.path()});
    return RunConfigCli(args, "/nonexistent/twsetup", out_, err_);
  }
  // Empty when there is no TW.CFG, which is how the tests tell that a refused or reading run did
  // not create one.
  std::optional<std::string> File() { return ReadWholeFile(dir_.path() + "TW.CFG"); }
  static std::string Defaults() {
    TConfig cfg;
    SetConfigDefaults(cfg);
    return EncodedBytes(cfg);
  }

  // string[cap] bytes of a text, tail zeroed.
  static std::string Text(size_t cap, std::string_view text) {
    // The result has cap + 1 bytes, the first being the length. Text(35, ...) is thus 36 bytes and
    // replaces a whole string[35] field, including what was behind the old text.
    std::string b(cap + 1, '\0');
    b[0] = char(text.size());
    b.replace(1, text.size(), text);
    return b;
  }

  TempDirectory dir_;
  std::ostringstream out_, err_;
  std::optional<std::string> old_tz_;
};

TEST_F(ConfigCliTest, SetCreatesTheDefaultsPlusTheFieldsSet) {
  ASSERT_EQ(Run({"--set", "SysopName=Jane Doe", "aka[2]=2:0250/010", "LogType=0",
                 "SwapEms=off", "UucpCost=2"}),
            kCliOk)
      << err_.str();
  std::optional<std::string> file = File();
  ASSERT_TRUE(file);
  std::string want = Defaults();
  // Everything not patched here must equal the defaults byte for byte. The address given as
  // 2:0250/010 is stored without its leading zeros, and the names match without case, as aka[2]
  // shows. UucpCost goes from its default 1 to 2, which in the stored real changes a single byte.
  want.replace(1759, 36, Text(35, "Jane Doe"));
  want.replace(4295, 41, Text(40, "2:250/10"));
  want[3990] = 0;
  want[3988] = 0;
  want[2776] = '\x82';
  EXPECT_EQ(*file, want);
}

TEST_F(ConfigCliTest, RefusedValuesWriteNothing) {
  // The bad setting is the last word in each case, so args.back() names it in the trace. All
  // settings are checked before anything is written, which is why SysopName=Good leaves no file
  // either.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--set", "NoSuchField=1"}, "unknown field NoSuchField"},
      {{"--set", "UueLines=70000"}, "UueLines must be a number from 0 to 65535"},
      {{"--set", "ScreenActive=yes"}, "ScreenActive must be ON or OFF"},
      {{"--set", "CfgId=AB"}, "CfgId must be a single character"},
      {{"--set", "PrimaryBbsNode=2:250"}, "PrimaryBbsNode is not a valid Fido address"},
      {{"--set", "TicMainNode="}, "TicMainNode must be a Fido address"},
      {{"--set", "UucpCost=much"}, "UucpCost must be a real number"},
      {{"--set", "Aka=2:250/10"}, "Aka is a list: name one entry, e.g. Aka[1]"},
      {{"--set", "Aka[21]=2:250/10"}, "unknown field Aka[21]"},
      {{"--set", "Version=0.99"}, "Version is kept by the program"},
      {{"--set", "DefaultArea=x"}, "DefaultArea is a record"},
      {{"--set", "SysopName"}, "SysopName: expected NAME=VALUE"},
      // One bad value among good ones: none is written.
      {{"--set", "SysopName=Good", "LogType=9"}, "LogType must be a number from 0 to 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Run(c.args), kCliRefused);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_FALSE(File());
  }
  // The same on an existing file: it stays as it was.
  ASSERT_EQ(Run({"--set", "SysopName=Kept"}), kCliOk);
  std::optional<std::string> before = File();
  // Here the good setting comes first and the refused one second, so the file would change if
  // values were saved one at a time.
  EXPECT_EQ(Run({"--set", "SysopName=Other", "MaxListserverCommands=255"}), kCliRefused);
  EXPECT_EQ(File(), before);
}

TEST_F(ConfigCliTest, UsageErrors) {
  // These are mistakes in the form of the command: no action, an action without its names, two
  // actions at once, an unknown option, a word too many. They give kCliUsage, while a bad field or
  // value gives kCliRefused.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"--get"}, {"--set"}, {"--list", "--get", "MailPath"}, {"--frobnicate"},
           {"--list", "extra"}}) {
    EXPECT_EQ(Run(args), kCliUsage);
    EXPECT_NE(err_.str().find("usage: twsetup"), std::string::npos);
  }
  EXPECT_FALSE(File());
}

// A mistyped long option gets the usage instead of the full-screen
// program; the DOS-style words still start it.
TEST(ConfigCliWords, WhatTheOptionsTake) {
  struct Case {
    std::vector<std::string> args;
    bool options;
  };
  // One word starting with two dashes is enough, wherever it stands and whether or not it is a
  // known option. The last case has it behind /N.
  for (const Case& c : std::vector<Case>{{{}, false},
                                         {{"/N"}, false},
                                         {{"INSTALL", "/srv/dist"}, false},
                                         {{"--list"}, true},
                                         {{"--dir=/srv/tw", "--get", "MailPath"}, true},
                                         {{"--lsit"}, true},
                                         {{"/N", "--frobnicate"}, true}})
    EXPECT_EQ(IsConfigCliCommand(c.args), c.options) << ::testing::PrintToString(c.args);
  std::ostringstream out, err;
  EXPECT_EQ(RunConfigCli({"--lsit"}, "/nonexistent/twsetup", out, err), kCliUsage);
  EXPECT_EQ(err.str().rfind("twsetup: unknown option --lsit\nusage: twsetup", 0), 0u) << err.str();
}

TEST_F(ConfigCliTest, GetAndList) {
  ASSERT_EQ(Run({"--set", "BbsName=Harbour BBS"}), kCliOk);
  // A single value is printed bare, one per line in the order asked. A list named without an
  // index, such as NodelistId below, prints each entry with its name and index instead.
  ASSERT_EQ(Run({"--get", "BbsName", "aka[1]", "ScreenActive", "UucpCost"}), kCliOk);
  EXPECT_EQ(out_.str(), "Harbour BBS\n99:99/1\nON\n1\n");
  EXPECT_EQ(err_.str(), "");
  ASSERT_EQ(Run({"--get", "NodelistId"}), kCliOk);
  EXPECT_EQ(out_.str().substr(0, 47), "NodelistId[1]=A\nNodelistId[2]=B\nNodelistId[3]=.");
  // BbsName is valid and comes first, but nothing is printed for it: all names are checked before
  // the first value goes out.
  EXPECT_EQ(Run({"--get", "BbsName", "Nope"}), kCliRefused);
  EXPECT_EQ(out_.str(), "");

  ASSERT_EQ(Run({"--list"}), kCliOk);
  std::string list = out_.str();
  EXPECT_EQ(list.rfind("Version=" TW_VERSION "\nCfgId=A\nNodePath=\\TW\\NODELIST\\\n", 0), 0u);
  for (const char* line : {"\nBbsName=Harbour BBS\n", "\nAka[20]=\n", "\nXlatTable[128]=C\n",
                           "\nDecompressCmd[1]=PKUNPAK.EXE -e -r \n", "\nTicAreaFlags2=0\n"})
    EXPECT_NE(list.find(line), std::string::npos) << line;
  EXPECT_EQ(list.find("DefaultArea"), std::string::npos);
  size_t lines = 0;
  for (char ch : list) lines += ch == '\n';
  size_t want = 0;
  // The list has one line per entry, so a field with a count of 20 adds 20 lines. Record fields
  // are left out of the sum because --list does not show them.
  for (const ConfigField& f : ConfigFields())
    if (f.kind != FieldKind::kRecord) want += f.count;
  EXPECT_EQ(lines, want);
}

TEST_F(ConfigCliTest, MissingFileShowsTheDefaults) {
  // Reading works without a file, but says so on standard error, and it must not create TW.CFG.
  ASSERT_EQ(Run({"--get", "SysopName"}), kCliOk);
  EXPECT_EQ(out_.str(), "System Operator\n");
  EXPECT_NE(err_.str().find("showing the defaults"), std::string::npos);
  EXPECT_FALSE(File());
}

TEST_F(ConfigCliTest, TextsAreCodePage437InsideAndUtf8Outside) {
  ASSERT_EQ(Run({"--set", "SysopName=Jos\xC3\xA9 M\xC3\xBCller", "XlatTable[130]=\xC3\xA9"}),
            kCliOk);
  std::string file = *File();
  // The length byte counts code page 437 characters and not UTF-8 bytes: the name has 11
  // characters, stored as 0x0B and 11 bytes, though it takes 13 bytes on the command line.
  EXPECT_EQ(file.substr(1759, 12), "\x0B" "Jos\x82 M\x81ller");
  // The table starts at entry 128, so entry 130 is two bytes behind its start at 6574.
  EXPECT_EQ(file[6574 + 2], '\x82');
  ASSERT_EQ(Run({"--get", "SysopName", "XlatTable[130]"}), kCliOk);
  EXPECT_EQ(out_.str(), "Jos\xC3\xA9 M\xC3\xBCller\n\xC3\xA9\n");
}

TEST_F(ConfigCliTest, LongTextsAreCutWithANotice) {
  // A text that is too long is cut and the run still succeeds, unlike a number out of range, which
  // is refused. The notice is the only sign of the cut.
  ASSERT_EQ(Run({"--set", "UucpNodeName=averyveryverylongname"}), kCliOk);
  EXPECT_NE(err_.str().find("UucpNodeName cut to 14 characters"), std::string::npos);
  ASSERT_EQ(Run({"--get", "UucpNodeName"}), kCliOk);
  EXPECT_EQ(out_.str(), "averyveryveryl\n");
}

TEST_F(ConfigCliTest, AFileOfTheWrongSizeIsLeftAlone) {
  // One byte short of the 16647 that are recognized as an old configuration. Neither writing nor
  // listing goes ahead, and the file is not upgraded or replaced by defaults.
  std::string odd(16646, '\x11');
  WriteFileAtomic(dir_.path() + "TW.CFG", odd);
  EXPECT_EQ(Run({"--set", "SysopName=X"}), kCliRefused);
  EXPECT_NE(err_.str().find("16646 bytes"), std::string::npos);
  EXPECT_EQ(Run({"--list"}), kCliRefused);
  EXPECT_EQ(File(), odd);
}

// The previous release's 16647 bytes are upgraded first, the old file kept
// as TW.OLD; the upgrade's line goes to standard error, not into the values.
TEST_F(ConfigCliTest, AnOldConfigurationIsUpgradedFirst) {
  std::string old = Defaults().substr(0, 16647);
  // Only 12 bytes are replaced, so the end of the default name is left behind the new text.
  // Reading must stop at the stored length of 9.
  old.replace(1759, 12, Text(35, "Old Sysop").substr(0, 12));
  WriteFileAtomic(dir_.path() + "TW.CFG", old);
  EXPECT_EQ(Run({"--get", "SysopName"}), kCliOk) << err_.str();
  EXPECT_EQ(out_.str(), "Old Sysop\n");
  // The stream holds exactly this line, so the upgrade adds nothing else, and the value on
  // standard output stays usable by a script.
  EXPECT_EQ(err_.str(), "twsetup: Updating old configuration. Wait...\n");
  EXPECT_EQ(ReadWholeFile(dir_.path() + "TW.OLD"), old);
  EXPECT_EQ(File()->size(), 16679u);
  EXPECT_EQ(Run({"--set", "BbsName=New"}), kCliOk) << err_.str();
  EXPECT_EQ(Run({"--get", "SysopName", "BbsName"}), kCliOk);
  EXPECT_EQ(out_.str(), "Old Sysop\nNew\n");
}

TEST_F(ConfigCliTest, GetShowsTheVersionTagOfTheFile) {
  std::string bytes = Defaults();
  // The file has the current size and an older tag only, so no upgrade runs and --get shows the
  // tag as stored rather than the program's own version.
  bytes.replace(0, 6, Text(5, "0.22"));
  {
    tw::File f = tw::File::Open(dir_.path() + "TW.CFG", OpenMode::kCreate);
    f.Write(bytes);
  }
  ASSERT_EQ(Run({"--get", "Version"}), kCliOk);
  EXPECT_EQ(out_.str(), "0.22\n");
  // A save writes the current tag.
  ASSERT_EQ(Run({"--set", "BbsName=Changed"}), kCliOk);
  EXPECT_EQ(File()->substr(0, 6), Text(5, TW_VERSION));
}

TEST_F(ConfigCliTest, SetKeepsTheOtherBytesOfAnExistingFile) {
  std::string bytes = Defaults();
  // Both bytes are ones that decoding and encoding the whole record could lose: rest behind a
  // text, and a boolean that is neither 0 nor 1. Saving must leave the bytes of unchanged fields
  // as they were.
  bytes[728 + 20] = '\x77';  // junk after the text of MailPath
  bytes[4052] = 5;           // ScreenActive stored as 5
  {
    tw::File f = tw::File::Open(dir_.path() + "TW.CFG", OpenMode::kCreate);
    f.Write(bytes);
  }
  ASSERT_EQ(Run({"--set", "BbsName=Changed"}), kCliOk);
  std::string file = *File();
  bytes.replace(1795, 26, Text(25, "Changed"));
  // BbsName takes the 26 bytes from 1795 to 1820, so the two comparisons cover the file on both
  // sides of it.
  EXPECT_EQ(file.substr(0, 1795), bytes.substr(0, 1795));
  EXPECT_EQ(file.substr(1821), bytes.substr(1821));
}

// Eight --set runs at once, each changing fields of its own, round after
// round: every change is kept (each run holds the lock from reading the
// file to putting the new one in place).
TEST_F(ConfigCliTest, ConcurrentSetsKeepAllTheirFields) {
  ASSERT_EQ(Run({"--set", "SysopName=Start"}), kCliOk);
  constexpr int kRuns = 8;
  // Each round writes different values into the same fields, so a change lost in a later round
  // shows as the value of the round before.
  for (int round = 1; round <= 3; ++round) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kRuns; ++i) {
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(gate[1]);
        char c;
        // Nothing is written to the pipe. The read returns 0 once every write end is closed, so
        // each child first closes its own copy, without which it would wait forever, and the
        // parent closes the last one after all forks.
        if (::read(gate[0], &c, 1) < 0) ::_exit(3);  // all start when the gate opens
        // Run 3 of round 2 sets Aka[5]=2:2/4 and AkaMatch[4]=2:3. No two runs share a field, and
        // Aka[1] is left alone.
        std::string value = "=2:" + std::to_string(round) + "/" + std::to_string(i + 1);
        // The child leaves with _exit, which runs no destructors, so its copy of the fixture does
        // not clean up the directory the other runs still use. The exit code carries the result to
        // the parent.
        int rc = Run({"--set", "Aka[" + std::to_string(i + 2) + "]" + value,
                      "AkaMatch[" + std::to_string(i + 1) + "]=" + std::to_string(round) + ":" +
                          std::to_string(i)});
        ::_exit(rc);
      }
      children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // All children are collected before the file is loaded, so the checks see the state after the
    // last save.
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kCliOk);
    }
    TConfig cfg;
    SetConfigDefaults(cfg);
    ASSERT_EQ(LoadConfig(dir_.path(), cfg), 0);
    for (int i = 0; i < kRuns; ++i) {
      // The option counts entries from 1 and the array from 0: Aka[i + 2] on the command line is
      // cfg.Aka[i + 1] here.
      EXPECT_EQ(cfg.Aka[size_t(i + 1)], "2:" + std::to_string(round) + "/" + std::to_string(i + 1))
          << "round " << round << ", run " << i;
      EXPECT_EQ(cfg.AkaMatch[size_t(i)], std::to_string(round) + ":" + std::to_string(i))
          << "round " << round << ", run " << i;
    }
    EXPECT_EQ(cfg.SysopName, "Start");
  }
}

TEST_F(ConfigCliTest, WithoutDirTheFileIsSearchedFor) {
  std::string old_dir = CurrentHostDirectory();
  ASSERT_EQ(ChangeDirectory(dir_.path()), 0);
  const char* old_tw = getenv("TW");
  // The value is copied because the pointer from getenv need not stay valid once the environment
  // is changed. TW is then removed so that a setting on the host has no say in the search.
  std::optional<std::string> saved_tw = old_tw ? std::optional<std::string>(old_tw) : std::nullopt;
  unsetenv("TW");
  std::ostringstream out, err;
  // No file anywhere: created in the current directory, never beside the
  // program (for an installed one a system directory).
  TempDirectory prog_dir;
  EXPECT_EQ(RunConfigCli({"--set", "SysopName=Found"}, prog_dir.path() + "twsetup", out, err),
            kCliOk)
      << err.str();
  EXPECT_TRUE(FileExists(dir_.path() + "TW.CFG"));
  EXPECT_FALSE(FileExists(prog_dir.path() + "TW.CFG"));
  // One beside the program is found when the current directory has none.
  ASSERT_EQ(RenamePath(dir_.path() + "TW.CFG", prog_dir.path() + "TW.CFG"), 0);
  EXPECT_EQ(RunConfigCli({"--get", "SysopName"}, prog_dir.path() + "twsetup", out, err), kCliOk);
  // The stream was not cleared after the --set above, so this also shows that --set prints nothing
  // on standard output.
  EXPECT_EQ(out.str(), "Found\n");
  // A TW.CFG in the current directory comes first.
  ASSERT_EQ(Run({"--set", "SysopName=Current"}), kCliOk);
  // Both places hold a TW.CFG now, with different names in them, so the output tells which one was
  // read.
  out.str("");
  EXPECT_EQ(RunConfigCli({"--get", "SysopName"}, prog_dir.path() + "twsetup", out, err), kCliOk);
  EXPECT_EQ(out.str(), "Current\n");
  // The current directory belongs to the process. It is put back before dir_ goes away, so later
  // tests do not start in a directory that is gone.
  ChangeDirectory(old_dir);
  if (saved_tw) setenv("TW", saved_tw->c_str(), 1);
}

}  // namespace
}  // namespace tw
