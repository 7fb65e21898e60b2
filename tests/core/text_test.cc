/*
 * Checks the text helpers on short literals and the date helpers on fixed calendar values. The CRC
 * routine is also compared with a bit-by-bit loop, while random and scrambled text are judged by
 * their properties, not by fixed results.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include "core/dates.h"

namespace tw {
namespace {

TEST(TextTest, TrimCaseAndWords) {
  EXPECT_EQ(TrimText("   "), "");
  EXPECT_EQ(TrimText("\t a \t"), "\t a \t");
  EXPECT_EQ(TrimText("  a  ", true, false), "a  ");
  EXPECT_EQ(UpperText("abc\x82z"), "ABC\x82Z");
  EXPECT_EQ(LowerText("ABC\x90"), "abc\x90");
  EXPECT_EQ(UnderscoresToBlanks("Sales_Office"), "Sales Office");
  struct {
    const char* in;
    const char* out;
  } words[] = {{"john smith", "John Smith"},
               {"a  b", "A  b"},
               {" john", " john"},
               {"x y z", "X Y Z"}};
  // The first character and a letter after a single inner blank are raised; after two blanks or a
  // leading blank the letter stays small, as in "A  b" and " john".
  for (auto& w : words) EXPECT_EQ(CapitalizeWords(w.in), w.out) << w.in;
  EXPECT_EQ(FitText("abc", 5, true), "abc  ");
  EXPECT_EQ(FitText("abcdef", 3, false), "abc");
  // The text sought comes first. Positions count from 1, so the "ab" at offset 3 gives 4, and 0
  // means not found.
  EXPECT_EQ(LastPos("ab", "abcab"), 4u);
  EXPECT_EQ(LastPos("abcabc", "abc"), 0u);
}

TEST(TextTest, Numbers) {
  EXPECT_EQ(DecToHex("255"), "FF");
  EXPECT_EQ(DecToHex("0"), "0");
  EXPECT_EQ(DecToHex("abc"), "0");
  EXPECT_EQ(IntToText(-42), "-42");
}

TEST(TextTest, CrcForms) {
  // The common CRC-32 check value.
  EXPECT_EQ(Crc32Hex("123456789"), "CBF43926");
  EXPECT_EQ(Crc32Register("123456789"), ~0xCBF43926u);
  EXPECT_EQ(Crc32Hex(""), "00000000");
  // Eight bytes at a time gives what one bit at a time gives, at any length
  // and starting register.
  std::string text;
  for (int i = 0; i < 40; ++i) text.push_back(char(i * 37 + 11));
  for (size_t n = 0; n <= text.size(); ++n) {
    for (uint32_t start : {0xFFFFFFFFu, 0x12345678u}) {
      uint32_t reg = start;
      for (size_t i = 0; i < n; ++i) {
        // The cast stops a negative char from being sign-extended over the upper register bits.
        reg ^= uint8_t(text[i]);
        for (int k = 0; k < 8; ++k) reg = (reg >> 1) ^ (reg & 1 ? 0xEDB88320u : 0);
      }
      EXPECT_EQ(Crc32Update(start, text.data(), n), reg) << n;
    }
  }
}

TEST(TextTest, RandomHexNeverRepeatsAndHasNoF) {
  std::string prev = RandomHex8();
  for (int i = 0; i < 200; ++i) {
    std::string s = RandomHex8();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_NE(s, prev);
    EXPECT_EQ(s.find_first_not_of("0123456789abcde"), std::string::npos) << s;
    prev = s;
  }
}

TEST(TextTest, ScrambleIsItsOwnInverse) {
  std::string line = "Secret text of a line";
  std::string s = ScrambleLine(line, "key");
  EXPECT_NE(s, line);
  EXPECT_EQ(ScrambleLine(s, "key"), line);
  EXPECT_EQ(ScrambleLine(line, ""), line);
}

TEST(TextTest, ConvertBodyLine) {
  const std::string table =
      "CueaaaaceaeiiiAAEaAooouuyoUcfYPfaiounN==?--**!<>*****************************=******"
      "************abcderytooosooe*=***************";
  ASSERT_EQ(table.size(), 128u);
  // The table covers the codes from 0x80 up: 0x82 takes entry 0x82 - 0x80 = 2, which is 'e'.
  EXPECT_EQ(ConvertBodyLine("caf\x82", true, table), "cafe");
  EXPECT_EQ(ConvertBodyLine("caf\x82", false, table), "caf\x82");
  // Control characters go but the line end stays. The literal is split because "\x02b" would be
  // read as one escape.
  EXPECT_EQ(ConvertBodyLine("a\x01\x02" "b\r\n", true, table), "ab\r\n");
  EXPECT_EQ(ConvertBodyLine("a\tb", true, table), "a    b");
  // The tab's four blanks would bring 252 characters to 256; the tab is then dropped whole, not
  // filled in part.
  EXPECT_EQ(ConvertBodyLine(std::string(252, 'x') + "\t", true, table), std::string(252, 'x'));
}

TEST(DatesTest, StoredMessageDates) {
  LocalTime t;
  t.year = 1995; t.month = 3; t.day = 5; t.hour = 9; t.minute = 5; t.second = 7; t.weekday = 0;
  EXPECT_EQ(FtsDateText(t), "05 Mar 95  9:05:07");
  t.hour = 14; t.minute = 3;
  EXPECT_EQ(FtsDateText(t), "05 Mar 95 14:03:07");
  EXPECT_EQ(RfcDateLine(t, "EST5EDT"), "Sun, 05 Mar 1995 14:03:07 EST5EDT");
  EXPECT_EQ(RfcDateLine(t, ""), "Sun, 05 Mar 1995 14:03:07");

  uint32_t p = PackedDate("05 Mar 95  9:05:07");
  EXPECT_EQ(p >> 16, uint32_t(((1995 - 1980) << 9) | (3 << 5) | 5));
  // Seconds have five bits and are stored halved, 7 / 2 = 3, so odd seconds are rounded down.
  EXPECT_EQ(p & 0xFFFF, uint32_t((9 << 11) | (5 << 5) | 3));  // 9:05:06
  // Two-digit years pick their century: 95 is 1995, 05 is 2005. The month name matches in lower
  // case too.
  EXPECT_EQ(PackedDate("01 jan 05 00:00:00") >> 16, uint32_t(((2005 - 1980) << 9) | (1 << 5) | 1));
  EXPECT_EQ(PackedDate("garbage"), 0u);
}

TEST(DatesTest, CalendarTexts) {
  EXPECT_EQ(DateText(1, 1, 2000, ""), "Sat, 1 Jan 2000");
  EXPECT_EQ(DateText(15, 4, 1996, "GMT"), "Mon, 15 Abr 1996 GMT");
  // There is no wrap at midnight: 10 - 86390 = -86380, so a caller must handle a change of day
  // itself.
  EXPECT_EQ(SecondsBetween("23:59:50", "00:00:10"), -86380);
  EXPECT_EQ(SecondsBetween("10:00:00", "10:01:05"), 65);
  EXPECT_EQ(ClockText(1, 2, 3, 4), "01:02:03:04");
  EXPECT_EQ(DayNumber(1, 3, 2000) - DayNumber(28, 2, 2000), 2);  // leap day
  EXPECT_EQ(DayNumber(1, 1, 2001) - DayNumber(1, 1, 2000), 366);
}

}  // namespace
}  // namespace tw
