#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path();  // with trailing "/"
    fs::create_directories(root_ + "TW/NodeList");
    std::ofstream(root_ + "TW/NodeList/nodelist.123") << "x";
    setenv("TW_DRIVE_C", (root_ + "").c_str(), 1);
    unsetenv("TW_DRIVE");
    unsetenv("TW_DRIVE_D");
  }
  void TearDown() override { unsetenv("TW_DRIVE_C"); }

  TempDirectory tmp_;
  std::string root_;
};

TEST_F(DosPathTest, DriveRootAndCaseInsensitiveComponents) {
  EXPECT_EQ(HostPath("C:\\TW\\NODELIST\\"), root_ + "TW/NodeList/");
  EXPECT_EQ(HostPath("\\tw\\nodelist\\NODELIST.123"), root_ + "TW/NodeList/nodelist.123");
  // Unconfigured drive letters share the default drive's root.
  EXPECT_EQ(HostPath("D:\\TW\\"), root_ + "TW/");
  // New names are kept as given.
  EXPECT_EQ(HostPath("C:\\TW\\NODELIST\\FIDO_A\\NODELIST.MDX"),
            root_ + "TW/NodeList/FIDO_A/NODELIST.MDX");
}

TEST_F(DosPathTest, NativePathsAndSeparators) {
  std::string native = root_ + "TW/NodeList";
  EXPECT_EQ(HostPath(native), native);
  // A DOS backslash appended to a native path still names the directory.
  EXPECT_EQ(HostPath(native + "\\"), native + "/");
  EXPECT_EQ(HostPath(native + "/"), native + "/");
  EXPECT_EQ(HostPath(root_ + "TW//NodeList\\\\nodelist.123"), root_ + "TW/NodeList/nodelist.123");
  EXPECT_TRUE(IsHostPath("/srv/bbs"));
  EXPECT_FALSE(IsHostPath("\\FD\\MAIL"));
}

TEST_F(DosPathTest, CodePageNamesMeetUtf8HostNames) {
  fs::create_directories(root_ + "TW/Caf\u00e9");
  // "Caf\x82" is the code-page-437 spelling of the same name.
  EXPECT_EQ(HostPath("C:\\TW\\CAF\x82\\"), root_ + "TW/Caf\u00e9/");
  EXPECT_EQ(HostPath("C:\\TW\\NEU\x82.TXT"), root_ + "TW/NEU\u00e9.TXT");
  // UTF-8 given on the command line stays as it is.
  EXPECT_EQ(HostPath(root_ + "TW/Caf\u00e9/x"), root_ + "TW/Caf\u00e9/x");
}

TEST_F(DosPathTest, DefaultDriveAndFallbackRoot) {
  setenv("TW_DRIVE", "d", 1);
  setenv("TW_DRIVE_D", (root_ + "TW").c_str(), 1);
  EXPECT_EQ(DefaultDrive(), 'D');
  EXPECT_EQ(HostPath("\\NODELIST\\"), root_ + "TW/NodeList/");
  unsetenv("TW_DRIVE");
  unsetenv("TW_DRIVE_D");
  unsetenv("TW_DRIVE_C");
  EXPECT_EQ(DriveRoot('C'), "/");
}

// A NUL ends a DOS path, and the system calls would read only the part
// before it: "TW\0X" would name the existing directory TW. Such a path
// names nothing, and every operation says so instead of acting on the
// shorter path.
TEST_F(DosPathTest, APathHoldingANulNamesNoFile) {
  const std::string nul_dir = root_ + std::string("TW\0X", 4);
  const std::string nul_file = root_ + std::string("TW/NodeList/nodelist.123\0", 25);
  ASSERT_TRUE(DirectoryExists(root_ + "TW"));
  ASSERT_TRUE(FileExists(root_ + "TW/NodeList/nodelist.123"));
  EXPECT_FALSE(IsMappablePath(nul_dir));
  EXPECT_TRUE(IsMappablePath(root_ + "TW"));

  EXPECT_FALSE(DirectoryExists(nul_dir));
  EXPECT_FALSE(FileExists(nul_file));
  EXPECT_FALSE(StatPath(nul_dir));
  EXPECT_FALSE(StatPath(nul_file));
  EXPECT_TRUE(FindFiles(nul_dir + "/*", true).empty());
  int error = 0;
  EXPECT_FALSE(File::TryOpen(nul_file, OpenMode::kRead, &error));
  EXPECT_EQ(error, kUnmappablePath);
  EXPECT_FALSE(File::TryOpen(nul_dir + "/NEW.TXT", OpenMode::kCreate, &error));
  EXPECT_EQ(error, kUnmappablePath);
  EXPECT_FALSE(ReadWholeFile(nul_file, &error));
  EXPECT_EQ(error, kUnmappablePath);
  EXPECT_EQ(MakeDirectory(nul_dir), kUnmappablePath);
  EXPECT_EQ(RemoveFile(nul_file), kUnmappablePath);
  EXPECT_EQ(RenamePath(root_ + "TW/NodeList/nodelist.123", nul_dir + "/moved"), kUnmappablePath);
  EXPECT_EQ(AppendToFile(nul_file, "x"), kUnmappablePath);
  EXPECT_EQ(ChangeDirectory(nul_dir), kUnmappablePath);
  // The folder helpers take such a path as a folder that is not there.
  EXPECT_TRUE(FindNames(nul_dir + "/*").empty());
  EXPECT_FALSE(DirectoryHandle::Open(nul_dir));
  EXPECT_EQ(RemoveStaleTempFiles(nul_dir), 0);
  EXPECT_FALSE(FileLock::Acquire(nul_dir + "/TW.LCK", &error));
  EXPECT_EQ(error, kUnmappablePath);
  // Nothing happened to what the shorter path names.
  EXPECT_TRUE(FileExists(root_ + "TW/NodeList/nodelist.123"));
  EXPECT_EQ(*ReadWholeFile(root_ + "TW/NodeList/nodelist.123"), "x");

  for (auto op : {+[](const std::string& p) { HostPath(p); },
                  +[](const std::string& p) { File::Open(p, OpenMode::kCreate); },
                  +[](const std::string& p) { WriteFileAtomic(p, "new"); }}) {
    try {
      op(nul_file);
      ADD_FAILURE() << "no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.code(), kUnmappablePath);
    }
  }
  EXPECT_EQ(*ReadWholeFile(root_ + "TW/NodeList/nodelist.123"), "x");
}

TEST(DosPatternTest, MatchesLikeDos) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"17.MSG", "*.MSG", true},       {"17.msg", "*.MSG", true},
      {"README", "*.MSG", false},      {"NODELIST.123", "NODELIST.*", true},
      {"NODELIST", "NODELIST.*", true}, {"NODELIST.A12", "NODELIST.???", true},
      {"NODELIST.12", "NODELIST.???", true}, {"NODELISTX.1", "NODELIST.*", false},
      {"A.TIC", "?.TIC", true},        {"AB.TIC", "?.TIC", false},
      {"anything.at.all", "*.*", true}, {"noext", "*", true},
      {"X.MSG", "*.MS", false},        {"ABC", "A*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchDosPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

}  // namespace
}  // namespace tw
