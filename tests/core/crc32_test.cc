#include "core/crc32.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"

namespace tw {
namespace {

// Bit-at-a-time reference, independent of the library routine.
uint32_t Reference(std::string_view data) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

TEST(FileCrc32Hex, TextOfTheWholeFile) {
  TempDirectory dir("twcrc");
  std::string block(65536, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7 + i / 256);
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"123456789", "CBF43926"},
      {"", "0000000"},  // the first of the eight zeros is dropped
      {block, CrcText(Reference(block))},                    // exactly one read block
      {block + block + "x", CrcText(Reference(block + block + "x"))},
  };
  for (const Case& c : cases) {
    std::string path = dir.path() + "f.bin";
    WriteFileAtomic(path, c.bytes);
    EXPECT_EQ(FileCrc32Hex(path).value_or("<none>"), c.text) << c.bytes.size();
  }
}

TEST(FileCrc32Hex, NothingForWhatCannotBeRead) {
  TempDirectory dir("twcrc");
  int error = 0;
  EXPECT_FALSE(FileCrc32Hex(dir.path() + "missing.zip", &error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(FileCrc32Hex(dir.path(), &error));  // a directory is no input file
  EXPECT_EQ(error, kNotRegularFile);
}

}  // namespace
}  // namespace tw
