// Hatch tokens: their lines and how they reach the hold directory.
#include "db/hatch_token.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "core/config.h"
#include "db/databases.h"
#include "db_fixture.h"

namespace tw::testing {
namespace {

TTicArea UtilArea(uint16_t flags1 = 0) {
  TTicArea a;
  a.area_name = "UTILMISC";
  a.description = "Utilities";
  a.area_path = "C:\\FILES\\UTIL\\";
  a.tic_main_node = "2:250/10";
  a.flags1 = flags1;
  return a;
}

TEST(HatchToken, LinesInTheirOrderWithPthAndMagicOnlyWhenNeeded) {
  struct Case {
    const char* directory;
    const char* magic;
    std::vector<std::string> lines;
  };
  // The first directory is the area's own path in lower case, which counts as the same, and the
  // magic name is empty, so neither Pth nor Magic appears. The second case has another directory
  // and a magic name, and both lines stand between File and Desc.
  const Case cases[] = {
      {"c:\\files\\util\\", "",
       {"Release 825681600", "Area UTILMISC", "AreaDesc Utilities", "Origin 2:250/10",
        "From 2:250/10", "File TOOL.ZIP", "Desc A tool", "CRC CBF43926"}},
      {"C:\\OTHER\\", "UTILMISC",
       {"Release 825681600", "Area UTILMISC", "AreaDesc Utilities", "Origin 2:250/10",
        "From 2:250/10", "File TOOL.ZIP", "Pth C:\\OTHER\\", "Magic UTILMISC", "Desc A tool",
        "CRC CBF43926"}},
  };
  for (const Case& c : cases) {
    std::string text = HatchTokenText(MakeHatchToken(UtilArea(), "TOOL.ZIP", c.directory, c.magic,
                                                     "A tool", "825681600", "CBF43926"));
    std::string expected;
    // Each line, the last included, ends in CR LF.
    for (const std::string& l : c.lines) expected += l + "\r\n";
    EXPECT_EQ(text, expected) << c.directory;
  }
}

TEST(HatchToken, WrittenWholeUnderAFreshTokenName) {
  TempDirectory dir("twhold");
  std::set<std::string> names;
  // The six characters after TW are lower-case hex digits without f, which keeps the name to eight
  // characters and an extension.
  const std::regex form("TW[0-9a-e]{6}\\.TOK");
  for (int i = 0; i < 40; ++i) {
    std::string text = "Release " + std::to_string(i) + "\r\n";
    HatchWriteResult r = WriteHatchToken(dir.path(), text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(std::regex_match(r.name, form)) << r.name;
    // insert gives false in second for a name already in the set, so all 40 names must differ.
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_EQ(*ReadWholeFile(dir.path() + r.name), text);
  }
  // Every token is there, and nothing else.
  EXPECT_EQ(FindFiles(dir.path() + "*.*").size(), 40u);
  EXPECT_TRUE(FindFiles(dir.path() + "*.$$$").empty());
}

// A token half written when its run was killed has a temporary name that
// the next start sweeps; finished tokens stay.
TEST(HatchToken, AKilledRunsTokenIsSweptAtTheNextStart) {
  TempDirectory dir("twtic");
  TConfig cfg;
  SetConfigDefaults(cfg);
  cfg.TicDirectory = dir.path();
  // The other paths point to a folder the test never creates, so the sweep has only the tic
  // directory and its hold directory to work on.
  for (auto* path : {&cfg.AreasPath, &cfg.UucpServerPath, &cfg.FidoServerPath, &cfg.FaxDirectory,
                     &cfg.NodePath})
    *path = dir.path() + "none/";
  ASSERT_EQ(MakeDirectory(HatchHoldDirectory(cfg)), 0);
  HatchWriteResult kept = WriteHatchToken(HatchHoldDirectory(cfg), "Release 0\r\n");
  ASSERT_TRUE(kept.ok);
  // What a killed writer leaves: a temporary file nobody holds.
  pid_t child = ::fork();
  if (child == 0) {
    TempFile left = TempFile::Create(HatchHoldDirectory(cfg));
    left.file().Write("Release 1\r\n");
    ::_exit(0);  // no destructor: the file stays, unlocked
  }
  int status = 0;
  // The sweep must wait for the child's end: until then the child may still hold the lock that
  // marks its temporary file as in use.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Without this check an empty result after the sweep could also mean that the child never wrote
  // its file.
  ASSERT_EQ(FindFiles(HatchHoldDirectory(cfg) + "*.$$$").size(), 1u);
  RemoveDatabaseLeftovers(cfg);
  EXPECT_TRUE(FindFiles(HatchHoldDirectory(cfg) + "*.$$$").empty());
  EXPECT_TRUE(FileExists(HatchHoldDirectory(cfg) + kept.name));
}

TEST(HatchToken, AMissingHoldDirectoryWritesNothing) {
  TempDirectory dir("twhold");
  // HOLD is not created here. The writer must report the error, without making the directory or
  // leaving a file in its parent.
  HatchWriteResult r = WriteHatchToken(dir.path() + "HOLD\\", "Release 0\r\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error, 0);
  EXPECT_EQ(r.name, "");
  EXPECT_TRUE(FindFiles(dir.path() + "*", true).empty());
}

}  // namespace
}  // namespace tw::testing
