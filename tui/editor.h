// The file editor: an editor view over a text buffer with cursor,
// selection, undo, the clipboard, find and replace; the file editor that
// loads and saves its file byte for byte (keeping the previous version as
// .BAK); the indicator of line and column; the editor window.
//
// Texts are code-page-437 bytes. A line ends with LF or CR LF; the editor
// keeps whichever the text has and types the line end of the file it
// loaded (CR LF for a new text). Any other byte is a character and shows
// as its code-page-437 glyph (a tab moves to the next multiple of 8).
//
// The editor asks and reports through the editor dialog (SetEditorDialog):
// by default nothing is asked and every question is answered Cancel; the
// program sets StandardEditorDialog to get the standard message boxes and
// dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/text_buffer.h"
#include "tui/window.h"

namespace tw::tui {

class ScrollBar;

// Editor flags and find and replace options.
inline constexpr uint16_t efCaseSensitive = 0x0001, efWholeWordsOnly = 0x0002,
                          efPromptOnReplace = 0x0004, efReplaceAll = 0x0008,
                          efDoReplace = 0x0010, efBackupFiles = 0x0100;

enum class EditorDialog {
  kOutOfMemory,   // "Not enough memory for this operation."
  kReadError,     // "Error reading file %s."
  kWriteError,    // "Error writing file %s."
  kCreateError,   // "Error creating file %s."
  kSaveModify,    // "%s has been modified. Save?"
  kSaveUntitled,  // "Save untitled file?"
  kSaveAs,        // the "Save file as" dialog; file_name in and out
  kFind,          // the Find dialog; find and options in and out
  kReplace,       // the Replace dialog; find, replace and options
  kSearchFailed,  // "Search string not found."
  kReplacePrompt  // "Replace this occurence?"; cursor is where the text is
};

struct EditorDialogArgs {
  std::string file_name;
  std::string find, replace;
  uint16_t options = 0;
  Point cursor;  // screen position of the found text
};

using EditorDialogFn = std::function<Command(EditorDialog, EditorDialogArgs&)>;
void SetEditorDialog(EditorDialogFn fn);
// The one in use (never empty).
const EditorDialogFn& CurrentEditorDialog();

// What all editors together may hold (their texts and undo data); a
// file or an edit beyond it gives "Not enough memory for this operation.".
void SetEditorMemoryLimit(size_t bytes);
size_t EditorMemoryLimit();
size_t EditorMemoryUsed();
size_t EditorMemoryFree();
inline constexpr size_t kDefaultEditorMemory = size_t(256) << 20;

// Shows line and column and whether the text was changed.
class Indicator : public View {
 public:
  explicit Indicator(const Rect& bounds);
  explicit Indicator(StreamTag t) : View(t) {}
  void SetValue(Point location, bool modified);
  Point location() const { return location_; }
  bool modified() const { return modified_; }
  void Draw(Canvas& c) override;
  void SetState(uint16_t s, bool enable) override;
  std::string_view GetPalette() const override { return {"\x02\x03", 2}; }
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  Point location_{1, 1};
  bool modified_ = false;
};

class Editor : public View {
 public:
  Editor(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar, Indicator* indicator);
  explicit Editor(StreamTag t);
  ~Editor() override;

  // The editor that serves as the clipboard (null: none).
  static Editor* clipboard;
  // efBackupFiles and efPromptOnReplace at first.
  static uint16_t editor_flags;
  // The last find and replace texts and options.
  static std::string find_text, replace_text;

  const TextBuffer& buffer() const { return buf_; }
  std::string Text() const { return buf_.Text(); }
  // Replaces the whole text (not undoable); false when it does not fit.
  bool SetText(std::string_view text);
  size_t cursor() const { return cur_; }
  size_t sel_start() const { return sel_start_; }
  size_t sel_end() const { return sel_end_; }
  bool HasSelection() const { return sel_start_ < sel_end_; }
  std::string SelectedText() const { return buf_.Substr(sel_start_, sel_end_ - sel_start_); }
  // Selects [a, b) with the cursor at b (or at a).
  void SetSelect(size_t a, size_t b, bool cursor_at_start = false);
  // The line and column (0-based) of the cursor.
  Point CursorLocation() const;
  Point delta() const { return delta_; }
  bool modified() const { return modified_; }
  void SetModified(bool m);
  // The text is as it was saved: undoing from here changes it again.
  void MarkSaved();
  const std::string& line_end() const { return line_end_; }

  bool can_undo = true;
  bool auto_indent = true;
  bool overwrite = false;
  bool read_only = false;

  // Replaces the selection with `text` (undoable); false when it does not
  // fit (reported).
  bool InsertText(std::string_view text, bool select_it);
  // Puts the selected text of `from` in place of this editor's selection.
  bool InsertFrom(Editor& from);
  void DeleteSelection();
  bool CanUndo() const { return !undo_.empty(); }
  void Undo();
  void ClipCopy();
  void ClipCut();
  void ClipPaste();
  // Runs the Find or Replace dialog and searches; the search again.
  void Find();
  void Replace();
  void DoSearchReplace();
  // Searches from the cursor; selects what it found.
  bool Search(std::string_view text, uint16_t options);
  // Scrolls so that the cursor is visible (in the middle when `centre`).
  void TrackCursor(bool centre);
  void ScrollTo(int x, int y);

  virtual void UpdateCommands();
  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
  void ChangeBounds(const Rect& r) override;
  bool Valid(Command command) override;
  std::string_view GetPalette() const override { return {"\x06\x07", 2}; }
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 protected:
  // Edits that are kept for undo.
  struct Change {
    bool insert;
    size_t pos;
    std::string text;
  };
  struct UndoStep {
    std::vector<Change> changes;
    size_t sel_start, sel_end, cursor;
    bool was_modified;
    bool typing;  // characters typed one by one join the step
  };
  // The place and the text loaded: the state after a new text.
  void ResetState();
  TextBuffer buf_;
  bool valid_ = true;
  bool was_clipboard_ = false;
  // Asks the editor dialog.
  static Command Ask(EditorDialog kind, EditorDialogArgs& args);
  static Command Ask(EditorDialog kind, std::string file_name = {});
  // Bytes this editor holds as far as the memory budget goes.
  void AccountMemory();
  // After any change: places clamped, scroll bars, indicator, commands.
  void Changed();
  // Reads what Write wrote, without clamping the places to the text.
  void ReadState(Stream& s);
  std::string line_end_ = "\r\n";

 private:
  bool ReplaceRange(size_t a, size_t b, std::string_view text, bool typing);
  void ApplyChange(const Change& c, bool reverse);
  void PushUndo(UndoStep step);
  void NewLine();
  void MoveCursor(size_t to, bool extend);
  size_t NextChar(size_t p) const;
  size_t PrevChar(size_t p) const;
  size_t LineEndAt(size_t line_start) const;
  int ColumnOf(size_t p) const;
  size_t PosAtColumn(size_t line_start, int column) const;
  size_t WordLeft(size_t p) const;
  size_t WordRight(size_t p) const;
  void DeleteLine();
  void UpdateBars();
  size_t PosAtMouse(Point local) const;

  size_t cur_ = 0, sel_start_ = 0, sel_end_ = 0, anchor_ = 0;
  Point delta_;
  int goal_column_ = -1;  // kept across Up and Down
  bool modified_ = false;
  std::vector<UndoStep> undo_;
  size_t undo_bytes_ = 0;
  size_t accounted_ = 0;
  ScrollBar* h_bar_ = nullptr;
  ScrollBar* v_bar_ = nullptr;
  Indicator* indicator_ = nullptr;
};

class FileEditor : public Editor {
 public:
  // Loads the named file (an empty name: an untitled text; a name that
  // does not exist: a new file of that name). Errors are reported through
  // the editor dialog and leave the editor not valid.
  FileEditor(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar, Indicator* indicator,
             std::string file_name);
  explicit FileEditor(StreamTag t) : Editor(t) {}

  const std::string& file_name() const { return file_name_; }
  bool LoadFile();
  bool Save();
  bool SaveAs();
  // Writes the text to the file (the old one kept as .BAK when asked).
  bool SaveFile();
  // The backup name of a file: its extension replaced by .BAK.
  static std::string BackupName(std::string_view file_name);

  void UpdateCommands() override;
  void HandleEvent(Event& e) override;
  bool Valid(Command command) override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  std::string file_name_;
};

class EditWindow : public Window {
 public:
  EditWindow(const Rect& bounds, std::string file_name, int number);
  explicit EditWindow(StreamTag t) : Window(t) {}

  FileEditor* editor() const { return editor_; }
  // The clipboard's window only hides.
  void Close() override;
  std::string GetTitle(int max) const override;
  void HandleEvent(Event& e) override;
  void SizeLimits(Point& min, Point& max) const override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  FileEditor* editor_ = nullptr;
};

}  // namespace tw::tui
