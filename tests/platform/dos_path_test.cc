#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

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
