/*
 * Shows 256 character cells as a grid and reports the chosen one on a line of text. The grid's
 * cursor is its only record of the choice: mouse and key handling move the cursor first, then
 * broadcast cmCharSelected with the cell's number through the owner. The info line subscribes to
 * broadcasts, keeps its own copy of the number and redraws. Neither view points to the other, so
 * both must sit in the same window for the line to follow the grid.
 */
#include "editor/char_map.h"

#include <algorithm>
#include <cstdio>

#include "editor/commands.h"

namespace tw::editor {

// ---------------------------------------------------------------- CharGrid

CharGrid::CharGrid(const tui::Rect& bounds) : View(bounds) {
  options |= tui::ofSelectable | tui::ofFramed;
  BlockCursor();
  ShowCursor();
}

void CharGrid::Draw(tui::Canvas& c) {
  uint8_t attr = MapColor(6);
  tui::DrawBuffer b(size().x);
  for (int y = 0; y < size().y; ++y) {
    b.PutChar(0, ' ', attr, size().x);
    for (int x = 0; x < std::min(size().x, kColumns); ++x)
      if (y < kRows) b.PutStr(x, std::string(1, char(y * kColumns + x)), attr);
    c.Line(0, y, b);
  }
}

// Clamps rather than wraps: Right from column 31 asks for 32 and stays at 31 of the same row.
void CharGrid::MoveTo(int x, int y) {
  SetCursor(std::clamp(x, 0, kColumns - 1), std::clamp(y, 0, kRows - 1));
  DrawView();
}

void CharGrid::Tell() {
  if (!owner()) return;
  tui::Event b = tui::Event::Broadcast(cmCharSelected, this, Selected());
  owner()->HandleEvent(b);
}

void CharGrid::HandleEvent(tui::Event& e) {
  View::HandleEvent(e);
  if (e.what == tui::evMouseDown) {
    tui::Event t = e;
    // The first pass handles the press itself, later ones the drag. Positions outside the cells
    // are skipped, so the last cell stays chosen.
    do {
      tui::Point p = MakeLocal(t.mouse.where);
      if (extent().Contains(p) && p.x < kColumns && p.y < kRows) {
        MoveTo(p.x, p.y);
        Tell();
      }
    } while (MouseEvent(t, tui::evMouseMove));
    ClearEvent(e);
  } else if (e.what == tui::evKeyDown) {
    tui::Point p = cursor();
    switch (e.key.code) {
      case tui::kbHome: p = {0, 0}; break;
      case tui::kbEnd: p = {kColumns - 1, kRows - 1}; break;
      case tui::kbUp: --p.y; break;
      case tui::kbDown: ++p.y; break;
      case tui::kbLeft: --p.x; break;
      case tui::kbRight: ++p.x; break;
      // For example, code 65 goes to column 65 % 32 = 1 and row 65 / 32 = 2.
      default:
        // Any other key goes to its own character (a key without one to 0).
        p = {e.key.ch % kColumns, (e.key.ch / kColumns) % kRows};
        break;
    }
    MoveTo(p.x, p.y);
    Tell();
    ClearEvent(e);
  }
}

void CharGrid::Read(tui::Stream& s) {
  View::Read(s);
  tui::Point p = cursor();
  if (s.ok() && (p.x < 0 || p.x >= kColumns || p.y < 0 || p.y >= kRows))
    s.SetError(tui::StreamStatus::kBadData);
}

// ------------------------------------------------------------ CharInfoLine

CharInfoLine::CharInfoLine(const tui::Rect& bounds) : View(bounds) {
  options |= tui::ofFramed;
  event_mask |= tui::evBroadcast;
}

std::string CharInfoLine::Text() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "  Char: %c Decimal: %3u Hex: %02x  ", 'x', unsigned(code_),
                unsigned(code_));
  std::string s(buf);
  // Index 8 is the first place after "  Char: ". The 'x' held it, because a zero byte printed
  // there would have ended the string built from buf.
  s[8] = char(code_);  // the character itself, also for code 0
  return s;
}

void CharInfoLine::Draw(tui::Canvas& c) {
  tui::DrawBuffer b(size().x);
  uint8_t attr = MapColor(6);
  b.PutChar(0, ' ', attr, size().x);
  b.PutStr(0, Text(), attr);
  c.Line(0, 0, b);
}

void CharInfoLine::HandleEvent(tui::Event& e) {
  View::HandleEvent(e);
  if (e.IsBroadcast(cmCharSelected)) {
    int64_t n = e.message.number;
    if (n >= 0 && n < 256) {
      code_ = uint32_t(n);
      DrawView();
    }
  }
}

void CharInfoLine::Write(tui::Stream& s) const {
  View::Write(s);
  s.Write32(code_);
}

void CharInfoLine::Read(tui::Stream& s) {
  View::Read(s);
  uint32_t code = s.Read32();
  if (!s.ok()) return;
  if (code > 255) {
    s.SetError(tui::StreamStatus::kBadData);
    return;
  }
  code_ = code;
}

// ----------------------------------------------------------- CharMapWindow

CharMapWindow::CharMapWindow() : Window(tui::Rect(0, 0, 34, 12), "ASCII Chart", tui::wnNoNumber) {
  flags = tui::wfMove | tui::wfClose;
  grow_mode = 0;
  palette = tui::WindowPalette::kGray;
  tui::Rect r = extent().Grown(-1, -1);
  Insert(std::make_unique<CharInfoLine>(tui::Rect(r.a.x, r.b.y - 1, r.b.x, r.b.y)));
  // Inside the frame 32 by 10 cells remain: eight rows for the grid, one blank, one for the info
  // line.
  auto grid = std::make_unique<CharGrid>(tui::Rect(r.a.x, r.a.y, r.b.x, r.b.y - 2));
  CharGrid* g = grid.get();
  Insert(std::move(grid));
  g->Select();
}

}  // namespace tw::editor
