/*
 * Replaces files through a temporary one and checks what is on disk before and after: Create opens
 * the temporary file, Write fills it, and Commit puts it in the target's place, keeping the old
 * content if a backup name is given. The cases cover a dropped write, backups, a symbolic link, a
 * read-only target and a missing directory. The last test is about RunProgram instead, and how its
 * caller survives an interrupt.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file.h"
#include "platform/runner.h"

namespace tw {
namespace {

TEST(AtomicFileTest, TheTargetChangesOnlyOnCommitAndKeepsItsPermissions) {
  TempDirectory dir("twatomic");
  std::string target = dir.path() + "NOTES.TXT";
  WriteFileAtomic(target, "old\r\n");
  ::chmod(target.c_str(), 0640);
  {
    std::optional<AtomicFile> f = AtomicFile::Create(target);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Write("new text\r\n"), 0);
    EXPECT_EQ(*ReadWholeFile(target), "old\r\n");  // nothing visible before the commit
  }  // dropped without a commit
  EXPECT_EQ(*ReadWholeFile(target), "old\r\n");
  EXPECT_EQ(FindFiles(dir.path() + "*").size(), 1u);  // the temporary file is gone

  std::optional<AtomicFile> f = AtomicFile::Create(target);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Write("new text\r\n"), 0);
  ASSERT_EQ(f->Commit(dir.path() + "NOTES.BAK"), 0);
  EXPECT_EQ(*ReadWholeFile(target), "new text\r\n");
  EXPECT_EQ(*ReadWholeFile(dir.path() + "NOTES.BAK"), "old\r\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask leaves out the file type, which st_mode also carries. The content came from a newly
  // written file, so 0640 has to be carried over to it.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFileTest, AnOlderBackupIsReplacedAndANewFileHasNone) {
  TempDirectory dir("twatomic");
  std::string target = dir.path() + "A.TXT", bak = dir.path() + "A.BAK";
  // The stale backup gets a text of its own, so that finding "one" there later proves it was
  // replaced.
  WriteFileAtomic(bak, "ancient");
  WriteFileAtomic(target, "one");
  auto f = AtomicFile::Create(target);
  ASSERT_EQ(f->Write("two"), 0);
  ASSERT_EQ(f->Commit(bak), 0);
  EXPECT_EQ(*ReadWholeFile(bak), "one");

  // With no file at the target there is nothing to back up, and the commit must still succeed.
  std::string fresh = dir.path() + "NEW.TXT";
  auto g = AtomicFile::Create(fresh);
  ASSERT_EQ(g->Write("x"), 0);
  ASSERT_EQ(g->Commit(dir.path() + "NEW.BAK"), 0);
  EXPECT_FALSE(FileExists(dir.path() + "NEW.BAK"));
  EXPECT_EQ(*ReadWholeFile(fresh), "x");
}

TEST(AtomicFileTest, ABackupNameThatIsTheTargetItselfKeepsNoBackup) {
  TempDirectory dir("twatomic");
  std::string cwd = CurrentHostDirectory();
  // The backup is named below without a directory, so it is looked up in the current one.
  ASSERT_EQ(ChangeDirectory(dir.path()), 0);
  std::string target = dir.path() + "OLD.bak";
  WriteFileAtomic(target, "keep me");
  auto f = AtomicFile::Create(target);
  ASSERT_EQ(f->Write("new"), 0);
  // The DOS name of the backup finds the same file (its case is matched).
  int code = f->Commit("OLD.BAK");
  // Comes before the assertion, because a failed ASSERT returns at once and would leave later
  // tests in this temporary directory.
  ChangeDirectory(cwd);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(*ReadWholeFile(target), "new");
}

TEST(AtomicFileTest, ThroughALinkTheFileItNamesIsReplaced) {
  TempDirectory dir("twatomic");
  std::string real = dir.path() + "real.txt", link = dir.path() + "link.txt";
  WriteFileAtomic(real, "before");
  std::filesystem::create_symlink(real, link);
  auto f = AtomicFile::Create(link);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Write("after"), 0);
  ASSERT_EQ(f->Commit(), 0);
  // Replacing the link itself would make it a plain file and leave real.txt at "before".
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(*ReadWholeFile(real), "after");
}

TEST(AtomicFileTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  // Read-only as DOS has it: also root, who could write it, leaves it.
  TempDirectory dir("twatomic");
  std::string target = dir.path() + "LOCKED.TXT";
  WriteFileAtomic(target, "keep");
  ::chmod(target.c_str(), 0444);
  int error = 0;
  EXPECT_FALSE(AtomicFile::Create(target, &error));
  EXPECT_EQ(error, 5);
  EXPECT_EQ(*ReadWholeFile(target), "keep");
}

TEST(AtomicFileTest, NoTemporaryFileInAMissingDirectory) {
  int error = 0;
  EXPECT_FALSE(AtomicFile::Create("/nonexistent-dir-tw/x.txt", &error));
  EXPECT_NE(error, 0);
}

TEST(RunnerSignalsTest, AnInteractiveChildTakesCtrlCAlone) {
  // The child interrupts its parent: the caller ignores that while the
  // child runs (it would end this test otherwise) and the child ends normally.
  RunOptions o;
  o.interactive = true;
  // The exit code 3 shows that the shell went on to its second command after sending the signal.
  RunResult r = RunProgram("/bin/sh", {"-c", "kill -INT $PPID; exit 3"}, o);
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.exit_code, 3);
}

}  // namespace
}  // namespace tw
