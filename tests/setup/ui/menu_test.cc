// Menu windows, label tables and the file pick list.
#include "setup/ui/menu.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "setup/ui/labels.h"
#include "ui_fixture.h"

namespace tw {
namespace {

// Opens menu windows from label tables, feeds them scripted keys and checks both the returned
// choice and the screen. Keys sets the script before a window reads from it, and each
// ReadMenuChoice uses up keys until one of them makes it return. The backend's frame n is the
// screen before key n, counted from 0, is handled, while Now() is the screen after the last
// change. The file list tests build on the same fixture, and the label table tests need no screen.
class MenuTest : public UiTest {
 protected:
  // The result is an object even when the window does not fit, so a test of such a case looks at
  // `valid` and not at the pointer.
  std::unique_ptr<MenuWindow> Open(const LabelTable& t, int x = 4, int y = 4,
                                   MenuOptions o = MenuOptions{}) {
    return OpenMenu("", o, x, y, kDefaultPalette, t.labels, t.helps);
  }
};

TEST_F(MenuTest, LabelPreparationHotKeysAndHelpLine) {
  LabelTable t = MakeLabelTable("0A", {{'0', "Run-Time Options", "Run-Time Options"},
                                       {'1', "UU~E FilePath", "Inbound files"},
                                       {'2', "Quit", ""}});
  Keys("{DOWN}{ESC}");
  auto m = Open(t, 4, 6);
  EXPECT_EQ(MenuCount(*m), 3);
  // The hot key is the first letter of the label unless a ~ marks another one, as in the second
  // item.
  EXPECT_EQ(MenuHotKey(*m, 1), 'R');
  EXPECT_EQ(MenuHotKey(*m, 2), 'E');
  // The longest label has 16 characters, plus one blank each side. With the frame the window
  // covers columns 4 to 23.
  EXPECT_EQ(MenuWidth(*m), 18);
  // This returns on the Down, so frame 0 still has item 1 highlighted and Now() has item 2.
  ReadMenuChoice(*m);
  ScreenImage shown = backend_->frames()[0];
  // The label with one blank each side, the E in the hot-key colour.
  EXPECT_EQ(shown.Text(5, 8, 18), " UUE FilePath     ");
  EXPECT_EQ(shown.At(8, 8).attr, Attr(kRed, kWhite));
  EXPECT_EQ(shown.At(7, 8).attr, Attr(kBlack, kWhite));
  // The current item in the highlight colours, its hot key still red.
  EXPECT_EQ(shown.At(7, 7).attr, Attr(kLightCyan, kLightBlue));
  EXPECT_EQ(shown.At(6, 7).attr, Attr(kRed, kLightBlue));
  EXPECT_EQ(shown.At(6, 7).ch, 'R');
  EXPECT_EQ(shown.Text(4, 6, 1), "╔");
  EXPECT_EQ(shown.Text(23, 10, 1), "╝");
  // After Down the help line of item 2 carries its identifier.
  EXPECT_EQ(Now().Row(25).find("[0A1] Inbound files"), 0u);
  EXPECT_EQ(Now().At(1, 25).attr, Attr(kYellow, kCyan));
}

// Alpha and Also share the A, so a chooses item 3 and item 1 can be reached only by moving to it.
TEST_F(MenuTest, HotKeysMatchEitherCaseAndTheLastMatchWins) {
  LabelTable t = MakeLabelTable("0B", {{'0', "Alpha", ""}, {'1', "Beta", ""}, {'2', "Also", ""},
                                       {'3', "Quit", ""}});
  Keys("a b x{ENTER}");
  auto m = Open(t);
  MenuChoice c = ReadMenuChoice(*m);
  EXPECT_EQ(c.result, 'A');
  EXPECT_EQ(MenuCurrent(*m), 3);
  EXPECT_FALSE(c.extended);
  c = ReadMenuChoice(*m);  // the blank is ignored; b chooses Beta
  EXPECT_TRUE(c.Is('b'));
  EXPECT_EQ(MenuCurrent(*m), 2);
  c = ReadMenuChoice(*m);  // x matches nothing; Enter takes the current item
  // The result is the hot key of the chosen item, while the code is the key that was pressed, here
  // Enter.
  EXPECT_EQ(c.result, 'B');
  EXPECT_EQ(c.code, 13);
  EXPECT_TRUE(IsMenuHotKey(*m, 'q'));
  EXPECT_FALSE(IsMenuHotKey(*m, 'x'));
}

TEST_F(MenuTest, TabReturnsOnlyWhenTheMenuAsksForIt) {
  LabelTable t = MakeLabelTable("0B", {{'0', "Alpha", ""}, {'1', "Quit", ""}});
  // The first menu uses up a TAB and a q; the second returns on its TAB and leaves the last q
  // unread.
  Keys("{TAB}q{TAB}q");
  auto plain = Open(t);
  EXPECT_EQ(ReadMenuChoice(*plain).code, 'q');  // the TAB was ignored
  CloseMenu(plain);
  MenuOptions o;
  // With this set, a TAB comes back with result 0, which tells the caller that no item was chosen.
  o.other_keys = true;
  auto twin = Open(t, 4, 4, o);
  MenuChoice c = ReadMenuChoice(*twin);
  EXPECT_FALSE(c.extended);
  EXPECT_EQ(c.code, 9);
  EXPECT_EQ(c.result, 0);
}

// A hot key opens its item at once: the help line on row 25 is the chosen
// item's while its screen is open, as after a mouse click.
TEST_F(MenuTest, HotKeyShowsTheChosenItemsHelpLine) {
  LabelTable t = MakeLabelTable("0B", {{'0', "Alpha", "Alpha help"}, {'1', "Beta", "Beta help"},
                                       {'2', "Quit", ""}});
  Keys("b");
  auto m = Open(t);
  MenuChoice c = ReadMenuChoice(*m);
  EXPECT_TRUE(c.Is('b'));
  // This frame was taken before the b was handled, so it still has the help of item 1.
  EXPECT_EQ(backend_->frames()[0].Row(25).find("[0B0] Alpha help"), 0u);
  EXPECT_EQ(Now().Row(25).find("[0B1] Beta help"), 0u) << Now().Row(25);
}

TEST_F(MenuTest, MovingSkipsBlankRowsAndWraps) {
  LabelTable t = MakeLabelTable("00", {{'0', "What", ""}, {'4', "Tools", ""}, {'9', "Quit", ""}});
  Keys("{DOWN}{DOWN}{DOWN}{UP}{PGDN}{PGUP}{C-LEFT}{F5}");
  auto m = Open(t);
  EXPECT_EQ(MenuCount(*m), 10);  // the unused rows in between stay
  // Only rows 1, 5 and 10 can be current. The third Down wraps from 10 to 1 and Up wraps back;
  // PgDn then stays on the last item and PgUp goes to the first.
  int expect[] = {5, 10, 1, 10, 10, 1};
  for (int e : expect) {
    MenuChoice c = ReadMenuChoice(*m);
    EXPECT_TRUE(c.extended);
    EXPECT_EQ(MenuCurrent(*m), e);
  }
  MenuChoice c = ReadMenuChoice(*m);
  EXPECT_EQ(c.code, scan::kCtrlLeft);
  // The result names the current item even though this key does not choose it, so a caller has to
  // look at the code as well.
  EXPECT_EQ(c.result, 'W');
  c = ReadMenuChoice(*m);
  EXPECT_EQ(c.code, 63);
}

TEST_F(MenuTest, AMenuThatDoesNotFitIsNotShownAndReadsEscape) {
  std::vector<LabelEntry> e;
  LabelTable t15;
  for (int i = 0; i < 15; ++i) t15.labels[size_t(i)] = "[0C" + std::string(1, kItemChars[size_t(i)]) + "] Item " + std::to_string(i);
  // The script is empty, so a read from the terminal would throw; the window that is not shown
  // answers with ESC by itself.
  Keys("");
  auto bad = Open(t15, 4, 9);
  EXPECT_FALSE(bad->valid);
  MenuChoice c = ReadMenuChoice(*bad);
  EXPECT_EQ(c.code, 27);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(Now().At(4, 9).ch, ' ');  // nothing drawn
  Keys("{ESC}");
  // Fifteen items and the frame take 17 rows: from row 8 they end at 24, from row 9 they would
  // reach row 25, where the help line is.
  auto good = Open(t15, 4, 8);
  EXPECT_TRUE(good->valid);
  ReadMenuChoice(*good);
  EXPECT_EQ(Now().Text(4, 8, 1), "╔");
  // Too wide: x + width above 78.
  LabelTable wide = MakeLabelTable("0D", {{'0', "A rather long label for a menu", ""}});
  // The label has 30 characters, so the width is 32: 50 + 32 is 82 and too much, 46 + 32 is just
  // 78.
  EXPECT_FALSE(Open(wide, 50, 4)->valid);
  EXPECT_TRUE(Open(wide, 46, 4)->valid);
  // No items at all.
  EXPECT_FALSE(Open(FaqMenuTable())->valid);
}

TEST_F(MenuTest, CentredLabelsAndCloseRestores) {
  LabelTable t = MakeLabelTable("0E", {{'0', "ab", ""}, {'1', "abcdefg", ""}});
  MenuOptions o;
  o.centred = true;
  o.shadow = true;
  Keys("{ESC}");
  // This cell lies under the menu, which covers columns 5 to 15 and rows 9 to 12, so it shows
  // whether closing puts the old contents back.
  Out().Put(10, 10, Cell{'Z', 0x07});
  auto m = Open(t, 5, 9, o);
  ReadMenuChoice(*m);
  // The width is 9, from the longer label and its two blanks. The 7 columns left over by "ab" are
  // split 3 before and 4 after.
  EXPECT_EQ(Now().Text(6, 10, 9), "   ab    ");
  EXPECT_EQ(Now().At(16, 11).attr & 0x70, 0);  // shadow column
  EXPECT_EQ(Now().At(16, 11).ch, ' ');
  CloseMenu(m);
  EXPECT_EQ(Now().At(10, 10).ch, 'Z');
  EXPECT_EQ(m, nullptr);
}

TEST_F(MenuTest, SetMenuItemCutsALongerLabelToTheWidth) {
  LabelTable t = MakeLabelTable("0F", {{'0', "Short", ""}, {'1', "Quit", ""}});
  Keys("{ESC}");
  auto m = Open(t);
  // Wider than the window, its hot key beyond the cut.
  SetMenuItem(*m, 1, "[0F0] A label far too long for this ~Zone");
  // The hot key is taken from the whole label, before the cut, and stays valid although its letter
  // is not shown.
  EXPECT_EQ(MenuHotKey(*m, 1), 'Z');
  ReadMenuChoice(*m);
  // The width stays at the 7 set on opening by "Short" and its blanks, which leaves five
  // characters of the new label.
  EXPECT_EQ(Now().Text(5, 5, 7), " A lab ");
  EXPECT_EQ(Now().Text(12, 5, 1), "║");
  for (int x = 13; x <= 80; ++x) EXPECT_EQ(Now().At(x, 5).attr, 0x07) << x;  // nothing beyond
}

TEST_F(MenuTest, ListStylePagingOffset) {
  MenuLabels labels, helps;
  for (int k = 0; k < 20; ++k) labels[size_t(k)] = std::string(1, char('A' + k)) + " - x";
  MenuOptions o;
  o.list_style = true;
  o.fixed_page = true;
  Keys("{UP}{PGDN}{PGDN}{DOWN}");
  auto m = OpenMenu("", o, 2, 1, kDefaultPalette, labels, helps);
  ReadMenuChoice(*m);
  // With a fixed page the highlight does not wrap. The offset counts the steps that went beyond
  // the first or last row, negative upwards, so that the caller can scroll its list by that much.
  EXPECT_EQ(MenuPagingOffset(*m), -1);
  EXPECT_EQ(MenuCurrent(*m), 1);
  ReadMenuChoice(*m);
  EXPECT_EQ(MenuPagingOffset(*m), 0);
  EXPECT_EQ(MenuCurrent(*m), 11);
  ReadMenuChoice(*m);
  EXPECT_EQ(MenuPagingOffset(*m), 1);  // nine steps to row 20, one beyond
  EXPECT_EQ(MenuCurrent(*m), 20);
  ReadMenuChoice(*m);
  EXPECT_EQ(MenuPagingOffset(*m), 1);
  // The scroll column and the inner line.
  EXPECT_EQ(Now().Text(m->x2 - 2, 1, 1), "╦");
  EXPECT_EQ(Now().Text(m->x2 - 1, 2, 1), "▒");
  EXPECT_EQ(Now().Text(m->x2 - 1, 21, 1), "▒");
  EXPECT_EQ(Now().Text(m->x2 - 2, 22, 1), "╩");
}

class PickFileTest : public MenuTest {
 protected:
  // The two digits keep the names in the order of their numbers, and the extra file must stay out
  // of a *.TXT list.
  void Files(int n) {
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.TXT", i);
      WriteFileAtomic(dir() + name, "x");
    }
    WriteFileAtomic(dir() + "OTHER.DAT", "x");
  }
};

TEST_F(PickFileTest, PagesThroughTheFiles) {
  Files(25);
  // Nineteen Downs bring the highlight to row 20, the last one. The twentieth moves the list up by
  // one name, so A then stands for F02.
  std::string down19;
  for (int i = 0; i < 19; ++i) down19 += "{DOWN}";
  Keys(down19 + "{DOWN}A");
  EXPECT_EQ(PickFile(dir(), "*.TXT", false, 10, 2), "F02.TXT");
  const ScreenImage& first = backend_->frames()[0];
  EXPECT_TRUE(first.Contains("A - F01.TXT"));
  EXPECT_TRUE(first.Contains("T - F20.TXT"));
  EXPECT_FALSE(first.Contains("F21"));
  const ScreenImage& paged = backend_->frames()[20];
  EXPECT_TRUE(paged.Contains("A - F02.TXT"));
  EXPECT_TRUE(paged.Contains("T - F21.TXT"));
}

TEST_F(PickFileTest, StopsAtTheEndsAndDropsExtensions) {
  Files(21);
  Keys("{PGDN}{PGDN}{PGDN}{PGDN}{UP}{PGUP}{PGUP}{PGUP}{ENTER}");
  // Paging down stops when the last name is on the last row; back up it
  // stops at the first.
  EXPECT_EQ(PickFile(dir(), "*.TXT", true, 10, 2), "F01");
  // The blank after the name shows that the extension was dropped.
  EXPECT_TRUE(backend_->frames()[4].Contains("T - F21 "));
  EXPECT_FALSE(backend_->frames()[4].Contains("F22"));
}

TEST_F(PickFileTest, EmptyRowsCannotBeChosenAndEscapeGivesNothing) {
  Files(3);
  // With three files D and E belong to rows without a name and are passed over; b then picks row
  // 2.
  Keys("{DOWN}{DOWN}{DOWN}DEb");
  EXPECT_EQ(PickFile(dir(), "*.TXT", false, 10, 2), "F02.TXT");
  Keys("{ESC}");
  EXPECT_EQ(PickFile(dir(), "*.TXT", false, 10, 2), "");
  Keys("");  // nothing matches: no list, no key read
  // The result is the same empty string as after ESC, so a caller cannot tell the two apart.
  EXPECT_EQ(PickFile(dir(), "*.XYZ", false, 10, 2), "");
}

TEST(LabelTables, EveryIdentifierIsFilledIn) {
  const std::pair<const char*, LabelTable (*)()> tables[] = {
      {"01", TopMenuTable},   {"00", InformationMenuTable},
      {"0B", UucpMenuTable},  {"18", TicMenuTable},         {"32", AreaManagerMenuTable},
      {"4F", FaqMenuTable},
  };
  for (const auto& [menu, fn] : tables) {
    LabelTable t = fn();
    for (int i = 0; i < kMenuItems; ++i) {
      // Five characters of identifier and a blank begin the label of every slot, including those
      // with no item text.
      EXPECT_EQ(t.labels[size_t(i)].substr(0, 6), LabelId(menu, i) + " ") << menu << i;
      if (!t.helps[size_t(i)].empty()) {
        // The blank keeps the help text apart from the identifier that is put before it on row 25.
        EXPECT_EQ(t.helps[size_t(i)][0], ' ');
      }
    }
  }
}

TEST_F(MenuTest, TopMenuAndUucpMenu) {
  Keys("");
  auto top = Open(TopMenuTable());
  EXPECT_EQ(MenuCount(*top), 13);
  EXPECT_EQ(MenuHotKey(*top, 1), 'w');
  // The letters differ even when case is ignored; with a repeated one the later item would win and
  // the earlier lose its hot key. Items count from 1, the string from 0.
  const char hot[] = "wFUTyrlnieCsx";
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(MenuHotKey(*top, i), hot[i - 1]) << i;
  auto uucp = Open(UucpMenuTable(), 7, 5);
  EXPECT_EQ(MenuCount(*uucp), 13);
  EXPECT_EQ(MenuHotKey(*uucp, 12), 'X');
}

TEST(LabelTables, ValueNames) {
  EXPECT_EQ(MailerTypeName(1), " Binkley");
  // A number without a name gives this text and does not fail. Where the names start differs: 0 is
  // named among the MSGID standards but not among the message bases.
  EXPECT_EQ(MailerTypeName(2), "Unknown");
  EXPECT_EQ(MsgidStandardName(0), " FSC-0009");
  EXPECT_EQ(UucicoName(2), " UUPC");
  EXPECT_EQ(MessageBaseName(4), "SyncNet");
  EXPECT_EQ(MessageBaseName(0), "Unknown");
}

}  // namespace
}  // namespace tw
