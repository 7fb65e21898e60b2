/*
 * Shows framed lists of items over a saved screen and turns keys and mouse events into choices.
 * OpenMenu saves the screen, splits the stored labels and fixes the size, but paints nothing;
 * ReadMenuChoice paints when a redraw is due, moves the highlight and returns one choice per call;
 * CloseMenu puts the old screen back. Callers loop over ReadMenuChoice, and call SetMenuRedraw
 * when something may have been drawn over the menu. PickFromList is such a loop: it slides 20 rows
 * along a longer list by the steps the menu could not take within its own rows.
 */
#include "setup/ui/menu.h"

#include <algorithm>

#include "core/files.h"
#include "core/runtime.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/terminal.h"

namespace tw {
namespace {

// OpenMenu copies this into each window, so a later change reaches only menus opened after it.
std::string g_program_dir;
// Set while the program starts (by another file's static object), so kept
// in a function: it exists before its first use whatever the order.
ManualViewer& Viewer() {
  static ManualViewer viewer;
  return viewer;
}

constexpr int kDay = 8640000;  // hundredths of a second

// Time of day, which falls back to 0 at midnight; ReadMenuChoice corrects its scroll time for
// that.
int Hundredths() {
  LocalTime t = Now();
  return t.hour * 360000 + t.minute * 6000 + t.second * 100 + t.hundredths;
}

std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

struct Prepared {
  std::string text;
  std::string id;  // the bracketed identifier, or empty
  char hot = ' ';
  int pos = 0;
};

// Strips the identifier and the hot-key mark off a stored label (and puts
// the identifier before the help line when there is one).
Prepared PrepareLabel(std::string_view stored, std::string* help) {
  std::string label(stored);
  Prepared p;
  // "[0B1] E~xit" gives the identifier "[0B1]" and the label "E~xit"; position 5 is taken to be
  // the separating blank and is skipped.
  if (label.size() >= 5 && label[0] == '[' && label[4] == ']') {
    p.id = label.substr(0, 5);
    if (help && !help->empty()) *help = p.id + *help;
    label = Trim(label.size() > 6 ? std::string_view(label).substr(6) : std::string_view());
  }
  // The 0-based place of "~" plus one is the 1-based place of the hot key once the mark is gone:
  // in "E~xit" the mark is at 1, and "x" is character 2 of "Exit". A "~" at the very end leaves
  // the hot key blank, so the item cannot be chosen.
  size_t tilde = label.find('~');
  if (tilde != std::string::npos) {
    if (tilde + 1 < label.size()) {
      p.hot = label[tilde + 1];
      p.pos = int(tilde) + 1;
    }
  } else if (!label.empty()) {
    p.hot = label[0];
    p.pos = 1;
  }
  label.erase(std::remove(label.begin(), label.end(), '~'), label.end());
  if (p.hot != ' ' && p.pos > int(label.size())) p.pos = int(label.size());
  p.text = label;
  return p;
}

// Pads a prepared label to the inner width and adds the blank on each side.
void Pad(Prepared& p, int width, bool centred) {
  int len = int(p.text.size());
  if (len > width) {
    p.text.resize(size_t(width));
    len = width;
  }
  // With width 6, a centred "Exit" gets one blank in front and one behind, then the outer blanks,
  // giving "  Exit  ". Its hot key moves from position 2 to 2 + 1 + 1 = 4.
  int front = centred ? (width - len) / 2 : 0;
  p.text = std::string(size_t(front), ' ') + p.text + std::string(size_t(width - len - front), ' ');
  p.text = " " + p.text + " ";
  if (p.hot != ' ') p.pos = p.pos > len ? 0 : p.pos + front + 1;  // 0: cut off, not drawn
}

// Items are numbered from 1. A blank hot key marks a gap, which the arrow keys, the mouse and the
// hot-key search all pass over.
bool Selectable(const MenuWindow& m, int k) {
  return k >= 1 && k <= m.count && m.items[size_t(k - 1)].hot != ' ';
}

uint8_t ItemAttr(const MenuWindow& m) { return Attr(m.palette[0], m.palette[1]); }
uint8_t HighAttr(const MenuWindow& m) { return Attr(m.palette[2], m.palette[3]); }

void WriteItem(MenuWindow& m, int k, bool high) {
  if (k < 1 || k > m.count) return;
  const MenuItem& it = m.items[size_t(k - 1)];
  int bg = high ? m.palette[3] : m.palette[1];
  PutText(m.x + 1, m.y + k, it.label, high ? HighAttr(m) : ItemAttr(m));
  // The label starts at column m.x + 1, so its 1-based character hot_pos stands at column m.x +
  // hot_pos. Position 0 means the letter was cut off.
  if (it.hot != ' ' && it.hot_pos >= 1)
    PutText(m.x + it.hot_pos, m.y + k, std::string(1, it.label[size_t(it.hot_pos - 1)]),
            Attr(m.palette[4], bg));
}

void Highlight(MenuWindow& m) {
  // drawn is the item now shown highlighted, 0 when there is none. Setting it to 0 is how DrawMenu
  // and SetMenuItem force the highlight to be painted again.
  if (m.drawn == m.current) return;
  MouseHide();
  if (m.drawn >= 1) WriteItem(m, m.drawn, false);
  WriteItem(m, m.current, true);
  m.drawn = m.current;
}

void ShowHelp(const MenuWindow& m) {
  const std::string& help = m.items[size_t(m.current - 1)].help;
  // An item without a help line leaves the previous text on row 25.
  if (!help.empty()) WriteField(false, 1, 25, 81, 25, kYellow, kCyan, false, help);
}

// Moves the current item one selectable item on; false at the edge.
bool Step(MenuWindow& m, int dir) {
  for (int k = m.current + dir; k >= 1 && k <= m.count; k += dir) {
    if (Selectable(m, k)) {
      m.current = k;
      return true;
    }
  }
  return false;
}

void Wrap(MenuWindow& m, int dir) {
  int k = dir > 0 ? 1 : m.count;
  for (; k >= 1 && k <= m.count; k += dir) {
    if (Selectable(m, k)) {
      m.current = k;
      return;
    }
  }
}

// Up and Down take one step, the page keys ten. In a list the steps that find no further item are
// counted in paging: PgDn on row 15 of 20 filled rows moves to row 20 and leaves paging at 5. In
// other menus a single step wraps round to the far end, while a page stops at the edge.
void Move(MenuWindow& m, uint8_t scan_code) {
  int dir = (scan_code == scan::kUp || scan_code == scan::kPgUp) ? -1 : 1;
  int steps = (scan_code == scan::kUp || scan_code == scan::kDown) ? 1 : 10;
  for (int i = 0; i < steps; ++i) {
    if (Step(m, dir)) continue;
    if (m.options.list_style) {
      m.paging += dir;
    } else if (steps == 1) {
      Wrap(m, dir);
    } else {
      break;
    }
  }
}

bool ManualAvailable(const std::string& dir) {
  return Viewer() && FileExists(dir + "TW.DOC") && FileExists(dir + "TWDOC.IDX");
}

// Waiting for the button to be released keeps one press from also choosing something in whatever
// is opened next.
MenuChoice Finish(MenuChoice r) {
  MouseHide();
  if (HaveCurrentTerminal()) CurrentTerminal().WaitMouseRelease();
  return r;
}

}  // namespace

bool MenuChoice::Is(char c) const { return result != 0 && Upper(result) == Upper(c); }

void SetMenuProgramDir(std::string_view dir) { g_program_dir = std::string(dir); }
void SetManualViewer(ManualViewer viewer) { Viewer() = std::move(viewer); }

std::unique_ptr<MenuWindow> OpenMenu(std::string_view banner, const MenuOptions& options, int x,
                                     int y, const Palette& palette, const MenuLabels& labels,
                                     const MenuLabels& helps) {
  auto m = std::make_unique<MenuWindow>();
  m->under = SaveScreen();
  m->options = options;
  m->palette = palette;
  m->banner = std::string(banner.substr(0, 255));
  m->program_dir = g_program_dir;
  m->x = x;
  m->y = y;
  m->current = 1;

  std::array<Prepared, kMenuItems> prepared;
  int last = 0;
  for (int i = 0; i < kMenuItems; ++i) {
    std::string help = helps[size_t(i)].substr(0, 80);
    prepared[size_t(i)] = PrepareLabel(std::string_view(labels[size_t(i)]).substr(0, 80), &help);
    m->items[size_t(i)].help = help.substr(0, 80);
    // The last row with text sets the count, so empty rows before it remain as gaps and those
    // after it are dropped.
    if (!prepared[size_t(i)].text.empty()) last = i + 1;
  }
  m->count = options.fixed_page ? 20 : last;
  int width = 0;
  for (int i = 0; i < m->count; ++i) width = std::max(width, int(prepared[size_t(i)].text.size()));
  for (int i = 0; i < kMenuItems; ++i) {
    Prepared& p = prepared[size_t(i)];
    Pad(p, width, options.centred);
    m->items[size_t(i)].label = p.text;
    m->items[size_t(i)].id = p.id;
    m->items[size_t(i)].hot = p.hot;
    m->items[size_t(i)].hot_pos = p.pos;
  }
  m->width = width + 2;
  m->x2 = x + m->width + 1 + (options.list_style ? 2 : 0);
  m->y2 = y + m->count + 1;
  // A plain menu that passes ends at row 24 and column 79 at most. One that fails is never drawn,
  // and ReadMenuChoice answers ESC for it, so the callers' loops end by themselves.
  m->valid = m->count != 0 && y + m->count <= 23 && x + m->width <= 78;
  m->redraw = true;
  return m;
}

void DrawMenu(MenuWindow& m) {
  if (!m.valid) return;
  MouseHide();
  Screen& s = Out();
  if (m.options.shadow) {
    uint8_t a = Attr(m.palette[7], m.palette[7]);
    for (int yy = m.y + 1; yy <= m.y2 + 1; ++yy) s.Put(m.x2 + 1, yy, Cell{' ', a});
    for (int xx = m.x + 1; xx <= m.x2 + 1; ++xx) s.Put(xx, m.y2 + 1, Cell{' ', a});
  }
  uint8_t f = Attr(m.palette[5], m.palette[6]);
  for (int xx = m.x + 1; xx < m.x2; ++xx) {
    s.Put(xx, m.y, Cell{0xCD, f});
    s.Put(xx, m.y2, Cell{0xCD, f});
  }
  for (int yy = m.y + 1; yy < m.y2; ++yy) {
    s.Put(m.x, yy, Cell{0xBA, f});
    s.Put(m.x2, yy, Cell{0xBA, f});
  }
  s.Put(m.x, m.y, Cell{0xC9, f});
  s.Put(m.x2, m.y, Cell{0xBB, f});
  s.Put(m.x, m.y2, Cell{0xC8, f});
  s.Put(m.x2, m.y2, Cell{0xBC, f});
  if (m.options.list_style) {
    // The last two inner columns are the dividing bar and the scroll column. ReadMenuChoice tests
    // clicks against the same two scroll cells, at rows y + 1 and y + count, so both places must
    // change together.
    int bar = m.x2 - 2;
    s.Put(bar, m.y, Cell{0xCB, f});
    s.Put(bar, m.y2, Cell{0xCA, f});
    for (int yy = m.y + 1; yy < m.y2; ++yy) {
      s.Put(bar, yy, Cell{0xBA, f});
      s.Put(m.x2 - 1, yy, Cell{' ', f});
    }
    s.Put(m.x2 - 1, m.y + 1, Cell{0xB1, f});
    s.Put(m.x2 - 1, m.y + m.count, Cell{0xB1, f});
  }
  for (int k = 1; k <= m.count; ++k) WriteItem(m, k, false);
  // All rows have just been written in the plain colours, so the next Highlight has to paint the
  // current one.
  m.drawn = 0;
  m.redraw = false;
}

// Moving the mouse, plain keys that match nothing and the banner keep the loop going; other input
// ends the call. Arrow and page keys come back with extended set and also carry the current item's
// hot key in result, so callers must test extended before they take result as a choice.
MenuChoice ReadMenuChoice(MenuWindow& m) {
  MenuChoice r;
  if (!m.valid) {
    r.code = 27;
    return r;
  }
  Terminal& term = CurrentTerminal();
  term.DiscardEmptyKey();
  if (m.redraw) DrawMenu(m);
  Highlight(m);
  // paging counts for one call only; PickFromList reads it before the next call.
  m.paging = 0;
  ShowHelp(m);
  int next_scroll = 0;
  if (!m.banner.empty()) {
    WriteField(false, 2, 2, 80, 2, kYellow, kBlue, false, m.banner);
    // The banner rests for 8 seconds, then moves one character every tenth of a second. The
    // rotation is kept in the window, so the next call goes on from there.
    next_scroll = Hundredths() + 800;
  }
  for (;;) {
    ShowClock();
    int wait = 100;
    if (!m.banner.empty()) {
      int now = Hundredths();
      // Set at 23:59:58, the scroll time is 8639800 + 800 = 8640600. At 00:00:01 the clock reads
      // 100, so a day is taken off and 600 remains, 5 seconds ahead as intended.
      if (next_scroll - now > kDay / 2) next_scroll -= kDay;  // past midnight
      if (now >= next_scroll) {
        std::rotate(m.banner.begin(), m.banner.begin() + 1, m.banner.end());
        WriteField(false, 2, 2, 80, 2, kYellow, kBlue, false, m.banner);
        next_scroll = now + 10;
      }
      // Hundredths become milliseconds, held to at most 100 so that the clock is shown again in
      // time even while the banner rests.
      wait = std::clamp((next_scroll - now) * 10, 1, 100);
    }
    std::optional<InputEvent> ev = term.WaitInput(wait);
    if (!ev) continue;

    if (ev->kind == InputEvent::kMouse) {
      const MouseEvent& mo = ev->mouse;
      int inner_right = m.options.list_style ? m.x2 - 3 : m.x2 - 1;
      bool over_item = mo.x > m.x && mo.x <= inner_right && mo.y > m.y && mo.y < m.y2 &&
                       Selectable(m, mo.y - m.y);
      if (over_item && m.current != mo.y - m.y) {
        m.current = mo.y - m.y;
        Highlight(m);
        ShowHelp(m);
      }
      if (mo.buttons & kMouseLeft) {
        // A click on a scroll cell is reported as the Up or Down key, so a pick list pages the
        // same way for mouse and keyboard.
        if (m.options.list_style && mo.x == m.x2 - 1 &&
            (mo.y == m.y + 1 || mo.y == m.y + m.count)) {
          uint8_t sc = mo.y == m.y + 1 ? scan::kUp : scan::kDown;
          Move(m, sc);
          Highlight(m);
          r.extended = true;
          r.code = sc;
          r.result = m.items[size_t(m.current - 1)].hot;
          return Finish(r);
        }
        if (over_item) {
          r.result = m.items[size_t(m.current - 1)].hot;
          r.code = 13;
          return Finish(r);
        }
      } else if (mo.buttons & kMouseRight) {
        r.code = 27;
        return Finish(r);
      } else if (mo.buttons & kMouseMiddle) {
        // The middle button replaces the event with F1 and falls through to the key handling
        // below.
        ev = InputEvent::OfKey(ExtKey(scan::kF1));
      }
      if (ev->kind == InputEvent::kMouse) continue;
    }

    const KeyEvent& k = ev->key;
    r.shift = k.shift;
    if (!k.extended()) {
      uint8_t c = k.key.ch;
      if (c == 13) {
        r.result = m.items[size_t(m.current - 1)].hot;
        r.code = 13;
        return Finish(r);
      }
      if (c == 27) {
        r.code = 27;
        return Finish(r);
      }
      bool matched = false;
      // The search does not stop at a match, so of two items sharing a hot key the later one is
      // chosen.
      for (int i = 1; i <= m.count; ++i) {
        if (Selectable(m, i) && Upper(m.items[size_t(i - 1)].hot) == Upper(char(c))) {
          m.current = i;
          matched = true;
        }
      }
      if (matched) {
        Highlight(m);
        ShowHelp(m);  // the chosen item's line stays while its screen is open
        r.result = m.items[size_t(m.current - 1)].hot;
        r.code = c;
        return Finish(r);
      }
      if (k.ctrl() || m.options.other_keys) {
        r.code = c;
        return Finish(r);
      }
      continue;
    }

    uint8_t sc = k.key.scan;
    r.extended = true;
    r.code = sc;
    if (sc == scan::kUp || sc == scan::kDown || sc == scan::kPgUp || sc == scan::kPgDn) {
      Move(m, sc);
      Highlight(m);
      ShowHelp(m);
      r.result = m.items[size_t(m.current - 1)].hot;
      return Finish(r);
    }
    if (sc == scan::kF1 && m.options.f1_help) {
      if (ManualAvailable(m.program_dir)) {
        // The item's identifier; an item without a help line has one too.
        Viewer()(m.items[size_t(m.current - 1)].id, m.program_dir);
        r.extended = false;  // the next key is read afresh
        r.code = 0;
        continue;
      }
      // Without a manual to show, F1 goes back to the caller as an extended key with result 0.
      r.result = 0;
      return Finish(r);
    }
    r.result = m.items[size_t(m.current - 1)].hot;
    return Finish(r);
  }
}

// The saved screen covers what lay under this menu, so nested menus must be closed in reverse
// order. The pointer is null afterwards, and closing again does nothing.
void CloseMenu(std::unique_ptr<MenuWindow>& m) {
  if (!m) return;
  MouseHide();
  RestoreScreen(std::move(m->under));
  m.reset();
}

int MenuCount(const MenuWindow& m) { return m.count; }
int MenuWidth(const MenuWindow& m) { return m.width; }
int MenuCurrent(const MenuWindow& m) { return m.current; }
void SetMenuCurrent(MenuWindow& m, int item) {
  if (item >= 1 && item <= m.count) m.current = item;
}
char MenuHotKey(const MenuWindow& m, int item) {
  return item >= 1 && item <= kMenuItems ? m.items[size_t(item - 1)].hot : ' ';
}
bool IsMenuHotKey(const MenuWindow& m, char c) {
  for (int i = 1; i <= m.count; ++i)
    if (Selectable(m, i) && Upper(m.items[size_t(i - 1)].hot) == Upper(c)) return true;
  return false;
}
int MenuPagingOffset(const MenuWindow& m) { return m.paging; }
void SetMenuRedraw(MenuWindow& m) { m.redraw = true; }

void SetMenuItem(MenuWindow& m, int item, std::string_view label) {
  if (item < 1 || item > kMenuItems) return;
  Prepared p = PrepareLabel(label.substr(0, 80), nullptr);
  // The width stays as it was at opening, less the two outer blanks, so a longer label is cut. The
  // help line is kept, and the other rows show their new text only after a redraw.
  Pad(p, m.width - 2, m.options.centred);
  MenuItem& it = m.items[size_t(item - 1)];
  it.label = p.text;
  it.id = p.id;
  it.hot = p.hot;
  it.hot_pos = p.pos;
  if (m.drawn == item) m.drawn = 0;
}

void SetMenuPalette(MenuWindow& m, const Palette& palette) { m.palette = palette; }

int PickFromList(const std::vector<std::string>& names, int x, int y, const Palette& palette,
                 bool shadow, int name_width,
                 const std::function<bool(size_t index)>& accept) {
  if (names.empty()) return -1;
  // The 1-based number of the name in row 1. With first at 6, row 3 shows index 6 + 3 - 2 = 7, the
  // eighth name.
  int first = 1;
  auto label_for = [&](int k) -> std::string {
    size_t index = size_t(first + k - 2);
    if (index >= names.size()) return {};
    std::string name = names[index].substr(0, size_t(name_width));
    // Padding gives rows with a name the same width, so the menu opened on the first page also
    // fits later ones. Rows past the end of the list get an empty label and cannot be chosen.
    name.resize(size_t(name_width), ' ');
    return std::string("~") + char('A' + k - 1) + " - " + name;
  };
  MenuLabels labels, helps;
  for (int k = 1; k <= 20; ++k) labels[size_t(k - 1)] = label_for(k);
  MenuOptions opt;
  opt.list_style = true;
  opt.fixed_page = true;
  opt.shadow = shadow;
  std::unique_ptr<MenuWindow> m = OpenMenu("", opt, x, y, palette, labels, helps);
  int chosen = -1;
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    if (!c.extended) {
      if (c.code == 27) break;
      if (c.result != 0 && c.result != ' ') {
        size_t index = size_t(first + m->current - 2);
        if (index < names.size() && (!accept || accept(index))) {
          chosen = int(index);
          break;
        }
        // accept may have drawn over the list before refusing.
        SetMenuRedraw(*m);
      }
      continue;
    }
    int paging = MenuPagingOffset(*m);
    int before = first;
    if (paging > 0) {
      // With 50 names, first at 26 and paging 10, room is 50 - 45 = 5, so first becomes 31 and the
      // last row shows name 50. With fewer than 20 names room is negative and first stays put.
      int room = int(names.size()) - (first + 19);
      first += std::max(0, std::min(paging, room));
    } else if (paging < 0) {
      first -= std::min(-paging, first - 1);
    }
    if (first != before) {
      for (int k = 1; k <= 20; ++k) SetMenuItem(*m, k, label_for(k));
      SetMenuRedraw(*m);
    }
  }
  CloseMenu(m);
  return chosen;
}

std::string PickFile(std::string_view directory, std::string_view mask, bool drop_extensions,
                     int x, int y, const Palette& palette) {
  std::string pattern =
      directory.empty() ? std::string(mask) : AddBackslash(directory) + std::string(mask);
  std::vector<std::string> names;
  for (const DirEntry& e : FindFiles(pattern)) {
    std::string name = e.name;
    // Upper case comes before sorting, so the order does not depend on the case of the file names.
    // Extensions are cut at the first dot, so files differing only after it appear as equal
    // entries.
    for (char& c : name) c = Upper(c);
    if (drop_extensions) {
      size_t dot = name.find('.');
      if (dot != std::string::npos) name.resize(dot);
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  int index = PickFromList(names, x, y, palette, false, 16, nullptr);
  return index < 0 ? std::string() : names[size_t(index)];
}

}  // namespace tw
