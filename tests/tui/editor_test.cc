// The file editor: typing and line ends, code page 437 byte for byte,
// undo, the clipboard, find and replace, saving with .BAK, the save
// questions, command enabling, the memory limit.
#include "tui/editor.h"

#include <deque>
#include <functional>

#include "platform/file.h"
#include "tests/tui/tui_fixture.h"

namespace tw::tui {
namespace {

// Answers the editor's questions from a list and notes them.
class Answers {
 public:
  using Answer = std::function<Command(EditorDialogArgs&)>;
  Answers() {
    SetEditorDialog([this](EditorDialog k, EditorDialogArgs& a) {
      asked.push_back(k);
      names.push_back(a.file_name);
      if (queue.empty()) return cmCancel;
      Answer f = std::move(queue.front());
      queue.pop_front();
      return f(a);
    });
  }
  ~Answers() { SetEditorDialog(nullptr); }
  void Then(Answer a) { queue.push_back(std::move(a)); }
  void Then(Command c) {
    queue.push_back([c](EditorDialogArgs&) { return c; });
  }
  std::vector<EditorDialog> asked;
  std::vector<std::string> names;
  std::deque<Answer> queue;
};

class EditorTest : public TuiTest {
 protected:
  EditorTest() : app_(term_, &ticks_) {
    old_cwd_ = CurrentHostDirectory();
    ChangeDirectory(dir_.path());
  }
  ~EditorTest() override {
    ChangeDirectory(old_cwd_);
    Editor::clipboard = nullptr;
    Editor::find_text.clear();
    Editor::replace_text.clear();
    Editor::editor_flags = efBackupFiles | efPromptOnReplace;
    SetEditorMemoryLimit(kDefaultEditorMemory);
  }
  EditWindow* Open(const std::string& name, Rect r = Rect(0, 0, 60, 15)) {
    return static_cast<EditWindow*>(
        app_.InsertWindow(std::make_unique<EditWindow>(r, name, wnNoNumber)));
  }
  EditWindow* OpenClipboard() {
    auto w = std::make_unique<EditWindow>(Rect(0, 0, 60, 15), "", wnNoNumber);
    w->Hide();
    EditWindow* p = static_cast<EditWindow*>(app_.InsertWindow(std::move(w)));
    Editor::clipboard = p->editor();
    p->editor()->can_undo = false;
    return p;
  }
  std::string Path(const std::string& name) { return dir_.path() + name; }
  std::string Read(const std::string& name) { return ReadWholeFile(Path(name)).value_or("<none>"); }
  void Put(const std::string& name, std::string_view bytes) { WriteFileAtomic(Path(name), bytes); }

  Answers answers_;
  TempDirectory dir_{"twedit"};
  std::string old_cwd_;
  TestApp app_;
};

TEST_F(EditorTest, AllByteValuesShowAsTheirGlyphsAndSaveUnchanged) {
  std::string bytes;
  for (int c = 0; c < 256; ++c)
    if (c != '\n' && c != '\r' && c != '\t') bytes.push_back(char(c));
  bytes += "\r\nsecond\r\n\tT\rlone\n";
  Put("ALL.TXT", bytes);
  EditWindow* w = Open(Path("ALL.TXT"), Rect(0, 0, 80, 23));
  ASSERT_NE(w, nullptr);
  FileEditor* e = w->editor();
  EXPECT_EQ(e->line_end(), "\r\n");
  app_.Flush();
  // The first 78 byte values as cells of the first row, unchanged.
  for (int x = 0; x < 78; ++x) EXPECT_EQ(CharAt(1 + x, 2), uint8_t(bytes[size_t(x)])) << x;
  EXPECT_EQ(Text(1, 3, 7), "second ");        // the CR of CR LF is not shown
  EXPECT_EQ(Text(1, 4, 15), "        T♪lone ");  // a tab to column 8; a lone CR is a glyph
  // Saved as it was read, then edited: a typed line end is CR LF.
  ASSERT_TRUE(e->SaveFile());
  EXPECT_EQ(Read("ALL.TXT"), bytes);
  Send("{C-END}x{ENTER}y");
  Pump(app_);
  ASSERT_TRUE(e->SaveFile());
  EXPECT_EQ(Read("ALL.TXT"), bytes + "x\r\ny");
  // A file with LF line ends keeps them.
  Put("UNIX.TXT", "a\nb\n");
  EditWindow* u = Open(Path("UNIX.TXT"));
  Send("{C-END}c{ENTER}");
  Pump(app_);
  ASSERT_TRUE(u->editor()->SaveFile());
  EXPECT_EQ(Read("UNIX.TXT"), "a\nb\nc\n");
}

TEST_F(EditorTest, KeysMoveEditAndIndent) {
  EditWindow* w = Open("");
  FileEditor* e = w->editor();
  Send("  one{ENTER}two");  // the new line takes the indent of the one before
  Send("{UP}{END}{BS}{BS}{HOME}");
  Send("{DEL}");
  Pump(app_);
  EXPECT_EQ(e->Text(), " o\r\n  two");
  EXPECT_EQ(e->cursor(), 0u);
  Send("{C-END}{C-LEFT}");
  Pump(app_);
  EXPECT_EQ(e->cursor(), e->Text().size() - 3);
  // Left and Right step over CR LF as one character.
  Send("{HOME}{LEFT}");
  Pump(app_);
  EXPECT_EQ(e->cursor(), 2u);
  Send("{RIGHT}");
  Pump(app_);
  EXPECT_EQ(e->cursor(), 4u);
  // Overwrite replaces characters but not the line end; Ctrl+Y drops a line.
  Send("{C-HOME}{INS}xyz{INS}");
  Pump(app_);
  EXPECT_EQ(e->Text(), "xyz\r\n  two");
  Send("{C-Y}");
  Pump(app_);
  EXPECT_EQ(e->Text(), "  two");
  // The indicator counts from 1 and marks a change.
  app_.Flush();
  EXPECT_EQ(Text(2, 1 + 14, 11), "*═════ 1:1 ");
}

TEST_F(EditorTest, UndoTakesBackWholeWordsAndDeletions) {
  EditWindow* w = Open("");
  FileEditor* e = w->editor();
  Send("hello world");
  Send("{BS}{BS}{BS}");  // one step for the three
  Send("{HOME}");
  Send(kbRight | kbShiftFlag);
  Send(kbRight | kbShiftFlag);
  Send("HE");            // replaces the selection: a step of its own
  Pump(app_);
  EXPECT_EQ(e->Text(), "HEllo wo");
  EXPECT_TRUE(View::CommandEnabled(cmUndo));
  e->Undo();
  EXPECT_EQ(e->Text(), "hello wo");
  e->Undo();
  EXPECT_EQ(e->Text(), "hello world");
  e->Undo();
  EXPECT_EQ(e->Text(), "");
  EXPECT_FALSE(e->modified());
  EXPECT_FALSE(View::CommandEnabled(cmUndo));
  // The clipboard keeps no undo.
  EditWindow* clip = OpenClipboard();
  clip->editor()->InsertText("abc", true);
  EXPECT_FALSE(clip->editor()->CanUndo());
}

TEST_F(EditorTest, CutCopyPasteAndClearGoThroughTheClipboard) {
  EditWindow* clip = OpenClipboard();
  EditWindow* w = Open("");
  FileEditor* e = w->editor();
  Send("one two");
  Pump(app_);
  EXPECT_FALSE(View::CommandEnabled(cmCopy));  // nothing selected
  EXPECT_FALSE(View::CommandEnabled(cmPaste));  // the clipboard is empty
  e->SetSelect(0, 3);
  EXPECT_TRUE(View::CommandEnabled(cmCut));
  Send(kbCtrlIns);  // Copy
  Send("{END}");
  Send(kbShiftIns);  // Paste
  Pump(app_);
  EXPECT_EQ(clip->editor()->SelectedText(), "one");
  EXPECT_EQ(e->Text(), "one twoone");
  e->SetSelect(4, 7);
  Send(kbShiftDel);  // Cut
  Pump(app_);
  EXPECT_EQ(e->Text(), "one one");
  EXPECT_EQ(clip->editor()->SelectedText(), "two");
  // Through the commands of the Edit menu.
  Send(AltKey('E'));
  Send("p");
  Pump(app_);
  EXPECT_EQ(e->Text(), "one twoone");  // at the cursor, where the cut was
  e->SetSelect(0, 4);
  Send(kbCtrlDel);  // Clear
  Pump(app_);
  EXPECT_EQ(e->Text(), "twoone");
  EXPECT_EQ(clip->editor()->SelectedText(), "two");
  // The clipboard window stays when it is closed; it only hides.
  clip->Show();
  clip->Select();
  clip->Close();
  EXPECT_FALSE(clip->GetState(sfVisible));
  EXPECT_EQ(clip->owner(), app_.desktop());
  EXPECT_EQ(clip->GetTitle(20), "Clipboard");
  EXPECT_EQ(w->GetTitle(20), "Untitled");
}

TEST_F(EditorTest, CommandsAreEnabledOnlyWhileAnEditorIsActive) {
  const Command kEditorCommands[] = {cmSave, cmSaveAs, cmFind, cmReplace, cmSearchAgain};
  View::DisableCommand(cmSave);
  EditWindow* w = Open("");
  for (Command c : kEditorCommands) EXPECT_TRUE(View::CommandEnabled(c)) << c;
  // Another kind of window in front: all of them grey.
  Window* plain = app_.InsertWindow(std::make_unique<Window>(Rect(5, 5, 30, 12), "plain"));
  for (Command c : kEditorCommands) EXPECT_FALSE(View::CommandEnabled(c)) << c;
  for (Command c : {cmCut, cmCopy, cmPaste, cmUndo, cmClear}) EXPECT_FALSE(View::CommandEnabled(c));
  plain->Close();
  app_.CollectGarbage();
  EXPECT_TRUE(View::CommandEnabled(cmSave));
  w->Close();
  for (Command c : kEditorCommands) EXPECT_FALSE(View::CommandEnabled(c)) << c;
}

TEST_F(EditorTest, FindSelectsSearchAgainGoesOnAndFailuresAreReported) {
  EditWindow* w = Open("");
  FileEditor* e = w->editor();
  e->SetText("cat Cat concat\r\ncat");
  answers_.Then([](EditorDialogArgs& a) {
    a.find = "cat";
    a.options = efWholeWordsOnly;
    return cmOK;
  });
  Event find = Event::Command(cmFind);
  e->HandleEvent(find);
  EXPECT_EQ(e->sel_start(), 0u);
  EXPECT_EQ(e->sel_end(), 3u);
  Send("{C-L}");
  Pump(app_);
  EXPECT_EQ(e->sel_start(), 4u);  // "Cat": no case asked
  Send("{C-L}");
  Pump(app_);
  EXPECT_EQ(e->sel_start(), 16u);  // "concat" is not a whole word
  Send("{C-L}");
  Pump(app_);
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kSearchFailed);
  EXPECT_EQ(e->sel_start(), 16u);
}

TEST_F(EditorTest, ReplaceAsksForEachOccurrenceAndReplaceAllUndoesAtOnce) {
  EditWindow* w = Open("");
  FileEditor* e = w->editor();
  e->SetText("a-a-a-a");
  answers_.Then([](EditorDialogArgs& a) {
    EXPECT_TRUE(a.options & efPromptOnReplace);  // on at first
    a.find = "a";
    a.replace = "bb";
    a.options = efPromptOnReplace | efReplaceAll;
    return cmOK;
  });
  answers_.Then(cmYes);
  answers_.Then(cmNo);
  answers_.Then(cmYes);
  answers_.Then(cmCancel);
  e->Replace();
  EXPECT_EQ(e->Text(), "bb-a-bb-a");
  EXPECT_EQ(std::count(answers_.asked.begin(), answers_.asked.end(), EditorDialog::kReplacePrompt),
            4);
  e->Undo();
  EXPECT_EQ(e->Text(), "a-a-a-a");
  // Without the prompt, all at once; nothing found at all is reported.
  answers_.Then([](EditorDialogArgs& a) {
    a.find = "A";
    a.replace = "c";
    a.options = efReplaceAll;
    return cmOK;
  });
  e->SetSelect(0, 0);
  e->Replace();
  EXPECT_EQ(e->Text(), "c-c-c-c");
  answers_.Then([](EditorDialogArgs& a) {
    a.find = "zzz";
    a.options = efReplaceAll;
    return cmOK;
  });
  e->Replace();
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kSearchFailed);
}

TEST_F(EditorTest, SavingKeepsThePreviousVersionAsBak) {
  Put("NOTES.TXT", "version 1\r\n");
  Put("NOTES.BAK", "version 0\r\n");
  EditWindow* w = Open(Path("NOTES.TXT"));
  FileEditor* e = w->editor();
  Send("{C-END}more");
  Send(kbF2);  // Save
  Pump(app_);
  EXPECT_EQ(Read("NOTES.TXT"), "version 1\r\nmore");
  EXPECT_EQ(Read("NOTES.BAK"), "version 1\r\n");
  EXPECT_FALSE(e->modified());
  // Undone after the save, the text differs from the file again.
  e->Undo();
  EXPECT_TRUE(e->modified());
  e->InsertText("more", false);
  // Without backups, and for a .BAK itself, no backup is written.
  Editor::editor_flags &= uint16_t(~efBackupFiles);
  e->InsertText("!", false);
  ASSERT_TRUE(e->SaveFile());
  EXPECT_EQ(Read("NOTES.BAK"), "version 1\r\n");
  Editor::editor_flags |= efBackupFiles;
  EditWindow* b = Open(Path("NOTES.BAK"));
  b->editor()->InsertText("x", false);
  ASSERT_TRUE(b->editor()->SaveFile());
  EXPECT_EQ(Read("NOTES.BAK"), "xversion 1\r\n");
  EXPECT_EQ(FileEditor::BackupName("/a.b/c"), "/a.b/c.BAK");
  EXPECT_EQ(FileEditor::BackupName("DIR\\FILE.TXT"), "DIR\\FILE.BAK");
  // A file that cannot be created is reported, and the text stays modified.
  EditWindow* bad = Open(Path("NO/SUCH/DIR.TXT"));
  bad->editor()->InsertText("x", false);
  EXPECT_FALSE(bad->editor()->SaveFile());
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kCreateError);
  EXPECT_TRUE(bad->editor()->modified());
}

TEST_F(EditorTest, ClosingAModifiedTextAsksToSave) {
  Put("A.TXT", "a");
  EditWindow* w = Open(Path("A.TXT"));
  w->editor()->InsertText("b", false);
  answers_.Then(cmCancel);
  w->Close();
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kSaveModify);
  EXPECT_EQ(answers_.names.back(), Path("A.TXT"));
  EXPECT_EQ(app_.desktop()->Windows().size(), 1u);
  answers_.Then(cmYes);
  w->Close();
  EXPECT_EQ(Read("A.TXT"), "ba");
  EXPECT_TRUE(app_.desktop()->Windows().empty());
  // An untitled text asks, then the Save as dialog names it.
  EditWindow* u = Open("");
  u->editor()->InsertText("new", false);
  answers_.Then(cmYes);
  answers_.Then([this](EditorDialogArgs& a) {
    a.file_name = Path("NAMED.TXT");
    return cmOK;
  });
  EXPECT_TRUE(app_.Valid(cmQuit));
  EXPECT_EQ(answers_.asked[answers_.asked.size() - 2], EditorDialog::kSaveUntitled);
  EXPECT_EQ(Read("NAMED.TXT"), "new");
  EXPECT_EQ(u->GetTitle(80), Path("NAMED.TXT"));
  // No: closes without saving.
  u->editor()->InsertText("x", false);
  answers_.Then(cmNo);
  u->Close();
  EXPECT_EQ(Read("NAMED.TXT"), "new");
}

TEST_F(EditorTest, FilesBeyondTheMemoryLimitAndUnreadableFilesDoNotOpen) {
  Put("BIG.TXT", std::string(5000, 'x'));
  SetEditorMemoryLimit(4000);
  EXPECT_EQ(Open(Path("BIG.TXT")), nullptr);
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kOutOfMemory);
  SetEditorMemoryLimit(12000);
  EditWindow* w = Open(Path("BIG.TXT"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(EditorMemoryUsed(), 5000u);
  // An insertion that would pass the limit (with its undo copy) is refused.
  EXPECT_FALSE(w->editor()->InsertText(std::string(4000, 'y'), false));
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kOutOfMemory);
  EXPECT_EQ(w->editor()->buffer().size(), 5000u);
  w->Close();
  app_.CollectGarbage();
  EXPECT_EQ(EditorMemoryUsed(), 0u);
  // A directory is no file to edit.
  MakeDirectory(Path("SUB"));
  EXPECT_EQ(Open(Path("SUB")), nullptr);
  EXPECT_EQ(answers_.asked.back(), EditorDialog::kReadError);
  // A name that does not exist is a new, empty file.
  EditWindow* n = Open(Path("NEW.TXT"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->editor()->buffer().size(), 0u);
}

TEST_F(EditorTest, TheMouseSetsTheCursorAndSelects) {
  EditWindow* w = Open("", Rect(0, 0, 40, 10));
  FileEditor* e = w->editor();
  e->SetText("first line\r\nsecond line\r\n");
  app_.Flush();
  Point at = e->MakeGlobal(Point{3, 1});
  Click(at.x, at.y);
  Pump(app_);
  EXPECT_EQ(e->cursor(), 12u + 3);
  ticks_.now += 10000;
  Point from = e->MakeGlobal(Point{0, 0});
  Drag(from, from + Point{5, 0});
  Pump(app_);
  EXPECT_EQ(e->SelectedText(), "first");
  ticks_.now += 10000;
  Point word = e->MakeGlobal(Point{8, 1});
  Click(word.x, word.y);
  Click(word.x, word.y);  // a double click takes the word
  Pump(app_);
  EXPECT_EQ(e->SelectedText(), "line");
}

}  // namespace
}  // namespace tw::tui
