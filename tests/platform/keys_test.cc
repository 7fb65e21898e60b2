// Escape sequences the terminal's description does not list, the key
// decoder over terminal input, and the mouse tracker.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace tw {
namespace {

TEST(EscapeSequences, CommonVariantsGiveTheirKeys) {
  struct Case {
    const char* after_esc;
    KeyEvent key;
  };
  const Case cases[] = {
      // Home and End in their several forms.
      {"[1~", ExtKey(scan::kHome)}, {"[7~", ExtKey(scan::kHome)}, {"OH", ExtKey(scan::kHome)},
      {"[H", ExtKey(scan::kHome)},  {"[4~", ExtKey(scan::kEnd)},  {"[8~", ExtKey(scan::kEnd)},
      {"OF", ExtKey(scan::kEnd)},   {"[F", ExtKey(scan::kEnd)},
      {"[2~", ExtKey(scan::kIns)},  {"[3~", ExtKey(scan::kDel)},
      {"[5~", ExtKey(scan::kPgUp)}, {"[6~", ExtKey(scan::kPgDn)},
      {"[A", ExtKey(scan::kUp)},    {"OB", ExtKey(scan::kDown)},
      {"[C", ExtKey(scan::kRight)}, {"OD", ExtKey(scan::kLeft)},
      // Function keys: xterm, VT220 and the Linux console.
      {"OP", ExtKey(scan::kF1)},    {"[11~", ExtKey(scan::kF1)}, {"[[A", ExtKey(scan::kF1)},
      {"[[E", ExtKey(63)},          {"[15~", ExtKey(63)},        {"[21~", ExtKey(scan::kF10)},
      {"[24~", ExtKey(scan::kF12)},
      // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl.
      {"[1;5D", ExtKey(scan::kCtrlLeft, kShiftCtrl)},
      {"[1;5C", ExtKey(scan::kCtrlRight, kShiftCtrl)},
      {"[1;5H", ExtKey(scan::kCtrlHome, kShiftCtrl)},
      {"[5;5~", ExtKey(scan::kCtrlPgUp, kShiftCtrl)},
      {"[1;2P", ExtKey(scan::kShiftF1, kShiftLeft)},
      {"[15;3~", ExtKey(108, kShiftAlt)},
      {"[1;2A", ExtKey(scan::kUp, kShiftLeft)},
      {"O5D", ExtKey(scan::kCtrlLeft, kShiftCtrl)},
      // rxvt: Ctrl and Shift in the final character.
      {"[7^", ExtKey(scan::kCtrlHome, kShiftCtrl)},
      {"[8$", ExtKey(scan::kEnd, kShiftLeft)},
      {"Od", ExtKey(scan::kCtrlLeft, kShiftCtrl)},
      {"[b", ExtKey(scan::kDown, kShiftLeft)},
      {"[Z", ExtKey(scan::kTab, kShiftLeft)},
      // The application keypad.
      {"Op", CharKey('0')}, {"Oy", CharKey('9')}, {"Ok", CharKey('+')}, {"OM", CharKey(13)},
  };
  for (const Case& c : cases) {
    EscapeSequence d = DecodeEscapeSequence(c.after_esc);
    EXPECT_EQ(d.status, EscapeSequence::kKey) << c.after_esc;
    EXPECT_EQ(d.key, c.key) << c.after_esc;
    EXPECT_EQ(d.length, std::string(c.after_esc).size()) << c.after_esc;
  }
}

// Anything else that has the form of a sequence is dropped whole, so that
// none of its characters is typed into a field.
TEST(EscapeSequences, UnknownSequencesAreDroppedWhole) {
  const char* dropped[] = {"[99~",       "[200~",     "[1;5X", "[2A",  "[?1;2c", "[<0;3;4M",
                           "[0;1;2;3~",  "[1 q",      "[E",    "O~",    "[[Z",    "[M !!",
                           "[12345678~"};
  for (const char* s : dropped) {
    EscapeSequence d = DecodeEscapeSequence(s);
    EXPECT_EQ(d.status, EscapeSequence::kDropped) << s;
    EXPECT_EQ(d.length, std::string(s).size()) << s;
  }
  // Broken off by a character that cannot be part of it: that character
  // and what follows are input again.
  EscapeSequence d = DecodeEscapeSequence("[1\x01x");
  EXPECT_EQ(d.status, EscapeSequence::kDropped);
  EXPECT_EQ(d.length, 2u);
}

TEST(EscapeSequences, IncompleteAndNotASequence) {
  for (const char* s : {"", "[", "[1", "[1;", "[1;5", "O", "O5", "[[", "[M", "[M !"})
    EXPECT_EQ(DecodeEscapeSequence(s).status, EscapeSequence::kIncomplete) << s;
  // A run that never ends is dropped rather than waited for.
  EXPECT_EQ(DecodeEscapeSequence("[" + std::string(40, '1')).status, EscapeSequence::kDropped);
  // ESC and a plain character: Alt and that character.
  for (const char* s : {"x", "1", "\x7f"})
    EXPECT_EQ(DecodeEscapeSequence(s).status, EscapeSequence::kNone) << s;
}

// Terminal input from a script: characters, kPause where nothing arrives
// within a wait, kLibrary followed by a code for a key the library decoded.
constexpr char kPause = '\x01', kLibrary = '\x02';

class ScriptInput : public TermInputSource {
 public:
  explicit ScriptInput(std::string_view script) {
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] == kPause)
        pieces_.push_back(TermInput{});
      else if (script[i] == kLibrary)
        pieces_.push_back(TermInput{TermInput::kLibraryKey, char32_t(uint8_t(script[++i]))});
      else
        pieces_.push_back(TermInput{TermInput::kChar, char32_t(uint8_t(script[i]))});
    }
  }
  TermInput Next(int) override {
    if (pieces_.empty()) return TermInput{};
    TermInput t = pieces_.front();
    pieces_.pop_front();
    return t;
  }
  void PutBack(char32_t c) override { pieces_.push_front(TermInput{TermInput::kChar, c}); }
  bool empty() const { return pieces_.empty(); }

 private:
  std::deque<TermInput> pieces_;
};

// Every key of the script, by name ("dropped", "lib N" for library keys).
std::vector<std::string> ReadAll(std::string_view script) {
  ScriptInput in(script);
  std::vector<std::string> keys;
  while (!in.empty()) {
    DecodedInput d = ReadTermKey(in, -1, 50);
    switch (d.kind) {
      case DecodedInput::kTimeout: break;
      case DecodedInput::kDropped: keys.push_back("dropped"); break;
      case DecodedInput::kKey: keys.push_back(KeyName(d.key)); break;
      case DecodedInput::kLibraryKey: keys.push_back("lib " + std::to_string(d.code)); break;
    }
  }
  return keys;
}

// Keys that terminal descriptions name by extended capabilities: the
// keypad of xterm and PuTTY in application mode, and the Linux console's
// second back-tab.
TEST(TerminfoNames, KeypadCharactersAndBackTab) {
  struct Case {
    const char* name;
    char ch;  // 0: no keypad character
  } cases[] = {
      {"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'}, {"kpDOT", '.'},
      {"kpCMA", ','}, {"kpZRO", '0'}, {"kp4", '4'},   {"kp9", '9'},   {"kpNUM", 0},
      {"kp5", 0},  // xterm's Begin key, the middle of the keypad
      {"kp", 0},      {"kp10", 0},    {"kLFT5", 0},   {"kcbt2", 0},
  };
  for (const Case& c : cases) {
    std::optional<char> got = ParseTerminfoKeypadName(c.name);
    EXPECT_EQ(got.value_or(0), c.ch) << c.name;
  }
  struct Named {
    const char* name;
    KeyEvent key;
  } named[] = {
      {"kcbt2", ExtKey(scan::kTab, kShiftLeft)},
      {"ka2", ExtKey(scan::kUp)},
      {"kb1", ExtKey(scan::kLeft)},
      {"kb3", ExtKey(scan::kRight)},
      {"kc2", ExtKey(scan::kDown)},
  };
  for (const Named& n : named) {
    std::optional<NamedTermKey> k = ParseTerminfoKeyName(n.name);
    ASSERT_TRUE(k) << n.name;
    EXPECT_EQ(DosKeyFor(k->key, k->mods), n.key) << n.name;
  }
}

TEST(TermKeyDecoder, EscapeKeysInARowAndSequences) {
  using Keys = std::vector<std::string>;
  struct Case {
    std::string script;
    Keys keys;
  };
  const std::string p(1, kPause);
  const Case cases[] = {
      // ESC alone, at the end of the input or before a pause.
      {"\x1b", {"ESC"}},
      {"\x1b" + p + "a", {"ESC", "a"}},
      // ESC pressed several times in quick succession: as many ESC keys.
      {"\x1b\x1b", {"ESC", "ESC"}},
      {"\x1b\x1b\x1b", {"ESC", "ESC", "ESC"}},
      {"\x1b" + p + "\x1b", {"ESC", "ESC"}},
      // ESC before and after a sequence.
      {"\x1b\x1b[A", {"ESC", "UP"}},
      {"\x1b[A\x1b", {"UP", "ESC"}},
      {"\x1b[1;5D\x1b\x1b", {"C-LEFT", "ESC", "ESC"}},
      // A character with Alt; ESC O alone is Alt-O.
      {"\x1bx", {"A-X"}},
      {"\x1bO", {"A-O"}},
      // Unknown or broken-off sequences are dropped, never typed; what
      // broke one off is read again.
      {"\x1b[99~a", {"dropped", "a"}},
      {"\x1b[1;5" + p + "b", {"dropped", "b"}},
      {"\x1b[1\x1b", {"dropped", "ESC"}},
      // Keys the library decoded: also after ESC (Alt dropped) and where
      // they break a sequence off.
      {std::string(1, kLibrary) + "A", {"lib 65"}},
      {"\x1b" + std::string(1, kLibrary) + "B", {"lib 66"}},
      {"\x1b[2" + std::string(1, kLibrary) + "C", {"lib 67"}},
      // Plain characters and control keys.
      {"a\r", {"a", "ENTER"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.script), c.keys) << ::testing::PrintToString(c.script);
}

TEST(TermKeyDecoder, NothingWithinTheWaitIsATimeout) {
  ScriptInput in("");
  EXPECT_EQ(ReadTermKey(in, 0, 50).kind, DecodedInput::kTimeout);
}

// Press, drag and release as the terminal reports them with button-event
// tracking; clicks the library folds into one report give two events.
TEST(MouseTrackerTest, PressesDragsReleasesAndFoldedClicks) {
  struct Step {
    MouseReport report;
    std::vector<MouseEvent> events;
  };
  const Step steps[] = {
      {{10, 5, kMouseLeft, 0, 0}, {{10, 5, kMouseLeft}}},
      // Motion with the button held: a drag, the button still held.
      {{12, 6, 0, 0, 0}, {{12, 6, kMouseLeft}}},
      {{14, 7, 0, 0, 0}, {{14, 7, kMouseLeft}}},
      // A second button joins and goes again.
      {{14, 7, kMouseRight, 0, 0}, {{14, 7, kMouseLeft | kMouseRight}}},
      {{14, 7, 0, kMouseRight, 0}, {{14, 7, kMouseLeft}}},
      {{15, 7, 0, kMouseLeft, 0}, {{15, 7, 0}}},
      // Motion without a button (any-event tracking): a move.
      {{16, 8, 0, 0, 0}, {{16, 8, 0}}},
      {{3, 4, 0, 0, kMouseMiddle}, {{3, 4, kMouseMiddle}, {3, 4, 0}}},
  };
  MouseTracker t;
  int i = 0;
  for (const Step& s : steps) EXPECT_EQ(t.Feed(s.report), s.events) << "step " << i++;
}

}  // namespace
}  // namespace tw
