/*
 * Checks conversion between code page 437 and UTF-8 in both directions, including input that has
 * no counterpart.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Cp437Test, RoundTripsEveryPrintableByte) {
  std::string all;
  // The counter is an int because an 8-bit one would never reach 256.
  for (int c = 32; c < 256; ++c) all.push_back(char(c));
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437Test, KnownCharacters) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8("\x82"), "\u00E9");
  EXPECT_EQ(Utf8ToCp437("Jos\u00E9"), "Jos\x82");
  EXPECT_EQ(Utf8ToCp437("\u4E2D"), "?");           // not in the code page
  EXPECT_EQ(Utf8ToCp437("raw \x82 byte"), "raw \x82 byte");  // not UTF-8: kept
}

}  // namespace
}  // namespace tw
