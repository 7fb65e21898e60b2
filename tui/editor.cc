/*
 * Edits text held in a piecewise buffer, with selection, undo, clipboard, search and file saving,
 * and shows it in a window. Events become moves (MoveCursor, SetSelect) or edits; new edits go
 * through ReplaceRange, which checks memory, records the undo step and changes the buffer. Moves
 * and edits end in Changed, which clamps the places and refreshes scroll bars, cursor, indicator,
 * commands and picture. The clipboard is itself an Editor, whose selection is what gets pasted.
 * Clipboard, search texts, flags and the memory total are shared by the editors, and questions to
 * the user go through one replaceable dialog function.
 */
#include "tui/editor.h"

#include <algorithm>
#include <new>

#include "platform/atomic_file.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "tui/group.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

constexpr int kTabWidth = 8;
constexpr size_t kMaxUndoSteps = 1000;

// The default cancels each question, so an editor works before a dialog function is installed. As
// a local static it is built at the first call, whatever the order of static initialisation.
EditorDialogFn& DialogFn() {
  static EditorDialogFn fn = [](EditorDialog, EditorDialogArgs&) { return cmCancel; };
  return fn;
}

size_t g_memory_limit = kDefaultEditorMemory;
size_t g_memory_used = 0;

// A file name as the screen shows it.
std::string Shown(std::string_view host_name) { return Utf8ToCp437(host_name); }

void SetCommand(Command c, bool on) { on ? View::EnableCommand(c) : View::DisableCommand(c); }

}  // namespace

void SetEditorDialog(EditorDialogFn fn) {
  if (!fn) fn = [](EditorDialog, EditorDialogArgs&) { return cmCancel; };
  DialogFn() = std::move(fn);
}
const EditorDialogFn& CurrentEditorDialog() { return DialogFn(); }

void SetEditorMemoryLimit(size_t bytes) { g_memory_limit = bytes; }
size_t EditorMemoryLimit() { return g_memory_limit; }
size_t EditorMemoryUsed() { return g_memory_used; }
size_t EditorMemoryFree() {
  return g_memory_used >= g_memory_limit ? 0 : g_memory_limit - g_memory_used;
}

Editor* Editor::clipboard = nullptr;
uint16_t Editor::editor_flags = efBackupFiles | efPromptOnReplace;
std::string Editor::find_text;
std::string Editor::replace_text;

// -------------------------------------------------------------- Indicator

Indicator::Indicator(const Rect& bounds) : View(bounds) { grow_mode = gfGrowLoY | gfGrowHiY; }

void Indicator::SetValue(Point location, bool modified) {
  if (location == location_ && modified == modified_) return;
  location_ = location;
  modified_ = modified;
  DrawView();
}

void Indicator::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if (s & sfDragging) DrawView();
}

void Indicator::Draw(Canvas& c) {
  bool dragging = GetState(sfDragging);
  uint8_t colour = MapColor(dragging ? 2 : 1);
  DrawBuffer b(size().x);
  b.PutChar(0, dragging ? 0xC4 : 0xCD, colour, size().x);
  if (modified_) b.PutChar(0, '*', colour);
  std::string line = std::to_string(location_.y);
  std::string text = " " + line + ":" + std::to_string(location_.x) + " ";
  b.PutStr(std::max(1, 7 - int(line.size())), text, colour);
  c.Line(0, 0, b);
}

void Indicator::Write(Stream& s) const {
  View::Write(s);
  s.WriteInt32(location_.x);
  s.WriteInt32(location_.y);
  s.WriteBool(modified_);
}

void Indicator::Read(Stream& s) {
  View::Read(s);
  location_.x = s.ReadInt32();
  location_.y = s.ReadInt32();
  modified_ = s.ReadBool();
}

// ----------------------------------------------------------------- Editor

Editor::Editor(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar, Indicator* indicator)
    : View(bounds), h_bar_(h_bar), v_bar_(v_bar), indicator_(indicator) {
  options |= ofSelectable;
  event_mask = evMouseDown | evKeyDown | evCommand | evBroadcast;
  grow_mode = gfGrowHiX | gfGrowHiY;
  ShowCursor();
  UpdateBars();
}

Editor::Editor(StreamTag t) : View(t) {}

Editor::~Editor() {
  // The static pointer must not outlive the editor it points to; the other editors then see no
  // clipboard.
  if (clipboard == this) clipboard = nullptr;
  g_memory_used -= std::min(accounted_, g_memory_used);
}

Command Editor::Ask(EditorDialog kind, EditorDialogArgs& args) { return DialogFn()(kind, args); }

Command Editor::Ask(EditorDialog kind, std::string file_name) {
  EditorDialogArgs args;
  args.file_name = std::move(file_name);
  return Ask(kind, args);
}

void Editor::AccountMemory() {
  size_t now = buf_.size() + undo_bytes_;
  // Swaps this editor's old share of the common total for the new one: with 1000 in use, a share
  // going from 200 to 250 gives 1050. The min keeps the unsigned total from wrapping below 0.
  g_memory_used = g_memory_used - std::min(accounted_, g_memory_used) + now;
  accounted_ = now;
}

void Editor::ResetState() {
  cur_ = sel_start_ = sel_end_ = anchor_ = 0;
  delta_ = {0, 0};
  goal_column_ = -1;
  modified_ = false;
  undo_.clear();
  undo_bytes_ = 0;
  Changed();
}

bool Editor::SetText(std::string_view text) {
  if (text.size() > buf_.size() && text.size() - buf_.size() > EditorMemoryFree()) {
    Ask(EditorDialog::kOutOfMemory);
    return false;
  }
  try {
    buf_.Assign(text);
  } catch (const std::bad_alloc&) {
    Ask(EditorDialog::kOutOfMemory);
    return false;
  }
  size_t lf = buf_.FindLineFeed(0);
  // The first line feed decides what Enter inserts from now on; a text without one keeps the
  // former line_end_.
  if (lf < buf_.size()) line_end_ = lf > 0 && buf_.At(lf - 1) == '\r' ? "\r\n" : "\n";
  ResetState();
  return true;
}

void Editor::SetModified(bool m) {
  modified_ = m;
  if (indicator_) indicator_->SetValue(indicator_->location(), m);
}

void Editor::MarkSaved() {
  // After a save, undoing leads away from what is on disk, so each older step must bring the text
  // back as modified.
  for (UndoStep& s : undo_) s.was_modified = true;
  SetModified(false);
}

// The common last step after text, cursor or scrolling has changed. The clamping has to come
// first, since line and column are worked out from cur_; the location counts from 0 and the
// indicator shows it from 1.
void Editor::Changed() {
  cur_ = std::min(cur_, buf_.size());
  sel_start_ = std::min(sel_start_, buf_.size());
  sel_end_ = std::min(sel_end_, buf_.size());
  AccountMemory();
  UpdateBars();
  Point loc = CursorLocation();
  SetCursor(loc.x - delta_.x, loc.y - delta_.y);
  if (indicator_) indicator_->SetValue(Point{loc.x + 1, loc.y + 1}, modified_);
  UpdateCommands();
  DrawView();
}

// -- Positions

size_t Editor::NextChar(size_t p) const {
  if (p >= buf_.size()) return buf_.size();
  // CR LF counts as one character here and in PrevChar, so arrow keys, Backspace and Del take the
  // pair whole.
  if (buf_.At(p) == '\r' && buf_.At(p + 1) == '\n') return p + 2;
  return p + 1;
}

size_t Editor::PrevChar(size_t p) const {
  if (p == 0) return 0;
  if (p >= 2 && buf_.At(p - 1) == '\n' && buf_.At(p - 2) == '\r') return p - 2;
  return p - 1;
}

size_t Editor::LineEndAt(size_t line_start) const {
  size_t lf = buf_.FindLineFeed(line_start);
  if (lf < buf_.size() && lf > line_start && buf_.At(lf - 1) == '\r') return lf - 1;
  return lf;
}

int Editor::ColumnOf(size_t p) const {
  size_t ls = buf_.LineStartOf(p);
  int col = 0;
  buf_.ForEachPiece(ls, p - ls, [&](const char* s, size_t n) {
    // col runs on from piece to piece, as a tab's width depends on the column it starts in: at
    // column 3 it takes 8 - 3 = 5 cells.
    for (size_t i = 0; i < n; ++i) col += s[i] == '\t' ? kTabWidth - col % kTabWidth : 1;
    return true;
  });
  return col;
}

// Returns the character that covers the column, or the line end when the line is shorter. In "a",
// tab, "b" the tab covers columns 1 to 7, so column 5 gives offset 1 in the line and column 20
// gives offset 3.
size_t Editor::PosAtColumn(size_t line_start, int column) const {
  size_t end = LineEndAt(line_start);
  int col = 0;
  size_t at = end;
  size_t pos = line_start;
  buf_.ForEachPiece(line_start, end - line_start, [&](const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i, ++pos) {
      int w = s[i] == '\t' ? kTabWidth - col % kTabWidth : 1;
      if (col + w > column) {
        at = pos;
        return false;
      }
      col += w;
    }
    return true;
  });
  return at;
}

// Skips the bytes between words first and then the word, so it ends at a word's start or at 0.
// WordRight finishes the present word first and then skips the gap, ending at the next word or the
// end of the text.
size_t Editor::WordLeft(size_t p) const {
  while (p > 0 && !IsWordByte(buf_.At(p - 1))) --p;
  while (p > 0 && IsWordByte(buf_.At(p - 1))) --p;
  return p;
}

size_t Editor::WordRight(size_t p) const {
  size_t n = buf_.size();
  while (p < n && IsWordByte(buf_.At(p))) ++p;
  while (p < n && !IsWordByte(buf_.At(p))) ++p;
  return p;
}

Point Editor::CursorLocation() const { return Point{ColumnOf(cur_), int(buf_.LineOf(cur_))}; }

// -- Selection and scrolling

void Editor::SetSelect(size_t a, size_t b, bool cursor_at_start) {
  a = std::min(a, buf_.size());
  b = std::min(b, buf_.size());
  if (a > b) std::swap(a, b);
  sel_start_ = a;
  sel_end_ = b;
  cur_ = cursor_at_start ? a : b;
  anchor_ = cursor_at_start ? b : a;
  goal_column_ = -1;
  // Closes the run of typing: the next typed character starts an undo step of its own instead of
  // joining the last.
  if (!undo_.empty()) undo_.back().typing = false;
  Changed();
}

void Editor::MoveCursor(size_t to, bool extend) {
  to = std::min(to, buf_.size());
  if (extend) {
    // The anchor is set only when a selection begins; later moves keep it, so the selection can
    // shrink and turn over to its other side.
    if (!HasSelection()) anchor_ = cur_;
    cur_ = to;
    sel_start_ = std::min(anchor_, cur_);
    sel_end_ = std::max(anchor_, cur_);
  } else {
    cur_ = anchor_ = sel_start_ = sel_end_ = to;
  }
  if (!undo_.empty()) undo_.back().typing = false;
  TrackCursor(false);
  Changed();
}

void Editor::ScrollTo(int x, int y) {
  x = std::max(0, x);
  y = std::clamp(y, 0, int(std::min<size_t>(buf_.line_feeds(), 1u << 30)));
  // Stops here when nothing moves, so a scroll bar that reports the offset already in use does not
  // set off another round of updates.
  if (x == delta_.x && y == delta_.y) return;
  delta_ = {x, y};
  Changed();
}

void Editor::TrackCursor(bool centre) {
  Point loc = CursorLocation();
  int W = std::max(1, size().x), H = std::max(1, size().y);
  Point d = delta_;
  if (centre) {
    d.y = std::max(0, loc.y - H / 2);
    // The view stays at the left edge while the column fits there: with W = 80, column 50 gives 0
    // and column 100 gives 60.
    d.x = loc.x < W ? 0 : loc.x - W / 2;
  } else {
    if (loc.y < d.y) d.y = loc.y;
    if (loc.y >= d.y + H) d.y = loc.y - H + 1;
    if (loc.x < d.x) d.x = loc.x;
    if (loc.x >= d.x + W) d.x = loc.x - W + 1;
  }
  ScrollTo(d.x, d.y);
}

void Editor::UpdateBars() {
  int W = std::max(1, size().x), H = std::max(1, size().y);
  if (v_bar_)
    v_bar_->SetParams(delta_.y, 0, int(std::min<size_t>(buf_.line_feeds(), 1u << 30)),
                      std::max(1, H - 1), 1);
  if (h_bar_) h_bar_->SetParams(delta_.x, 0, std::max(256, delta_.x + W), std::max(1, W / 2), 1);
}

void Editor::ChangeBounds(const Rect& r) {
  View::ChangeBounds(r);
  Changed();
}

// -- Changing the text

void Editor::PushUndo(UndoStep step) {
  if (!can_undo) return;
  size_t bytes = 0;
  for (const Change& c : step.changes) bytes += c.text.size();
  // Typed characters join the last step, which keeps the selection and cursor saved before the
  // run, so one Undo takes it all back: "a" inserted at 5 and "b" at 6 become "ab" at 5. Only
  // single changes join; typing over a selection makes two and starts a step.
  if (step.typing && !undo_.empty() && undo_.back().typing && step.changes.size() == 1) {
    Change& last = undo_.back().changes.back();
    const Change& now = step.changes.back();
    if (last.insert && now.insert && last.pos + last.text.size() == now.pos) {
      last.text += now.text;
      undo_bytes_ += bytes;
      return;
    }
    // Backspace runs to the left, so the new text goes in front and the position moves down; for
    // Del the position stays and the text goes behind.
    if (!last.insert && !now.insert && now.pos + now.text.size() == last.pos) {  // Backspace
      last.text.insert(0, now.text);
      last.pos = now.pos;
      undo_bytes_ += bytes;
      return;
    }
    if (!last.insert && !now.insert && now.pos == last.pos) {  // Del
      last.text += now.text;
      undo_bytes_ += bytes;
      return;
    }
  }
  undo_.push_back(std::move(step));
  undo_bytes_ += bytes;
  // The oldest steps go when there are too many or they take too much.
  size_t drop = 0;
  // The newest step stays even when it alone takes more than half of the memory limit, so the last
  // edit can be undone.
  while (drop + 1 < undo_.size() &&
         (undo_.size() - drop > kMaxUndoSteps || undo_bytes_ > g_memory_limit / 2)) {
    for (const Change& c : undo_[drop].changes) undo_bytes_ -= c.text.size();
    ++drop;
  }
  undo_.erase(undo_.begin(), undo_.begin() + long(drop));
}

bool Editor::ReplaceRange(size_t a, size_t b, std::string_view text, bool typing) {
  if (read_only) return false;
  a = std::min(a, buf_.size());
  b = std::clamp(b, a, buf_.size());
  size_t removed = b - a;
  // Counts the buffer and the undo copies together: replacing 3 bytes by 5 with undo on gives 5 +
  // 5 + 3 = 13, less the 3 removed, so 10 bytes net.
  size_t grows = text.size() + (can_undo ? text.size() + removed : 0);
  if (grows > removed && grows - removed > EditorMemoryFree()) {
    Ask(EditorDialog::kOutOfMemory);
    return false;
  }
  try {
    // Takes the selection, cursor and modified mark before the change, as Undo goes back to them.
    // The removal is recorded ahead of the insertion, the order in which the buffer is changed.
    UndoStep step{{}, sel_start_, sel_end_, cur_, modified_, typing};
    if (can_undo && removed > 0) step.changes.push_back({false, a, buf_.Substr(a, removed)});
    if (can_undo && !text.empty()) step.changes.push_back({true, a, std::string(text)});
    buf_.Erase(a, removed);
    buf_.Insert(a, text);
    if (!step.changes.empty()) PushUndo(std::move(step));
  } catch (const std::bad_alloc&) {
    Ask(EditorDialog::kOutOfMemory);
    return false;
  }
  cur_ = anchor_ = sel_start_ = sel_end_ = a + text.size();
  modified_ = true;
  TrackCursor(false);
  Changed();
  return true;
}

bool Editor::InsertText(std::string_view text, bool select_it) {
  // Read before the call, which collapses the selection to the end of the new text.
  size_t a = sel_start_;
  if (!ReplaceRange(sel_start_, sel_end_, text, false)) return false;
  if (!undo_.empty()) undo_.back().typing = false;
  if (select_it) SetSelect(a, a + text.size());
  return true;
}

bool Editor::InsertFrom(Editor& from) {
  // In the clipboard the inserted text is left selected, because ClipPaste takes the clipboard's
  // selection; the next copy then replaces it.
  return InsertText(from.SelectedText(), this == clipboard);
}

void Editor::DeleteSelection() {
  if (HasSelection()) ReplaceRange(sel_start_, sel_end_, {}, false);
}

void Editor::ApplyChange(const Change& c, bool reverse) {
  if (c.insert != reverse)
    buf_.Insert(c.pos, c.text);
  else
    buf_.Erase(c.pos, c.text.size());
}

void Editor::Undo() {
  if (undo_.empty() || read_only) return;
  UndoStep s = std::move(undo_.back());
  undo_.pop_back();
  try {
    // Last change first, because each position holds for the text as it stood then: for "abc"
    // replaced by "xy" at 4, "xy" goes out before "abc" comes back.
    for (size_t i = s.changes.size(); i-- > 0;) {
      ApplyChange(s.changes[i], true);
      undo_bytes_ -= s.changes[i].text.size();
    }
  } catch (const std::bad_alloc&) {
    Ask(EditorDialog::kOutOfMemory);
  }
  sel_start_ = s.sel_start;
  sel_end_ = s.sel_end;
  cur_ = s.cursor;
  anchor_ = cur_ == sel_start_ ? sel_end_ : sel_start_;
  modified_ = s.was_modified;
  TrackCursor(false);
  Changed();
}

void Editor::NewLine() {
  std::string text = line_end_;
  if (auto_indent) {
    size_t ls = buf_.LineStartOf(sel_start_);
    // Copies the leading blanks and tabs, but only those before the insertion point, so Enter at
    // column 2 of a four-blank indent adds two.
    for (size_t p = ls; p < sel_start_; ++p) {
      uint8_t c = buf_.At(p);
      if (c != ' ' && c != '\t') break;
      text.push_back(char(c));
    }
  }
  InsertText(text, false);
}

void Editor::DeleteLine() {
  size_t ls = buf_.LineStartOf(cur_);
  size_t lf = buf_.FindLineFeed(ls);
  size_t end = lf < buf_.size() ? lf + 1 : lf;
  ReplaceRange(ls, end, {}, false);
}

void Editor::ClipCopy() {
  if (!clipboard || clipboard == this || !HasSelection()) return;
  clipboard->InsertFrom(*this);
  // An insertion runs the clipboard editor's own UpdateCommands, which sets the shared commands
  // from its focus and selection, so they are set again for this editor.
  UpdateCommands();
}

void Editor::ClipCut() {
  if (!clipboard || clipboard == this || !HasSelection() || read_only) return;
  // Deletes only after the clipboard has taken the text, so a clipboard short of memory loses
  // nothing.
  if (clipboard->InsertFrom(*this)) DeleteSelection();
}

void Editor::ClipPaste() {
  if (!clipboard || clipboard == this || !clipboard->HasSelection()) return;
  InsertFrom(*clipboard);
}

// -- Find and replace

bool Editor::Search(std::string_view text, uint16_t options) {
  FindOptions o;
  o.case_sensitive = (options & efCaseSensitive) != 0;
  o.whole_words = (options & efWholeWordsOnly) != 0;
  // The search starts at the cursor, and a match leaves the cursor behind it, so repeating the
  // call goes on to the next one.
  std::optional<size_t> at = buf_.Find(text, cur_, o);
  if (!at) return false;
  Point before = delta_;
  SetSelect(*at, *at + text.size());
  TrackCursor(false);
  // If the first call had to scroll, the match was out of view, and it is then put in the middle.
  if (delta_ != before) TrackCursor(true);
  return true;
}

void Editor::Find() {
  EditorDialogArgs args;
  args.find = find_text;
  args.options = editor_flags & (efCaseSensitive | efWholeWordsOnly);
  if (Ask(EditorDialog::kFind, args) == cmCancel) return;
  find_text = args.find;
  // Clearing the two replace bits makes a later cmSearchAgain only search; Replace sets
  // efDoReplace, and the same command then replaces again.
  editor_flags = uint16_t((editor_flags & ~(efCaseSensitive | efWholeWordsOnly | efDoReplace |
                                            efReplaceAll)) |
                          (args.options & (efCaseSensitive | efWholeWordsOnly)));
  DoSearchReplace();
}

void Editor::Replace() {
  EditorDialogArgs args;
  args.find = find_text;
  args.replace = replace_text;
  args.options = editor_flags & (efCaseSensitive | efWholeWordsOnly | efPromptOnReplace |
                                 efReplaceAll);
  if (Ask(EditorDialog::kReplace, args) == cmCancel) return;
  find_text = args.find;
  replace_text = args.replace;
  editor_flags = uint16_t((editor_flags & efBackupFiles) |
                          (args.options & (efCaseSensitive | efWholeWordsOnly |
                                           efPromptOnReplace | efReplaceAll)) |
                          efDoReplace);
  DoSearchReplace();
}

void Editor::DoSearchReplace() {
  if (find_text.empty()) return;
  size_t steps_before = undo_.size();
  bool found_any = false;
  bool all = (editor_flags & (efReplaceAll | efDoReplace)) == (efReplaceAll | efDoReplace);
  for (;;) {
    // Each round goes on from the cursor, which stands behind the replacement or, after cmNo,
    // behind the match. So replacing "a" by "aa" comes to an end, as the new text is not searched
    // again.
    if (!Search(find_text, editor_flags)) {
      if (!(all && found_any)) Ask(EditorDialog::kSearchFailed);
      break;
    }
    found_any = true;
    if (!(editor_flags & efDoReplace)) break;
    Command c = cmYes;
    if (editor_flags & efPromptOnReplace) {
      EditorDialogArgs args;
      Point loc = CursorLocation();
      args.cursor = MakeGlobal(Point{loc.x - delta_.x, loc.y - delta_.y});
      c = Ask(EditorDialog::kReplacePrompt, args);
    }
    if (c == cmYes && !InsertText(replace_text, false)) break;
    // cmNo skips this match and goes on only when all are to be replaced; cmCancel stops but keeps
    // the replacements made so far.
    if (c == cmCancel || !all) break;
  }
  // A replacement of all is undone at once.
  if (undo_.size() > steps_before + 1) {
    UndoStep merged = std::move(undo_[steps_before]);
    // The changes stay in the order they were made, since Undo walks them backwards. undo_bytes_
    // needs no update: the texts only move to another step.
    for (size_t i = steps_before + 1; i < undo_.size(); ++i)
      for (Change& c : undo_[i].changes) merged.changes.push_back(std::move(c));
    merged.typing = false;
    undo_.resize(steps_before);
    undo_.push_back(std::move(merged));
  }
}

// -- Commands, drawing, events

void Editor::UpdateCommands() {
  bool on = GetState(sfFocused) && GetState(sfVisible);
  bool editable = on && !read_only;
  bool paste = clipboard && clipboard != this && clipboard->HasSelection();
  SetCommand(cmUndo, editable && can_undo && CanUndo());
  SetCommand(cmCut, editable && HasSelection() && clipboard && clipboard != this);
  SetCommand(cmCopy, on && HasSelection() && clipboard && clipboard != this);
  SetCommand(cmPaste, editable && paste);
  SetCommand(cmClear, editable && HasSelection());
  SetCommand(cmFind, on);
  SetCommand(cmReplace, editable);
  SetCommand(cmSearchAgain, on);
}

void Editor::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if (s & (sfFocused | sfVisible)) {
    UpdateCommands();
    DrawView();
  }
}

bool Editor::Valid(Command command) { return command != cmValid || valid_; }

void Editor::Draw(Canvas& c) {
  int W = size().x, H = size().y;
  if (W <= 0 || H <= 0) return;
  uint8_t normal = MapColor(1), selected = MapColor(2);
  size_t total = buf_.size();
  size_t lines = buf_.line_feeds();
  size_t pos = buf_.LineStart(size_t(delta_.y));
  int left = delta_.x, right = delta_.x + W;
  DrawBuffer b(W);
  for (int y = 0; y < H; ++y) {
    b.PutChar(0, ' ', normal, W);
    bool exists = size_t(delta_.y + y) <= lines;
    // Needed for hidden rows too, as pos moves from line to line through it; only the drawing is
    // skipped.
    size_t lf = exists ? buf_.FindLineFeed(pos) : total;
    if (exists && c.RowVisible(y)) {
      size_t end = lf < total && lf > pos && buf_.At(lf - 1) == '\r' ? lf - 1 : lf;
      int col = 0;
      size_t p = pos;
      buf_.ForEachPiece(pos, end - pos, [&](const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i, ++p) {
          uint8_t ch = uint8_t(s[i]);
          int w = ch == '\t' ? kTabWidth - col % kTabWidth : 1;
          uint8_t a = p >= sel_start_ && p < sel_end_ ? selected : normal;
          for (int k = 0; k < w; ++k, ++col)
            if (col >= left && col < right) b[col - left] = Cell{ch == '\t' ? uint8_t(' ') : ch, a};
          if (col >= right) return false;
        }
        return true;
      });
      // A selected line end shows as one selected cell.
      if (lf < total && end >= sel_start_ && end < sel_end_ && col >= left && col < right)
        b.PutChar(col - left, ' ', selected);
    }
    c.Line(0, y, b);
    if (!exists || lf >= total) {
      for (++y; y < H; ++y) {
        if (!c.RowVisible(y)) continue;
        b.PutChar(0, ' ', normal, W);
        c.Line(0, y, b);
      }
      break;
    }
    pos = lf + 1;
  }
}

size_t Editor::PosAtMouse(Point p) const {
  size_t line = size_t(std::clamp<int64_t>(int64_t(delta_.y) + p.y, 0,
                                           int64_t(buf_.line_feeds())));
  return PosAtColumn(buf_.LineStart(line), std::max(0, delta_.x + p.x));
}

void Editor::HandleEvent(Event& e) {
  View::HandleEvent(e);
  switch (e.what) {
    case evMouseDown: {
      Point p = MakeLocal(e.mouse.where);
      if (e.mouse.double_click) {
        size_t at = PosAtMouse(p), a = at, b = at;
        while (a > 0 && IsWordByte(buf_.At(a - 1))) --a;
        while (b < buf_.size() && IsWordByte(buf_.At(b))) ++b;
        SetSelect(a, b);
        ClearEvent(e);
        break;
      }
      MoveCursor(PosAtMouse(p), false);
      Event t = e;
      while (MouseEvent(t, evMouseMove | evMouseAuto)) {
        Point q = MakeLocal(t.mouse.where);
        if (t.what == evMouseAuto) {
          // Outside the view the text scrolls towards the mouse.
          int dx = q.x < 0 ? -1 : q.x >= size().x ? 1 : 0;
          int dy = q.y < 0 ? -1 : q.y >= size().y ? 1 : 0;
          if (dx || dy) ScrollTo(delta_.x + dx, delta_.y + dy);
        }
        // Positions outside are pulled to the nearest cell of the view, since otherwise MoveCursor
        // would scroll at each mouse movement and not only on evMouseAuto.
        q.x = std::clamp(q.x, 0, std::max(0, size().x - 1));
        q.y = std::clamp(q.y, 0, std::max(0, size().y - 1));
        MoveCursor(PosAtMouse(q), true);
      }
      ClearEvent(e);
      break;
    }
    case evKeyDown: {
      KeyCode code = e.key.code;
      bool extend = (code & kbShiftFlag) != 0;
      // The moves below are matched without Shift, which only extends the selection. The clipboard
      // keys are compared with Shift still in, as Shift+Del must not fall through to Del.
      KeyCode k = code & ~kbShiftFlag;
      bool keep_goal = false;
      if (code == kbShiftDel) {
        ClipCut();
      } else if (code == kbShiftIns) {
        ClipPaste();
      } else if (code == kbCtrlIns) {
        ClipCopy();
      } else if (code == kbCtrlDel) {
        DeleteSelection();
      } else {
        switch (k) {
          case kbLeft: MoveCursor(PrevChar(cur_), extend); break;
          case kbRight: MoveCursor(NextChar(cur_), extend); break;
          case kbCtrlLeft: MoveCursor(WordLeft(cur_), extend); break;
          case kbCtrlRight: MoveCursor(WordRight(cur_), extend); break;
          case kbHome: MoveCursor(buf_.LineStartOf(cur_), extend); break;
          case kbEnd: MoveCursor(LineEndAt(buf_.LineStartOf(cur_)), extend); break;
          case kbCtrlHome: case kbCtrlPgUp: MoveCursor(0, extend); break;
          case kbCtrlEnd: case kbCtrlPgDn: MoveCursor(buf_.size(), extend); break;
          case kbUp: case kbDown: case kbPgUp: case kbPgDn: {
            Point loc = CursorLocation();
            // The wanted column outlives short lines: from column 30, Down into a line of 5
            // characters stops at 5, and the next Down returns to 30 if that line is long enough.
            // Other keys the editor handles reset it to -1.
            if (goal_column_ < 0) goal_column_ = loc.x;
            int step = (k == kbUp || k == kbDown) ? 1 : std::max(1, size().y - 1);
            int64_t line = loc.y + ((k == kbUp || k == kbPgUp) ? -step : step);
            line = std::clamp<int64_t>(line, 0, int64_t(buf_.line_feeds()));
            // Scrolls by the lines the cursor is about to move, so it keeps its row on the screen
            // as far as ScrollTo's limits allow.
            if (k == kbPgUp || k == kbPgDn)
              ScrollTo(delta_.x, delta_.y + int(line - loc.y));
            int goal = goal_column_;
            MoveCursor(PosAtColumn(buf_.LineStart(size_t(line)), goal), extend);
            goal_column_ = goal;
            keep_goal = true;
            break;
          }
          case kbBack:
            if (HasSelection())
              DeleteSelection();
            else if (cur_ > 0)
              ReplaceRange(PrevChar(cur_), cur_, {}, true);
            break;
          case kbDel:
            if (HasSelection())
              DeleteSelection();
            else if (cur_ < buf_.size())
              ReplaceRange(cur_, NextChar(cur_), {}, true);
            break;
          case kbEnter: NewLine(); break;
          case kbIns:
            overwrite = !overwrite;
            overwrite ? BlockCursor() : NormalCursor();
            break;
          case kbCtrlY: DeleteLine(); break;
          case kbCtrlL: DoSearchReplace(); break;
          default: {
            uint8_t ch = e.key.ch;
            bool printable = ch == '\t' || ch >= 32;
            // Returns without clearing the event, so a key the editor does not use remains for
            // others.
            if (!printable || (e.key.shift & kShiftAlt) || e.key.scan != 0) return;
            std::string one(1, char(ch));
            // Overwriting stops at the line end, where characters are inserted and the break is
            // kept. Each overwritten character is an undo step of its own, as typing is false.
            if (overwrite && !HasSelection() && cur_ < LineEndAt(buf_.LineStartOf(cur_)))
              ReplaceRange(cur_, NextChar(cur_), one, false);
            else
              ReplaceRange(sel_start_, sel_end_, one, true);
            break;
          }
        }
      }
      if (!keep_goal) goal_column_ = -1;
      ClearEvent(e);
      break;
    }
    case evCommand:
      switch (e.message.command) {
        case cmCut: ClipCut(); break;
        case cmCopy: ClipCopy(); break;
        case cmPaste: ClipPaste(); break;
        case cmUndo: Undo(); break;
        case cmClear: DeleteSelection(); break;
        case cmFind: Find(); break;
        case cmReplace: Replace(); break;
        case cmSearchAgain: DoSearchReplace(); break;
        default: return;
      }
      ClearEvent(e);
      break;
    case evBroadcast:
      if (e.message.command == cmScrollBarChanged && e.message.info &&
          (e.message.info == h_bar_ || e.message.info == v_bar_)) {
        ScrollTo(h_bar_ ? h_bar_->value() : delta_.x, v_bar_ ? v_bar_->value() : delta_.y);
      }
      break;
    default:
      break;
  }
}

void Editor::Write(Stream& s) const {
  View::Write(s);
  s.WritePeer(h_bar_);
  s.WritePeer(v_bar_);
  s.WritePeer(indicator_);
  s.WriteBool(can_undo);
  s.WriteBool(auto_indent);
  s.WriteBool(overwrite);
  s.WriteBool(read_only);
  s.WriteBool(clipboard == this);
  s.Write32(uint32_t(sel_start_));
  s.Write32(uint32_t(sel_end_));
  s.Write32(uint32_t(cur_));
  s.WriteInt32(delta_.x);
  s.WriteInt32(delta_.y);
}

void Editor::Read(Stream& s) {
  ReadState(s);
  // The text is not kept: the places are clamped to what is there.
  Changed();
}

// Split from Read so that FileEditor can take the places before Changed clamps them to a text that
// is not loaded yet. The order of the fields must match Write.
void Editor::ReadState(Stream& s) {
  View::Read(s);
  s.ReadPeer(&h_bar_);
  s.ReadPeer(&v_bar_);
  s.ReadPeer(&indicator_);
  can_undo = s.ReadBool();
  auto_indent = s.ReadBool();
  overwrite = s.ReadBool();
  read_only = s.ReadBool();
  was_clipboard_ = s.ReadBool();
  sel_start_ = s.Read32();
  sel_end_ = s.Read32();
  cur_ = s.Read32();
  delta_.x = std::max(0, s.ReadInt32());
  delta_.y = std::max(0, s.ReadInt32());
  anchor_ = cur_ == sel_start_ ? sel_end_ : sel_start_;
}

// -------------------------------------------------------------- FileEditor

FileEditor::FileEditor(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar,
                       Indicator* indicator, std::string file_name)
    : Editor(bounds, h_bar, v_bar, indicator), file_name_(std::move(file_name)) {
  // The constructor returns no result; a failed load sets valid_ to false, which Valid(cmValid)
  // hands on.
  LoadFile();
}

bool FileEditor::LoadFile() {
  if (file_name_.empty()) return true;
  int error = 0;
  std::optional<File> f = File::TryOpen(file_name_, OpenMode::kReadInput, &error);
  if (!f) {
    // The name is kept, so the first save writes the text under it.
    if (error == 2 || error == 3) return true;  // a new file
    Ask(EditorDialog::kReadError, Shown(file_name_));
    valid_ = false;
    return false;
  }
  try {
    uint64_t size = f->Size();
    if (size > EditorMemoryFree()) {
      Ask(EditorDialog::kOutOfMemory);
      valid_ = false;
      return false;
    }
    buf_.Load(*f, size);
  } catch (const DosError&) {
    buf_ = TextBuffer();
    Ask(EditorDialog::kReadError, Shown(file_name_));
    valid_ = false;
    return false;
  } catch (const std::bad_alloc&) {
    buf_ = TextBuffer();
    Ask(EditorDialog::kOutOfMemory);
    valid_ = false;
    return false;
  }
  size_t lf = buf_.FindLineFeed(0);
  if (lf < buf_.size()) line_end_ = lf > 0 && buf_.At(lf - 1) == '\r' ? "\r\n" : "\n";
  ResetState();
  return true;
}

std::string FileEditor::BackupName(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  // A dot in a directory name or at the start of the file name begins no extension: "a.b/notes"
  // gives "a.b/notes.BAK", while "notes.txt" gives "notes.BAK".
  if (dot == std::string_view::npos || dot <= base) dot = name.size();
  return std::string(name.substr(0, dot)) + ".BAK";
}

bool FileEditor::Save() { return file_name_.empty() ? SaveAs() : SaveFile(); }

bool FileEditor::SaveAs() {
  EditorDialogArgs args;
  args.file_name = file_name_;
  if (Ask(EditorDialog::kSaveAs, args) == cmCancel || args.file_name.empty()) return false;
  file_name_ = args.file_name;
  if (owner()) {
    Event e = Event::Broadcast(cmUpdateTitle);
    owner()->HandleEvent(e);
  }
  return SaveFile();
}

bool FileEditor::SaveFile() {
  std::string backup;
  if (editor_flags & efBackupFiles) {
    backup = BackupName(file_name_);
    auto upper = [](std::string s) {
      for (char& c : s) c = char(UpperCp437(uint8_t(c)));
      return s;
    };
    // Compared without regard to case: "notes.bak" yields "notes.BAK", which may be the same file.
    if (upper(backup) == upper(file_name_)) backup.clear();  // it is a .BAK itself
  }
  int error = 0;
  std::optional<AtomicFile> f = AtomicFile::Create(file_name_, &error);
  if (!f) {
    Ask(EditorDialog::kCreateError, Shown(file_name_));
    return false;
  }
  int code = 0;
  buf_.ForEachPiece(0, buf_.size(), [&](const char* p, size_t n) {
    // A non-zero code ends the walk over the pieces and also skips Commit, so a partly written
    // text is not committed.
    code = f->Write(p, n);
    return code == 0;
  });
  if (code == 0) code = f->Commit(backup);
  if (code != 0) {
    Ask(EditorDialog::kWriteError, Shown(file_name_));
    return false;
  }
  // Reached only after a successful commit; on a failure the text stays modified, and Valid asks
  // about it when closing.
  MarkSaved();
  Changed();
  return true;
}

void FileEditor::UpdateCommands() {
  Editor::UpdateCommands();
  bool on = GetState(sfFocused) && GetState(sfVisible);
  SetCommand(cmSave, on);
  SetCommand(cmSaveAs, on);
}

void FileEditor::HandleEvent(Event& e) {
  if (e.what == evCommand) {
    if (e.message.command == cmSave) {
      ClearEvent(e);
      Save();
      return;
    }
    if (e.message.command == cmSaveAs) {
      ClearEvent(e);
      SaveAs();
      return;
    }
  }
  Editor::HandleEvent(e);
}

bool FileEditor::Valid(Command command) {
  if (command == cmValid) return valid_;
  if ((command != cmClose && command != cmQuit) || !modified() || clipboard == this) return true;
  Command c = file_name_.empty() ? Ask(EditorDialog::kSaveUntitled)
                                 : Ask(EditorDialog::kSaveModify, Shown(file_name_));
  if (c == cmYes) return Save();
  if (c == cmNo) {
    // Without this a second check for the same closing would ask again.
    SetModified(false);
    return true;
  }
  return false;
}

void FileEditor::Write(Stream& s) const {
  Editor::Write(s);
  s.WriteString(file_name_);
}

void FileEditor::Read(Stream& s) {
  // The places read first are put back once the file is loaded again.
  ReadState(s);
  // Copied because LoadFile sets the places to 0 by way of ResetState.
  size_t a = sel_start(), b = sel_end(), c = cursor();
  Point d = delta();
  file_name_ = s.ReadString(4096);
  if (!s.ok()) return;
  if (was_clipboard_) {
    // Only one clipboard: a stored one stays out when there is one.
    if (clipboard != nullptr) {
      valid_ = false;
      return;
    }
    clipboard = this;
    can_undo = false;
  }
  if (!LoadFile()) return;
  // SetSelect clamps to the present length, as the file may have become shorter since. The cursor
  // goes to the start only when there is a selection and it stood there.
  SetSelect(a, b, c == a && a != b);
  ScrollTo(d.x, d.y);
}

// -------------------------------------------------------------- EditWindow

EditWindow::EditWindow(const Rect& bounds, std::string file_name, int number)
    : Window(bounds, "", number) {
  options |= ofTileable;
  Point s = size();
  auto h = std::make_unique<ScrollBar>(Rect(18, s.y - 1, s.x - 2, s.y));
  h->grow_mode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  // The group owns the views and these are plain pointers. The bars and the indicator are added
  // first because the editor's constructor takes them and already sets the bars.
  ScrollBar* hb = Add(std::move(h));
  ScrollBar* vb = StandardScrollBar(true);
  Indicator* ind = Add(std::make_unique<Indicator>(Rect(2, s.y - 1, 16, s.y)));
  editor_ = Add(std::make_unique<FileEditor>(extent().Grown(-1, -1), hb, vb, ind,
                                             std::move(file_name)));
}

void EditWindow::Close() {
  // The clipboard window is only hidden, so the editor that the others paste from stays alive.
  if (editor_ && editor_ == Editor::clipboard)
    Hide();
  else
    Window::Close();
}

std::string EditWindow::GetTitle(int max) const {
  std::string t;
  if (editor_ && editor_ == Editor::clipboard)
    t = "Clipboard";
  else if (!editor_ || editor_->file_name().empty())
    t = "Untitled";
  else
    t = Shown(editor_->file_name());
  // Cuts from the left, so the file name survives: with max 9, "/home/a/notes.txt" shows
  // "notes.txt".
  if (int(t.size()) > max) t = max > 0 ? t.substr(t.size() - size_t(max)) : std::string();
  return t;
}

void EditWindow::HandleEvent(Event& e) {
  Window::HandleEvent(e);
  if (e.IsBroadcast(cmUpdateTitle) && frame()) frame()->DrawView();
}

void EditWindow::SizeLimits(Point& min, Point& max) const {
  Window::SizeLimits(min, max);
  // At a width of 24 the horizontal bar, from column 18 up to 24 - 2, still has 4 cells beside the
  // indicator in columns 2 to 15.
  min = Point{24, 6};
}

void EditWindow::Write(Stream& s) const {
  Window::Write(s);
  s.BeginGroupWrite(this);
  s.WritePeer(editor_);
  s.EndGroupWrite();
}

void EditWindow::Read(Stream& s) {
  Window::Read(s);
  if (!s.BeginGroupRead()) return;
  s.ReadPeer(&editor_);
  s.EndGroupRead(this);
}

}  // namespace tw::tui
