/*
 * Checks three separate jobs of the scroll buffer: cutting text into lines, moving the 1-based top
 * line by key presses, and drawing lines with their colours.
 */
#include "core/scroll_buffer.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

Key Ext(uint8_t scan) { return Key{0, scan}; }

TEST(WrappedLinesTest, CutsAtTheLastBlankWithinTheWidth) {
  WrappedLines w;
  // The first nine characters, "one two t", end inside a word, so the cut goes back to the blank
  // after "two", which is dropped; a word without a blank is cut at the width.
  w.Append("one two three", 9);
  w.Append("abcdefghijkl", 5);
  w.Append("short", 79);
  EXPECT_EQ(w.line(0), "one two");
  EXPECT_EQ(w.line(1), "abcde");
  EXPECT_EQ(w.line(2), "short");
}

TEST(ScrollBufferTest, NavigationKeepsTheViewInsideTheText) {
  ScrollBuffer b;
  b.SetHeight(10);
  for (int i = 1; i <= 30; ++i) b.lines().Append("line " + std::to_string(i));
  struct Step {
    uint8_t scan;
    // With height 10 a page moves 9 lines: 2, 11, 20, 29. PgDn may pass 21, the last full view (30
    // - 10 + 1), where Ctrl-PgDn lands; PgUp stops at 1.
    int top;
  } steps[] = {{ScrollBuffer::kUp, 1},        {ScrollBuffer::kDown, 2},
               {ScrollBuffer::kPgDn, 11},     {ScrollBuffer::kPgDn, 20},
               {ScrollBuffer::kPgDn, 29},     {ScrollBuffer::kPgDn, 29},
               {ScrollBuffer::kCtrlPgDn, 21}, {ScrollBuffer::kPgUp, 12},
               {ScrollBuffer::kPgUp, 3},      {ScrollBuffer::kPgUp, 1},
               {ScrollBuffer::kCtrlPgDn, 21}, {ScrollBuffer::kCtrlPgUp, 1}};
  for (const Step& st : steps) {
    EXPECT_TRUE(b.HandleKey(Ext(st.scan)));
    EXPECT_EQ(b.top(), st.top) << int(st.scan);
  }
  EXPECT_FALSE(b.HandleKey(Key{'a', 0}));
  EXPECT_FALSE(b.HandleKey(Ext(59)));  // F1 is not the view's
}

TEST(ScrollBufferTest, DrawsQuotesOriginsAndBlankRowsPastTheEnd) {
  Screen s;
  ScrollBuffer b;
  b.SetHeight(4);
  b.SetWidth(20);
  b.lines().Append("plain");
  b.lines().Append(" > quoted");
  b.lines().Append(" * Origin: here");
  b.Draw(s, 14);
  EXPECT_EQ(s.RowTextTrimmed(1), "plain");
  EXPECT_EQ(s.At(1, 1).attr & 0x0F, 14);
  EXPECT_EQ(s.At(1, 2).attr & 0x0F, 7);
  EXPECT_EQ(s.At(1, 3).attr & 0x0F, 10);
  EXPECT_EQ(s.RowTextTrimmed(4), "");
}

}  // namespace
}  // namespace tw
