#include "core/crc32.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"

namespace tw {
namespace {

TEST(FileCrc32Hex, TextOfTheWholeFile) {
  TempDirectory dir("twcrc");
  std::string block(65536, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7 + i / 256);
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Whole read blocks and a rest give the CRC of the bytes in memory.
  std::string blocks = block + block + "x";
  const Case cases[] = {
      {"123456789", "CBF43926"},
      {"", "0000000"},  // the first of the eight zeros is dropped
      {block, CrcText(Crc32(0, block.data(), block.size()))},
      {blocks, CrcText(Crc32(0, blocks.data(), blocks.size()))},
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
