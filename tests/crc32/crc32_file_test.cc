/*
 * Checks the CRC routines against a slow reference: the check value and text form, joining the
 * CRCs of two parts, and reading whole files with several thread counts. The random data comes
 * from fixed seeds, so a failing size or cut can be repeated.
 */
#include "crc32/crc32_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/file.h"

namespace tw::crc32 {
namespace {

// Bit-at-a-time reference of the IEEE 802.3 CRC, independent of the
// library routine.
uint32_t Reference(std::string_view data) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

TEST(Crc32Test, CheckValueAndText) {
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, "", 0), 0u);
  struct Case {
    uint32_t crc;
    // At least seven digits, with an eighth only when the top four bits are not zero: 0x00ABCDEF
    // gives "0ABCDEF".
    std::string text;
  } cases[] = {
      {0xCBF43926u, "CBF43926"}, {0, "0000000"},         {0x0ABCDEF1u, "ABCDEF1"},
      {0x00ABCDEFu, "0ABCDEF"},  {0x00000001u, "0000001"}, {0xFFFFFFFFu, "FFFFFFFF"},
      {0x10000000u, "10000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(CrcText(c.crc), c.text) << c.crc;
}

TEST(Crc32Test, CombinesPartialCrcs) {
  std::string data = RandomBytes(10000, 1);
  const uint32_t whole = Reference(data);
  for (size_t cut : {0u, 1u, 3u, 4096u, 5000u, 9999u, 10000u}) {
    uint32_t a = Crc32(0, data.data(), cut);
    uint32_t b = Crc32(0, data.data() + cut, data.size() - cut);
    // The length passed is that of the second part. The cuts at 0 and 10000 leave one part empty,
    // whose CRC is 0.
    EXPECT_EQ(Crc32Combine(a, b, data.size() - cut), whole) << cut;
  }
}

TEST(Crc32Test, FilesOfManySizesOnAnyNumberOfThreads) {
  TempDirectory dir("twcrc32");
  unsigned seed = 0;
  // The sizes lie at and just beside 4096 and 1 MiB, where an error in splitting the file would
  // show; the last one leaves a short end of 5 bytes.
  for (size_t size : {0u, 1u, 3u, 4095u, 4096u, 4097u, 8192u, 12289u, 100000u, 1048576u,
                      1048577u, 3u * 1048576u + 5u}) {
    std::string data = RandomBytes(size, ++seed);
    const std::string path = dir.path() + "f" + std::to_string(size);
    File w = File::Open(path, OpenMode::kCreate);
    w.Write(data);
    w.Close();
    const uint32_t want = Reference(data);
    for (unsigned threads : {0u, 1u, 2u, 3u, 7u}) {
      File f = File::Open(path, OpenMode::kRead);
      EXPECT_EQ(Crc32OfFile(f, CrcReadOptions{.threads = threads}), want) << size << " bytes, " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace tw::crc32
