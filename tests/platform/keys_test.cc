// Escape sequences the terminal's description does not list.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tw
