// Finding and starting other programs.
#include "platform/runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/file.h"

namespace tw {
namespace {

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = CurrentHostDirectory();
    ASSERT_EQ(ChangeDirectory(cwd_.path()), 0);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
  }
  void TearDown() override {
    ChangeDirectory(old_cwd_);
    setenv("PATH", old_path_.c_str(), 1);
  }

  static std::string Executable(const std::string& dir, const std::string& name) {
    std::string p = dir + name;
    File f = File::Open(p, OpenMode::kCreate);
    f.Write("#!/bin/sh\nexit 7\n");
    f.Close();
    ::chmod(p.c_str(), 0755);
    return p;
  }

  // The name of this test program: a program with that name lies beside
  // the running one.
  static std::string OwnName() {
    std::string self = ProgramFilePath();
    return self.substr(self.rfind('/') + 1);
  }

  TempDirectory cwd_, on_path_;
  std::string old_cwd_, old_path_;
};

// PATH first, the running program's own directory after it, and never the
// current directory: a program planted there is not started.
TEST_F(RunnerTest, SearchOrder) {
  const std::string name = OwnName();
  const std::string self = ProgramFilePath();
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(FindProgram(name), self);

  std::string path_copy = Executable(on_path_.path(), name);
  setenv("PATH", ("/nonexistent:" + on_path_.path()).c_str(), 1);
  EXPECT_EQ(FindProgram(name), path_copy);

  std::string here = Executable(cwd_.path(), name);
  EXPECT_EQ(FindProgram(name), path_copy);
  EXPECT_TRUE(std::filesystem::equivalent(FindProgram("./" + name), here));
}

TEST_F(RunnerTest, DosNamesAndUnmappableNames) {
  std::string tool = Executable(on_path_.path(), "uunames");
  setenv("PATH", on_path_.path().c_str(), 1);
  EXPECT_EQ(FindProgram("UUNAMES.EXE"), tool);
  EXPECT_EQ(FindProgram(std::string("uunames\0x", 9)), "");
  EXPECT_EQ(FindProgram("nosuchprogram"), "");

  RunResult r = RunProgram("UUNAMES.EXE", {});
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.exit_code, 7);
  RunOptions in_bad_dir;
  in_bad_dir.work_dir = std::string("\\TW\0X", 5);
  r = RunProgram("UUNAMES.EXE", {}, in_bad_dir);
  EXPECT_FALSE(r.ran);
  EXPECT_NE(r.error, 0);
  EXPECT_FALSE(RunProgram("nosuchprogram", {}).ran);
}

}  // namespace
}  // namespace tw
