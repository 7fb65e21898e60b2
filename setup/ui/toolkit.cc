/*
 * Draws and runs the building blocks of the text screens: fields, boxes, questions, line and
 * number input, flag and letter grids, and mouse queries. Drawing goes cell by cell into the
 * shared Screen in absolute, 1-based coordinates, while keys and mouse come from the current
 * Terminal. Each input routine draws its state, waits for one event, changes the state and loops
 * until a key ends it. Routines that move the window or cursor save that state first and put it
 * back, and questions and error boxes hold a ScreenGuard while they are up.
 */
#include "setup/ui/toolkit.h"

#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/runtime.h"
#include "platform/clock.h"
#include "platform/box.h"
#include "platform/file.h"
#include "platform/terminal.h"

namespace tw {
namespace {

constexpr const char* kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// Both corners are included; a right or bottom edge smaller than the left or top one draws
// nothing, which ShowClock relies on.
void Fill(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attr) {
  Screen& s = Out();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s.Put(x, y, Cell{ch, attr});
}

bool IsBlank(char c) { return c == ' '; }

// Where the window's cursor is, saved and put back around an input.
struct WindowState {
  WindowRect window;
  int x, y;
  uint8_t attr;
  int cursor_start, cursor_end;
};

// Covers the window, cursor and colours but no cells: what an input or a box draws stays on the
// screen after RestoreWindowState.
WindowState SaveWindowState() {
  const Screen& s = Out();
  return WindowState{s.window(), s.cursor_x(), s.cursor_y(), s.text_attr(), s.cursor_start(),
                     s.cursor_end()};
}

void RestoreWindowState(const WindowState& w) {
  Screen& s = Out();
  // The window is set before the cursor because GotoXY counts from the window's corner: saved
  // column 12 in a window starting at 10 becomes GotoXY column 3.
  s.Window(w.window.x1, w.window.y1, w.window.x2, w.window.y2);
  s.GotoXY(w.x - w.window.x1 + 1, w.y - w.window.y1 + 1);
  s.SetTextAttr(w.attr);
  s.SetCursorShape(w.cursor_start, w.cursor_end);
}

void PlaceCursor(int x, int y) {
  Screen& s = Out();
  const WindowRect& w = s.window();
  s.GotoXY(x - w.x1 + 1, y - w.y1 + 1);
}

}  // namespace

void CursorOn() { Out().SetCursorShape(6, 7); }
void CursorOff() { Out().SetCursorShape(0x20, 0); }
void CursorSize(int n) { Out().SetCursorShape(6 - n, 7); }

std::optional<KeyEvent> PollKey() { return CurrentTerminal().PollKey(); }
KeyEvent WaitKey() { return CurrentTerminal().ReadKey(); }

KeyEvent WaitAnswer(std::string_view question) {
  struct Asked {
    Terminal& term;
    // A destructor clears the question, so it goes after the key is read and also when ReadKey
    // throws, as it can when a key script runs out.
    ~Asked() { term.SetQuestion(""); }
  } asked{CurrentTerminal()};
  asked.term.SetQuestion(std::string(question));
  return asked.term.ReadKey();
}

void PutText(int x, int y, std::string_view text, uint8_t attr) {
  Screen& s = Out();
  for (size_t i = 0; i < text.size(); ++i) s.Put(x + int(i), y, Cell{uint8_t(text[i]), attr});
}

// The text takes columns x1 to x2 - 1 of row y1, cut or padded with blanks to that width; column
// x2 is touched only by clear_right. With x1 = 10 and x2 = 15 the text has columns 10 to 14 and
// clear_right blanks 15.
void WriteField(bool clear_right, int x1, int y1, int x2, int y2, int colour, int background,
                bool blink, std::string_view text) {
  if (clear_right) Fill(x2 - 1, y1, x2, y2, ' ', Attr(colour, background));
  // With no width left, the clearing above has still been done.
  int width = x2 - x1;
  if (width <= 0) return;
  std::string field(text.substr(0, std::min<size_t>(text.size(), 80)));
  field.resize(size_t(width), ' ');
  PutText(x1, y1, field, Attr(colour, background, blink));
}

std::string ClockText() {
  LocalTime t = Now();
  char buf[64];
  // The double remainder keeps the index within 0 to 6 for a negative weekday too: -1 becomes 6.
  std::snprintf(buf, sizeof buf, "%s, %02d/%02d/%04d - %02d:%02d:%02d",
                kWeekdays[(t.weekday % 7 + 7) % 7], t.month, t.day, t.year, t.hour, t.minute,
                t.second);
  return buf;
}

void ShowClock() {
  // Right-aligned before the banner's corner; the columns a longer weekday
  // took get the banner's frame back.
  std::string text = " " + ClockText() + " ";
  // The widest text is 34 columns: "Wednesday" 9, comma and blank 2, date 10, " - " 3, time 8, and
  // a blank on each side. It starts at column 46 and the Fill is empty; with "Friday" it starts at
  // 49 and columns 46 to 48 are filled.
  constexpr int kRight = 79, kWidest = 34;
  int x = kRight - int(text.size()) + 1;
  Fill(kRight - kWidest + 1, 1, x - 1, 1, 0xCD, Attr(kLightCyan, kBlue));
  PutText(x, 1, text, Attr(kWhite, kBlue));
}

// The frame runs from (x1, y1) to (x2 - 1, y2 - 1); column x2 and row y2 belong to the shadow and
// stay untouched without one. A caller therefore passes corners one further right and down than
// the frame it wants.
void DrawBox(int x1, int y1, int x2, int y2, int colour, int background, int shadow_colour,
             bool clear_inside, bool shadow) {
  if (shadow) {
    uint8_t a = Attr(colour, shadow_colour);
    // The shadow starts one row below the top and one column right of the left edge, which makes
    // it look cast down and to the right.
    Fill(x2, y1 + 1, x2, y2, ' ', a);
    Fill(x1 + 1, y2, x2, y2, ' ', a);
  }
  if (clear_inside && x2 != 0 && y2 != 0) Fill(x1, y1, x2 - 1, y2 - 1, ' ', Attr(colour, background));
  uint8_t a = Attr(colour, background);
  const BoxChars& b = kSingleBox;
  Screen& s = Out();
  for (int x = x1 + 1; x < x2 - 1; ++x) {
    s.Put(x, y1, Cell{b.horizontal, a});
    s.Put(x, y2 - 1, Cell{b.horizontal, a});
  }
  for (int y = y1 + 1; y < y2 - 1; ++y) {
    s.Put(x1, y, Cell{b.vertical, a});
    s.Put(x2 - 1, y, Cell{b.vertical, a});
  }
  s.Put(x1, y1, Cell{b.top_left, a});
  s.Put(x2 - 1, y1, Cell{b.top_right, a});
  s.Put(x1, y2 - 1, Cell{b.bottom_left, a});
  s.Put(x2 - 1, y2 - 1, Cell{b.bottom_right, a});
}

// Returns at once and does not save the cells it covers, so the caller holds a ScreenGuard if they
// must come back. For x = 10 and five characters the frame has columns 9 to 17, the text 10 to 14,
// and the shadow column 18.
void MessageBox(bool shadow, int x, int y, int text_colour, int text_background,
                int frame_colour, int frame_background, int shadow_colour, bool blink,
                std::string_view text) {
  WindowState w = SaveWindowState();
  int len = int(text.size());
  // The inside need not be cleared: it is one row high and WriteField fills its whole width, up to
  // column x + len + 1.
  DrawBox(x - 1, y - 1, x + len + 3, y + 2, frame_colour, frame_background, shadow_colour, false,
          shadow);
  WriteField(true, x, y, x + len + 1, y, text_colour, text_background, blink, text);
  RestoreWindowState(w);
}

// Blocks until ESC, dropping other keys, and then takes the box off again.
void ErrorBox(int x, int y, std::string_view text) {
  ScreenGuard guard;
  MessageBox(true, x, y, kWhite, kBlue, kYellow, kBlue, kBlack, true, text);
  for (;;) {
    KeyEvent k = WaitKey();
    if (k.key.ch == 27) break;
  }
}

// Copies the cells, window, cursor position and colours. The cursor's shape is not included, so
// code that turns the cursor on under such a copy has to turn it off itself.
std::unique_ptr<SavedScreen> SaveScreen() {
  const Screen& s = Out();
  auto saved = std::make_unique<SavedScreen>();
  for (int y = 1; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x) saved->cells[y - 1][x - 1] = s.At(x, y);
  saved->window = s.window();
  saved->cursor_x = s.cursor_x();
  saved->cursor_y = s.cursor_y();
  saved->attr = s.text_attr();
  return saved;
}

// Uses up the copy, so each can be restored once; null is accepted and does nothing.
void RestoreScreen(std::unique_ptr<SavedScreen> saved) {
  if (!saved) return;
  Screen& s = Out();
  for (int y = 1; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x) s.Put(x, y, saved->cells[y - 1][x - 1]);
  const WindowRect& w = saved->window;
  s.Window(w.x1, w.y1, w.x2, w.y2);
  s.GotoXY(saved->cursor_x - w.x1 + 1, saved->cursor_y - w.y1 + 1);
  s.SetTextAttr(saved->attr);
}

// For callers that need only the text: ESC and an untouched Enter both give back the original and
// cannot be told apart here.
std::string LineInput(bool enter_marks_changed, bool masked, std::string_view text, int n,
                      int x1, int y1, int x2, int y2, int colour, int background,
                      bool& modified) {
  return LineEntry(enter_marks_changed, masked, text, n, x1, y1, x2, y2, colour, background,
                   modified)
      .text;
}

// Edits in a blank-padded buffer of exactly n characters with a 1-based position. The first
// character typed replaces the whole old text, unless a cursor key or Del came before it. Enter
// returns the buffer without trailing blanks; ESC returns the text as it was passed in.
LineEntryResult LineEntry(bool enter_marks_changed, bool masked, std::string_view text, int n,
                          int x1, int y1, int x2, int y2, int colour, int background,
                          bool& modified) {
  // The buffer needs at least one cell, because the code below indexes n - 1 and erases at pos -
  // 1.
  if (n < 1) n = 1;
  WindowState saved = SaveWindowState();
  Screen& s = Out();
  s.TextColor(colour);
  s.TextBackground(background);
  // The window limits ClrScr to the field; the cells themselves are then written in absolute
  // coordinates.
  s.Window(x1, y1, x2, y2);
  s.ClrScr();
  std::string buf(text.substr(0, std::min<size_t>(text.size(), size_t(n))));
  buf.resize(size_t(n), ' ');
  int pos = 1;
  bool first_replaces = true;
  bool insert = false;
  int width = x2 - x1 + 1;
  uint8_t attr = Attr(colour, background);
  CursorOn();

  bool enter = false;
  for (;;) {
    if (pos > n) pos = 1;
    // A field wider than its window scrolls just far enough to show the cursor in the last column:
    // with width 10 and pos 13, start is 3, cells 3 to 12 show, and the cursor stands on the
    // tenth.
    int start = pos > width ? pos - width : 0;  // first buffer index shown
    for (int i = 0; i < width; ++i) {
      int bi = start + i;
      char c = bi < n ? buf[size_t(bi)] : ' ';
      if (masked && c != ' ') c = '*';
      s.Put(x1 + i, y1, Cell{uint8_t(c), attr});
    }
    PlaceCursor(x1 + (pos - 1 - start), y1);
    KeyEvent k = WaitKey();
    if (k.extended()) {
      switch (k.key.scan) {
        case scan::kHome:
          pos = 1;
          first_replaces = false;
          break;
        case scan::kLeft:
          if (pos > 1) --pos;
          first_replaces = false;
          break;
        case scan::kRight:
          if (pos < n) ++pos;
          first_replaces = false;
          break;
        case scan::kEnd: {
          // Goes just behind the last character: "AB" in a field of 10 gives 3, an empty field 1,
          // and a full one stays on n.
          int last = n;
          while (last >= 1 && IsBlank(buf[size_t(last - 1)])) --last;
          pos = last >= n ? n : last + 1;
          first_replaces = false;
          break;
        }
        case scan::kCtrlLeft: {
          // Skips blanks to the left, then goes back to the start of that word: in "AB CD",
          // position 4 leads to 1 and position 6 to 4.
          int p = pos - 1;
          while (p >= 1 && IsBlank(buf[size_t(p - 1)])) --p;
          while (p > 1 && !IsBlank(buf[size_t(p - 2)])) --p;
          pos = p < 1 ? 1 : p;
          first_replaces = false;
          break;
        }
        case scan::kCtrlRight: {
          // Passes the rest of this word and the blanks behind it: in "AB CD", position 1 leads to
          // 4. With no further word the cursor lands on n.
          int p = pos;
          while (p <= n && !IsBlank(buf[size_t(p - 1)])) ++p;
          while (p <= n && IsBlank(buf[size_t(p - 1)])) ++p;
          pos = p > n ? n : p;
          first_replaces = false;
          break;
        }
        case scan::kIns:
          insert = !insert;
          if (insert)
            CursorSize(2);
          else
            CursorOn();
          break;
        case scan::kDel:
          // Each erase is paired with a blank at the end, which keeps the buffer n long as the
          // indexing requires.
          buf.erase(size_t(pos - 1), 1);
          buf.push_back(' ');
          modified = true;
          first_replaces = false;
          break;
        default:
          break;
      }
      continue;
    }
    uint8_t c = k.key.ch;
    if (c == 13) {
      enter = true;
      break;
    }
    if (c == 27) break;
    if (c == 8) {
      // A position beyond 1 means a cursor key or a typed character came before, so first_replaces
      // is already off and need not be cleared here.
      if (pos > 1) {
        --pos;
        buf.erase(size_t(pos - 1), 1);
        buf.push_back(' ');
        modified = true;
      }
      continue;
    }
    if (c < 32) continue;
    if (first_replaces) {
      std::fill(buf.begin(), buf.end(), ' ');
      first_replaces = false;
    }
    if (insert && pos != n) {
      // The rest moves right; what reaches the last cell is lost, so the
      // field never holds more than n - 1 characters.
      buf.insert(size_t(pos - 1), 1, ' ');
      // With n = 5, typing X at the start of "ABCD " leaves "XABC ": D is pushed into the last
      // cell and blanked.
      buf.resize(size_t(n));
      buf[size_t(n - 1)] = ' ';
    }
    // The last position takes no character, so the cursor always has a cell to stand on and pos
    // never passes n.
    if (pos != n) {
      buf[size_t(pos - 1)] = char(c);
      ++pos;
      modified = true;
    }
  }

  LineEntryResult result;
  result.entered = enter;
  // Moving the cursor counts as touching the field; switching insert mode does not.
  result.touched = !first_replaces;
  if (enter) {
    if (enter_marks_changed) modified = true;
    if (!first_replaces) {
      result.text = buf;
      while (!result.text.empty() && result.text.back() == ' ') result.text.pop_back();
    } else {
      // An untouched field gives back the caller's own text, including anything beyond n, which
      // the buffer has cut off.
      result.text = std::string(text);
    }
  } else {
    result.text = std::string(text);
  }
  if (masked) std::memset(buf.data(), 0, buf.size());
  RestoreWindowState(saved);
  return result;
}

// Accepts one plain decimal number with blanks around it. The character check comes before strtod
// because strtod would also take "inf", "nan" and hexadecimal forms.
std::optional<double> ParseRealText(std::string_view text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = text.find_last_not_of(' ');
  std::string t(text.substr(a, b - a + 1));
  bool digit = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return std::nullopt;
  }
  if (!digit) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The whole text must be used up: for "1e" strtod stops at the "e", so the result is nothing
  // rather than 1.
  if (end == t.c_str() || *end != '\0') return std::nullopt;
  return v;
}

// Starts with an empty field of 16 cells instead of showing the old value. The value changes only
// when Enter is pressed on text that ParseRealText accepts; ESC, a blank field or a malformed
// number leave it alone.
void RealInput(int x, int y, double& value, int colour, int background, bool blink) {
  constexpr int kWidth = 16;
  WindowState saved = SaveWindowState();
  std::string buf(kWidth, ' ');
  int pos = 1;
  bool insert = false;
  uint8_t attr = Attr(colour, background, blink);
  CursorOn();
  bool enter = false;
  for (;;) {
    PutText(x, y, buf, attr);
    PlaceCursor(x + pos - 1, y);
    KeyEvent k = WaitKey();
    if (k.extended()) {
      switch (k.key.scan) {
        case scan::kHome: pos = 1; break;
        case scan::kEnd: {
          int last = kWidth;
          while (last >= 1 && buf[size_t(last - 1)] == ' ') --last;
          pos = last >= kWidth ? kWidth : last + 1;
          break;
        }
        case scan::kLeft: pos = pos > 1 ? pos - 1 : kWidth; break;
        case scan::kRight: pos = pos < kWidth ? pos + 1 : 1; break;
        case scan::kIns:
          insert = !insert;
          if (insert) CursorSize(2); else CursorOn();
          break;
        case scan::kDel:
          buf.erase(size_t(pos - 1), 1);
          buf.push_back(' ');
          break;
        default: break;
      }
      continue;
    }
    uint8_t c = k.key.ch;
    if (c == 13) {
      enter = true;
      break;
    }
    if (c == 27) break;
    if (c == 8) {
      // Backspace only moves left here and erases nothing; from cell 1 it wraps round to 16.
      pos = pos > 1 ? pos - 1 : kWidth;
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '.' || c == 'e') {
      if (insert) {
        // In insert mode the rest moves right and the sixteenth character drops off the end.
        buf.insert(size_t(pos - 1), 1, ' ');
        buf.resize(kWidth);
      }
      buf[size_t(pos - 1)] = char(c);
      pos = pos < kWidth ? pos + 1 : 1;
    }
  }
  if (enter) {
    if (std::optional<double> v = ParseRealText(buf)) value = *v;
  }
  RestoreWindowState(saved);
}

// An empty name or " - " marks a bit without a use: it is drawn, but the cursor skips it and it
// cannot be switched.
bool FlagSelectable(std::string_view name) { return !name.empty() && name != " - "; }

void DrawFlagGrid(int row, std::string_view caption, const FlagNames& names, uint16_t value,
                  int cursor, int colour, int background) {
  DrawBox(1, row, 80, row + 3, colour, background, kBlue, false, false);
  WriteField(false, 2, row + 1, 14, row + 1, kWhite, background, false, caption);
  // Cell k shows bit k - 1 in four columns from 14 + 4 * (k - 1), so the sixteenth takes 74 to 77,
  // inside the frame that ends at 79. White means set, black clear, and blinking marks the cursor.
  for (int k = 1; k <= 16; ++k) {
    bool set = (value >> (k - 1)) & 1;
    WriteField(false, 14 + 4 * (k - 1), row + 1, 18 + 4 * (k - 1), row + 1, set ? kWhite : kBlack,
               background, k == cursor, names[size_t(k - 1)]);
  }
}

namespace {

int NextFlag(const FlagNames& names, int from, int step) {
  int k = from;
  // Sixteen steps bring k round to where it started, so the search ends even when no name is
  // selectable, and then from is returned.
  for (int i = 0; i < 16; ++i) {
    k += step;
    if (k > 16) k = 1;
    if (k < 1) k = 16;
    if (FlagSelectable(names[size_t(k - 1)])) return k;
  }
  return from;
}

}  // namespace

// Switches bits directly in the caller's value, so ESC or the right button ends the editing and
// keeps the changes. The comparison with the entry value at the end means that a bit switched
// twice does not count as modified.
void EditFlagGrid(int row, std::string_view caption, const FlagNames& names, uint16_t& value,
                  bool& modified, int colour, int background) {
  uint16_t entry = value;
  int cursor = FlagSelectable(names[0]) ? 1 : NextFlag(names, 1, 1);
  Terminal& term = CurrentTerminal();
  for (;;) {
    DrawFlagGrid(row, caption, names, value, cursor, colour, background);
    std::optional<InputEvent> ev = term.WaitInput(-1);
    if (!ev) continue;
    if (ev->kind == InputEvent::kMouse) {
      const MouseEvent& m = ev->mouse;
      if (m.buttons & kMouseRight) break;
      if ((m.buttons & kMouseLeft) && m.y >= row && m.y <= row + 2 && m.x >= 14) {
        // Cells repeat every four columns from 14, and the fourth is a gap: x = 23 gives k = 3 and
        // col = 1, while x = 17 gives col = 3 and hits nothing.
        int k = (m.x - 14) / 4 + 1;
        int col = (m.x - 14) % 4;
        if (k >= 1 && k <= 16 && col < 3 && FlagSelectable(names[size_t(k - 1)])) {
          cursor = k;
          value ^= uint16_t(1u << (k - 1));
        }
        // Without this wait, a button held down could switch the bit again on the next turn.
        term.WaitMouseRelease();
      }
      continue;
    }
    const KeyEvent& k = ev->key;
    if (k.key.ch == 27) break;
    if (k.key.ch == 13) {
      // Tested again because the cursor rests on an unusable cell when no name is selectable.
      if (FlagSelectable(names[size_t(cursor - 1)])) value ^= uint16_t(1u << (cursor - 1));
    } else if (k.key.ch == 9) {
      // Tab arrives as character 9 and goes forward; Shift-Tab arrives as an extended key and goes
      // back.
      cursor = NextFlag(names, cursor, 1);
    } else if (k.extended() && k.key.scan == scan::kTab) {
      cursor = NextFlag(names, cursor, -1);
    }
  }
  if (value != entry) modified = true;
}

void DrawLetterGrid(int row, std::string_view caption, const LetterSet& letters, int cursor,
                    int colour, int background) {
  DrawBox(1, row, 68, row + 3, colour, background, kBlue, false, false);
  WriteField(false, 2, row + 1, 14, row + 1, kWhite, background, false, caption);
  // Each letter takes two columns, so Z stands at 64, inside the frame that ends at 67.
  for (int k = 1; k <= 26; ++k) {
    std::string cell(1, char('A' + k - 1));
    WriteField(false, 14 + 2 * (k - 1), row + 1, 16 + 2 * (k - 1), row + 1,
               letters[size_t(k - 1)] ? kWhite : kBlack, background, k == cursor, cell);
  }
}

// Only Enter switches a letter. The mouse position does not matter: the left button steps the
// cursor forward and the right one back, wrapping between Z and A, and ESC ends with the changes
// kept.
void EditLetterGrid(int row, std::string_view caption, LetterSet& letters, bool& modified,
                    int colour, int background) {
  LetterSet entry = letters;
  int cursor = 1;
  Terminal& term = CurrentTerminal();
  for (;;) {
    DrawLetterGrid(row, caption, letters, cursor, colour, background);
    std::optional<InputEvent> ev = term.WaitInput(-1);
    if (!ev) continue;
    int step = 0;
    if (ev->kind == InputEvent::kMouse) {
      uint8_t b = ev->mouse.buttons;
      if (b & kMouseLeft) step = 1;
      else if (b & kMouseRight) step = -1;
      // Waiting for the release makes one click one step.
      if (b) term.WaitMouseRelease();
    } else {
      const KeyEvent& k = ev->key;
      if (k.key.ch == 27) break;
      if (k.key.ch == 13) letters[size_t(cursor - 1)] = !letters[size_t(cursor - 1)];
      else if (k.key.ch == 9) step = 1;
      else if (k.extended() && k.key.scan == scan::kTab) step = -1;
    }
    if (step != 0) {
      cursor += step;
      if (cursor > 26) cursor = 1;
      if (cursor < 1) cursor = 26;
    }
  }
  if (letters != entry) modified = true;
}

// ESC counts as no, Enter gives enter_is_yes, and other keys leave the question standing.
bool AskYesNo(int x, int y, std::string_view text, bool enter_is_yes) {
  ScreenGuard guard;
  MessageBox(true, x, y, kWhite, kBlue, kYellow, kBlue, kBlack, false, text);
  for (;;) {
    KeyEvent k = WaitAnswer(text);
    if (k.extended()) continue;
    char c = char(k.key.ch);
    if (c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n' || c == 27) return false;
    if (c == 13) return enter_is_yes;
  }
}

// The result says whether the directory exists at the end, not what was answered: true at once
// when it is already there, false after a refusal or a failed creation.
bool AskCreateDirectory(int x, int y, std::string_view directory) {
  if (DirectoryExists(directory)) return true;
  {
    ScreenGuard guard;
    constexpr std::string_view kQuestion = "Directory does not exist. Create? Y/n";
    MessageBox(true, x, y, kWhite, kBlue, kYellow, kBlue, kBlack, true, kQuestion);
    for (;;) {
      KeyEvent k = WaitAnswer(kQuestion);
      uint8_t c = k.key.ch;
      if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
      if (c == 13 || c == 'Y') {
        if (!MakeDirectoryPath(directory)) ErrorBox(x + 10, y + 2, "Invalid directory. Press ESC");
        // Leaves the loop after a failure too: the question is not put a second time.
        break;
      }
      if (c == 'N' || c == 27) break;
    }
  }
  return DirectoryExists(directory);
}

// Advancing changes the caller's letter and wraps: F becomes G, which is out of range and turns
// into A, as does any other letter outside A to F. Without advancing, an unknown letter stays as
// it is and gives "NONE".
std::string ArchiverName(char& letter, bool advance) {
  if (advance) {
    ++letter;
    if (letter < 'A' || letter > 'F') letter = 'A';
  }
  switch (letter) {
    case 'A': return "ARC";
    case 'B': return "ZIP";
    case 'C': return "ARJ";
    case 'D': return "LHA";
    case 'E': return "ZOO";
    case 'F': return "GZ";
    default: return "NONE";
  }
}

// The mouse functions can be called with no current terminal, as after full-screen mode has ended:
// they then report no mouse and no buttons, or do nothing.
bool MouseReset() { return HaveCurrentTerminal() && CurrentTerminal().MouseReset(); }
void MouseShow() {
  if (HaveCurrentTerminal()) CurrentTerminal().SetPointerVisible(true);
}
void MouseHide() {
  if (HaveCurrentTerminal()) CurrentTerminal().SetPointerVisible(false);
}
MouseButtonState MouseButtons() {
  MouseButtonState b;
  if (!HaveCurrentTerminal()) return b;
  uint8_t m = CurrentTerminal().mouse().buttons;
  b.left = m & kMouseLeft;
  b.right = m & kMouseRight;
  b.middle = m & kMouseMiddle;
  return b;
}
void MousePosition(int& x, int& y) {
  // The top left cell is the answer when there is no terminal to ask.
  x = 1;
  y = 1;
  if (!HaveCurrentTerminal()) return;
  x = CurrentTerminal().mouse().x;
  y = CurrentTerminal().mouse().y;
}
bool MouseActive() { return HaveCurrentTerminal() && CurrentTerminal().mouse_active(); }

}  // namespace tw
