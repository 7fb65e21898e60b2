/*
 * Checks the byte forms of six-byte reals, length-prefixed strings, little-endian integers and
 * one-byte booleans.
 */
#include "core/coding.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The first byte is the exponent, 0x81 for 1.0; the last holds the sign in its top bit and the
// highest fraction bits below it. 10.0 is 1.25 * 2^3: the exponent is 0x81 + 3 = 0x84, and 0.25 *
// 128 gives 0x20.
TEST(Real6Test, KnownEncodings) {
  struct Case {
    double value;
    uint8_t bytes[6];
  } cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0}},
      {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {2.0, {0x82, 0, 0, 0, 0, 0}},
      {0.5, {0x80, 0, 0, 0, 0, 0}},
      {1.5, {0x81, 0, 0, 0, 0, 0x40}},
      {10.0, {0x84, 0, 0, 0, 0, 0x20}},
  };
  for (const Case& c : cases) {
    uint8_t b[6];
    EncodeReal6(b, c.value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 6),
              std::string(reinterpret_cast<const char*>(c.bytes), 6))
        << c.value;
    EXPECT_DOUBLE_EQ(DecodeReal6(c.bytes), c.value);
  }
}

TEST(Real6Test, RoundTripKeepsAbout12Digits) {
  for (double v : {0.1, 0.35, 123.456, -9876.5432, 1e-20, 3.0e30}) {
    double r = RoundToReal6(v);
    EXPECT_NEAR(r, v, std::abs(v) * 1e-11) << v;
    // A value already rounded must not drift when it is stored again.
    EXPECT_EQ(RoundToReal6(r), r);
  }
  uint8_t b[6];
  EncodeReal6(b, 1e-60);  // below the smallest exponent
  EXPECT_EQ(b[0], 0);
}

TEST(CodingTest, StringsIntegersAndBools) {
  uint8_t buf[6];
  EncodeString(buf, 5, "Version");  // cut to capacity
  EXPECT_EQ(buf[0], 5);
  EXPECT_EQ(DecodeString(buf, 5), "Versi");
  buf[0] = 200;  // a corrupt length reads as the capacity
  EXPECT_EQ(DecodeString(buf, 5).size(), 5u);
  EncodeFixed32(buf, 0x12345678);
  EXPECT_EQ(buf[0], 0x78);
  EXPECT_EQ(DecodeFixed32(buf), 0x12345678u);
  EncodeFixed16(buf, 0xFFFF);
  EXPECT_EQ(DecodeInt16(buf), -1);
  // Any non-zero byte reads as true, not just 1.
  uint8_t b = 7;
  EXPECT_TRUE(DecodeBool(&b));
}

}  // namespace
}  // namespace tw
