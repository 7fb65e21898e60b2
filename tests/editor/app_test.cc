// The application: the start-up argument, the menu bar and status line,
// the file commands, command enabling, the gadgets, the out-of-memory
// report, the About box and the mouse and colour options.
#include "editor/edit_app.h"

#include <cstdlib>

#include "editor/commands.h"
#include "editor/gadgets.h"
#include "editor/option_dialogs.h"
#include "platform/runner.h"
#include "tests/editor/editor_fixture.h"
#include "tui/editor.h"
#include "tui/menu.h"
#include "tui/scroll_bar.h"
#include "tui/std_dialogs.h"

namespace tw::editor {
namespace {

using AppTest = EditorAppTest;

std::string TitleOf(tui::View* v) {
  auto* w = dynamic_cast<tui::EditWindow*>(v);
  return w ? w->editor()->file_name() : std::string("<not an editor>");
}

TEST_F(AppTest, WithoutAnArgumentTheDesktopIsEmptyAndOpenStartsWithAnEmptyName) {
  app_->OpenArgument("");
  EXPECT_TRUE(Visible().empty());
  // The hidden clipboard window is there all the same.
  ASSERT_NE(app_->clip_window(), nullptr);
  EXPECT_EQ(tui::Editor::clipboard, app_->clip_window()->editor());
  EXPECT_FALSE(app_->clip_window()->GetState(tui::sfVisible));
  EXPECT_FALSE(app_->clip_window()->editor()->can_undo);
  Send("{F3}");
  Pump();
  int row = Shown().FindRow(" Open file ") - 1;
  ASSERT_GE(row, 0) << Shown().Dump();
  EXPECT_EQ(Text(18, row + 3, 28), std::string(28, ' '));
}

TEST_F(AppTest, TheArgumentOpensItsFileOrTheFirstMatchInNameOrder) {
  MakeDirectory(Path("Sub"));
  for (const char* f : {"b.txt", "A.TXT", "c.TXT", "notes.doc", ".hidden.TXT"}) Put(std::string("Sub/") + f, f);
  std::string long_dir = "a-directory-name-that-is-much-longer-than-any-dos-name/";
  MakeDirectory(Path(long_dir));
  std::string long_name = "a file name longer than twelve.text";
  Put(long_dir + long_name, "long");
  setenv("TW_DRIVE_C", dir_.path().c_str(), 1);
  struct Case {
    std::string argument, opens;
  } cases[] = {
      {Path("Sub/*.TXT"), Path("Sub/A.TXT")},
      {"Sub/*.txt", Path("Sub/A.TXT")},
      {"C:\\SUB\\*.TXT", Path("Sub/A.TXT")},     // a DOS path through the drive mapping
      {"C:\\sub\\NOTES.DOC", Path("Sub/notes.doc")},  // names match without case, as on DOS
      {"Sub/c.TXT", Path("Sub/c.TXT")},
      {"Sub/.hidden.*", Path("Sub/.hidden.TXT")},       // hidden files when the pattern asks
      {Path(long_dir + long_name), Path(long_dir + long_name)},
      {"Sub/missing.txt", ""},                    // nothing, and nothing said
      {"Sub/*.PAS", ""},
      {"Sub", ""},                                // a directory is no file
  };
  for (const Case& c : cases) EXPECT_EQ(FirstMatch(c.argument), c.opens) << c.argument;
  unsetenv("TW_DRIVE_C");

  app_->OpenArgument(Path(long_dir + long_name));
  EXPECT_EQ(app_->start_dir(), Path(long_dir));  // neither cut nor upper-cased
  EXPECT_EQ(app_->start_name(), long_name);
  ASSERT_EQ(Visible().size(), 1u);
  EXPECT_EQ(TitleOf(Visible()[0]), Path(long_dir + long_name));
  // The window covers the desktop and has no number.
  auto* w = Front<tui::EditWindow>();
  EXPECT_EQ(w->bounds(), app_->desktop()->extent());
  EXPECT_EQ(w->number, tui::wnNoNumber);
  EXPECT_EQ(w->editor()->Text(), "long");
}

TEST_F(AppTest, OpenStartsInTheArgumentsDirectoryWithItsMask) {
  MakeDirectory(Path("txt"));
  Put("txt/ONE.TXT", "1");
  Put("txt/two.txt", "2");
  Put("txt/other.doc", "3");
  app_->OpenArgument("txt/*.TXT");
  EXPECT_EQ(app_->start_dir(), "txt/");
  EXPECT_EQ(app_->start_name(), "*.TXT");
  EXPECT_EQ(TitleOf(Front<tui::View>()), Path("txt/ONE.TXT"));
  Send("{F3}");
  Pump();
  int row = Shown().FindRow(" Open file ") - 1;
  ASSERT_GE(row, 0) << Shown().Dump();
  EXPECT_EQ(Text(18, row + 3, 28), " txt/*.TXT" + std::string(18, ' '));  // the name line
  EXPECT_TRUE(OnScreen(Path("txt/") + "*.TXT")) << Shown().Dump();  // the info line
  EXPECT_TRUE(OnScreen("ONE.TXT"));
  EXPECT_TRUE(OnScreen("two.txt"));
  EXPECT_FALSE(OnScreen("other.doc"));
}

TEST_F(AppTest, AMissingFileOpensNothingAndNewMakesAnUntitledWindow) {
  app_->OpenArgument("NOSUCH.TXT");
  EXPECT_EQ(app_->start_name(), "NOSUCH.TXT");
  EXPECT_TRUE(Visible().empty());
  EXPECT_FALSE(OnScreen("Error"));
  Do(tui::cmNew);
  ASSERT_EQ(Visible().size(), 1u);
  EXPECT_TRUE(OnScreen(" Untitled "));
  // Open with a name from the dialog.
  Put("picked.txt", "picked");
  Send("{F3}picked.txt{ENTER}");
  Pump();
  ASSERT_EQ(Visible().size(), 2u);
  EXPECT_EQ(TitleOf(Front<tui::View>()), Path("picked.txt"));
  EXPECT_EQ(tui::Histories().Get(100, 0), "picked.txt");
}

TEST_F(AppTest, MenuBarAndStatusLineAreAsTabled) {
  app_->Flush();
  EXPECT_EQ(Row(0).substr(0, 40), "  File  Edit  Search  Windows  Tools    ");
  EXPECT_EQ(Row(24).substr(0, 61),
            " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F10 Menu  ");
  const tui::Menu& bar = app_->menu_bar()->menu();
  auto names = [](const tui::Menu& m) {
    std::vector<std::string> out;
    for (const tui::MenuItem& i : m.items) out.push_back(i.separator() ? "---" : i.name);
    return out;
  };
  using V = std::vector<std::string>;
  ASSERT_EQ(bar.items.size(), 5u);
  EXPECT_EQ(names(*bar.items[0].submenu),
            (V{"~A~bout", "---", "~N~ew", "~O~pen...", "~S~ave", "S~a~ve as...", "Save a~l~l", "---",
               "~C~hange dir...", "~D~OS shell", "E~x~it"}));
  EXPECT_EQ(names(*bar.items[2].submenu), (V{"~F~ind...", "~R~eplace...", "~S~earch again"}));
  EXPECT_EQ(names(*bar.items[4].submenu),
            (V{"~C~alculator", "Ca~l~endar", "Ascii ~t~able", "~M~ouse...", "C~o~lors...", "---",
               "~S~ave desktop", "~R~etrieve desktop"}));
  EXPECT_EQ(bar.items[4].submenu->items[0].command, cmShowCalculator);
  EXPECT_EQ(bar.items[4].submenu->items[7].command, cmLoadDesktop);
  // The status line's hidden item: Ctrl+F5 sizes the window.
  const std::vector<tui::StatusItem>* items = app_->status_line()->items();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->back().text, "");
  EXPECT_EQ(items->back().key, tui::kbCtrlF5);
  EXPECT_EQ(items->back().command, tui::cmResize);
}

TEST_F(AppTest, EditingCommandsFollowTheActiveEditorAndCloseAllStaysGrey) {
  using tui::View;
  const tui::Command editing[] = {tui::cmSave, tui::cmSaveAs, tui::cmFind, tui::cmReplace,
                                  tui::cmSearchAgain};
  const tui::Command need_selection[] = {tui::cmCut, tui::cmCopy, tui::cmClear};
  auto all_off = [&] {
    for (tui::Command c : editing) EXPECT_FALSE(View::CommandEnabled(c)) << c;
    for (tui::Command c : need_selection) EXPECT_FALSE(View::CommandEnabled(c)) << c;
    EXPECT_FALSE(View::CommandEnabled(tui::cmUndo));
    EXPECT_FALSE(View::CommandEnabled(tui::cmPaste));
  };
  all_off();
  EXPECT_FALSE(View::CommandEnabled(tui::cmCloseAll));
  Do(tui::cmNew);
  for (tui::Command c : editing) EXPECT_TRUE(View::CommandEnabled(c)) << c;
  Send("abc");
  Send(tui::kbLeft | tui::kbShiftFlag);
  Pump();
  for (tui::Command c : need_selection) EXPECT_TRUE(View::CommandEnabled(c)) << c;
  EXPECT_TRUE(View::CommandEnabled(tui::cmUndo));
  EXPECT_FALSE(View::CommandEnabled(tui::cmCloseAll));
  // A calculator in front: no editor has the focus.
  Do(cmShowCalculator);
  all_off();
  // The menu shows Close all grey.
  Send("{A-W}{ESC}");
  Pump();
  const ScreenImage& menu = Last();
  int row = RowOf(menu, "Close all");
  ASSERT_GT(row, 0);
  int col = ColumnOf(menu, row, "Close all");
  // Grey, unlike Cascade above it.
  EXPECT_NE(menu.At(col + 3, row + 1).attr, menu.At(col + 3, row).attr);
}

TEST_F(AppTest, TheGadgetsShowTheTimeAndTheEditorsFreeMemory) {
  app_->Flush();
  Send("x");  // any event: the idle step runs when the script is used up
  Pump();
  EXPECT_EQ(Text(71, 0, 9), "09:05:07 ");
  uint8_t menu_normal = AttrAt(0, 0);
  EXPECT_EQ(AttrAt(71, 0), menu_normal);
  std::string free_text = std::to_string(tui::EditorMemoryFree());
  EXPECT_EQ(Text(70, 24, 9), std::string(9 - free_text.size(), ' ') + free_text);
  EXPECT_EQ(AttrAt(79, 24), AttrAt(78 - 20, 24));  // the last column is the status line's

  // The clock moves on with the second; the memory falls with a text.
  now_.second = 8;
  SetFixedClockForTesting(&now_);
  Put("big.txt", std::string(5000, 'x'));
  app_->OpenEditorWindow(Path("big.txt"), true);
  Send("x");
  Pump();
  EXPECT_EQ(Text(71, 0, 9), "09:05:08 ");
  EXPECT_LT(app_->heap()->shown(), std::stoull(free_text));
  EXPECT_EQ(app_->heap()->shown(), tui::EditorMemoryFree());
}

TEST_F(AppTest, AViewThatCannotBeMadeGivesTheOutOfMemoryReport) {
  app_->SetLowMemory(true);
  Send("{ENTER}");  // closes the box
  Do(tui::cmNew);
  EXPECT_TRUE(Visible().empty());
  ASSERT_FALSE(backend_.frames().empty());
  EXPECT_TRUE(backend_.frames().back().Contains("Not enough memory!"));
}

TEST_F(AppTest, TheAboutBoxIsCentredAndEndsWithOK) {
  Send("{A-F}{ENTER}{ENTER}");
  Pump();
  const ScreenImage& box = Last();
  int row = RowOf(box, " About ");
  ASSERT_GT(row, 0) << box.Dump();
  // 40 x 11 centred on the desktop (rows 1 to 23).
  int left = ColumnOf(box, row, "╔");
  EXPECT_EQ(left, 20);
  EXPECT_EQ(row, 1 + (23 - 11) / 2);
  EXPECT_EQ(box.Text(left + 40, row + 11, 1), "╝");
  EXPECT_EQ(box.Text(left + 1, row + 3, 40), "║    Tidewire External Text Editor     ║");
  EXPECT_EQ(box.Text(left + 16, row + 9, 9), "   OK    ");  // columns 15 to 25, row 8
  EXPECT_FALSE(OnScreen(" About "));  // Enter pressed OK
}

TEST_F(AppTest, MouseOptionsSetTheIntervalAsTheBarMovesAndCancelPutsItBack) {
  tui::MouseOptions& m = app_->mouse_options();
  m.double_delay = 8;
  auto* d = new MouseOptionsDialog(m);
  app_->desktop()->Insert(std::unique_ptr<tui::View>(d));
  EXPECT_EQ(d->bar()->value(), 8);
  EXPECT_EQ(d->bar()->min(), 1);
  EXPECT_EQ(d->bar()->max(), 20);
  EXPECT_EQ(d->bar()->page_step(), 20);
  d->bar()->SetValue(11);
  EXPECT_EQ(m.double_delay, 11);  // at once, while the dialog is open
  Send("{RIGHT}{ESC}");           // the bar has the focus
  EXPECT_EQ(app_->desktop()->ExecView(d), tui::cmCancel);
  EXPECT_EQ(m.double_delay, 8);
  app_->desktop()->Destroy(d);

  // Through the menu: OK keeps the interval and the reversed buttons.
  Send("{A-T}m{LEFT}{LEFT}{A-R}{ENTER}");
  Pump();
  EXPECT_EQ(m.double_delay, 6);
  EXPECT_TRUE(m.reverse);
  EXPECT_TRUE(Last().Contains(" Mouse options "));
  EXPECT_TRUE(Last().Contains("[X] Reverse mouse buttons"));
}

TEST_F(AppTest, TheDoubleClickTesterChangesColourOnEachDoubleClick) {
  // The dialog is 34 x 12, centred on the desktop; the tester at (3,3).
  const int x = (80 - 34) / 2 + 3, y = 1 + (23 - 12) / 2 + 3;
  Send("{A-T}m");
  for (int i = 0; i < 4; ++i) Click(x, y);
  Send("{ESC}");
  Pump();
  // frames()[i]: the screen as event i was read (2 + 2k: before click k).
  const std::vector<ScreenImage>& f = backend_.frames();
  ASSERT_EQ(f.size(), 11u);
  EXPECT_EQ(f[2].Text(x + 1, y + 1, 4), "Fast");
  uint8_t plain = f[2].At(x + 1, y + 1).attr;
  EXPECT_EQ(f[4].At(x + 1, y + 1).attr, plain);  // one click is no double click
  uint8_t lit = f[6].At(x + 1, y + 1).attr;
  EXPECT_NE(lit, plain);
  EXPECT_EQ(f[8].At(x + 1, y + 1).attr, lit);     // the third click starts a new pair
  EXPECT_EQ(f[10].At(x + 1, y + 1).attr, plain);  // and the fourth ends it
}

TEST_F(AppTest, ColoursChangeThePaletteAndRememberTheirPlaces) {
  std::string before = app_->palette();
  EXPECT_FALSE(app_->color_indexes().used());
  // Group "Menus", its second item, a new foreground; OK.
  Send("{A-T}o");
  Send("{DOWN}{TAB}{DOWN}{TAB}{RIGHT}{ENTER}");
  Pump();
  EXPECT_NE(app_->palette(), before);
  ASSERT_TRUE(app_->color_indexes().used());
  EXPECT_EQ(app_->color_indexes().group, 1);
  EXPECT_EQ(app_->color_indexes().items.size(), 6u);
  EXPECT_EQ(app_->color_indexes().items[1], 1);
  // Cancel changes nothing.
  std::string after = app_->palette();
  Send("{A-T}o{TAB}{TAB}{RIGHT}{ESC}");
  Pump();
  EXPECT_EQ(app_->palette(), after);
}

TEST_F(AppTest, SaveAllSavesEveryChangedEditor) {
  Put("one.txt", "1");
  Put("two.txt", "2");
  app_->OpenEditorWindow(Path("one.txt"), true);
  Send("a");
  Pump();
  app_->OpenEditorWindow(Path("two.txt"), true);
  Send("b");
  Pump();
  Do(tui::cmSaveAll);
  EXPECT_EQ(ReadWholeFile(Path("one.txt")).value_or(""), "a1");
  EXPECT_EQ(ReadWholeFile(Path("two.txt")).value_or(""), "b2");
}

TEST_F(AppTest, TheDesktopFileStaysWhereTheEditorStartedAfterChangeDir) {
  MakeDirectory(Path("TW"));
  MakeDirectory(Path("elsewhere"));
  // TW may name the directory relative to where the editor starts.
  for (const char* tw : {"TW\\", "tw/", ""}) {
    ChangeDirectory(dir_.path());
    app_.reset();
    app_ = std::make_unique<TextEditApp>(term_, EditorAppOptions{&ticks_, tw});
    ChangeDirectory(Path("elsewhere"));
    EXPECT_EQ(app_->DesktopPath(), Path(*tw ? "TW/TW.DSK" : "TW.DSK")) << tw;
  }
}

TEST_F(AppTest, TheDefaultExternalEditorNameFindsTheInstalledProgram) {
  // TWEDIT.EXE, the default of ExternalEditor, as twsetup looks it up.
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  setenv("PATH", TW_BIN_DIR, 1);
  std::string found = FindProgram("TWEDIT.EXE");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(found, std::string(TW_BIN_DIR) + "/twedit");
}

}  // namespace
}  // namespace tw::editor
