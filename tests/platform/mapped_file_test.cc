/*
 * Writes patterned files to a temporary directory, maps them and checks that the view holds the
 * file's bytes with zeros after them. Pattern makes the expected bytes and TailIsZero reads on
 * past size(), so it may only be given a view that is mapped. The cases cover sizes around a page,
 * discarding and moving a view, and descriptors that give no view.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace tw {
namespace {

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // Gives letters only, never a zero that could pass for the tail: A, H, O, V, then C, as 4 * 7 %
  // 26 is 2.
  for (size_t i = 0; i < n; ++i) s[i] = char('A' + i * 7 % 26);
  return s;
}

bool TailIsZero(const MappedFile& m) {
  for (size_t i = 0; i < MappedFile::kZeroTail; ++i)
    if (m.data()[m.size() + i] != 0) return false;
  return true;
}

TEST(MappedFileTest, ShowsTheBytesFollowedByZerosWhateverTheSize) {
  // Sizes around the page: the zeros after a file that fills its last page
  // come from the page after it.
  long page = sysconf(_SC_PAGESIZE);
  const size_t sizes[] = {0, 1, 100, size_t(page) - 1, size_t(page), size_t(page) + 1,
                          3 * size_t(page), 100000};
  TempDirectory dir;
  for (size_t n : sizes) {
    std::string p = dir.path() + "LIST." + std::to_string(n);
    std::string bytes = Pattern(n);
    WriteFileAtomic(p, bytes);
    std::optional<MappedFile> m;
    {
      File f = File::Open(p, OpenMode::kRead);
      m = MappedFile::Map(f, f.Size());
    }  // the view outlives the file
    ASSERT_TRUE(m) << n;
    ASSERT_EQ(m->size(), n);
    EXPECT_EQ(std::string(m->data(), n), bytes) << n;
    EXPECT_TRUE(TailIsZero(*m)) << n;
  }
}

TEST(MappedFileTest, DiscardedBytesReadAgainAndMovesKeepTheView) {
  TempDirectory dir;
  std::string p = dir.path() + "BIG.DAT";
  std::string bytes = Pattern(300000);
  WriteFileAtomic(p, bytes);
  File f = File::Open(p, OpenMode::kRead);
  std::optional<MappedFile> m = MappedFile::Map(f, bytes.size());
  ASSERT_TRUE(m);
  // 150001 is odd and so lies inside a page. The full comparison after the move needs the
  // discarded bytes to come back from the file.
  m->Discard(150001);
  m->Discard(1000);  // going back does nothing
  m->Discard(bytes.size() + 10);
  MappedFile moved = std::move(*m);
  EXPECT_EQ(m->data(), nullptr);
  EXPECT_EQ(m->size(), 0u);
  ASSERT_EQ(moved.size(), bytes.size());
  EXPECT_EQ(std::string(moved.data(), moved.size()), bytes);
  EXPECT_TRUE(TailIsZero(moved));
}

TEST(MappedFileTest, NothingForWhatCannotBeMapped) {
  EXPECT_FALSE(MappedFile::Map(File(), 10));  // not open
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  File in = File::FromDescriptor(fds[0], "pipe");
  EXPECT_FALSE(MappedFile::Map(in, 3));
  EXPECT_FALSE(MappedFile::Map(in, 0));  // not an empty file either
  close(fds[1]);
}

}  // namespace
}  // namespace tw
