/*
 * Draws a window's border and turns mouse presses on it into drags and commands, while the window
 * carries out commands, keys and broadcasts. The frame is a child view that finds its window
 * through owner() and reads the window's flags, number, title and state on each draw. An icon
 * press does not act directly: it posts a command addressed to the window, which
 * Window::HandleEvent carries out. Selecting a window switches the active state of window and
 * frame together. Write and Read must keep the same field order.
 */
#include "tui/window.h"

#include "platform/box.h"
#include "tui/application.h"
#include "tui/palette.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

// Null when the view has no owner or the owner is not a Window; callers test for it.
Window* OwnerWindow(const View* v) { return dynamic_cast<Window*>(v->owner()); }

constexpr uint8_t kCloseIcon = 0xFE, kZoomIcon = 0x18, kUnzoomIcon = 0x12;

}  // namespace

Frame::Frame(const Rect& bounds) : View(bounds) {
  grow_mode = gfGrowHiX | gfGrowHiY;
  // Needed for cmUpdateTitle, which arrives as a broadcast.
  event_mask |= evBroadcast;
}

void Frame::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if (s & (sfActive | sfDragging)) DrawView();
}

void Frame::Draw(Canvas& c) {
  Window* w = OwnerWindow(this);
  bool active = w && w->GetState(sfActive);
  bool dragging = w && w->GetState(sfDragging);
  // Dragging wins over active, so an active window takes color 3 and a single border while it is
  // dragged.
  uint8_t frame = MapColor(dragging ? 3 : active ? 2 : 1);
  uint8_t icons = MapColor(3);
  const BoxChars& b = (active && !dragging) ? kDoubleBox : kSingleBox;
  int W = size().x, H = size().y;
  if (W <= 0 || H <= 0) return;
  DrawBuffer line(W);
  // Top row: corners, title, number and icons.
  line.PutChar(0, b.horizontal, frame, W);
  line.PutChar(0, b.top_left, frame);
  line.PutChar(W - 1, b.top_right, frame);
  if (w) {
    // Ten columns stay free for corners, icons and the spaces around the title: a frame 30 wide
    // asks for at most 20 characters, one 10 wide shows no title.
    int room = W - 10;
    std::string title = room > 0 ? w->GetTitle(room) : std::string();
    if (!title.empty()) {
      std::string t = " " + title + " ";
      int x = std::max(1, (W - int(t.size())) / 2);
      line.PutStr(x, t, frame);
    }
    if (active && (w->flags & wfClose) && W >= 6) {
      line.PutStr(2, "[ ]", frame);
      line.PutChar(3, kCloseIcon, icons);
    }
    // The number takes the zoom icon's last column unless that icon is drawn: column 27 without it
    // and 23 with it in a frame 30 wide.
    int number_x = W - 3;
    if (active && (w->flags & wfZoom) && W >= 8) {
      line.PutStr(W - 5, "[ ]", frame);
      line.PutChar(W - 4, w->zoomed() ? kUnzoomIcon : kZoomIcon, icons);
      number_x = W - 7;
    }
    if (w->number > 0 && w->number < 10 && number_x > 1)
      line.PutChar(number_x, uint8_t('0' + w->number), frame);
  }
  c.Line(0, 0, line);
  // Sides.
  DrawBuffer side(W);
  side.PutChar(0, ' ', frame, W);
  side.PutChar(0, b.vertical, frame);
  side.PutChar(W - 1, b.vertical, frame);
  for (int y = 1; y < H - 1; ++y)
    if (c.RowVisible(y)) c.Line(0, y, side);
  // Bottom row with the resize corner.
  if (H >= 2) {
    DrawBuffer bottom(W);
    bottom.PutChar(0, b.horizontal, frame, W);
    bottom.PutChar(0, b.bottom_left, frame);
    bottom.PutChar(W - 1, b.bottom_right, frame);
    // Marks the two columns that HandleEvent takes as the resize grip.
    if (w && active && (w->flags & wfGrow) && W >= 3) {
      bottom.PutChar(W - 2, kSingleBox.horizontal, icons);
      bottom.PutChar(W - 1, kSingleBox.bottom_right, icons);
    }
    c.Line(0, H - 1, bottom);
  }
}

void Frame::HandleEvent(Event& e) {
  View::HandleEvent(e);
  Window* w = OwnerWindow(this);
  if (!w) return;
  if (e.IsBroadcast(cmUpdateTitle)) {
    DrawView();
    return;
  }
  if (e.what != evMouseDown) return;
  Point m = MakeLocal(e.mouse.where);
  int W = size().x, H = size().y;
  bool active = w->GetState(sfActive);
  // Follows the mouse with a copy of the press. x1 is the icon's left bracket, so its three
  // columns count as a hit; a release elsewhere posts nothing.
  auto track_icon = [&](int x1, Command cmd) {
    // The command when the button is let go over the icon.
    Event t = e;
    while (MouseEvent(t, evMouseMove | evMouseAuto)) {
    }
    Point up = MakeLocal(t.mouse.where);
    if (up.y == 0 && up.x >= x1 && up.x <= x1 + 2) PutEvent(Event::Command(cmd, w));
  };
  if (m.y == 0) {
    if (active && (w->flags & wfClose) && m.x >= 2 && m.x <= 4) {
      track_icon(2, cmClose);
    } else if ((w->flags & wfZoom) && ((active && m.x >= W - 5 && m.x <= W - 3) ||
                                        e.mouse.double_click)) {
      if (e.mouse.double_click)
        PutEvent(Event::Command(cmZoom, w));
      else
        track_icon(W - 5, cmZoom);
    } else if (w->flags & wfMove) {
      Point min, max;
      w->SizeLimits(min, max);
      Rect limits = w->owner() ? w->owner()->extent() : w->bounds();
      w->DragView(e, uint8_t(dmDragMove | w->drag_mode), limits, min, max);
    }
  } else if (active && (w->flags & wfGrow) && m.y == H - 1 && m.x >= W - 2) {
    Point min, max;
    w->SizeLimits(min, max);
    Rect limits = w->owner() ? w->owner()->extent() : w->bounds();
    w->DragView(e, uint8_t(dmDragGrow | w->drag_mode), limits, min, max);
  }
  // A press that matched no case, such as one on a side, is consumed as well.
  ClearEvent(e);
}

Window::Window(const Rect& bounds, std::string title, int number_)
    : Group(bounds), number(number_), title_(std::move(title)) {
  SetState(sfShadow, true);
  options |= ofSelectable | ofTopSelect;
  grow_mode = gfGrowAll | gfGrowRel;
  zoom_rect = bounds;  // what zooming out of a window made zoomed goes back to
  // The group receives the ownership; frame_ is a plain pointer to the child.
  frame_ = Add(std::make_unique<Frame>(extent()));
}

void Window::SetTitle(std::string t) {
  title_ = std::move(t);
  if (frame_) frame_->DrawView();
}

// Cuts by bytes. Testing max first matters, because a negative value cast to size_t would become a
// huge length and return the whole title.
std::string Window::GetTitle(int max) const {
  if (int(title_.size()) <= max) return title_;
  return max > 0 ? title_.substr(0, size_t(max)) : std::string();
}

void Window::Close() {
  if (!Valid(cmClose)) return;
  if (owner()) owner()->Destroy(this);
}

// Judged from position and size, not from a stored flag: a window dragged to the full size at the
// origin counts as zoomed, and Zoom then returns it to zoom_rect.
bool Window::zoomed() const {
  Point min, max;
  SizeLimits(min, max);
  return size() == max && origin() == Point{0, 0};
}

void Window::Zoom() {
  Point min, max;
  SizeLimits(min, max);
  if (!zoomed()) {
    // Saved before Locate changes the bounds.
    zoom_rect = bounds();
    Locate(Rect(Point{0, 0}, max));
  } else {
    Locate(zoom_rect);
  }
  if (frame_) frame_->DrawView();
}

ScrollBar* Window::StandardScrollBar(bool vertical, bool selectable) {
  Rect r = extent();
  // Both bars leave the corners free. In a window of 40 by 12 the vertical bar covers (39,1) to
  // (40,11) and the horizontal one (2,11) to (38,12), end coordinates excluded.
  Rect b = vertical ? Rect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1)
                    : Rect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto bar = std::make_unique<ScrollBar>(b);
  if (selectable) bar->options |= ofSelectable;
  // Both x edges of a vertical bar follow the right side, and only its lower end follows the
  // height, so it stays on the frame and stretches.
  bar->grow_mode = vertical ? uint8_t(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                            : uint8_t(gfGrowLoY | gfGrowHiX | gfGrowHiY);
  return Add(std::move(bar));
}

// Switches the shared command set with the selection; a command the flags do not permit stays
// disabled even when on is true.
void Window::UpdateCommands(bool on) {
  CommandSet& cs = CurrentCommands();
  auto set = [&](Command c, bool enable) { enable ? cs.Enable(c) : cs.Disable(c); };
  set(cmNext, on);
  set(cmPrev, on);
  set(cmResize, on && (flags & (wfMove | wfGrow)));
  set(cmClose, on && (flags & wfClose));
  set(cmZoom, on && (flags & wfZoom));
}

void Window::SetState(uint16_t s, bool enable) {
  Group::SetState(s, enable);
  // The nested call ends at once, since sfActive does not include sfSelected. The window changes
  // before the frame, because the frame's redraw reads the window's state.
  if (s & sfSelected) {
    SetState(sfActive, enable);
    if (frame_) frame_->SetState(sfActive, enable);
    UpdateCommands(enable);
  }
}

void Window::SizeLimits(Point& min, Point& max) const {
  View::SizeLimits(min, max);
  min = kMinWindowSize;
}

std::string_view Window::GetPalette() const {
  switch (palette) {
    case WindowPalette::kCyan: return palettes::kCyanWindow;
    case WindowPalette::kGray: return palettes::kGrayWindow;
    case WindowPalette::kBlue: break;
  }
  return palettes::kBlueWindow;
}

void Window::HandleEvent(Event& e) {
  // The views inside go first; the tests below see only what they left uncleared.
  Group::HandleEvent(e);
  if (e.what == evCommand) {
    // A null info addresses whichever window receives the command; otherwise it must name this
    // one, as the frame's icons do.
    bool for_me = e.message.info == nullptr || e.message.info == this;
    switch (e.message.command) {
      case cmResize:
        if ((flags & (wfMove | wfGrow)) && for_me) {
          ClearEvent(e);
          Point min, max;
          SizeLimits(min, max);
          Rect limits = owner() ? owner()->extent() : bounds();
          uint8_t mode = uint8_t(drag_mode | ((flags & wfMove) ? dmDragMove : 0) |
                                 ((flags & wfGrow) ? dmDragGrow : 0));
          Event key;  // keyboard dragging
          DragView(key, mode, limits, min, max);
        }
        break;
      case cmClose:
        if ((flags & wfClose) && for_me) {
          // Cleared first, because Close may destroy this window.
          ClearEvent(e);
          if (GetState(sfModal))
            PutEvent(Event::Command(cmCancel, this));
          else
            Close();
        }
        break;
      case cmZoom:
        if ((flags & wfZoom) && for_me) {
          ClearEvent(e);
          Zoom();
        }
        break;
      default:
        break;
    }
  } else if (e.what == evKeyDown) {
    // Reached only when no view inside consumed the key.
    if (e.key.code == kbTab || e.key.code == kbShiftTab) {
      FocusNext(e.key.code == kbShiftTab);
      ClearEvent(e);
    }
  } else if (e.IsBroadcast(cmSelectWindowNum) && e.message.number == number && number > 0 &&
             (options & ofSelectable)) {
    Select();
    ClearEvent(e);
  }
}

void Window::Write(Stream& s) const {
  Group::Write(s);
  s.Write8(flags);
  s.WriteInt16(int16_t(number));
  s.Write8(uint8_t(palette));
  s.WriteInt16(int16_t(zoom_rect.a.x));
  s.WriteInt16(int16_t(zoom_rect.a.y));
  s.WriteInt16(int16_t(zoom_rect.b.x));
  s.WriteInt16(int16_t(zoom_rect.b.y));
  s.WriteString(title_);
  s.BeginGroupWrite(this);
  // The frame belongs to the group's views, so only a link to it is stored here, after
  // Group::Write.
  s.WritePeer(frame_);
  s.EndGroupWrite();
}

void Window::Read(Stream& s) {
  Group::Read(s);
  flags = s.Read8();
  number = s.ReadInt16();
  uint8_t p = s.Read8();
  // A bad value marks the stream, yet reading goes on with kBlue so that palette stays within its
  // enum.
  if (p > uint8_t(WindowPalette::kGray)) s.SetError(StreamStatus::kBadData);
  palette = WindowPalette(p <= 2 ? p : 0);
  zoom_rect.a.x = s.ReadInt16();
  zoom_rect.a.y = s.ReadInt16();
  zoom_rect.b.x = s.ReadInt16();
  zoom_rect.b.y = s.ReadInt16();
  title_ = s.ReadString(255);
  // On failure frame_ keeps its value, null in a window built from a StreamTag, which is why other
  // methods test it.
  if (!s.BeginGroupRead()) return;
  s.ReadPeer(&frame_);
  s.EndGroupRead(this);
}

}  // namespace tw::tui
