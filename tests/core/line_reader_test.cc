/*
 * Writes small body files and reads them back through LineReader to pin how bytes become lines.
 * Lines end at CR, LF, CR LF or 0x8D, are cut after 255 characters, and stop at Ctrl-Z. The
 * fixture supplies the file and a ReadAll loop driven by eof(), so eof() must be right before each
 * read as well as after the last one. The later cases place line ends and long lines around the
 * reader's buffer size.
 */
#include "core/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "platform/file.h"

namespace tw {
namespace {

class LineReaderTest : public ::testing::Test {
 protected:
  // Reuses one path, so each call replaces the previous content.
  std::string Write(const std::string& bytes) {
    std::string path = dir_.path() + "BODY.TXT";
    EXPECT_TRUE(WriteTextFile(path, bytes));
    return path;
  }

  // Reads while eof() is false and expects each such read to succeed. One read more must then fail
  // and leave the line empty, not holding the previous text.
  std::vector<std::string> ReadAll(const std::string& bytes) {
    std::optional<LineReader> reader = LineReader::Open(Write(bytes));
    EXPECT_TRUE(reader.has_value());
    std::vector<std::string> lines;
    std::string line;
    while (!reader->eof()) {
      EXPECT_TRUE(reader->ReadLine(&line));
      lines.push_back(line);
    }
    EXPECT_FALSE(reader->ReadLine(&line));
    EXPECT_EQ(line, "");
    return lines;
  }

  TempDirectory dir_;
};

using Lines = std::vector<std::string>;

TEST_F(LineReaderTest, SplitsAtEveryKindOfLineEnd) {
  const std::string x255(255, 'x');
  std::string many_lines;
  Lines many_lines_read;
  // 3000 lines of 3 bytes make 9000 bytes, more than the buffer's 8192, so the Ctrl-Z behind them
  // is met after a refill.
  for (int i = 0; i < 3000; ++i) {
    many_lines += "x\r\n";
    many_lines_read.push_back("x");
  }
  many_lines_read.push_back("b");
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"soft CR 0x8D", "one\x8Dtwo", {"one", "two"}},
      {"LF CR is two ends", "one\n\rtwo", {"one", "", "two"}},
      {"CR CR is two ends", "one\r\rtwo", {"one", "", "two"}},
      {"0x8D LF is two ends", "one\x8D\ntwo", {"one", "", "two"}},
      {"mixed",
       "a\rb\nc\r\nd\x8D"
       "e",
       {"a", "b", "c", "d", "e"}},
      {"last line without end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"only a line end", "\r\n", {""}},
      {"empty file", "", {}},
      {"other control bytes stay", "a\tb\x01\x7F", {"a\tb\x01\x7F"}},
      {"Ctrl-Z ends the text", "one\r\ntwo\x1Athree\r\n", {"one", "two"}},
      {"Ctrl-Z after the last line end", "one\r\n\x1A", {"one"}},
      {"Ctrl-Z first", "\x1Aone\r\n", {}},
      {"Ctrl-Z in a later buffer fill", many_lines + "b\x1A\r\nc", many_lines_read},
      {"long line cut into 255s",
       std::string(600, 'y') + "\r\n",
       {std::string(255, 'y'), std::string(255, 'y'), std::string(90, 'y')}},
      {"exactly 255 then its end", x255 + "\r\nnext", {x255, "next"}},
      {"exactly 255 at the end of the file", x255, {x255}},
      {"256 then its end", x255 + "z\r\n", {x255, "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.bytes), c.lines);
  }
}

TEST_F(LineReaderTest, EofIsSetRightAfterTheLastLine) {
  // "Lines remain" must be known before another read: a body whose last
  // line ends with CR LF has nothing more once that line is taken.
  std::optional<LineReader> reader = LineReader::Open(Write("a\r\nb\r\n"));
  ASSERT_TRUE(reader);
  std::string line;
  EXPECT_FALSE(reader->eof());
  EXPECT_TRUE(reader->ReadLine(&line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(reader->eof());
  EXPECT_TRUE(reader->ReadLine(&line));
  EXPECT_EQ(line, "b");
  EXPECT_TRUE(reader->eof());

  std::optional<LineReader> empty = LineReader::Open(Write(""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->eof());
}

// The first 81 lines take 8100 bytes; with the 91 that follow this makes 8191, one less than
// kBufferSize. The CR therefore has index 8191 and the LF must be swallowed after the refill, or
// an extra empty line would appear.
TEST_F(LineReaderTest, LineEndsAcrossBufferFills) {
  // 81 lines of 100 bytes, then 91 bytes, so that the CR is the last byte
  // of the first buffer and its LF the first byte of the second.
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 81; ++i) {
    bytes += std::string(99, char('A' + i % 26)) + "\n";
    expected.push_back(std::string(99, char('A' + i % 26)));
  }
  bytes += std::string(91, 'b');
  ASSERT_EQ(bytes.size(), LineReader::kBufferSize - 1);
  bytes += "\r\ntail\r\n";
  expected.push_back(std::string(91, 'b'));
  expected.push_back("tail");
  EXPECT_EQ(ReadAll(bytes), expected);

  // A line running across the boundary stays whole, and a CR that is the
  // very last byte of a full buffer and of the file ends the last line.
  std::string across = std::string(8000, 'c') + "\r\n" + std::string(300, 'd') + "\r";
  Lines pieces;
  // 8000 characters give 31 pieces of 255 and one of 95. The "d" line starts at offset 8002, so
  // 190 of its 300 characters lie in the first buffer, yet it must split into 255 and 45.
  for (size_t n = 0; n < 8000; n += 255)
    pieces.push_back(std::string(std::min<size_t>(255, 8000 - n), 'c'));
  pieces.push_back(std::string(255, 'd'));
  pieces.push_back(std::string(45, 'd'));
  EXPECT_EQ(ReadAll(across), pieces);

  // The text is 8191 characters, which is 32 pieces of 255 and one of 31. The closing CR must not
  // add an empty line.
  std::string full = std::string(LineReader::kBufferSize - 1, 'e') + "\r";
  Lines full_lines;
  for (size_t n = 0; n < full.size() - 1; n += 255) {
    full_lines.push_back(std::string(std::min<size_t>(255, full.size() - 1 - n), 'e'));
  }
  EXPECT_EQ(ReadAll(full), full_lines);
}

// Failure to open shows as an empty optional, so callers test the result before they read.
TEST_F(LineReaderTest, MissingFileCannotBeOpened) {
  EXPECT_FALSE(LineReader::Open(dir_.path() + "NOSUCH.TXT").has_value());
}

}  // namespace
}  // namespace tw
