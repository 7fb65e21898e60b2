// The DOS key model, terminal key names, key scripts and the replay queue.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include "platform/terminal.h"

namespace tw {
namespace {

// Turns terminal keys with modifiers, plain characters, terminfo names and script text into DOS
// keys, and compares character, scan code and shift state. The last two tests put such a script
// behind a Terminal on a headless backend. There they check the order in which pushed and scripted
// keys are read, when mouse events get through, and how long the terminal stays attached to its
// screen.
TEST(Keys, TerminalKeysGiveDosScanCodes) {
  struct Case {
    TermKey key;
    int mods;
    uint8_t ch, scan, shift;
  };
  // Each row ends with the expected character, scan code and shift state; a key gives either a
  // character or a scan code, and the other is 0. A modifier may change the scan code (F1 is 59,
  // with Shift 84) or show only in the shift state, as Shift-Left does with 75.
  const Case cases[] = {
      {TermKey::kF1, 0, 0, 59, 0},          {TermKey::kF10, 0, 0, 68, 0},
      {TermKey::kF1, kModShift, 0, 84, kShiftLeft}, {TermKey::kF2, kModCtrl, 0, 95, kShiftCtrl},
      {TermKey::kF3, kModAlt, 0, 106, kShiftAlt},   {TermKey::kF12, 0, 0, 134, 0},
      {TermKey::kUp, 0, 0, 72, 0},          {TermKey::kDown, 0, 0, 80, 0},
      {TermKey::kLeft, kModCtrl, 0, 115, kShiftCtrl}, {TermKey::kRight, kModCtrl, 0, 116, kShiftCtrl},
      {TermKey::kPgUp, kModCtrl, 0, 132, kShiftCtrl}, {TermKey::kPgDn, kModCtrl, 0, 118, kShiftCtrl},
      {TermKey::kHome, 0, 0, 71, 0},        {TermKey::kEnd, 0, 0, 79, 0},
      {TermKey::kIns, 0, 0, 82, 0},         {TermKey::kDel, 0, 0, 83, 0},
      {TermKey::kBackTab, kModShift, 0, 15, kShiftLeft},
      {TermKey::kLeft, kModShift, 0, 75, kShiftLeft},
      {TermKey::kEnter, 0, 13, 0, 0},       {TermKey::kBackspace, 0, 8, 0, 0},
  };
  for (const Case& c : cases) {
    auto k = DosKeyFor(c.key, c.mods);
    ASSERT_TRUE(k) << int(c.key);
    EXPECT_EQ(k->key.ch, c.ch) << int(c.key);
    EXPECT_EQ(k->key.scan, c.scan) << int(c.key) << " mods " << c.mods;
    EXPECT_EQ(k->shift, c.shift) << int(c.key);
  }
}

// The second argument is Alt. With it the character becomes an extended key that has only a scan
// code.
TEST(Keys, CharactersAltLettersAndControlKeys) {
  EXPECT_EQ(DosKeyForChar('a', true), ExtKey(30, kShiftAlt));
  EXPECT_EQ(DosKeyForChar('F', true), ExtKey(33, kShiftAlt));
  EXPECT_EQ(DosKeyForChar('x', true), ExtKey(45, kShiftAlt));
  EXPECT_EQ(DosKeyForChar('1', true), ExtKey(120, kShiftAlt));
  EXPECT_EQ(DosKeyForChar('0', true), ExtKey(129, kShiftAlt));
  EXPECT_EQ(DosKeyForChar(127, false), CharKey(8));
  // Code 3 is reported with Ctrl held, but 13 is not, since it is what Enter sends.
  EXPECT_EQ(DosKeyForChar(3, false), CharKey(3, kShiftCtrl));
  EXPECT_EQ(DosKeyForChar(13, false), CharKey(13));
  // The letter has a place in the DOS character set, at 0x84; the euro sign has none, so it gives
  // no key at all.
  EXPECT_EQ(DosKeyForChar(U'ä', false), CharKey(0x84));
  EXPECT_EQ(DosKeyForChar(U'€', false), std::nullopt);
}

TEST(Keys, TerminfoNamesOfModifiedKeys) {
  auto k = ParseTerminfoKeyName("kLFT5");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->key, TermKey::kLeft);
  EXPECT_EQ(k->mods, kModCtrl);
  k = ParseTerminfoKeyName("kNXT3");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->key, TermKey::kPgDn);
  EXPECT_EQ(k->mods, kModAlt);
  // The digit at the end is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 6 means Ctrl
  // and Shift. A name in capitals without a digit is the shifted key.
  k = ParseTerminfoKeyName("kRIT");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->mods, kModShift);
  k = ParseTerminfoKeyName("kDC6");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->mods, kModCtrl | kModShift);
  EXPECT_FALSE(ParseTerminfoKeyName("kxIN"));
  EXPECT_FALSE(ParseTerminfoKeyName("kUP9"));
}

TEST(Keys, ScriptNotation) {
  // Nine notations give ten events, because a click is a press followed by a release with no
  // button held. Key names are read in either case, and {{} stands for the brace itself.
  auto s = ParseKeyScript("a{ESC}{f1}{C-LEFT}{A-X}{C-C}{{}ä{CLICK 10 5}");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->size(), 10u);
  EXPECT_EQ((*s)[0].key, CharKey('a'));
  EXPECT_EQ((*s)[1].key, CharKey(27));
  EXPECT_EQ((*s)[2].key, ExtKey(59));
  EXPECT_EQ((*s)[3].key, ExtKey(115, kShiftCtrl));
  EXPECT_EQ((*s)[4].key, ExtKey(45, kShiftAlt));
  EXPECT_EQ((*s)[5].key, CharKey(3, kShiftCtrl));
  EXPECT_EQ((*s)[6].key, CharKey('{'));
  EXPECT_EQ((*s)[7].key, CharKey(0x84));
  EXPECT_EQ((*s)[8].kind, InputEvent::kMouse);
  EXPECT_EQ((*s)[8].mouse, (MouseEvent{10, 5, kMouseLeft}));
  EXPECT_EQ((*s)[9].mouse, (MouseEvent{10, 5, 0}));
  std::string error;
  EXPECT_FALSE(ParseKeyScript("{NOPE}", &error));
  EXPECT_EQ(error, "unknown key name {NOPE}");
  EXPECT_FALSE(ParseKeyScript("{ESC", &error));
  // The column lies beyond the 80 of the screen.
  EXPECT_FALSE(ParseKeyScript("{CLICK 81 1}", &error));
}

TEST(Terminal, ReplayQueueHoldsFifteenKeysAndComesFirst) {
  Screen screen;
  HeadlessBackend backend(*ParseKeyScript("z"));
  Terminal term(screen, backend);
  // Of the keys a to t the first fifteen, a to o, are taken and the other five refused. The
  // sixteenth read therefore falls through to the script's z.
  for (int i = 0; i < 20; ++i) {
    bool pushed = term.PushKey(Key{uint8_t('a' + i), 0});
    EXPECT_EQ(pushed, i < 15) << i;
  }
  std::string read;
  for (int i = 0; i < 16; ++i) read.push_back(char(term.ReadKey().key.ch));
  EXPECT_EQ(read, "abcdefghijklmnoz");
  EXPECT_THROW(term.ReadKey(), KeyScriptExhausted);
  EXPECT_FALSE(term.PollKey());  // a poll does not wait, so it does not throw
}

TEST(Terminal, MouseEventsOnlyWhenActiveAndTheRendererIsRestored) {
  Screen screen;
  EXPECT_EQ(screen.renderer(), nullptr);
  HeadlessBackend backend(*ParseKeyScript("{CLICK 3 4}x{MOVE 7 8}y"), true);
  {
    // The inner block ends the terminal before the screen and the backend, so the detached
    // renderer and the last shown image can be checked after it.
    Terminal term(screen, backend);
    EXPECT_EQ(screen.renderer(), &term);
    EXPECT_TRUE(term.MouseReset());
    EXPECT_EQ(term.ReadKey().key.ch, 'x');  // mouse ignored while inactive
    term.SetMouseActive(true);
    auto ev = term.WaitInput(-1);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->kind, InputEvent::kMouse);
    EXPECT_EQ(term.mouse().x, 7);
    EXPECT_EQ(term.ReadKey().key.ch, 'y');
    screen.Put(1, 1, Cell{'Q', 0x07});
    screen.Bell();
    screen.Flush();  // the terminal shows what was drawn
    EXPECT_EQ(backend.bells(), 1);
  }
  EXPECT_EQ(screen.renderer(), nullptr);
  EXPECT_EQ(backend.shown().At(1, 1).ch, 'Q');
}

}  // namespace
}  // namespace tw
