// The form toolkit on the headless terminal.
#include "setup/ui/toolkit.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "ui_fixture.h"

namespace tw {
namespace {

class ToolkitTest : public UiTest {
 protected:
  std::string Input(const std::string& keys, std::string_view text, int n, bool* modified_out = nullptr,
                    bool enter_marks = false, bool masked = false) {
    Keys(keys);
    bool modified = false;
    std::string r = LineInput(enter_marks, masked, text, n, 10, 5, 40, 5, kWhite, kBlue, modified);
    if (modified_out) *modified_out = modified;
    return r;
  }
};

TEST_F(ToolkitTest, LineInputRules) {
  struct Case {
    const char* keys;
    const char* text;
    int n;
    const char* result;
    bool modified;
  };
  const Case cases[] = {
      // The first typed key replaces the whole old text.
      {"X{ENTER}", "OLD TEXT", 13, "X", true},
      // End first: typing appends.
      {"{END}AB{ENTER}", "OLD", 13, "OLDAB", true},
      // Capacity plus one 13 takes at most 12 characters.
      {"ABCDEFGHIJKLMNOP{ENTER}", "", 13, "ABCDEFGHIJKL", true},
      // Home then Enter: the old text without trailing blanks, not modified.
      {"{HOME}{ENTER}", "ABC  ", 13, "ABC", false},
      // Untouched: the text as passed in, trailing blanks and all.
      {"{ENTER}", "ABC  ", 13, "ABC  ", false},
      // ESC keeps the old text, but a typed change stays marked.
      {"XY{ESC}", "OLD", 13, "OLD", true},
      {"{HOME}{DEL}{ENTER}", "OLD", 13, "LD", true},
      {"{END}{BS}{BS}{ENTER}", "OLD", 13, "O", true},
      // Backspace at position 1 does nothing: the next key still replaces.
      {"{BS}X{ENTER}", "OLD", 13, "X", true},
      // Insert mode shifts the rest right; the last cell is lost.
      {"{HOME}{INS}X{ENTER}", "ABC", 13, "XABC", true},
      {"{HOME}{INS}X{ENTER}", "ABCD", 5, "XABC", true},
      // Overwrite mode replaces at the cursor.
      {"{RIGHT}X{ENTER}", "ABC", 13, "AXC", true},
      // Words.
      {"{END}{C-LEFT}X{ENTER}", "ONE TWO", 13, "ONE XWO", true},
      {"{C-RIGHT}X{ENTER}", "ONE TWO", 13, "ONE XWO", true},
      // Leading blanks stay.
      {"{HOME}{ENTER}", "  A", 13, "  A", false},
  };
  for (const Case& c : cases) {
    bool modified = false;
    EXPECT_EQ(Input(c.keys, c.text, c.n, &modified), c.result) << c.keys << " on " << c.text;
    EXPECT_EQ(modified, c.modified) << c.keys << " on " << c.text;
  }
}

TEST_F(ToolkitTest, LineInputEnterMarksChangedAndMaskedEcho) {
  bool modified = false;
  EXPECT_EQ(Input("{ENTER}", "ABC", 13, &modified, true), "ABC");
  EXPECT_TRUE(modified);

  Keys("se cret{ENTER}");
  bool m = false;
  Out().SetCursorShape(0x20, 0);
  // Watch the field after four keys: stars for characters, blanks stay.
  std::string r = LineInput(false, true, "", 17, 20, 24, 37, 24, kBlack, kLightGrey, m);
  EXPECT_EQ(r, "se cret");
  EXPECT_EQ(backend_->frames()[4].Text(20, 24, 6), "** *  ");
  EXPECT_FALSE(Now().Contains("se"));
  // The cursor shape is put back (hidden here).
  EXPECT_FALSE(Now().cursor_visible);
}

TEST_F(ToolkitTest, LineInputShowsTheEndOfALongBuffer) {
  Keys("{END}{ENTER}");
  bool m = false;
  LineInput(false, false, "ABCDEFGHIJ", 20, 10, 5, 14, 5, kWhite, kBlue, m);
  // Five columns; the cursor at position 11 shows the part ending there.
  EXPECT_EQ(backend_->frames()[1].Text(10, 5, 5), "GHIJ ");
}

TEST_F(ToolkitTest, RealInput) {
  struct Case {
    const char* keys;
    double before, after;
  };
  const Case cases[] = {
      {"2.5{ENTER}", 1.0, 2.5},
      {"2..5{ENTER}", 1.0, 1.0},   // not a number: unchanged
      {"2.5{ESC}", 1.0, 1.0},
      {"{ENTER}", 3.0, 3.0},       // blank
      {"1e3{ENTER}", 0.0, 1000.0},
      {"12{BS}{BS}3{ENTER}", 0.0, 32.0},  // Backspace only moves left
      {"12{HOME}{DEL}{ENTER}", 0.0, 2.0},
      {"1x2{ENTER}", 0.0, 12.0},   // other characters are not taken
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    double v = c.before;
    RealInput(10, 5, v, kWhite, kBlue, false);
    EXPECT_DOUBLE_EQ(v, c.after) << c.keys;
  }
}

TEST_F(ToolkitTest, WriteFieldPadsCutsAndClearsRight) {
  Keys("");
  Out().Put(15, 3, Cell{'#', 0x07});
  Out().Put(15, 4, Cell{'#', 0x07});
  WriteField(false, 10, 3, 15, 3, kYellow, kBlue, false, "ABCDEFGH");
  EXPECT_EQ(Now().Text(10, 3, 6), "ABCDE#");
  WriteField(true, 10, 4, 15, 4, kYellow, kBlue, true, "AB");
  EXPECT_EQ(Now().Text(10, 4, 6), "AB    ");
  EXPECT_EQ(Now().At(10, 4).attr, Attr(kYellow, kBlue, true));
  EXPECT_EQ(Now().At(15, 4).attr, Attr(kYellow, kBlue));
}

TEST_F(ToolkitTest, MessageBoxAndErrorBox) {
  Keys("xy{ESC}");
  auto before = SaveScreen();
  ErrorBox(20, 10, "Invalid Node");
  // The box was shown while waiting (three keys were read).
  ASSERT_EQ(backend_->frames().size(), 3u);
  const ScreenImage& shown = backend_->frames()[0];
  EXPECT_EQ(shown.Text(19, 9, 16), "┌──────────────┐");
  EXPECT_EQ(shown.Text(19, 10, 17), "│Invalid Node  │ ");
  EXPECT_EQ(shown.At(20, 10).attr, Attr(kWhite, kBlue, true));
  EXPECT_EQ(shown.At(19, 10).attr, Attr(kYellow, kBlue));
  EXPECT_EQ(shown.At(35, 11).attr & 0x70, 0);  // black shadow
  // Restored afterwards.
  EXPECT_EQ(Now().Row(10), ScreenImage::Of(Out()).Row(10));
  EXPECT_EQ(Now().At(20, 10), before->cells[9][19]);
}

TEST_F(ToolkitTest, FlagGridTabSkipsUnnamedFlags) {
  FlagNames names = {"HLD", "DIR", "CSH", "KIL", "SUP", "A", "B", "C", "D", "", "", "",
                     "", "", " - ", "LST"};
  // From flag 1: eight Tabs reach flag 9, the ninth goes to 16; Enter
  // toggles it; Shift-Tab goes back to 9.
  Keys("{TAB}{TAB}{TAB}{TAB}{TAB}{TAB}{TAB}{TAB}{TAB}{ENTER}{STAB}{ENTER}{ESC}");
  uint16_t value = 0x0001;
  bool modified = false;
  EditFlagGrid(20, "General:", names, value, modified);
  EXPECT_EQ(value, 0x0001 | 0x8000 | 0x0100);
  EXPECT_TRUE(modified);
  // While editing, the cursor's name blinks and set names are white.
  const ScreenImage& f = backend_->frames()[9];
  EXPECT_EQ(f.Text(74, 21, 3), "LST");
  EXPECT_EQ(f.At(74, 21).attr, Attr(kBlack, kBrown, true));
  EXPECT_EQ(f.At(14, 21).attr, Attr(kWhite, kBrown));
  EXPECT_EQ(f.Text(2, 21, 8), "General:");
  EXPECT_EQ(f.Text(1, 20, 1), "┌");
  EXPECT_EQ(f.Text(79, 22, 1), "┘");

  Keys("{ENTER}{ENTER}{ESC}");
  modified = false;
  EditFlagGrid(20, "General:", names, value, modified);
  EXPECT_FALSE(modified);  // toggled back: the same value
}

TEST_F(ToolkitTest, LetterGridWrapsBetweenZAndA) {
  LetterSet letters{};
  Keys("{STAB}{ENTER}{TAB}{ENTER}{TAB}{TAB}{ENTER}{ESC}");
  bool modified = false;
  EditLetterGrid(10, "Groups:", letters, modified);
  EXPECT_TRUE(letters[25]);  // Z
  EXPECT_TRUE(letters[0]);   // A
  EXPECT_TRUE(letters[2]);   // C
  EXPECT_FALSE(letters[1]);
  EXPECT_TRUE(modified);
  EXPECT_EQ(Now().Text(14, 11, 4), "A B ");
}

TEST_F(ToolkitTest, ArchiverNames) {
  char f = 'F';
  EXPECT_EQ(ArchiverName(f, true), "ARC");
  EXPECT_EQ(f, 'A');
  char x = 'X';
  EXPECT_EQ(ArchiverName(x, false), "NONE");
  EXPECT_EQ(x, 'X');
  char c = 'B';
  EXPECT_EQ(ArchiverName(c, true), "ARJ");
  char z = 0;
  EXPECT_EQ(ArchiverName(z, true), "ARC");
}

TEST_F(ToolkitTest, AskCreateDirectory) {
  std::string existing = dir();
  Keys("");
  EXPECT_TRUE(AskCreateDirectory(10, 10, existing));  // no question asked

  std::string made = dir() + "a/b/c/";
  Keys("q{ENTER}z");
  EXPECT_TRUE(AskCreateDirectory(10, 10, made));
  EXPECT_TRUE(DirectoryExists(made));
  EXPECT_TRUE(backend_->frames()[0].Contains("Directory does not exist. Create? Y/n"));
  // The terminal knew the question while it waited (a small one shows it),
  // and no longer once it was answered.
  WaitKey();
  EXPECT_EQ(backend_->questions(), (std::vector<std::string>{
                                       "Directory does not exist. Create? Y/n",
                                       "Directory does not exist. Create? Y/n", ""}));

  Keys("n");
  EXPECT_FALSE(AskCreateDirectory(10, 10, dir() + "other/"));
  EXPECT_FALSE(DirectoryExists(dir() + "other/"));

  // A directory that cannot be made: the error box waits for ESC.
  WriteFileAtomic(dir() + "file", "x");
  Keys("Yx{ESC}");
  EXPECT_FALSE(AskCreateDirectory(10, 10, dir() + "file/sub/"));
  EXPECT_TRUE(backend_->frames()[1].Contains("Invalid directory. Press ESC"));
}

TEST_F(ToolkitTest, SaveAndRestoreScreenKeepWindowCursorAndAttribute) {
  Screen& s = Out();
  s.Window(5, 5, 20, 10);
  s.GotoXY(3, 2);
  s.SetTextAttr(0x1E);
  auto saved = SaveScreen();
  s.Window(1, 1, 80, 25);
  s.SetTextAttr(0x07);
  s.Put(1, 1, Cell{'X', 0x4F});
  RestoreScreen(std::move(saved));
  EXPECT_EQ(s.window().x1, 5);
  EXPECT_EQ(s.cursor_x(), 7);
  EXPECT_EQ(s.cursor_y(), 6);
  EXPECT_EQ(s.text_attr(), 0x1E);
  EXPECT_EQ(s.At(1, 1).ch, ' ');
}

TEST_F(ToolkitTest, ClockText) {
  EXPECT_EQ(ClockText(), "Sunday, 03/05/1995 - 09:05:07");
  Keys("");
  ShowClock();
  EXPECT_EQ(Now().Text(49, 1, 31), " Sunday, 03/05/1995 - 09:05:07 ");
  EXPECT_EQ(Now().At(49, 1).attr, Attr(kWhite, kBlue));
}

}  // namespace
}  // namespace tw
