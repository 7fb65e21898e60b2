#include "core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/file.h"

namespace tw {
namespace {

TEST(FileNamesTest, DosNameRules) {
  EXPECT_EQ(MakeDosName("my file*name.txt"), "myfilena.me");
  EXPECT_EQ(MakeDosName("short"), "short");
  EXPECT_EQ(FileStem("My Area.Files"), "MyAreaFi");
  EXPECT_EQ(FileStem("A..B"), "AB");
  struct {
    const char* name;
    bool valid;
  } names[] = {{"README.TXT", true}, {"ABCDEFGHIJ", true}, {" README.TXT ", true},
               {"A.B.C", false},     {"NAME.TEXT", false}, {"NA ME", false},
               {"", false},          {"X*.TXT", false}};
  for (auto& n : names) EXPECT_EQ(IsValidDosName(n.name), n.valid) << n.name;
  EXPECT_EQ(SetFileName("TWUUCP_.DAT", '1'), "TWUUCP_1.DAT");
  EXPECT_EQ(SetFileName("TWUUCP_.DAT", '0'), "TWUUCP_0.DAT");
  EXPECT_EQ(SetFileName("TWUUCP_.DAT", ' '), "TWUUCP_.DAT");
  EXPECT_EQ(SetFileName("TWUUCP_.DAT", '\0'), "TWUUCP_.DAT");
  EXPECT_EQ(SetFileName("UROUTE_", 'A'), "UROUTE_A");
}

TEST(FileNamesTest, PathParts) {
  EXPECT_EQ(AddBackslash("C:\\TW"), "C:\\TW\\");
  EXPECT_EQ(AddBackslash("/srv/bbs/"), "/srv/bbs/");
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(DirectoryOf("c:\\tw\\tw.cfg"), "C:\\TW\\");
  EXPECT_EQ(DirectoryOf("/srv/Bbs/twtools"), "/srv/Bbs/");  // host paths keep their case
  EXPECT_EQ(NameAndExt("c:\\tw\\nodelist.123"), "NODELIST.123");
  EXPECT_EQ(BaseName("/x/nodelist.123"), "NODELIST");
}

// A damaged TW.CFG may hold a NUL in a directory: the search for a free
// name must end, and what is made there must fail like any invalid path.
TEST(FilesTest, UniqueNameInAnUnmappableDirectoryEnds) {
  TempDirectory dir;
  const std::string bad = dir.path() + std::string("X\0\\", 3);
  std::string name = UniqueFileName(0, ".$$$", bad);
  EXPECT_EQ(name.substr(0, bad.size()), bad);
  EXPECT_FALSE(WriteTextFile(name, "x"));
  EXPECT_TRUE(FindFiles(dir.path() + "*", true).empty());
  EXPECT_FALSE(MoveFiles(true, dir.path() + "*", bad));
  EXPECT_FALSE(AppendFile(bad + "A.TXT", dir.path() + "B.TXT", ""));
}

// A source named by a setting (the footing text) or the command line (a
// report body) that is a FIFO would block the append for good.
TEST(FilesTest, AppendTakesOnlyAnOrdinarySource) {
  TempDirectory dir;
  const std::string d = dir.path();
  ASSERT_TRUE(WriteTextFile(d + "A.TXT", "first"));
  ASSERT_EQ(::mkfifo((d + "PIPE").c_str(), 0600), 0);
  EXPECT_FALSE(AppendFile(d + "A.TXT", d + "PIPE", ">"));
  EXPECT_EQ(*ReadWholeFile(d + "A.TXT"), "first");
}

TEST(FilesTest, UniqueNamesMoveAppendDelete) {
  TempDirectory dir;
  std::string d = dir.path();
  for (int i = 0; i < 20; ++i) {
    std::string n = UniqueFileName(i % 2, ".$$$", d);
    EXPECT_FALSE(FileExists(n));
    ASSERT_TRUE(WriteTextFile(n, "x"));
  }
  ASSERT_TRUE(WriteTextFile(d + "A.TXT", "first\r\n"));
  ASSERT_TRUE(WriteTextFile(d + "B.TXT", "second"));
  EXPECT_TRUE(AppendFile(d + "A.TXT", d + "B.TXT", ">"));
  EXPECT_EQ(*ReadWholeFile(d + "A.TXT"), "first\r\n>second");
  EXPECT_FALSE(AppendFile(d + "A.TXT", d + "a.txt", ""));  // the same file

  ASSERT_TRUE(MakeDirectoryPath(d + "OUT\\SUB\\"));
  EXPECT_TRUE(DirectoryExists(d + "OUT/SUB"));
  EXPECT_TRUE(MoveFiles(false, d + "*.TXT", d + "OUT\\SUB\\"));
  EXPECT_TRUE(FileExists(d + "OUT/SUB/A.TXT"));
  EXPECT_FALSE(FileExists(d + "A.TXT"));
  DeleteFiles(d + "*.$$$", false);
  EXPECT_TRUE(FindFiles(d + "*.$$$").empty());
  EXPECT_EQ(FileSize(d + "OUT/SUB/B.TXT"), 6u);
  EXPECT_EQ(FileDateText(d + "OUT/SUB/B.TXT").size(), 8u);
  EXPECT_EQ(FileDateText(d + "none"), "");
}

}  // namespace
}  // namespace tw
