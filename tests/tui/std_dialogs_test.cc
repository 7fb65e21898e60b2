// The standard dialogs: file open and save as, change directory, colours,
// the editor's Find and Replace and its messages, the DOS shell.
#include "tui/std_dialogs.h"

#include <cstdlib>

#include "platform/file.h"
#include "tests/tui/tui_fixture.h"
#include "tui/editor_dialogs.h"
#include "tui/history.h"

namespace tw::tui {
namespace {

class StdDialogsTest : public TuiTest {
 protected:
  StdDialogsTest() : app_(term_, &ticks_) {
    old_cwd_ = CurrentHostDirectory();
    ChangeDirectory(dir_.path());
    for (const char* f : {"b.txt", "A.TXT", "c.doc", ".hidden"}) WriteFileAtomic(dir_.path() + f, "x");
    MakeDirectory(dir_.path() + "sub");
    MakeDirectory(dir_.path() + ".git");
    WriteFileAtomic(dir_.path() + "sub/inner.txt", "y");
    Histories().Clear();
  }
  ~StdDialogsTest() override {
    ChangeDirectory(old_cwd_);
    Histories().Clear();
  }
  // Runs a dialog and keeps it for a look afterwards.
  template <class D>
  Command Run(D* d) {
    Group* host = app_.desktop();
    host->Insert(std::unique_ptr<View>(d));
    Command c = host->ExecView(d);
    host->Remove(d).release();
    owned_.emplace_back(d);
    return c;
  }
  std::vector<std::string> Names(const FileList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.range(); ++i) out.push_back(l.GetText(i, 40));
    return out;
  }

  TempDirectory dir_{"twdlg"};
  std::string old_cwd_;
  TestApp app_;
  std::vector<std::unique_ptr<View>> owned_;
};

TEST_F(StdDialogsTest, TheFileDialogListsSortedFilesThenDirectories) {
  auto* d = new FileDialog("*.TXT", "Open file", "~N~ame", fdOpenButton, 100);
  EXPECT_EQ(Names(d->list()), (std::vector<std::string>{"A.TXT", "b.txt", "../", "sub/"}));
  EXPECT_EQ(d->directory(), dir_.path());
  Send("{TAB}b");
  Send("{TAB}");  // (the name line showed the wildcard until the list had the focus)  // to the list, then a typed letter finds the name
  Send("{ESC}");
  EXPECT_EQ(Run(d), cmCancel);
  EXPECT_EQ(d->list().focused(), 1);
  const ScreenImage& first = backend_.frames()[0];
  EXPECT_TRUE(first.Contains(" Open file "));
  EXPECT_TRUE(first.Contains("  *.TXT  ")) << first.Dump();
  EXPECT_TRUE(first.Contains("A.TXT"));
}

TEST_F(StdDialogsTest, OpenTakesANameWildcardsAndDirectoriesChangeTheListing) {
  auto* d = new FileDialog("*.*", "Open file", "~N~ame", fdOpenButton, 100);
  Send("*.doc{ENTER}");  // a wildcard: the list changes, the dialog stays
  Send("sub{ENTER}");    // a directory: into it
  Send("inner.txt{ENTER}");
  EXPECT_EQ(Run(d), cmFileOpen);
  EXPECT_EQ(d->FileName(), dir_.path() + "sub/inner.txt");
  EXPECT_EQ(d->wildcard(), "*.doc");
  EXPECT_EQ(Histories().Get(100, 0), "inner.txt");
  // Missing directories are refused with a message.
  auto* e = new FileDialog("*.*", "Open file", "~N~ame", fdOpenButton, 100);
  Send("nodir/x.txt{ENTER}{ENTER}{ESC}");
  EXPECT_EQ(Run(e), cmCancel);
  bool told = false;
  for (const ScreenImage& f : backend_.frames()) told |= f.Contains("Invalid drive or directory");
  EXPECT_TRUE(told);
  // A starting name with a directory and a wildcard lists that directory.
  auto* s = new FileDialog("*.*", "Open file", "~N~ame", fdOpenButton, 100);
  s->SetName(dir_.path() + "sub/*.TXT");
  EXPECT_EQ(s->directory(), dir_.path() + "sub/");
  EXPECT_EQ(Names(s->list()), (std::vector<std::string>{"inner.txt", "../"}));
  owned_.emplace_back(s);
  // A file chosen in the list with a double click.
  auto* l = new FileDialog("*.TXT", "Open file", "~N~ame", fdOpenButton, 100);
  Send("{TAB}{DOWN}{ENTER}");
  EXPECT_EQ(Run(l), cmFileOpen);
  EXPECT_EQ(l->FileName(), dir_.path() + "b.txt");
}

TEST_F(StdDialogsTest, ChangeDirectoryShowsTheTreeAndChangesTheProcessDirectory) {
  auto* d = new ChDirDialog(cdNormal, 0);
  std::vector<std::string> tree;
  for (int i = 0; i < d->tree().range(); ++i) tree.push_back(d->tree().GetText(i, 60));
  ASSERT_GE(tree.size(), 3u);
  EXPECT_EQ(tree[0], "/");
  EXPECT_EQ(tree.back().substr(tree.back().size() - 3), "sub");
  EXPECT_EQ(d->tree().focused(), int(tree.size()) - 2);  // the current directory
  Send("{C-Y}");
  Send(dir_.path() + "sub{ENTER}");
  EXPECT_EQ(Run(d), cmOK);
  EXPECT_EQ(CurrentHostDirectory(), dir_.path() + "sub/");
  // A directory that does not exist: a message, and the dialog stays.
  auto* e = new ChDirDialog(cdNormal, 0);
  Send("{C-Y}/no/such/dir{ENTER}{ENTER}");
  Send(AltKey('R'));  // Revert
  Send("{ENTER}");
  EXPECT_EQ(Run(e), cmOK);
  EXPECT_EQ(CurrentHostDirectory(), dir_.path() + "sub/");
  bool told = false;
  for (const ScreenImage& f : backend_.frames()) told |= f.Contains("Invalid directory");
  EXPECT_TRUE(told);
  // Up in the tree names the directory above; Chdir goes there, OK keeps it.
  auto* t = new ChDirDialog(cdNormal, 0);
  Send("{TAB}{UP}");
  Send(AltKey('C'));
  Send("{ENTER}");
  EXPECT_EQ(Run(t), cmOK);
  EXPECT_EQ(CurrentHostDirectory(), dir_.path());
}

TEST_F(StdDialogsTest, TheColourDialogEditsThePaletteAndRemembersWhereItWas) {
  std::vector<ColorGroup> groups = {{"Desktop", DesktopColorItems()},
                                    {"Menus", MenuColorItems()},
                                    {"Editor", WindowColorItems(kBlueWindowBase)}};
  std::string pal = app_.palette();
  auto* d = new ColorDialog(pal, groups);
  // Menus, its third item (Shortcut), then the foreground one further on.
  Send("{DOWN}{TAB}{DOWN}{DOWN}{TAB}{RIGHT}{ENTER}");
  EXPECT_EQ(Run(d), cmOK);
  EXPECT_EQ(d->group(), 1);
  EXPECT_EQ(d->item(), 2);
  uint8_t before = uint8_t(pal[4 - 1]);
  EXPECT_EQ(uint8_t(d->palette()[4 - 1]), uint8_t((before & 0xF0) | ((before + 1) & 0x0F)));
  EXPECT_EQ(d->palette().substr(4), pal.substr(4));
  ColorIndexes where = d->GetIndexes();
  EXPECT_EQ(where.Encode(), std::string("\x01\x00\x02\x00", 4));
  // A new dialog starts where the last one was.
  auto* again = new ColorDialog(pal, groups);
  again->SetIndexes(where);
  EXPECT_EQ(again->group(), 1);
  EXPECT_EQ(again->item(), 2);
  EXPECT_EQ(again->CurrentAttr(), before);
  owned_.emplace_back(again);
  // Stored positions that do not fit the groups are refused.
  ColorIndexes x;
  EXPECT_FALSE(x.Decode(std::string("\x05\x00\x00\x00", 4), 3));  // no group 5
  EXPECT_FALSE(x.Decode(std::string("\x00\x00", 2), 3));          // too short
  EXPECT_TRUE(x.Decode({}, 3));                                    // never used
  EXPECT_FALSE(x.used());
}

TEST_F(StdDialogsTest, TheStandardEditorDialogsAskAndReport) {
  EditorDialogArgs a;
  a.find = "old";
  Send("{C-Y}abc");
  Send(AltKey('C'));
  Send("{ENTER}");
  EXPECT_EQ(StandardEditorDialog(EditorDialog::kFind, a), cmOK);
  EXPECT_EQ(a.find, "abc");
  EXPECT_EQ(a.options, efCaseSensitive);
  EXPECT_EQ(Histories().Get(kFindHistory, 0), "abc");
  a.replace = "new";
  a.options = efPromptOnReplace;
  Send(AltKey('R'));
  Send("{ENTER}");
  EXPECT_EQ(StandardEditorDialog(EditorDialog::kReplace, a), cmOK);
  EXPECT_EQ(a.options, efPromptOnReplace | efReplaceAll);
  EXPECT_TRUE(backend_.frames().back().Contains("Prompt on replace"));
  struct Msg {
    EditorDialog kind;
    const char* text;
  } messages[] = {{EditorDialog::kOutOfMemory, "Not enough memory for this"},  // wraps
                  {EditorDialog::kReadError, "Error reading file X.TXT."},
                  {EditorDialog::kWriteError, "Error writing file X.TXT."},
                  {EditorDialog::kCreateError, "Error creating file X.TXT."},
                  {EditorDialog::kSaveModify, "X.TXT has been modified. Save?"},
                  {EditorDialog::kSaveUntitled, "Save untitled file?"},
                  {EditorDialog::kSearchFailed, "Search string not found."}};
  for (const Msg& m : messages) {
    EditorDialogArgs args;
    args.file_name = "X.TXT";
    Send("{ESC}");
    StandardEditorDialog(m.kind, args);
    EXPECT_TRUE(backend_.frames().back().Contains(m.text)) << m.text;
  }
  // The replace prompt keeps clear of the text: found near the top, it is
  // at the bottom, and the other way round.
  for (int row : {2, 20}) {
    EditorDialogArgs args;
    args.cursor = Point{10, row};
    Send("y");
    EXPECT_EQ(StandardEditorDialog(EditorDialog::kReplacePrompt, args), cmYes);
    int at = backend_.frames().back().FindRow("Replace this occurence?");
    EXPECT_TRUE(row < 10 ? at > 12 : at < 12) << row << " " << at;
  }
  // Save as: the file dialog with the name to start from.
  EditorDialogArgs s;
  s.file_name = dir_.path() + "A.TXT";
  Send("{C-Y}saved.txt{ENTER}");
  EXPECT_EQ(StandardEditorDialog(EditorDialog::kSaveAs, s), cmOK);
  EXPECT_EQ(s.file_name, dir_.path() + "saved.txt");
  EXPECT_TRUE(backend_.frames()[backend_.frames().size() - 2].Contains(" Save file as "));
}

TEST_F(StdDialogsTest, TheDosShellHandsOverTheTerminalAndRedrawsAfter) {
  const char* old = std::getenv("COMSPEC");
  std::string saved = old ? old : "";
  ::setenv("COMSPEC", "/bin/true", 1);
  app_.Flush();
  int suspends = backend_.suspends();
  screen_.Put(5, 5, Cell{'#', 0x07});  // what the shell might leave behind
  Send(AltKey('F'));
  Send("d");
  Pump(app_);
  EXPECT_EQ(backend_.suspends(), suspends + 1);
  EXPECT_NE(CharAt(4, 4), '#');
  EXPECT_FALSE(Shown().Contains("Could not run"));
  // A shell that cannot be started is said so.
  ::setenv("COMSPEC", "C:\\COMMAND.COM", 1);
  Send(AltKey('F'));
  Send("d{ENTER}");
  Pump(app_);
  const ScreenImage& box = backend_.frames().back();
  EXPECT_TRUE(box.Contains("Could not run the shell") && box.Contains("C:\\COMMAND.COM."))
      << box.Dump();
  if (old) ::setenv("COMSPEC", saved.c_str(), 1); else ::unsetenv("COMSPEC");
}

}  // namespace
}  // namespace tw::tui
