/*
 * Checks in-place multiplication, addition and division by small operands on a 20-byte unsigned
 * number whose most significant byte comes first. Small values are compared with plain 64-bit
 * arithmetic through FromU64, while Filled and direct byte writes reach the top of the range. The
 * last test chains all three operations over the full width.
 */
#include "uucp/arbmath.h"

#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tw::uucp {
namespace {

// Works backwards from the last byte, so 0x0102 gives n[18] = 1 and n[19] = 2; the bytes in front
// stay zero.
Number FromU64(std::uint64_t value) {
  Number n{};
  for (std::size_t i = n.size(); i-- > 0 && value != 0; value >>= 8) {
    n[i] = static_cast<std::uint8_t>(value & 0xFF);
  }
  return n;
}

Number Filled(std::uint8_t byte) {
  Number n;
  n.fill(byte);
  return n;
}

TEST(UucpArbMathTest, MultAndAddCarryAcrossBytes) {
  struct Case {
    std::uint64_t value;
    unsigned factor;
    unsigned addend;
  };
  // The expected result is computed in 64 bits, so a new case must keep value * factor + addend
  // below 2^64.
  const Case cases[] = {
      {0, 88, 0},          {0, 88, 87},           {1, 88, 0},
      {0xFF, 88, 0xFF},    {0xFFFF, 52, 51},      {0x01020304, 256, 0},
      {0xFFFFFF, 1, 1},    {0x00FFFFFFFFFFFF, 88, 0x1FFFF},
  };
  for (const Case& c : cases) {
    Number n = FromU64(c.value);
    ASSERT_TRUE(mult(n, c.factor));
    ASSERT_TRUE(add(n, c.addend));
    EXPECT_EQ(n, FromU64(c.value * c.factor + c.addend))
        << c.value << " * " << c.factor << " + " << c.addend;
  }
}

TEST(UucpArbMathTest, CarryReachesTheFirstByte) {
  // 0x00FF..FF + 1 = 0x0100..00: the carry runs through all 19 low bytes.
  Number n = Filled(0xFF);
  n[0] = 0;
  ASSERT_TRUE(add(n, 1));
  Number expected{};
  expected[0] = 1;
  EXPECT_EQ(n, expected);

  // 2^152 * 255 still fits.
  ASSERT_TRUE(mult(n, 255));
  expected[0] = 255;
  EXPECT_EQ(n, expected);
}

TEST(UucpArbMathTest, OverflowOutOfTheFirstByteIsReported) {
  // 2^152 * 256 = 2^160 is the smallest value that no longer fits.
  Number n{};
  n[0] = 1;
  EXPECT_FALSE(mult(n, 256));
  EXPECT_EQ(n, Number{});  // the bytes keep the product cut to 20 bytes

  n = Filled(0xFF);
  EXPECT_FALSE(add(n, 1));
  EXPECT_EQ(n, Number{});

  n = Filled(0xFF);
  EXPECT_TRUE(mult(n, 1));
  EXPECT_FALSE(mult(n, 2));

  n = Filled(0xFF);
  n[19] = 0;
  EXPECT_TRUE(add(n, 0xFF));
  EXPECT_FALSE(add(n, 1));
}

TEST(UucpArbMathTest, DivisionGivesQuotientRemainderAndNonZeroFlag) {
  Number n = FromU64(88 * 1000 + 17);
  unsigned remain = 99;
  EXPECT_TRUE(adiv(n, 88, remain));
  EXPECT_EQ(remain, 17u);
  EXPECT_EQ(n, FromU64(1000));

  n = FromU64(51);
  // The result tells whether the dividend was non-zero, not the quotient: 51 / 52 is 0 remainder
  // 51 and still true. Only the next call, on zero, gives false.
  EXPECT_TRUE(adiv(n, 52, remain));
  EXPECT_EQ(remain, 51u);
  EXPECT_EQ(n, Number{});
  EXPECT_FALSE(adiv(n, 52, remain));
  EXPECT_EQ(remain, 0u);

  EXPECT_THROW(adiv(n, 0, remain), std::invalid_argument);
}

TEST(UucpArbMathTest, DivisionUndoesMultiplicationOverTheFullWidth) {
  // Build a 20-byte number digit by digit in base 52 and read it back.
  Number n{};
  std::vector<unsigned> digits_in;
  // The first digit is 3; a leading zero would be lost when reading back. Before each step n is
  // below 2^152, so n * 52 + 51 cannot overflow.
  for (unsigned i = 0; n[0] == 0; ++i) {
    const unsigned digit = (i * 7 + 3) % 52;
    digits_in.push_back(digit);
    ASSERT_TRUE(mult(n, 52));
    ASSERT_TRUE(add(n, digit));
  }
  EXPECT_NE(n[0], 0);
  // Division yields the lowest digit first, hence the insertion at the front.
  std::vector<unsigned> digits_out;
  unsigned remain = 0;
  while (adiv(n, 52, remain)) digits_out.insert(digits_out.begin(), remain);
  EXPECT_EQ(digits_out, digits_in);
}

}  // namespace
}  // namespace tw::uucp
