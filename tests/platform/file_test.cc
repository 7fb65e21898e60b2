/*
 * Runs the file operations on real files, with a fresh temporary directory for each test. Failures
 * are checked in two forms: a DOS code returned or stored through a pointer, and a thrown DosError
 * carrying such a code. Replacing a file takes three steps: begin creates a temporary file beside
 * the target, the caller writes to it, and commit puts it in the target's place. A replacement
 * destroyed before its commit must leave the target as it was and no temporary file behind.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace tw {
namespace {

TEST(FileTest, CreateNewRefusesAnExistingFile) {
  TempDirectory dir;
  std::string p = dir.path() + "1.MSG";
  // The File is a temporary and is gone after this statement, so the second open is refused
  // because the name exists, not because a handle is still open.
  File::Open(p, OpenMode::kCreateNew).Write("a");
  int err = 0;
  EXPECT_FALSE(File::TryOpen(p, OpenMode::kCreateNew, &err));
  EXPECT_EQ(err, 80);
  EXPECT_EQ(*ReadWholeFile(p), "a");
}

// The same rename runs three times: with the target there (80), with the target removed (0), and
// with the source already moved away (2).
TEST(FileTest, RenameNoReplaceKeepsAFileThatIsThere) {
  TempDirectory dir;
  std::string from = dir.path() + "TW1.$$$", to = dir.path() + "TW1.TOK";
  WriteFileAtomic(from, "new");
  WriteFileAtomic(to, "old");
  EXPECT_EQ(RenameNoReplace(from, to), 80);
  EXPECT_EQ(*ReadWholeFile(to), "old");
  EXPECT_EQ(*ReadWholeFile(from), "new");
  ASSERT_EQ(RemoveFile(to), 0);
  EXPECT_EQ(RenameNoReplace(from, to), 0);
  EXPECT_EQ(*ReadWholeFile(to), "new");
  EXPECT_FALSE(FileExists(from));
  EXPECT_EQ(RenameNoReplace(from, to), 2);  // nothing left to rename
}

TEST(FileTest, OpenErrorsCarryDosCodes) {
  TempDirectory dir;
  try {
    File::Open(dir.path() + "missing", OpenMode::kRead);
    FAIL() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 2);
    EXPECT_FALSE(e.Location().empty());
  }
  int err = 0;
  // Even a creating open does not make missing parent folders. The test asks only for some nonzero
  // code here.
  EXPECT_FALSE(File::TryOpen(dir.path() + "no/such/dir/x", OpenMode::kCreate, &err));
  EXPECT_NE(err, 0);
}

// Input files named by a user or a setting: only ordinary files, and a FIFO
// with no writer must not block the open.
TEST(FileTest, ReadInputTakesOnlyOrdinaryFiles) {
  TempDirectory dir;
  std::string plain = dir.path() + "PLAIN.TXT";
  File::Open(plain, OpenMode::kCreate).Write("abc");
  std::string fifo = dir.path() + "PIPE";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  auto f = File::TryOpen(plain, OpenMode::kReadInput);
  ASSERT_TRUE(f);
  char buf[4] = {};
  // The buffer has room for four bytes and the file holds three, so the count must be the bytes
  // read and not the bytes asked for.
  EXPECT_EQ(f->Read(buf, 4), 3u);  // blocking reads again after the open

  struct Case {
    std::string path;
    int code;
  } cases[] = {{fifo, kNotRegularFile},
               {"/dev/zero", kNotRegularFile},
               {dir.path(), kNotRegularFile},
               {dir.path() + "MISSING", 2}};
  for (const Case& c : cases) {
    // Set anew for each case, so a code left over from the case before cannot make this one pass.
    int err = -1;
    EXPECT_FALSE(File::TryOpen(c.path, OpenMode::kReadInput, &err)) << c.path;
    EXPECT_EQ(err, c.code) << c.path;
  }
  try {
    File::Open(fifo, OpenMode::kReadInput);
    FAIL() << "a FIFO was opened";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), kNotRegularFile);
    EXPECT_NE(e.detail().find("not a regular file"), std::string::npos);
  }
}

TEST(FileTest, AtomicWriteReplacesWholeAndKeepsOldOnFailure) {
  TempDirectory dir;
  std::string p = dir.path() + "TW.CFG";
  WriteFileAtomic(p, "old");
  WriteFileAtomic(p, "new contents");
  EXPECT_EQ(*ReadWholeFile(p), "new contents");
  // A target inside a missing directory fails without touching anything.
  EXPECT_THROW(WriteFileAtomic(dir.path() + "gone/TW.CFG", "x"), DosError);
  EXPECT_EQ(*ReadWholeFile(p), "new contents");
  // No temporary file is left behind.
  EXPECT_EQ(FindFiles(dir.path() + "*").size(), 1u);
}

// A plain rename onto the link's name would replace the link itself and leave REAL.CFG old. Both
// checks together show that the write went to the file behind the link.
TEST(FileTest, AtomicWriteThroughALinkReplacesTheTarget) {
  TempDirectory dir;
  std::string real = dir.path() + "REAL.CFG", link = dir.path() + "TW.CFG";
  WriteFileAtomic(real, "old");
  std::filesystem::create_symlink(real, link);
  WriteFileAtomic(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(*ReadWholeFile(real), "new");
}

TEST(FileTest, ReplacementIsWrittenBesideTheTargetAndTakesItsPlaceOnCommit) {
  TempDirectory dir;
  std::string real = dir.path() + "REAL.DAT", link = dir.path() + "DB.DAT";
  WriteFileAtomic(real, "old");
  // The mode is set by hand so that the later check shows it was carried over from the replaced
  // file to the new one.
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, link);
  {
    FileReplacement r = FileReplacement::Begin(link);
    r.file().Write("new");
    // A DOS name beside the file replaced; the target is untouched so far.
    std::string name = r.temp_host_path().substr(dir.path().size());
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.substr(8), ".$$$");
    EXPECT_EQ(*ReadWholeFile(real), "old");
    // Until this call the new bytes exist only under the temporary name.
    r.Commit();
  }
  EXPECT_EQ(*ReadWholeFile(real), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask drops the file type bits, which stat returns in the same field.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  {
    // This block ends without a commit, so the destructor must remove the temporary file and
    // REAL.DAT keeps "new".
    FileReplacement dropped = FileReplacement::Begin(real);
    dropped.file().Write("lost");
  }
  EXPECT_EQ(*ReadWholeFile(real), "new");
  EXPECT_EQ(FindFiles(dir.path() + "*.$$$").size(), 0u) << "a dropped replacement is removed";
  EXPECT_THROW(FileReplacement::Begin(dir.path() + "gone/DB.DAT"), DosError);
}

TEST(FileTest, ReplacementKeepsTheOwnerOfTheFileItReplaces) {
  // Root saving the BBS user's file must leave it the BBS user's, or the
  // gateway engine running as that user can no longer read it.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDirectory dir;
  std::string path = dir.path() + "TW.CFG";
  WriteFileAtomic(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  WriteFileAtomic(path, "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The wider mask also compares the set-user-ID, set-group-ID and sticky bits, so a replacement
  // that gained one of them would fail.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(*ReadWholeFile(path), "new");
}

TEST(FileTest, ReplacementOptionsDecideLinksAndFilesThatMayNotBeWritten) {
  TempDirectory dir;
  std::string real = dir.path() + "REAL.DAT", link = dir.path() + "NAMED.DAT";
  // Folds both places where a replacement can fail into one code: a refusal at the start, or the
  // result of the commit, with 0 for success.
  auto replace = [](const std::string& path, const ReplaceOptions& o) {
    int error = 0;
    std::optional<FileReplacement> r = FileReplacement::TryBegin(path, &error, o);
    if (!r) return error;
    r->file().Write("new");
    return r->TryCommit();
  };
  struct Case {
    const char* what;
    bool follow_link, replace_read_only, read_only;
    int code;
    const char* real_after;  // the file the link names
    bool link_stays;
  } cases[] = {
      {"through the link", true, false, false, 0, "new", true},
      {"the link itself", false, false, false, 0, "old", false},
      {"a read-only file is refused", true, false, true, 5, "old", true},
      {"or replaced when asked, staying read-only", true, true, true, 0, "new", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same state. The link's name must be free, or create_symlink
    // throws; after the second case it is an ordinary file. REAL.DAT may still be read-only from
    // the case before, so that is cleared before it is written. In the first round neither file
    // exists, and the results of these two calls are not checked.
    RemoveFile(link);
    SetReadOnly(real, false);
    WriteFileAtomic(real, "old");
    std::filesystem::create_symlink(real, link);
    if (c.read_only) {
      ASSERT_EQ(SetReadOnly(real, true), 0);
    }
    ReplaceOptions o;
    o.follow_link = c.follow_link;
    o.replace_read_only = c.replace_read_only;
    EXPECT_EQ(replace(link, o), c.code);
    EXPECT_EQ(*ReadWholeFile(real), c.real_after);
    EXPECT_EQ(std::filesystem::is_symlink(link), c.link_stays);
    // Reading through the link gives REAL.DAT's contents as long as it is a link. In the second
    // case the link was replaced, so NAMED.DAT is a file of its own with "new" while REAL.DAT
    // still holds "old".
    EXPECT_EQ(*ReadWholeFile(link), c.link_stays ? c.real_after : "new");
    EXPECT_EQ(StatPath(real)->read_only, c.read_only);
    EXPECT_EQ(FindFiles(dir.path() + "*.$$$").size(), 0u);
  }
  // A directory is never replaced.
  ASSERT_EQ(MakeDirectory(dir.path() + "DIR"), 0);
  ReplaceOptions all;
  // Even the option that lets read-only files be replaced does not extend to directories; the
  // result stays 5.
  all.replace_read_only = true;
  EXPECT_EQ(replace(dir.path() + "DIR", all), 5);
  EXPECT_TRUE(DirectoryExists(dir.path() + "DIR"));
}

TEST(FileTest, FolderNamesFindNamesAsThePathMappingDoes) {
  TempDirectory dir;
  // Made by their exact host names (the path mapping would take
  // "Part.002" for the "part.002" already there).
  for (const char* n : {"PART.001", "part.002", "Part.002", "OTHER.TXT"})
    std::ofstream(dir.path() + n) << "x";
  // The folder is read once and Find answers from that list. For PART.002 there is no exact name,
  // and both Part.002 and part.002 fit; capital P sorts before small p, so Part.002 is the answer.
  FolderNames names = FolderNames::List(dir.path(), "PART.*");
  struct Case {
    const char* name;
    const char* found;  // nullptr: none
  } cases[] = {
      {"PART.001", "PART.001"}, {"part.001", "PART.001"},
      {"part.002", "part.002"},  // exact first
      {"PART.002", "Part.002"},  // else the first in name order
      {"OTHER.TXT", nullptr},    // not listed: another pattern
      {"PART.003", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> f = names.Find(c.name);
    // A dash stands for "none" on both sides, so an empty optional and a null pointer compare as
    // equal.
    EXPECT_EQ(f.value_or("-"), c.found ? c.found : "-") << c.name;
    if (c.found) {
      // Both lookups must choose the same file, or code using the list would work on a different
      // one than code using the path.
      EXPECT_EQ(HostPath(dir.path() + c.name), dir.path() + c.found) << c.name;
    }
  }
  // Add changes only the list: no PART.003 is ever created in the folder, yet Find gives it, again
  // without regard to case.
  names.Add("PART.003");
  EXPECT_EQ(names.Find("part.003").value_or("-"), "PART.003");
}

TEST(FileTest, WritePiecesWritesThemInOrder) {
  TempDirectory dir;
  std::string p = dir.path() + "PIECES";
  // More pieces than one system call takes, some of them empty.
  std::vector<std::string> pieces;
  std::string want;
  for (int i = 0; i < 150; ++i) {
    // Every seventh piece is empty, starting with the first; the others grow by 37 bytes a step
    // and change letter. Piece 1 is 37 times "b" and piece 8 is 296 times "i", so a lost, repeated
    // or misplaced piece changes the result.
    pieces.push_back(std::string(size_t(i % 7 == 0 ? 0 : i * 37), char('a' + i % 26)));
    want += pieces.back();
  }
  // The views point into the strings, so they are made only after the vector has stopped growing;
  // a reallocation could move the short strings and leave the views dangling.
  std::vector<std::string_view> views(pieces.begin(), pieces.end());
  {
    File f = File::Open(p, OpenMode::kCreate);
    // Writing a few bytes first shows that the pieces continue from the current position and do
    // not start at the beginning of the file.
    f.Write("head:");
    f.WritePieces(views.data(), views.size());
  }
  EXPECT_EQ(*ReadWholeFile(p), "head:" + want);
}

TEST(FileTest, AppendWritesWholeEntries) {
  TempDirectory dir;
  std::string p = dir.path() + "TW.ERR";
  // The first append finds no file and has to create it; the second must add after what is there.
  EXPECT_EQ(AppendToFile(p, "one\r\n"), 0);
  EXPECT_EQ(AppendToFile(p, "two\r\n"), 0);
  EXPECT_EQ(*ReadWholeFile(p), "one\r\ntwo\r\n");
}

TEST(FileTest, FindFilesMatchesOrdinaryFilesOnly) {
  TempDirectory dir;
  for (const char* n : {"1.MSG", "7.msg", "NOTES.TXT"}) std::ofstream(dir.path() + n) << n;
  std::filesystem::create_directory(dir.path() + "SUB.MSG");
  auto found = FindFiles(dir.path() + "*.MSG");
  ASSERT_EQ(found.size(), 2u);
  // The results are not sorted here, so the test relies on FindFiles returning them in name order.
  EXPECT_EQ(found[0].name, "1.MSG");
  EXPECT_EQ(found[1].name, "7.msg");
  // With the second argument true, folders count as well: the two files and SUB.MSG make three.
  EXPECT_EQ(FindFiles(dir.path() + "*.MSG", true).size(), 3u);
}

TEST(FileTest, ReadOnlyFilesOpenForReading) {
  TempDirectory dir;
  std::string p = dir.path() + "RO.DAT";
  std::ofstream(p) << "data";
  ASSERT_EQ(SetReadOnly(p, true), 0);
  // The open must not ask for write access, which an ordinary user would be denied on this file.
  auto f = File::TryOpen(p, OpenMode::kRead);
  ASSERT_TRUE(f);
  char buf[4];
  EXPECT_EQ(f->Read(buf, 4), 4u);
}

// A file named another way (case, "./", a link) is the same file.
TEST(FileTest, SameFileSeesThroughSpellingsAndLinks) {
  TempDirectory dir;
  const std::string a = dir.path() + "BOOK.FBF";
  WriteFileAtomic(a, "a");
  // Holds the same byte as BOOK.FBF, so a comparison by contents would wrongly take the two for
  // one file.
  WriteFileAtomic(dir.path() + "OTHER.FBF", "a");
  ASSERT_EQ(::symlink(a.c_str(), (dir.path() + "link").c_str()), 0);
  EXPECT_TRUE(SameFile(a, dir.path() + "book.fbf"));
  EXPECT_TRUE(SameFile(a, dir.path() + "./BOOK.FBF"));
  EXPECT_TRUE(SameFile(a, dir.path() + "link"));
  EXPECT_FALSE(SameFile(a, dir.path() + "OTHER.FBF"));
  // A name that does not exist is the same as no file, and the answer is false rather than an
  // error.
  EXPECT_FALSE(SameFile(a, dir.path() + "MISSING"));
}

}  // namespace
}  // namespace tw
