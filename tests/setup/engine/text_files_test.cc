// Text files edited with the external editor: which editor runs, on which
// path, and what happens to the file around it.
#include "setup/ui/text_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine_fixture.h"
#include "platform/dos_path.h"

namespace tw::testing {
namespace {

class TextFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(MakeDirectory(dir() + "bin"), 0);
    ASSERT_EQ(MakeDirectory(dir() + "TXT"), 0);
    old_path_ = GetEnv("PATH").value_or("");
    // An editor that notes its arguments; "editor-empties" clears the file.
    Script("bin/ed", "printf '%s\\n' \"$@\" > '" + dir() + "args'\n");
    Script("bin/ed-empties", "printf '%s\\n' \"$@\" > '" + dir() + "args'\n: > \"$1\"\n");
    st_.cfg = cfg_;
    st_.cfg.ExternalEditor = dir() + "bin/ed";
    Keys("");
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    EngineTest::TearDown();
  }
  void Script(const std::string& name, const std::string& body) {
    WriteFileAtomic(dir() + name, "#!/bin/sh\n" + body);
    ASSERT_EQ(::chmod((dir() + name).c_str(), 0755), 0);
  }
  // The arguments the editor got, one a line; empty when it did not run.
  std::string Args() {
    std::string a = ReadWholeFile(dir() + "args").value_or("");
    RemoveFile(dir() + "args");
    return a;
  }

  SetupState st_;
  std::string old_path_;
};

TEST_F(TextFilesTest, TheEditorGetsTheHostPathOfAFileMadeFromItsTemplate) {
  // A DOS path under drive C (TW_DRIVE_C is the test directory).
  EditTextFile(st_, "\\TXT\\HELLO.TXT", "; a template\r\n");
  EXPECT_EQ(Args(), dir() + "TXT/HELLO.TXT\n");
  // Not empty afterwards: kept, with its template.
  EXPECT_EQ(ReadWholeFile(dir() + "TXT/HELLO.TXT"), "; a template\r\n");
  // An editor that leaves the file empty: it goes.
  st_.cfg.ExternalEditor = dir() + "bin/ed-empties";
  EditTextFile(st_, "\\TXT\\HELLO.TXT", "");
  EXPECT_EQ(Args(), dir() + "TXT/HELLO.TXT\n");
  EXPECT_FALSE(FileExists(dir() + "TXT/HELLO.TXT"));
}

TEST_F(TextFilesTest, ADosProgramNameFindsItsProgramAlongPath) {
  ASSERT_EQ(MakeDirectory(dir() + "path"), 0);
  Script("path/twedit", "printf '%s\\n' \"$@\" > '" + dir() + "args'\n");
  setenv("PATH", (dir() + "path:" + old_path_).c_str(), 1);
  st_.cfg.ExternalEditor = "TWEDIT.EXE";
  std::optional<EditorCommand> e = FindEditor(st_.cfg);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->program, dir() + "path/twedit");
  EXPECT_TRUE(e->twedit);
  RunEditor(st_, "\\TXT\\A.TXT");
  EXPECT_EQ(Args(), dir() + "TXT/A.TXT\n");
}

TEST_F(TextFilesTest, AnEditorThatIsNotFoundGivesWayToVisualThenEditor) {
  st_.cfg.ExternalEditor = "NOSUCHED.EXE";
  setenv("VISUAL", (dir() + "bin/ed --wait").c_str(), 1);
  setenv("EDITOR", (dir() + "bin/ed-empties").c_str(), 1);
  RunEditor(st_, "\\TXT\\A.TXT");
  EXPECT_EQ(Args(), "--wait\n" + dir() + "TXT/A.TXT\n");
  unsetenv("VISUAL");
  RunEditor(st_, "\\TXT\\A.TXT");
  EXPECT_EQ(Args(), dir() + "TXT/A.TXT\n");
  // None at all: a box says so; the file is made and removed again.
  unsetenv("EDITOR");
  Keys("x{ESC}");
  EditTextFile(st_, "\\TXT\\A.TXT", "");
  EXPECT_TRUE(backend_->frames()[0].Contains(kNoEditorText));
  EXPECT_EQ(backend_->remaining(), 0u);
  EXPECT_FALSE(FileExists(dir() + "TXT/A.TXT"));
}

TEST_F(TextFilesTest, WithoutAnEditorNothingRuns) {
  st_.cfg.ExternalEditor = "";
  EditTextFile(st_, "\\TXT\\A.TXT", "text");
  EXPECT_EQ(Args(), "");
  EXPECT_EQ(ReadWholeFile(dir() + "TXT/A.TXT"), "text");
  EXPECT_TRUE(backend_->frames().empty());
}

TEST_F(TextFilesTest, AFileGroupIsChosenFromOrPassedToTwedit) {
  WriteFileAtomic(dir() + "TXT/TXTA.TXT", "a");
  WriteFileAtomic(dir() + "TXT/TXTB.TXT", "b");
  WriteFileAtomic(dir() + "TXT/OTHER.TXT", "o");
  // Another editor: the files of the mask in a pick list, B chosen.
  Keys("B");
  EditFileGroup(st_, "\\TXT\\TXT*.TXT");
  EXPECT_TRUE(backend_->frames()[0].Contains("A - TXTA.TXT"));
  EXPECT_FALSE(backend_->frames()[0].Contains("OTHER"));
  EXPECT_EQ(Args(), dir() + "TXT/TXTB.TXT\n");
  // twedit picks the file itself: it gets the mask.
  ASSERT_EQ(MakeDirectory(dir() + "path"), 0);
  Script("path/twedit", "printf '%s\\n' \"$@\" > '" + dir() + "args'\n");
  setenv("PATH", (dir() + "path:" + old_path_).c_str(), 1);
  st_.cfg.ExternalEditor = "TWEDIT.EXE";
  EditFileGroup(st_, "\\TXT\\TXT*.TXT");
  EXPECT_EQ(Args(), dir() + "TXT/TXT*.TXT\n");
  EXPECT_TRUE(FileExists(dir() + "TXT/TXTA.TXT"));  // nothing created or deleted
}

}  // namespace
}  // namespace tw::testing
