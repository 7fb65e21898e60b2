/*
 * Runs a tree of menus from a bar and shows a line of key hints whose items depend on the help
 * context. A press, F10, cmMenu or an Alt letter makes the bar enter RunMenus, a loop of its own
 * that reads events, keeps a stack of open boxes and returns the chosen command or 0. The bar then
 * posts that command as an event instead of carrying it out. Greying is cached in the menu items
 * and refreshed when the command set changes, while the status line asks for the state of its
 * commands each time it draws.
 */
#include "tui/menu.h"

#include <algorithm>
#include <functional>

#include "platform/box.h"
#include "tui/application.h"
#include "tui/palette.h"

namespace tw::tui {
namespace {

// Menu colour indexes.
constexpr uint8_t kNormal = 1, kDisabled = 2, kShortcut = 3, kSelected = 4,
                  kSelectedDisabled = 5, kShortcutSelected = 6;

// Gives -1 for a menu that is empty or holds only separators, which leaves a new box without a
// selection.
int FirstItem(const Menu& m) {
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!m.items[i].separator()) return int(i);
  return -1;
}

// The next item that is not a separator, going `dir` (wrapping).
int StepItem(const Menu& m, int from, int dir) {
  int n = int(m.items.size());
  if (n == 0) return -1;
  for (int step = 1; step <= n; ++step) {
    // No selection (-1) counts as just before the first item going down and as item 0 going up, so
    // with 9 items the first tries are 0 and 8. Adding n before the second % is needed because %
    // keeps the sign of a negative number. The last step comes back to the start, so a lone item
    // finds itself.
    int i = (((from < 0 ? (dir > 0 ? -1 : 0) : from) + dir * step) % n + n) % n;
    if (!m.items[size_t(i)].separator()) return i;
  }
  return -1;
}

int ItemWithHotKey(const Menu& m, char c) {
  // Zero stands for no character, and must not match an item that has no hot character.
  if (c == 0) return -1;
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!m.items[i].separator() && HotKeyChar(m.items[i].name) == c) return int(i);
  return -1;
}

// Searches depth first, and the first match wins. An item with a submenu is only descended into;
// its own key is not compared. Disabled items are found too, so the caller checks the command. The
// pointer leads into the item vector and is lost if that vector reallocates.
MenuItem* FindKeyIn(Menu& m, KeyCode key) {
  for (MenuItem& i : m.items) {
    if (i.separator()) continue;
    if (i.submenu) {
      if (MenuItem* f = FindKeyIn(*i.submenu, key)) return f;
    } else if (i.key != 0 && i.key == key) {
      return &i;
    }
  }
  return nullptr;
}

bool UpdateDisabledIn(Menu& m) {
  bool changed = false;
  for (MenuItem& i : m.items) {
    // The |= form always makes the call, so every submenu is refreshed even after a change was
    // found. The flag of an item that has a submenu is left as it is.
    if (i.submenu) changed |= UpdateDisabledIn(*i.submenu);
    if (i.separator() || i.submenu) continue;
    bool d = !View::CommandEnabled(i.command);
    if (d != i.disabled) {
      i.disabled = d;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

MenuItem MenuItem::Item(std::string name, Command command, KeyCode key, std::string param,
                        uint16_t help_ctx) {
  MenuItem i;
  i.name = std::move(name);
  i.command = command;
  i.key = key;
  i.param = std::move(param);
  i.help_ctx = help_ctx;
  return i;
}

MenuItem MenuItem::Sub(std::string name, Menu menu, uint16_t help_ctx) {
  MenuItem i;
  i.name = std::move(name);
  i.help_ctx = help_ctx;
  // Copies of the item share this one submenu, so a change made through one copy, such as its
  // disabled flags, shows in the others.
  i.submenu = std::make_shared<Menu>(std::move(menu));
  return i;
}

std::vector<MenuItem> StandardFileItems() {
  // The last argument is only the text drawn at the right; the key code before it is what FindKey
  // matches, so the two must be kept in step.
  return {MenuItem::Item("~N~ew", cmNew),
          MenuItem::Item("~O~pen...", cmOpen, kbF3, "F3"),
          MenuItem::Item("~S~ave", cmSave, kbF2, "F2"),
          MenuItem::Item("S~a~ve as...", cmSaveAs),
          MenuItem::Item("Save a~l~l", cmSaveAll),
          MenuItem::Line(),
          MenuItem::Item("~C~hange dir...", cmChangeDir),
          MenuItem::Item("~D~OS shell", cmDosShell),
          MenuItem::Item("E~x~it", cmQuit, kbAltX, "Alt-X")};
}

std::vector<MenuItem> StandardEditItems() {
  return {MenuItem::Item("~U~ndo", cmUndo),
          MenuItem::Line(),
          MenuItem::Item("Cu~t~", cmCut, kbShiftDel, "Shift-Del"),
          MenuItem::Item("~C~opy", cmCopy, kbCtrlIns, "Ctrl-Ins"),
          MenuItem::Item("~P~aste", cmPaste, kbShiftIns, "Shift-Ins"),
          MenuItem::Item("C~l~ear", cmClear, kbCtrlDel, "Ctrl-Del")};
}

std::vector<MenuItem> StandardWindowItems() {
  return {MenuItem::Item("~T~ile", cmTile),
          MenuItem::Item("C~a~scade", cmCascade),
          MenuItem::Item("Cl~o~se all", cmCloseAll),
          MenuItem::Line(),
          MenuItem::Item("~S~ize/Move", cmResize, kbCtrlF5, "Ctrl-F5"),
          MenuItem::Item("~Z~oom", cmZoom, kbF5, "F5"),
          MenuItem::Item("~N~ext", cmNext, kbF6, "F6"),
          MenuItem::Item("~P~revious", cmPrev, kbShiftF6, "Shift-F6"),
          MenuItem::Item("~C~lose", cmClose, kbAltF3, "Alt-F3")};
}

// ---------------------------------------------------------------- MenuBox

MenuBox::MenuBox(const Rect& bounds, Menu* menu) : View(bounds), menu_(menu) {
  // The box borrows the menu and reads it at each draw and hit test, so the menu must outlive the
  // box.
  SetState(sfShadow, true);
}

std::string_view MenuBox::GetPalette() const { return palettes::kMenu; }

Rect MenuBox::BoundsFor(const Menu& menu, Point at, const Rect& limits) {
  int inner = 0;
  for (const MenuItem& i : menu.items) {
    int w = HotStrWidth(i.name);
    // Three extra cells keep the name and the key text apart. A name of width 7 with "F3" needs 7
    // + 2 + 3 = 12, and the frame and a blank on each side make the box 16 wide.
    if (!i.param.empty()) w += int(i.param.size()) + 3;
    inner = std::max(inner, w);
  }
  int w = inner + 4, h = int(menu.items.size()) + 2;
  Rect r(at, at + Point{w, h});
  // The right and bottom edges are fitted first and the left and top last, so a box larger than
  // the limits keeps its top left corner inside and runs over at the other end.
  if (r.b.x > limits.b.x) r = r.Moved(limits.b.x - r.b.x, 0);
  if (r.b.y > limits.b.y) r = r.Moved(0, limits.b.y - r.b.y);
  if (r.a.x < limits.a.x) r = r.Moved(limits.a.x - r.a.x, 0);
  if (r.a.y < limits.a.y) r = r.Moved(0, limits.a.y - r.a.y);
  return r;
}

// Row 0 is the frame, so row 1 is item 0. The frame and separators give -1, which the mouse code
// takes as nothing selected.
int MenuBox::ItemAt(Point p) const {
  if (p.x < 1 || p.x >= size().x - 1) return -1;
  int i = p.y - 1;
  if (i < 0 || i >= int(menu_->items.size()) || menu_->items[size_t(i)].separator()) return -1;
  return i;
}

void MenuBox::Draw(Canvas& c) {
  int W = size().x, H = size().y;
  uint8_t normal = MapColor(kNormal);
  const BoxChars& b = kSingleBox;
  DrawBuffer line(W);
  line.PutChar(0, b.horizontal, normal, W);
  line.PutChar(0, b.top_left, normal);
  line.PutChar(W - 1, b.top_right, normal);
  c.Line(0, 0, line);
  // Stops short of the last row, which is kept for the bottom frame when the box is lower than its
  // menu.
  for (size_t i = 0; i < menu_->items.size() && int(i) + 1 < H - 1; ++i) {
    const MenuItem& it = menu_->items[i];
    DrawBuffer row(W);
    if (it.separator()) {
      row.PutChar(0, b.horizontal, normal, W);
      row.PutChar(0, b.tee_left, normal);
      row.PutChar(W - 1, b.tee_right, normal);
    } else {
      bool sel = int(i) == selected;
      uint8_t text = MapColor(sel ? (it.disabled ? kSelectedDisabled : kSelected)
                                  : (it.disabled ? kDisabled : kNormal));
      uint8_t hot = it.disabled ? text : MapColor(sel ? kShortcutSelected : kShortcut);
      row.PutChar(0, ' ', normal, W);
      row.PutChar(1, ' ', text, W - 2);
      row.PutChar(0, b.vertical, normal);
      row.PutChar(W - 1, b.vertical, normal);
      // The low byte colours the plain text and the high byte the hot character; a disabled item
      // has the same colour in both.
      row.PutHotStr(2, it.name, uint16_t(text | (hot << 8)));
      if (!it.param.empty()) row.PutStr(W - 2 - int(it.param.size()), it.param, text);
    }
    c.Line(0, int(i) + 1, row);
  }
  DrawBuffer bottom(W);
  bottom.PutChar(0, b.horizontal, normal, W);
  bottom.PutChar(0, b.bottom_left, normal);
  bottom.PutChar(W - 1, b.bottom_right, normal);
  c.Line(0, H - 1, bottom);
}

// ---------------------------------------------------------------- MenuBar

MenuBar::MenuBar(const Rect& bounds, Menu menu) : View(bounds), menu_(std::move(menu)) {
  options |= ofPreProcess;
  event_mask |= evBroadcast;
  grow_mode = gfGrowHiX;
  UpdateDisabled();
}

std::string_view MenuBar::GetPalette() const { return palettes::kMenu; }

// Each item takes its name and a blank on either side, starting at column 1: names of width 4 and
// 5 start at 1 and 7, and a third at 14. ItemAt and Draw rely on the same widths, so a change here
// must be matched there.
int MenuBar::ItemX(int i) const {
  int x = 1;
  for (int j = 0; j < i && j < int(menu_.items.size()); ++j)
    x += HotStrWidth(menu_.items[size_t(j)].name) + 2;
  return x;
}

int MenuBar::ItemAt(int x) const {
  for (size_t i = 0; i < menu_.items.size(); ++i) {
    int x1 = ItemX(int(i)), w = HotStrWidth(menu_.items[i].name) + 2;
    if (x >= x1 && x < x1 + w) return int(i);
  }
  return -1;
}

bool MenuBar::UpdateDisabled() { return UpdateDisabledIn(menu_); }

MenuItem* MenuBar::FindKey(KeyCode key) { return key ? FindKeyIn(menu_, key) : nullptr; }

void MenuBar::Draw(Canvas& c) {
  DrawBuffer b(size().x);
  b.PutChar(0, ' ', MapColor(kNormal), size().x);
  for (size_t i = 0; i < menu_.items.size(); ++i) {
    const MenuItem& it = menu_.items[i];
    bool sel = int(i) == selected_;
    uint8_t text = MapColor(sel ? (it.disabled ? kSelectedDisabled : kSelected)
                                : (it.disabled ? kDisabled : kNormal));
    uint8_t hot = it.disabled ? text : MapColor(sel ? kShortcutSelected : kShortcut);
    int x = ItemX(int(i));
    b.PutChar(x, ' ', text, HotStrWidth(it.name) + 2);
    b.PutHotStr(x + 1, it.name, uint16_t(text | (hot << 8)));
  }
  c.Line(0, 0, b);
}

Command MenuBar::RunMenus(int item, bool open, const Event* mouse_down) {
  Application* a = app();
  if (!a || menu_.items.empty()) return 0;
  UpdateDisabled();
  struct Level {
    Menu* menu;
    MenuBox* box;
  };
  // The open boxes, outermost first. The application owns them once they are inserted; these are
  // plain pointers, so a box must leave this stack when it is removed.
  std::vector<Level> boxes;
  // These go back to the queue only after the loop, since putting them back earlier could make
  // GetEvent return them over and over.
  std::vector<Event> kept;  // other events that came meanwhile
  Rect limits = a->extent();

  // The argument is the number of boxes that stay open; the deepest goes first.
  auto close_from = [&](size_t depth) {
    while (boxes.size() > depth) {
      a->Remove(boxes.back().box);  // destroyed here: nothing refers to it
      boxes.pop_back();
    }
  };
  // Opens the submenu of whatever is selected at the deepest level, or on the bar when no box is
  // open. It does nothing when there is no selection or no submenu, so callers need not test for
  // that.
  auto open_box = [&] {
    Menu* m = nullptr;
    Point at;
    if (boxes.empty()) {
      if (selected_ < 0) return;
      MenuItem& it = menu_.items[size_t(selected_)];
      if (!it.submenu) return;
      m = it.submenu.get();
      // One column left of the item lines the texts up: an item at 7 draws its name at 8, and a
      // box at 6 has its names at 6 + 2 = 8.
      at = MakeGlobal(Point{ItemX(selected_) - 1, 1});
    } else {
      Level& lv = boxes.back();
      int sel = lv.box->selected;
      if (sel < 0) return;
      MenuItem& it = lv.menu->items[size_t(sel)];
      if (!it.submenu) return;
      m = it.submenu.get();
      // Item sel is drawn on row sel + 1 of its box, so the new box starts on the row just below
      // it.
      at = lv.box->origin() + Point{3, sel + 2};
    }
    auto box = std::make_unique<MenuBox>(MenuBox::BoundsFor(*m, at, limits), m);
    box->selected = FirstItem(*m);
    MenuBox* p = box.get();
    a->Insert(std::move(box));
    boxes.push_back({m, p});
  };
  auto select_bar = [&](int i, bool open_it) {
    // Boxes belong to the selected bar item, so a change of item closes them all; choosing the
    // same item again leaves them open.
    if (i != selected_) {
      close_from(0);
      selected_ = i;
      DrawView();
    }
    if (open_it && boxes.empty()) open_box();
  };
  auto set_box_sel = [&](Level& lv, int i) {
    if (lv.box->selected != i) {
      lv.box->selected = i;
      lv.box->DrawView();
    }
  };

  // However the loop ends, the boxes go and the bar shows no selection.
  struct Cleanup {
    // Declared after the box stack, so it is destroyed before it and the callback still finds the
    // stack alive. It also runs on an exception.
    std::function<void()> fn;
    ~Cleanup() { fn(); }
  } cleanup{[&] {
    close_from(0);
    selected_ = -1;
    DrawView();
  }};
  Command result = 0;
  bool done = false;
  // A press on the bar but beside the items arrives as -1 and becomes 0. From here on selected_
  // stays a valid index until the cleanup, which the key handling below counts on.
  selected_ = std::clamp(item, 0, int(menu_.items.size()) - 1);
  DrawView();
  Event e;
  bool have = false;
  if (mouse_down) {
    // The press that opened the bar is played as the first event, so it takes the same path as
    // later mouse events; `open` has no effect in this case.
    e = *mouse_down;
    have = true;
  } else if (open) {
    open_box();
  }
  while (!done) {
    if (!have) GetEvent(e);
    have = false;
    if (e.what & evMouse) {
      Point g = e.mouse.where;
      // Moves without a button down change nothing, so the selection made by keys stays while the
      // pointer passes over.
      bool held = e.what == evMouseDown || ((e.what & (evMouseMove | evMouseAuto)) &&
                                            e.mouse.buttons != 0);
      int depth = -1;
      // Boxes overlap, so the deepest, inserted last, is asked first.
      for (int d = int(boxes.size()) - 1; d >= 0; --d)
        if (boxes[size_t(d)].box->MouseInView(g)) {
          depth = d;
          break;
        }
      if (depth >= 0) {
        Menu* m = boxes[size_t(depth)].menu;
        MenuBox* box = boxes[size_t(depth)].box;
        int i = box->ItemAt(box->MakeLocal(g));
        if (held || e.what == evMouseUp) {
          // Deeper boxes must go before the selection changes, because open_box works on the last
          // box of the stack, which then is the one under the pointer.
          close_from(size_t(depth) + 1);
          set_box_sel(boxes[size_t(depth)], i);
          if (i >= 0 && m->items[size_t(i)].submenu) open_box();
        }
        // Letting go on a disabled item, a separator or the frame chooses nothing and leaves the
        // menus open.
        if (e.what == evMouseUp && i >= 0) {
          MenuItem& it = m->items[size_t(i)];
          if (!it.submenu && !it.disabled) {
            result = it.command;
            done = true;
          }
        }
      } else if (MouseInView(g)) {
        int i = ItemAt(MakeLocal(g).x);
        if (held && i >= 0) select_bar(i, true);
        // Letting go on a title that has a submenu keeps its box open, so a menu can be clicked
        // open and then used with a second click or the keys.
        if (e.what == evMouseUp) {
          if (i < 0) {
            done = true;
          } else if (!menu_.items[size_t(i)].submenu && !menu_.items[size_t(i)].disabled) {
            result = menu_.items[size_t(i)].command;  // a command right on the bar
            done = true;
          }
        }
      } else if (e.what == evMouseDown || e.what == evMouseUp) {
        done = true;  // pressed or let go outside the menus
      }
      continue;
    }
    if (e.what == evCommand) {
      // A command (a status line key) leaves the menus; cmMenu (F10) only that.
      if (e.message.command != cmMenu) kept.push_back(e);
      done = true;
      continue;
    }
    if (e.what != evKeyDown) {
      if (e.what != evNothing) kept.push_back(e);
      continue;
    }
    Level* inner = boxes.empty() ? nullptr : &boxes.back();
    KeyCode k = e.key.code;
    int bar_n = int(menu_.items.size());
    // An Alt letter is looked up on the bar even while boxes are open; plain letters, handled
    // last, go to the deepest box.
    if (char alt = AltKeyChar(k)) {
      int i = ItemWithHotKey(menu_, alt);
      if (i >= 0) select_bar(i, true);
      if (i >= 0 && !menu_.items[size_t(i)].submenu && !menu_.items[size_t(i)].disabled) {
        result = menu_.items[size_t(i)].command;  // a command right on the bar
        done = true;
      }
      continue;
    }
    switch (k) {
      case kbEsc:
        // Leaves one submenu at a time; with only the first box open, or none, it ends the whole
        // run.
        if (boxes.size() > 1)
          close_from(boxes.size() - 1);
        else
          done = true;
        break;
      case kbF10:
        done = true;
        break;
      case kbLeft:
      case kbRight:
        if (boxes.size() > 1 && k == kbLeft) {
          close_from(boxes.size() - 1);
        } else if (inner && k == kbRight && inner->box->selected >= 0 &&
                   inner->menu->items[size_t(inner->box->selected)].submenu) {
          open_box();
        } else {
          bool was_open = !boxes.empty();
          // Wraps at both ends: with 3 items, left from 0 gives (-1 % 3 + 3) % 3 = 2. Selecting
          // another item closes the boxes, so was_open is taken beforehand and the new item's box
          // opened after it.
          select_bar(((selected_ + (k == kbLeft ? -1 : 1)) % bar_n + bar_n) % bar_n, false);
          if (was_open) open_box();
        }
        break;
      case kbUp:
      case kbDown:
        if (inner)
          set_box_sel(*inner, StepItem(*inner->menu, inner->box->selected, k == kbUp ? -1 : 1));
        else if (k == kbDown)
          open_box();
        break;
      case kbHome:
      case kbEnd:
        // End steps up from item 0, which wraps to the last item and passes over separators there.
        if (inner)
          set_box_sel(*inner, k == kbHome ? StepItem(*inner->menu, -1, 1)
                                          : StepItem(*inner->menu, 0, -1));
        break;
      case kbEnter:
        if (!inner) {
          if (menu_.items[size_t(selected_)].submenu) {
            open_box();
          } else if (!menu_.items[size_t(selected_)].disabled) {
            result = menu_.items[size_t(selected_)].command;
            done = true;
          }
        } else if (inner->box->selected >= 0) {
          MenuItem& it = inner->menu->items[size_t(inner->box->selected)];
          if (it.submenu) {
            open_box();
          } else if (!it.disabled) {
            result = it.command;
            done = true;
          }
        }
        break;
      default: {
        // Raised to upper case for the comparison with the hot characters.
        char c = char(UpperCp437(e.key.ch));
        if (e.key.ch == 0) break;
        if (inner) {
          int i = ItemWithHotKey(*inner->menu, c);
          if (i < 0) break;
          set_box_sel(*inner, i);
          MenuItem& it = inner->menu->items[size_t(i)];
          if (it.submenu) {
            open_box();
          } else if (!it.disabled) {
            result = it.command;
            done = true;
          }
        } else {
          int i = ItemWithHotKey(menu_, c);
          if (i >= 0) select_bar(i, true);
        }
        break;
      }
    }
  }
  // Put back in the order in which they came.
  for (const Event& k : kept) a->PutEvent(k);
  return result;
}

void MenuBar::HandleEvent(Event& e) {
  Command chosen = 0;
  bool ran = false;
  switch (e.what) {
    case evMouseDown:
      if (MouseInView(e.mouse.where)) {
        // Copied first, because RunMenus needs the position and the event is cleared before the
        // loop starts.
        Event press = e;
        ClearEvent(e);
        chosen = RunMenus(ItemAt(MakeLocal(press.mouse.where).x), true, &press);
        ran = true;
      }
      break;
    case evKeyDown:
      if (e.key.code == kbF10) {
        ClearEvent(e);
        chosen = RunMenus(0, false, nullptr);
        ran = true;
      } else if (char alt = AltKeyChar(e.key.code)) {
        int i = ItemWithHotKey(menu_, alt);
        if (i >= 0) {
          ClearEvent(e);
          const MenuItem& it = menu_.items[size_t(i)];
          // An item without a submenu gives its command at once and no menu loop runs; a disabled
          // one still uses up the key.
          chosen = it.submenu ? RunMenus(i, true, nullptr) : (it.disabled ? 0 : it.command);
          ran = true;
        }
      }
      // Keys of menu items are tried only when the key opened or chose nothing above. If the
      // command is disabled the key stays uncleared.
      if (!ran && e.what == evKeyDown) {
        if (MenuItem* it = FindKey(e.key.code)) {
          if (CommandEnabled(it->command)) {
            ClearEvent(e);
            PutEvent(Event::Command(it->command));
          }
        }
      }
      break;
    case evCommand:
      if (e.message.command == cmMenu) {
        ClearEvent(e);
        chosen = RunMenus(0, false, nullptr);
        ran = true;
      }
      break;
    case evBroadcast:
      if (e.message.command == cmCommandSetChanged && UpdateDisabled()) DrawView();
      break;
    default:
      break;
  }
  // Asked again here, since the flags seen in the menus date from when they were opened and the
  // command may have been disabled since.
  if (ran && chosen != 0 && CommandEnabled(chosen)) PutEvent(Event::Command(chosen));
}

// ------------------------------------------------------------- StatusLine

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {
  options |= ofPreProcess;
  event_mask |= evBroadcast;
  grow_mode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  SelectDef(0);
}

std::string_view StatusLine::GetPalette() const { return palettes::kMenu; }

std::string StatusLine::Hint(uint16_t) const { return {}; }

void StatusLine::SelectDef(uint16_t h) {
  const std::vector<StatusItem>* found = nullptr;
  // The first range that holds the context wins, so a narrow range must stand before a wide one
  // such as the default 0 to 0xFFFF. The result points into defs_, which must therefore not change
  // while it is in use.
  for (const StatusDef& d : defs_)
    if (h >= d.min && h <= d.max) {
      found = &d.items;
      break;
    }
  // A new context redraws even when the items stay the same, because the hint depends on it.
  bool changed = found != items_ || h != help_ctx_;
  items_ = found;
  help_ctx_ = h;
  if (changed) DrawView();
}

void StatusLine::Update() {
  Application* a = app();
  uint16_t h = 0;
  if (a) {
    View* top = a->modal();
    // A modal view other than the application decides the context; otherwise the application does.
    h = top && top != a ? top->GetHelpCtx() : a->GetHelpCtx();
  }
  SelectDef(h);
}

const StatusItem* StatusLine::ItemAt(int x) const {
  if (!items_) return nullptr;
  int at = 0;
  for (const StatusItem& it : *items_) {
    // Items without text take no room but keep their key binding. The widths must match those in
    // Draw: texts of width 6 and 7 cover cells 0 to 7 and 8 to 16.
    if (it.text.empty()) continue;
    int w = HotStrWidth(it.text) + 2;
    if (x >= at && x < at + w) return &it;
    at += w;
  }
  return nullptr;
}

void StatusLine::Draw(Canvas& c) {
  int W = size().x;
  DrawBuffer b(W);
  b.PutChar(0, ' ', MapColor(kNormal), W);
  int x = 0;
  if (items_) {
    for (const StatusItem& it : *items_) {
      if (it.text.empty()) continue;
      int w = HotStrWidth(it.text) + 2;
      if (x + w > W) break;
      bool enabled = CommandEnabled(it.command);
      bool pressed = &it == pressed_;
      uint8_t text = MapColor(pressed ? (enabled ? kSelected : kSelectedDisabled)
                                      : (enabled ? kNormal : kDisabled));
      uint8_t hot = enabled ? MapColor(pressed ? kShortcutSelected : kShortcut) : text;
      b.PutChar(x, ' ', text, w);
      b.PutHotStr(x + 1, it.text, uint16_t(text | (hot << 8)));
      x += w;
    }
  }
  std::string hint = Hint(help_ctx_);
  if (!hint.empty() && x + 2 < W) {
    b.PutChar(x, kSingleBox.vertical, MapColor(kNormal));
    b.PutStr(x + 2, hint, MapColor(kNormal));
  }
  c.Line(0, 0, b);
}

void StatusLine::HandleEvent(Event& e) {
  View::HandleEvent(e);
  switch (e.what) {
    case evMouseDown: {
      pressed_ = ItemAt(MakeLocal(e.mouse.where).x);
      DrawView();
      Event t = e;
      // The highlight follows the pointer and goes out while it is off the items, so letting go
      // there runs nothing.
      while (MouseEvent(t, evMouseMove | evMouseAuto)) {
        const StatusItem* p = MouseInView(t.mouse.where) ? ItemAt(MakeLocal(t.mouse.where).x)
                                                          : nullptr;
        if (p != pressed_) {
          pressed_ = p;
          DrawView();
        }
      }
      const StatusItem* chosen =
          MouseInView(t.mouse.where) ? ItemAt(MakeLocal(t.mouse.where).x) : nullptr;
      if (chosen && chosen == pressed_ && CommandEnabled(chosen->command))
        PutEvent(Event::Command(chosen->command));
      pressed_ = nullptr;
      DrawView();
      ClearEvent(e);
      break;
    }
    case evKeyDown:
      if (items_) {
        for (const StatusItem& it : *items_) {
          if (it.key == e.key.code && CommandEnabled(it.command)) {
            // The key event itself becomes the command and is not cleared, so it can travel on as
            // that command without passing through the queue.
            e = Event::Command(it.command);
            return;
          }
        }
      }
      break;
    case evBroadcast:
      // Draw asks for the state of each command itself, so a redraw is all that is needed.
      if (e.message.command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

}  // namespace tw::tui
