/*
 * Checks reading a file through a buffer of chosen size, as text lines and as fixed-size blocks.
 * Each case writes its bytes to a new temporary file and reads them back, so that results can be
 * compared across buffer sizes and file lengths.
 */
#include "uue/buffered_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"

namespace tw::uue {
namespace {

class BufferedIoTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& bytes) {
    // The counter gives every call a new name, so files within one test do not overwrite each
    // other.
    std::string path = dir_.path() + "f" + std::to_string(counter_++);
    File f = File::Open(path, OpenMode::kCreate);
    f.Write(bytes);
    f.Close();
    return path;
  }
  std::vector<std::string> Lines(const std::string& bytes, size_t buffer) {
    File f = File::Open(Make(bytes), OpenMode::kRead);
    TextLineReader r(&f, buffer);
    std::vector<std::string> out;
    std::string_view line;
    while (r.Next(&line)) out.emplace_back(line);
    // The lines are copied into strings because the views do not own their text and the reader
    // ends with this function.
    return out;
  }
  TempDirectory dir_{"twuue-io"};
  int counter_ = 0;
};

TEST_F(BufferedIoTest, SplitsDosAndUnixLines) {
  using V = std::vector<std::string>;
  // A lone CR also ends a line, and a last line without an ending still counts. The split literals
  // keep the following letter out of the \x1a escape.
  struct Case {
    std::string text;
    V lines;
  } cases[] = {
      {"a\r\nb\r\n", V{"a", "b"}},
      {"a\nb", V{"a", "b"}},
      {"a\rb\r\n\r\nc", V{"a", "b", "", "c"}},
      {"", V{}},
      {"\r\n", V{""}},
      {"a\r\nb\x1a" "c\r\nd\r\n", V{"a", "b"}},  // Ctrl-Z ends the text
      {"\x1a" "a\r\n", V{}},
  };
  // Small buffers put line ends, and the CR of a CR LF, on buffer edges.
  for (size_t buffer : {64u, 65u, 1u << 20}) {
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, buffer), c.lines) << buffer;
  }
  std::string text;
  V want;
  for (int i = 0; i < 200; ++i) {
    want.push_back(std::string(size_t(i % 70), char('a' + i % 26)));
    text += want.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  std::string long_line(300, 'x');  // longer than the buffer
  want.push_back(long_line);
  text += long_line + "\r\n";
  for (size_t buffer : {64u, 67u, 128u}) EXPECT_EQ(Lines(text, buffer), want) << buffer;
}

TEST_F(BufferedIoTest, BlocksWithLookAhead) {
  for (size_t size : {0u, 1u, 44u, 45u, 46u, 90u, 1000u}) {
    File f = File::Open(Make(std::string(size, 'z')), OpenMode::kRead);
    BlockReader r(&f, 45, 100);  // a buffer that is no multiple of the block
    size_t total = 0, blocks = 0;
    while (!r.AtEnd()) {
      std::string_view b = r.NextBlock();
      // Only the block that completes the file may be shorter than 45 bytes.
      ASSERT_TRUE(b.size() == 45 || total + b.size() == size) << size;
      total += b.size();
      ++blocks;
    }
    EXPECT_EQ(total, size);
    // Rounded up: 46 bytes make two blocks, 90 also two. An AtEnd that noticed the end one call
    // late would add an empty block and fail here.
    EXPECT_EQ(blocks, (size + 44) / 45);
    EXPECT_TRUE(r.NextBlock().empty());
  }
}

}  // namespace
}  // namespace tw::uue
