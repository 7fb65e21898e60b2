// The editor's chunked text against a plain string: edits, lines and
// search across chunk boundaries.
#include "tui/text_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tw::tui {
namespace {

std::vector<size_t> ModelLineStarts(const std::string& s) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n') starts.push_back(i + 1);
  return starts;
}

// The asserts leave only this helper, so the calling test goes on after a mismatch.
void ExpectSame(const TextBuffer& b, const std::string& m) {
  ASSERT_EQ(b.size(), m.size());
  ASSERT_EQ(b.Text(), m);
  ASSERT_EQ(b.line_feeds(), size_t(std::count(m.begin(), m.end(), '\n')));
}

TEST(TextBufferTest, RandomEditsMatchAPlainString) {
  // Fixed seeds make a failing run repeatable.
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    TextBuffer b;
    std::string m;
    auto text = [&](size_t n) {
      std::string t(n, 'x');
      for (char& c : t) c = "abc \n\r\t"[rng() % 7];
      return t;
    };
    // Big insertions cross the chunk limits; small edits split and join chunks.
    for (int step = 0; step < 300; ++step) {
      size_t pos = m.empty() ? 0 : rng() % (m.size() + 1);
      int kind = int(rng() % 10);
      // Kinds 0 to 4 insert and 5 to 9 erase. Kind 0 inserts 100000 to 199999 bytes and kind 9
      // erases up to 299999; the others stay below 81 bytes.
      if (kind < 5) {
        size_t n = kind == 0 ? 100000 + rng() % 100000 : 1 + rng() % 64;
        std::string t = text(n);
        b.Insert(pos, t);
        m.insert(pos, t);
      } else {
        size_t n = kind == 9 ? rng() % 300000 : rng() % 80;
        // The length may reach past the end of the text. The buffer has to cut it off itself, as
        // the model does in the next line.
        b.Erase(pos, n);
        m.erase(pos, std::min(n, m.size() - pos));
      }
      if (step % 50 == 0) ExpectSame(b, m);
    }
    ExpectSame(b, m);
    // With fewer chunks the queries below would hardly test the borders.
    EXPECT_GT(b.chunk_count(), 2u);
    std::vector<size_t> starts = ModelLineStarts(m);
    for (int k = 0; k < 200; ++k) {
      size_t pos = rng() % (m.size() + 1);
      size_t line = size_t(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
      ASSERT_EQ(b.LineOf(pos), line);
      ASSERT_EQ(b.LineStart(line), starts[line]);
      // The search begins one before pos, so a line feed at pos itself does not count. Position 0
      // has nothing before it and is settled in the next line.
      size_t ls = m.rfind('\n', pos == 0 ? std::string::npos : pos - 1);
      ASSERT_EQ(b.LineStartOf(pos), pos == 0 || ls == std::string::npos ? 0 : ls + 1);
      size_t lf = m.find('\n', pos);
      ASSERT_EQ(b.FindLineFeed(pos), lf == std::string::npos ? m.size() : lf);
      ASSERT_EQ(b.At(pos), pos < m.size() ? uint8_t(m[pos]) : 0);
    }
    // A line number past the end gives the start of the last line.
    EXPECT_EQ(b.LineStart(b.line_feeds() + 5), starts.back());
  }
}

TEST(TextBufferTest, FindsAcrossChunksWithAndWithoutCase) {
  // A text of several chunks with the words placed over chunk borders.
  std::string m(3 * TextBuffer::kChunkTarget + 500, '.');
  // Replaces as many bytes as the word has, so the text keeps its length and the other offsets
  // hold.
  auto put = [&](size_t at, std::string_view w) { m.replace(at, w.size(), w); };
  size_t border = TextBuffer::kChunkTarget;
  put(border - 3, "Needle");       // crosses the first border
  put(2 * border - 1, "needle");   // its first byte before the second
  put(100, "needles");             // not a whole word
  put(3 * border + 10, "NEEDLE");
  TextBuffer b;
  b.Assign(m);
  ASSERT_GE(b.chunk_count(), 3u);
  // Whole words skip "needles" at 100 for the "Needle" over the first border. A start one past a
  // match must find the next one, and from 2 * border only "NEEDLE" remains, which a
  // case-sensitive search misses.
  struct Case {
    size_t from;
    bool case_sensitive, whole;
    std::optional<size_t> want;
  } cases[] = {
      {0, false, false, 100},
      {0, false, true, border - 3},
      {0, true, false, 100},
      {101, true, false, 2 * border - 1},
      {border - 2, false, false, 2 * border - 1},
      {2 * border, false, false, 3 * border + 10},
      {2 * border, true, false, std::nullopt},
      {3 * border + 11, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    FindOptions o;
    o.case_sensitive = c.case_sensitive;
    o.whole_words = c.whole;
    EXPECT_EQ(b.Find("needle", c.from, o), c.want) << c.from << " " << c.case_sensitive;
  }
  // Code page 437 letters match their other case: a-umlaut and A-umlaut.
  TextBuffer u;
  // B and C are hex digits, so the literal is split to end the escape after 8E.
  u.Assign("xx\x8E" "BC");
  EXPECT_EQ(u.Find("\x84" "bc", 0, FindOptions{}), 2u);
  EXPECT_FALSE(u.Find("\x84" "bc", 0, FindOptions{true, false}));
}

TEST(TextBufferTest, TheSearchHelperAgreesWithAPlainScan) {
  std::mt19937 rng(7);
  std::string hay(5000, 'a');
  for (char& c : hay) c = "abAB"[rng() % 4];
  // Needles of 1 to 6 letters out of four give both frequent hits and misses.
  for (int k = 0; k < 300; ++k) {
    std::string needle(1 + rng() % 6, 'a');
    for (char& c : needle) c = "abAB"[rng() % 4];
    size_t start = rng() % hay.size();
    auto lower = [](std::string s) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    size_t want = lower(hay).find(lower(needle), start);
    size_t got = FindInText(hay.data() + start, hay.size() - start, needle, false);
    // The helper counts from the pointer it was given, so start is added back; npos is left alone,
    // since adding to it would wrap round.
    ASSERT_EQ(got == std::string::npos ? got : got + start, want) << needle;
    size_t exact = hay.find(needle, start);
    got = FindInText(hay.data() + start, hay.size() - start, needle, true);
    ASSERT_EQ(got == std::string::npos ? got : got + start, exact);
  }
  EXPECT_EQ(CountByte(hay.data(), hay.size(), 'a'), size_t(std::count(hay.begin(), hay.end(), 'a')));
}

}  // namespace
}  // namespace tw::tui
