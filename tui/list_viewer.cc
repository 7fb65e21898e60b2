/*
 * Shows a numbered range of items in columns that fill from top to bottom, and keeps the focused
 * one in view. Moves by key, mouse or scroll bar go through FocusItem, which clamps the item,
 * shifts the first visible one when needed, sets the bars and redraws. The linked bars carry the
 * number of the focused item, not a scroll offset, so a changed bar value is itself the item to
 * focus. Drawing asks GetText for each visible item, which the list box answers from its own
 * strings.
 */
#include "tui/list_viewer.h"

#include <algorithm>

#include "platform/box.h"
#include "tui/group.h"
#include "tui/scroll_bar.h"

namespace tw::tui {

ListViewer::ListViewer(const Rect& bounds, int columns, ScrollBar* h_bar, ScrollBar* v_bar)
    : View(bounds), h_bar_(h_bar), v_bar_(v_bar), columns_(std::max(1, columns)) {
  options |= ofSelectable | ofFirstClick;
  event_mask |= evBroadcast;
  UpdateBars();
}

void ListViewer::UpdateBars() {
  int h = std::max(1, size().y);
  int page = columns_ * h;
  if (v_bar_) v_bar_->SetParams(focused_, 0, std::max(0, range_ - 1), std::max(1, page - 1), 1);
  if (h_bar_) h_bar_->SetParams(focused_, 0, std::max(0, range_ - 1), h, 1);
}

void ListViewer::SetRange(int n) {
  range_ = std::max(0, n);
  // Shrinking from 10 items to 4 with item 7 focused moves the focus to 3; an empty range leaves
  // it at 0.
  if (focused_ >= range_) focused_ = std::max(0, range_ - 1);
  if (top_ >= range_) top_ = 0;
  UpdateBars();
  DrawView();
}

void ListViewer::FocusItem(int item) {
  if (range_ == 0) {
    focused_ = top_ = 0;
    DrawView();
    return;
  }
  item = std::clamp(item, 0, range_ - 1);
  focused_ = item;
  int h = std::max(1, size().y);
  int page = columns_ * h;
  // One column scrolls by items, several scroll by whole columns. With height 5 and top 0, item 7
  // in one column gives top 3 (rows 3 to 7); item 12 in two columns gives 12 - 2 - 5 = 5, showing
  // 5 to 9 and 10 to 14.
  if (item < top_) {
    top_ = columns_ == 1 ? item : item - item % h;
  } else if (item >= top_ + page) {
    top_ = columns_ == 1 ? item - h + 1 : item - item % h - h * (columns_ - 1);
  }
  if (top_ < 0) top_ = 0;
  UpdateBars();
  DrawView();
}

void ListViewer::SelectItem(int item) {
  if (!owner()) return;
  // The owner handles this broadcast before the call returns; it is not queued.
  Event e = Event::Broadcast(cmListItemSelected, this, item);
  owner()->HandleEvent(e);
}

std::string ListViewer::GetText(int, int) const { return {}; }

// The result may lie past the range, so callers compare it. Leftover cells at the right belong to
// the last column: 20 cells in 3 columns give width 6, and x 19 gives 3, cut to 2.
int ListViewer::ItemAt(Point p) const {
  int h = std::max(1, size().y);
  int colw = std::max(1, size().x / columns_);
  int col = std::min(p.x / colw, columns_ - 1);
  return top_ + col * h + p.y;
}

void ListViewer::Draw(Canvas& c) {
  int W = size().x, H = size().y;
  bool active = GetState(sfFocused);
  uint8_t normal = MapColor(active ? 1 : 2), focused = MapColor(3), selected = MapColor(4),
          divider = MapColor(5);
  int colw = std::max(1, W / columns_);
  for (int y = 0; y < H; ++y) {
    if (!c.RowVisible(y)) continue;
    DrawBuffer b(W);
    b.PutChar(0, ' ', normal, W);
    for (int col = 0; col < columns_; ++col) {
      int item = top_ + col * H + y;
      int x = col * colw;
      int width = col == columns_ - 1 ? W - x : colw;
      if (item < range_) {
        uint8_t a = normal;
        // Without the input focus the same item falls through to IsSelected, which by default
        // still marks it.
        if (active && item == focused_)
          a = focused;
        else if (IsSelected(item))
          a = selected;
        b.PutChar(x, ' ', a, width - (col < columns_ - 1 ? 1 : 0));
        b.PutStr(x + 1, GetText(item, std::max(0, width - 2)).substr(
                            0, size_t(std::max(0, width - 2))), a);
      }
      if (col < columns_ - 1) b.PutChar(x + colw - 1, kSingleBox.vertical, divider);
    }
    c.Line(0, y, b);
  }
}

void ListViewer::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if (s & (sfFocused | sfSelected)) DrawView();
}

void ListViewer::HandleEvent(Event& e) {
  View::HandleEvent(e);
  int h = std::max(1, size().y);
  if (e.what == evMouseDown) {
    if (e.mouse.double_click) {
      int i = ItemAt(MakeLocal(e.mouse.where));
      if (i < range_) {
        FocusItem(i);
        SelectItem(i);
      }
      ClearEvent(e);
      return;
    }
    Event t = e;
    do {
      Point p = MakeLocal(t.mouse.where);
      // A pointer dragged above or below the view moves the focus by one item per event, so the
      // list scrolls while the button is held.
      if (p.y < 0) {
        FocusItem(focused_ - 1);
      } else if (p.y >= h) {
        FocusItem(focused_ + 1);
      } else {
        int i = ItemAt(Point{std::clamp(p.x, 0, size().x - 1), p.y});
        if (i < range_) FocusItem(i);
      }
    } while (MouseEvent(t, evMouseMove | evMouseAuto));
    ClearEvent(e);
    return;
  }
  if (e.what == evKeyDown && GetState(sfFocused)) {
    int page = columns_ * h;
    int to = focused_;
    switch (e.key.code) {
      case kbUp: to = focused_ - 1; break;
      case kbDown: to = focused_ + 1; break;
      // With a single column the key is left uncleared, so other views can still use it.
      case kbLeft: if (columns_ > 1) to = focused_ - h; else return; break;
      case kbRight: if (columns_ > 1) to = focused_ + h; else return; break;
      case kbPgUp: to = focused_ - page; break;
      case kbPgDn: to = focused_ + page; break;
      case kbHome: to = top_; break;
      case kbEnd: to = top_ + page - 1; break;
      case kbCtrlPgUp: to = 0; break;
      case kbCtrlPgDn: to = range_ - 1; break;
      default:
        if (e.key.ch == ' ' && focused_ < range_) {
          SelectItem(focused_);
          ClearEvent(e);
        }
        return;
    }
    FocusItem(to);
    ClearEvent(e);
    return;
  }
  if (e.what == evBroadcast && (options & ofSelectable)) {
    // The last test matters when a bar is absent: a broadcast with null info would otherwise equal
    // the null bar pointer.
    if (e.message.command == cmScrollBarClicked &&
        (e.message.info == h_bar_ || e.message.info == v_bar_) && e.message.info) {
      Focus();
    } else if (e.message.command == cmScrollBarChanged && e.message.info &&
               (e.message.info == v_bar_ || e.message.info == h_bar_)) {
      int v = static_cast<ScrollBar*>(e.message.info)->value();
      // Setting the bars from FocusItem may bring their change back here; the values are then
      // equal and the exchange stops.
      if (v != focused_) FocusItem(v);
    }
  }
}

void ListViewer::Write(Stream& s) const {
  View::Write(s);
  s.WritePeer(h_bar_);
  s.WritePeer(v_bar_);
  s.WriteInt32(range_);
  s.WriteInt32(focused_);
  s.WriteInt32(top_);
  s.WriteInt16(int16_t(columns_));
}

void ListViewer::Read(Stream& s) {
  View::Read(s);
  s.ReadPeer(&h_bar_);
  s.ReadPeer(&v_bar_);
  range_ = s.ReadInt32();
  focused_ = s.ReadInt32();
  top_ = s.ReadInt32();
  columns_ = s.ReadInt16();
  // At least one column is required because ItemAt and Draw divide by the count.
  if (range_ < 0 || columns_ < 1 || columns_ > 64 || focused_ < 0 || top_ < 0 ||
      (range_ > 0 && (focused_ >= range_ || top_ >= range_)))
    s.SetError(StreamStatus::kBadData);
  if (!s.ok()) range_ = focused_ = top_ = 0, columns_ = 1;
}

ListBox::ListBox(const Rect& bounds, int columns, ScrollBar* v_bar)
    : ListViewer(bounds, columns, nullptr, v_bar) {}

void ListBox::NewList(std::vector<std::string> items) {
  // The strings must be in place before SetRange, whose redraw may already ask for them.
  items_ = std::move(items);
  SetRange(int(items_.size()));
  FocusItem(0);
}

std::string ListBox::GetText(int item, int width) const {
  if (item < 0 || item >= int(items_.size())) return {};
  return items_[size_t(item)].substr(0, size_t(std::max(0, width)));
}

void ListBox::SetData(DataReader& d) {
  if (const uint32_t* v = d.Number()) FocusItem(int(*v));
}

void ListBox::Write(Stream& s) const {
  // The strings precede the base part, and Read takes them in the same order.
  s.Write32(uint32_t(items_.size()));
  for (const std::string& i : items_) s.WriteString(i);
  ListViewer::Write(s);
}

void ListBox::Read(Stream& s) {
  size_t n = s.Read32();
  if (n > 1u << 20) {
    s.SetError(StreamStatus::kBadData);
    n = 0;
  }
  items_.clear();
  for (size_t i = 0; i < n && s.ok(); ++i) items_.push_back(s.ReadString(64 * 1024));
  ListViewer::Read(s);
  if (s.ok() && size_t(range()) != items_.size()) s.SetError(StreamStatus::kBadData);
}

}  // namespace tw::tui
