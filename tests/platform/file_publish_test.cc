// Publishing in one step, temporary files and their leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/dos_error.h"
#include "platform/file.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

using testing::KillOutcome;
using testing::RunKilledAt;

// Lists every entry by its own name, folders and links included. Directory iteration has no fixed
// order, so the names are sorted before a test compares them.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The stream is a temporary, so the file is closed and its bytes are written out by the end of the
// statement.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

TEST(PublishTest, RenameNoReplaceRefusesATakenName) {
  TempDirectory dir;
  std::string a = dir.path() + "A", b = dir.path() + "B";
  Put(a, "new");
  Put(b, "taken");
  // A taken name gives 80, and the refusal must leave both files with their old contents.
  EXPECT_EQ(RenameNoReplace(a, b), 80);
  EXPECT_EQ(*ReadWholeFile(a), "new");
  EXPECT_EQ(*ReadWholeFile(b), "taken");
  RemoveFile(b);
  EXPECT_EQ(RenameNoReplace(a, b), 0);
  EXPECT_EQ(*ReadWholeFile(b), "new");
  EXPECT_FALSE(FileExists(a));
  // The rename before this moved A away, so the source is missing and the result is 2.
  EXPECT_EQ(RenameNoReplace(a, dir.path() + "C"), 2);
}

TEST(PublishTest, ExchangeSwapsTwoFolders) {
  TempDirectory dir;
  std::filesystem::create_directory(dir.path() + "OLD");
  std::filesystem::create_directory(dir.path() + "NEW");
  Put(dir.path() + "OLD/X", "old");
  Put(dir.path() + "NEW/X", "new");
  // One path ends in a slash and the other does not; both forms must work. The names stay and the
  // contents change places.
  ASSERT_EQ(ExchangePaths(dir.path() + "OLD/", dir.path() + "NEW"), 0);
  EXPECT_EQ(*ReadWholeFile(dir.path() + "OLD/X"), "new");
  EXPECT_EQ(*ReadWholeFile(dir.path() + "NEW/X"), "old");
  EXPECT_EQ(ExchangePaths(dir.path() + "OLD", dir.path() + "MISSING"), 2);
}

TEST(PublishTest, TempFilesAreNamedLockedAndRemovedUnlessPlaced) {
  TempDirectory dir;
  std::string kept;
  {
    // The inner block matters: its end destroys the unpublished TempFile, and the check after it
    // expects the file to be gone.
    TempFile t = TempFile::Create(dir.path());
    std::string name = t.host_path().substr(dir.path().size());
    EXPECT_TRUE(IsTempName(name)) << name;
    // Eight characters, a dot and three more make 12, so the extension with its dot starts at
    // offset 8.
    EXPECT_EQ(name.size(), 12u) << "an 8.3 name";
    EXPECT_EQ(name.substr(8), ".$$$");
    t.file().Write("data");
    // A sweep leaves a file its owner still holds.
    EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 0);
    EXPECT_TRUE(FileExists(t.host_path()));
    kept = t.host_path();
  }
  EXPECT_FALSE(FileExists(kept)) << "not placed: removed";

  Put(dir.path() + "1.MSG", "taken");
  TempFile t = TempFile::Create(dir.path());
  t.file().Write("message");
  // A refused publish must leave the temporary file usable, since the same object is published
  // under a second name next.
  EXPECT_EQ(t.PublishAs("1.MSG"), 80);
  EXPECT_EQ(*ReadWholeFile(dir.path() + "1.MSG"), "taken");
  EXPECT_EQ(t.PublishAs("2.MSG"), 0);
  EXPECT_EQ(*ReadWholeFile(dir.path() + "2.MSG"), "message");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"1.MSG", "2.MSG"}));
}

// What killed runs leave: files and folders no process holds any more.
TEST(PublishTest, SweepRemovesOnlyLeftoversOfKilledRuns) {
  TempDirectory dir;
  std::string live_tmpdir = dir.path() + "TMP/";
  std::filesystem::create_directory(live_tmpdir);
  // The kill comes while f, d and private_dir are in scope, so no destructor removes them. TMPDIR
  // is set just before private_dir is made, which puts that folder in live_tmpdir, apart from the
  // other two.
  KillOutcome outcome = RunKilledAt("test.stop", [&] {
    TempFile f = TempFile::Create(dir.path());
    f.file().Write("half");
    TempFolder d = TempFolder::Create(dir.path());
    Put(d.host_path() + "NODELIST.MDX", "index");
    setenv("TMPDIR", live_tmpdir.c_str(), 1);
    TempDirectory private_dir("twnet");
    Put(private_dir.path() + "1.COT", "report");
    CrashPoint("test.stop");
  });
  ASSERT_EQ(outcome, KillOutcome::kKilled);

  // These two are held by the running test during the sweep and must survive it, although their
  // names are of the same kind as the leftovers.
  TempFile live = TempFile::Create(dir.path());
  TempFolder live_folder = TempFolder::Create(dir.path());
  Put(dir.path() + "~TW12345.$$$", "made by hand, held by no one");
  Put(dir.path() + "1A2B3C4D.$$$", "the engine's own temporary file");
  Put(dir.path() + "TW.CFG", "config");
  std::filesystem::create_symlink(dir.path() + "TW.CFG", dir.path() + "~TWLINK.$$$");
  // Other programs' files that merely begin with "~TW": a UUPC spool name
  // (upper-cased by the job writer) can, and so can a folder of a sysop.
  Put(dir.path() + "~TW-AB.C", "a UUPC job file");
  Put(dir.path() + "~TWQ3%7", "a UUPC job file");
  Put(dir.path() + "~TW-A-BC.DEF", "a UUPC job file");
  std::filesystem::create_directory(dir.path() + "~TWOLD");

  // The three are the killed run's file, its folder and the unheld ~TW12345.$$$. The link stays
  // even though its name has the temporary extension.
  EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 3);
  // One folder counts as one removal, whatever it holds; 1.COT goes with it.
  EXPECT_EQ(RemoveStaleTempFiles(live_tmpdir), 1);
  EXPECT_TRUE(Names(live_tmpdir).empty());
  std::vector<std::string> left = Names(dir.path());
  // The folder's host path ends in a slash, so one more character is cut from its length to get
  // the bare name that Names returns.
  std::vector<std::string> want = {
      "1A2B3C4D.$$$", "TMP", "TW.CFG", "~TW-A-BC.DEF", "~TW-AB.C", "~TWLINK.$$$", "~TWOLD",
      "~TWQ3%7",
      live.host_path().substr(dir.path().size()),
      live_folder.host_path().substr(dir.path().size(),
                                     live_folder.host_path().size() - dir.path().size() - 1)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  EXPECT_EQ(RemoveStaleTempFiles(dir.path() + "MISSING/"), 0);
}

TEST(PublishTest, AtomicWriteKilledBeforeTheRenameLeavesTheOldFile) {
  TempDirectory dir;
  std::string p = dir.path() + "TW.CFG";
  WriteFileAtomic(p, "old");
  // The new bytes are in the temporary file at this point but the rename has not happened, so
  // TW.CFG must still read "old".
  ASSERT_EQ(RunKilledAt("atomic-write.before-rename", [&] { WriteFileAtomic(p, "new"); }),
            KillOutcome::kKilled);
  EXPECT_EQ(*ReadWholeFile(p), "old");
  EXPECT_EQ(Names(dir.path()).size(), 2u) << "the leftover of the killed run";
  EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 1);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"TW.CFG"});
  // No step bears the name "never", so the run finishes and the new contents arrive.
  ASSERT_EQ(RunKilledAt("never", [&] { WriteFileAtomic(p, "new"); }), KillOutcome::kFinished);
  EXPECT_EQ(*ReadWholeFile(p), "new");
}

TEST(PublishTest, FindNamesSkipsFolders) {
  TempDirectory dir;
  for (const char* n : {"1.MSG", "7.msg", "NOTES.TXT"}) Put(dir.path() + n, n);
  std::filesystem::create_directory(dir.path() + "9.MSG");
  // The folder 9.MSG fits the pattern and is still left out, while 7.msg matches in spite of its
  // case.
  std::vector<std::string> names = FindNames(dir.path() + "*.MSG");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.MSG", "7.msg"}));
  EXPECT_TRUE(FindNames(dir.path() + "NONE/*.MSG").empty());
}

}  // namespace
}  // namespace tw
