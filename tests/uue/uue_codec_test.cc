#include "uue/uue_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace tw::uue {
namespace {

std::string Enc(std::string_view bytes) {
  char out[kMaxLineChars];
  size_t n = EncodeLine(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  return std::string(out, n);
}

std::string Dec(std::string_view line) {
  uint8_t out[kDecodeRoom];
  size_t n = DecodeLine(line, out);
  return std::string(reinterpret_cast<const char*>(out), n);
}

// Reference lines from an independent encoder (grave accent for zero).
TEST(UueCodecTest, EncodesKnownLines) {
  struct Case {
    std::string bytes, line;
  } cases[] = {
      {"Cat", "#0V%T"},
      {"A", "!00``"},  // a partial group is padded with zero bits
      {"AB", "\"04(`"},
      {std::string(3, '\0'), "#````"},
      {"", "`"},
      {std::string("\xba\x40", 2) + std::string(35, '\0'),
       "END" + std::string(50, '`')},  // 37 bytes that look like "end"
  };
  std::string ramp;
  for (int i = 0; i < 45; ++i) ramp.push_back(char(i));
  EXPECT_EQ(Enc(ramp), "M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL");
  for (const Case& c : cases) {
    EXPECT_EQ(Enc(c.bytes), c.line);
    EXPECT_EQ(Dec(c.line), c.bytes);
  }
}

TEST(UueCodecTest, NeverWritesABlank) {
  std::string zeros(45, '\0');
  std::string line = Enc(zeros);
  ASSERT_EQ(line.size(), kMaxLineChars);
  EXPECT_EQ(line, "M" + std::string(60, '`'));
}

TEST(UueCodecTest, RoundTripsEveryLength) {
  std::mt19937 rng(7);
  for (size_t n = 0; n <= kBytesPerLine; ++n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(char(rng()));
    std::string line = Enc(bytes);
    EXPECT_EQ(line.size(), 1 + 4 * ((n + 2) / 3)) << n;
    EXPECT_EQ(line.find(' '), std::string::npos) << n;
    EXPECT_EQ(Dec(line), bytes) << n;
  }
}

// Old encoders write zero as a blank, and mailers strip trailing blanks:
// the decoder takes both forms and treats missing characters as zero.
TEST(UueCodecTest, DecodesBlanksAndCutLines) {
  EXPECT_EQ(Dec("#    "), std::string(3, '\0'));
  EXPECT_EQ(Dec("#"), std::string(3, '\0'));
  EXPECT_EQ(Dec("&0V%T"), std::string("Cat\0\0\0", 6));
  EXPECT_EQ(Dec(" "), "");
  EXPECT_EQ(Dec(""), "");
  // A length character beyond the standard range is bounded, never past
  // the output buffer.
  EXPECT_EQ(Dec("s").size(), size_t(('s' - 32) & 63));
  EXPECT_LE(Dec("\x7f").size(), kMaxDecodedBytes);
}

// The vector forms, where the processor has them, give exactly what the
// one-group-at-a-time forms give, for every length and for cut lines. The
// first 256 rounds fill the line with one byte value each, the rest with
// random bytes. The output buffers start out filled with a blank (never
// part of an encoded line) and with unlike bytes, so a character or byte
// the vector form leaves unwritten always shows, whatever the stack held.
TEST(UueCodecTest, VectorAndPlainFormsAgree) {
  std::mt19937 rng(11);
  for (int round = 0; round < 256 + 200; ++round) {
    for (size_t n = 0; n <= kBytesPerLine; ++n) {
      uint8_t data[kBytesPerLine + 16];
      for (uint8_t& b : data) b = round < 256 ? uint8_t(round) : uint8_t(rng());
      char a[kMaxLineChars + 16], b[kMaxLineChars + 16];
      std::memset(a, ' ', sizeof a);
      std::memset(b, '~', sizeof b);
      size_t na = EncodeLine(data, n, a);
      size_t nb = EncodeLineScalarForTesting(data, n, b);
      ASSERT_EQ(std::string(a, na), std::string(b, nb)) << n;
      std::string line(a, na);
      for (size_t cut : {line.size(), line.size() - line.size() / 3, size_t(1)}) {
        std::string part = line.substr(0, cut);
        uint8_t da[kDecodeRoom], db[kDecodeRoom];
        std::memset(da, 0x00, sizeof da);
        std::memset(db, 0xff, sizeof db);
        size_t ca = DecodeLine(part, da);
        size_t cb = DecodeLineScalarForTesting(part, db);
        ASSERT_EQ(ca, cb);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(da), ca),
                  std::string(reinterpret_cast<char*>(db), cb)) << n << " cut at " << cut;
      }
    }
  }
}

// Lines as they come from outside: any byte anywhere, length characters
// that announce more than the line holds, lines longer than their count.
// Each line sits in a buffer of exactly its size, so a read past its end
// shows under the address checker; the output buffer must keep its tail.
TEST(UueCodecTest, VectorAndPlainDecodersAgreeOnAnyLine) {
  std::mt19937 rng(13);
  for (int round = 0; round < 20000; ++round) {
    const size_t size = rng() % 90;
    auto buf = std::make_unique<char[]>(size == 0 ? 1 : size);
    for (size_t i = 0; i < size; ++i) {
      switch (round % 3) {
        case 0: buf[i] = char(rng()); break;                       // any byte
        case 1: buf[i] = char(32 + rng() % 65); break;             // the uu range
        default: buf[i] = rng() % 4 ? char(33 + rng() % 64) : ' ';  // with blanks
      }
    }
    const std::string_view line(buf.get(), size);
    uint8_t da[kDecodeRoom + 8], db[kDecodeRoom + 8];
    std::memset(da, 0x00, sizeof da);
    std::memset(db, 0xff, sizeof db);
    const size_t ca = DecodeLine(line, da);
    const size_t cb = DecodeLineScalarForTesting(line, db);
    ASSERT_EQ(ca, cb) << round;
    ASSERT_LE(ca, kMaxDecodedBytes);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(da), ca),
              std::string(reinterpret_cast<char*>(db), cb)) << "round " << round << " size " << size;
    for (size_t i = kDecodeRoom; i < sizeof da; ++i) ASSERT_EQ(da[i], 0) << round;
  }
}

}  // namespace
}  // namespace tw::uue
