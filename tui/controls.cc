/*
 * Draws the dialog controls, turns mouse and key events into presses, edits and focus moves, and
 * saves and loads each control. Controls reach each other through broadcasts to their owner:
 * buttons pass the default role around this way, and labels follow focus notices. Buttons, labels
 * and clusters share one hot key test. A handler clears the event it used; an event left uncleared
 * stays open to other views. Each Read must take its fields in the order Write put them, base
 * class first.
 */
#include "tui/controls.h"

#include <algorithm>

#include "tui/group.h"

namespace tw::tui {
namespace {

// The hot key of a text reached: Alt and the character always; the
// character alone after the focused view let it pass.
bool HotKeyHit(const Event& e, std::string_view text, const View& v) {
  char hot = HotKeyChar(text);
  // A text without a hot character gives 0 here and so matches no key.
  if (hot == 0 || e.what != evKeyDown) return false;
  if (AltKeyChar(e.key.code) == hot) return true;
  // The typed character is upper-cased before the comparison, so both o and O reach a hot O.
  // Without an owner there is no phase to ask, and only the Alt form works.
  return v.owner() && v.owner()->phase() == Phase::kPostProcess && e.key.ch != 0 &&
         char(UpperCp437(e.key.ch)) == hot;
}

// Lines of a text as static text shows them in `width` columns.
std::vector<std::pair<std::string, bool>> WrapText(std::string_view text, int width) {
  std::vector<std::pair<std::string, bool>> lines;  // text, centred
  size_t p = 0;
  // The <= lets an empty text, or one that ends in a newline, still give a last empty line.
  while (p <= text.size()) {
    size_t nl = text.find('\n', p);
    std::string_view para = text.substr(p, nl == std::string_view::npos ? text.size() - p : nl - p);
    // The mark byte is taken off before measuring, and the flag goes to each line wrapped from
    // this paragraph.
    bool centre = !para.empty() && para[0] == 3;
    if (centre) para.remove_prefix(1);
    // At width 0 a word would be cut after 0 characters again and again, and the loop below would
    // not end.
    if (width <= 0) break;
    // The body runs once even for an empty paragraph, which keeps blank lines.
    do {
      if (int(para.size()) <= width) {
        lines.emplace_back(std::string(para), centre);
        para = {};
        break;
      }
      // A space exactly at `width` still counts, as it is not printed. "one two three" in 7
      // columns finds the space at 7 and gives "one two", then "three".
      size_t cut = para.rfind(' ', size_t(width));
      // A word longer than the line is split hard: "abcdefghij" in 4 columns gives "abcd", "efgh",
      // "ij". A space at 0 is no use either, since it would give an empty line.
      if (cut == std::string_view::npos || cut == 0) cut = size_t(width);
      lines.emplace_back(std::string(para.substr(0, cut)), centre);
      para.remove_prefix(cut);
      while (!para.empty() && para[0] == ' ') para.remove_prefix(1);
    } while (!para.empty());
    if (nl == std::string_view::npos) break;
    p = nl + 1;
  }
  return lines;
}

}  // namespace

// ---------------------------------------------------------------- Button

Button::Button(const Rect& bounds, std::string title, Command command, uint8_t flags)
    : View(bounds), title_(std::move(title)), command_(command), flags_(flags) {
  // The pre- and post-process options let the button see keys while another view has the focus;
  // its hot key and the phase test in HotKeyHit rely on that.
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  event_mask |= evBroadcast;
  am_default_ = (flags & bfDefault) != 0;
  if (!CommandEnabled(command)) SetState(sfDisabled, true);
}

// DrawState asks for entries 1 to 8, so all eight must stay.
std::string_view Button::GetPalette() const { return {"\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8}; }

void Button::Draw(Canvas& c) { DrawState(c, down_); }

// The last column and the bottom row belong to the shadow, the rest is the body. In each colour
// pair the low byte paints plain text and the high byte the hot character. The tests run by
// priority: disabled hides focus, and focus hides the default look.
void Button::DrawState(Canvas& c, bool down) {
  int W = size().x, H = size().y;
  if (W <= 0 || H <= 0) return;
  uint16_t colour;
  if (GetState(sfDisabled))
    colour = GetColor(0x0404);
  else if (GetState(sfFocused))
    colour = GetColor(0x0703);
  else if (am_default_)
    colour = GetColor(0x0602);
  else
    colour = GetColor(0x0501);
  uint8_t shadow = MapColor(8);
  int body_w = W - 1;
  int text_row = (H - 2) / 2;
  for (int y = 0; y < H - 1; ++y) {
    DrawBuffer b(W);
    b.PutChar(0, ' ', uint8_t(colour & 0xFF), W);
    // A pressed button moves its title one column to the right and loses its shadow characters,
    // which looks like sinking in.
    int bx = down ? 1 : 0;
    if (!down) {
      b.PutChar(W - 1, y == 0 ? 0xDC : 0xDB, shadow);
    } else {
      b.PutChar(0, ' ', shadow);
    }
    if (y == text_row) {
      int tw = HotStrWidth(title_);
      // With a width of 10 and a title of 4 the body is 9 wide and the title starts at (9 - 4) / 2
      // = 2, or at column 3 while pressed.
      int x = (flags_ & bfLeftJust) ? 1 : (body_w - tw) / 2;
      if (x < 1) x = 1;
      b.PutHotStr(bx + x, title_, colour);
    }
    c.Line(0, y, b);
  }
  DrawBuffer bottom(W);
  bottom.PutChar(0, ' ', shadow, W);
  if (!down) bottom.PutChar(1, 0xDF, shadow, W - 1);
  c.Line(0, H - 1, bottom);
}

// Lends the default role to a focused button. The broadcast makes the bfDefault button give the
// role up on a grab and take it back on a release. A button with bfDefault returns at once, since
// the role is its own.
void Button::MakeDefault(bool enable) {
  if (flags_ & bfDefault) return;
  if (!owner()) return;
  Event e = Event::Broadcast(enable ? cmGrabDefault : cmReleaseDefault, this);
  owner()->HandleEvent(e);
  am_default_ = enable;
  DrawView();
}

void Button::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if (s & (sfSelected | sfActive | sfDisabled)) DrawView();
  if (s & sfFocused) MakeDefault(enable);
}

// The history broadcast goes first, so that listeners can record their text before the command
// takes effect. A bfBroadcast command is handled by the owner before Press returns and is dropped
// without an owner; otherwise the command goes through PutEvent.
void Button::Press() {
  if (owner()) {
    Event rec = Event::Broadcast(cmRecordHistory);
    owner()->HandleEvent(rec);
  }
  if (flags_ & bfBroadcast) {
    if (owner()) {
      Event b = Event::Broadcast(command_, this);
      owner()->HandleEvent(b);
    }
  } else {
    PutEvent(Event::Command(command_, this));
  }
}

void Button::HandleEvent(Event& e) {
  // A click on a disabled button is swallowed before the base class can act on it.
  if (e.what == evMouseDown && GetState(sfDisabled)) {
    ClearEvent(e);
    return;
  }
  View::HandleEvent(e);
  switch (e.what) {
    case evMouseDown: {
      // Clicks on the shadow do not count. The max keeps a button of one row clickable.
      Rect body(0, 0, size().x - 1, std::max(1, size().y - 1));
      Event t = e;
      bool inside = true;
      down_ = true;
      DrawView();
      // Follows the mouse while it is held and redraws only when it crosses the edge of the body.
      while (MouseEvent(t, evMouseMove | evMouseAuto)) {
        bool now = body.Contains(MakeLocal(t.mouse.where));
        if (now != inside) {
          inside = now;
          down_ = now;
          DrawView();
        }
      }
      // The event that ended the loop was not tested inside it, so the final position is checked
      // here; letting go outside the body cancels the press.
      inside = body.Contains(MakeLocal(t.mouse.where));
      down_ = false;
      DrawView();
      // The state is asked again because events were fetched during the loop and the button may
      // have been disabled meanwhile.
      if (inside && !GetState(sfDisabled)) Press();
      ClearEvent(e);
      break;
    }
    case evKeyDown:
      // The key stays uncleared, so another view can still use it.
      if (GetState(sfDisabled)) break;
      if (HotKeyHit(e, title_, *this) || (GetState(sfFocused) && e.key.ch == ' ')) {
        if (flags_ & bfGrabFocus) Focus();
        Press();
        ClearEvent(e);
      }
      break;
    case evBroadcast:
      switch (e.message.command) {
        case cmDefault:
          if (am_default_ && !GetState(sfDisabled)) {
            Press();
            ClearEvent(e);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if ((flags_ & bfDefault) && e.message.info != this) {
            // A grab by another button gives false, a release gives true.
            am_default_ = e.message.command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          // The two are equal just when the state is out of date: command enabled but button
          // disabled, or the reverse.
          if (CommandEnabled(command_) == GetState(sfDisabled))
            SetState(sfDisabled, !CommandEnabled(command_));
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void Button::Write(Stream& s) const {
  View::Write(s);
  s.WriteString(title_);
  s.Write16(command_);
  s.Write8(flags_);
}

void Button::Read(Stream& s) {
  View::Read(s);
  title_ = s.ReadString(255);
  command_ = s.Read16();
  flags_ = s.Read8();
  // The default role and the disabled state are worked out anew from the flags and the present
  // command set, whatever they were when the button was written.
  am_default_ = (flags_ & bfDefault) != 0;
  SetState(sfDisabled, !CommandEnabled(command_));
}

// ------------------------------------------------------------ StaticText

StaticText::StaticText(const Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {
  grow_mode |= gfGrowHiX | gfGrowHiY;
}

void StaticText::SetText(std::string t) {
  text_ = std::move(t);
  DrawView();
}

void StaticText::Draw(Canvas& c) {
  uint8_t colour = MapColor(1);
  int W = size().x;
  c.Fill(extent(), ' ', colour);
  auto lines = WrapText(text_, W);
  // Lines below the bottom edge are dropped.
  for (size_t y = 0; y < lines.size() && int(y) < size().y; ++y) {
    const auto& [line, centre] = lines[y];
    // A centred line of 5 characters in 20 columns starts at (20 - 5) / 2 = 7.
    int x = centre ? std::max(0, (W - int(line.size())) / 2) : 0;
    c.Text(x, int(y), line.substr(0, size_t(std::max(0, W - x))), colour);
  }
}

void StaticText::Write(Stream& s) const {
  View::Write(s);
  s.WriteString(text_);
}

void StaticText::Read(Stream& s) {
  View::Read(s);
  text_ = s.ReadString(64 * 1024);
}

// ----------------------------------------------------------------- Label

Label::Label(const Rect& bounds, std::string text, View* link)
    : View(bounds), text_(std::move(text)), link_(link) {
  // A label is not selectable, so it needs both phases to see its hot key, and broadcasts to learn
  // of focus changes.
  options |= ofPreProcess | ofPostProcess;
  event_mask |= evBroadcast;
}

void Label::Draw(Canvas& c) {
  uint16_t colour = light_ ? GetColor(0x0402) : GetColor(0x0301);
  DrawBuffer b(size().x);
  b.PutChar(0, ' ', uint8_t(colour & 0xFF), size().x);
  b.PutHotStr(1, text_, colour);
  c.Line(0, 0, b);
}

void Label::HandleEvent(Event& e) {
  View::HandleEvent(e);
  if (e.what == evMouseDown) {
    // A link that is missing, disabled or not selectable gets no focus, yet the click is still
    // used up.
    if (link_ && (link_->options & ofSelectable) && !link_->GetState(sfDisabled)) link_->Focus();
    ClearEvent(e);
  } else if (e.what == evKeyDown) {
    if (HotKeyHit(e, text_, *this)) {
      if (link_ && (link_->options & ofSelectable) && !link_->GetState(sfDisabled))
        link_->Focus();
      ClearEvent(e);
    }
  } else if (e.IsBroadcast(cmReceivedFocus) || e.IsBroadcast(cmReleasedFocus)) {
    // The link's own state is asked instead of the sender of the notice, so any focus change
    // brings the light up to date.
    bool l = link_ && link_->GetState(sfFocused);
    if (l != light_) {
      light_ = l;
      DrawView();
    }
  }
}

void Label::Write(Stream& s) const {
  View::Write(s);
  s.WriteString(text_);
  s.WritePeer(link_);
}

void Label::Read(Stream& s) {
  View::Read(s);
  text_ = s.ReadString(255);
  s.ReadPeer(&link_);
}

// ------------------------------------------------------------- InputLine

InputLine::InputLine(const Rect& bounds, size_t max_len) : View(bounds), max_len_(max_len) {
  // The line has no process phases: it is not offered keys meant for another focused view.
  options |= ofSelectable | ofFirstClick;
  SetState(sfCursorVis, true);
}

void InputLine::SetText(std::string_view t) {
  data_.assign(t.substr(0, std::min(t.size(), max_len_)));
  SelectAll(true);
}

void InputLine::SetData(DataReader& d) {
  // When the next item is not a text, the line keeps what it has.
  if (const std::string* t = d.Text()) SetText(*t);
}

void InputLine::SelectAll(bool enable) {
  // The cursor goes to the end of the text; Adjust then scrolls from 0 just far enough to show it.
  cur_ = enable ? int(data_.size()) : 0;
  first_ = 0;
  sel_start_ = 0;
  sel_end_ = enable ? int(data_.size()) : 0;
  anchor_ = -1;
  Adjust();
}

// Restores the rules the other methods rely on: the cursor lies within the text and within the
// visible part. Call it after changing cur_, first_ or data_.
void InputLine::Adjust() {
  // The first and last columns are kept for the scroll arrows.
  int room = std::max(1, size().x - 2);
  cur_ = std::clamp(cur_, 0, int(data_.size()));
  if (cur_ < first_) first_ = cur_;
  // With width 12 there is room for 10. A cursor at 15 with first_ 0 moves first_ to 6, and the
  // cursor shows in column 15 - 6 + 1 = 10, the last one for text.
  if (cur_ - first_ >= room) first_ = cur_ - room + 1;
  if (first_ < 0) first_ = 0;
  SetCursor(cur_ - first_ + 1, 0);
  DrawView();
}

int InputLine::PosAt(int x) const {
  // Reverses the column sum in Adjust: with first_ 6, column 3 is position 8. Columns outside the
  // text give its nearest end.
  return std::clamp(first_ + x - 1, 0, int(data_.size()));
}

void InputLine::DeleteSelection() {
  if (sel_start_ < sel_end_) {
    data_.erase(size_t(sel_start_), size_t(sel_end_ - sel_start_));
    cur_ = sel_start_;
  }
  // Without a selection only the marks move to the cursor. The caller runs Adjust.
  sel_start_ = sel_end_ = cur_;
}

void InputLine::Draw(Canvas& c) {
  int W = size().x;
  uint8_t colour = MapColor(GetState(sfFocused) ? 2 : 1);
  uint8_t selected = MapColor(3), arrows = MapColor(4);
  DrawBuffer b(W);
  b.PutChar(0, ' ', colour, W);
  int room = std::max(0, W - 2);
  // The min matters because substr throws when the start lies past the end.
  b.PutStr(1, std::string_view(data_).substr(std::min(size_t(first_), data_.size()),
                                             size_t(room)),
           colour);
  if (GetState(sfFocused) && sel_start_ < sel_end_) {
    // Cuts the selection to the visible part: with first_ 6 and room 10, selection 4 to 9 gives l
    // = 0 and r = 3, so columns 1 to 3 are coloured.
    int l = std::max(sel_start_ - first_, 0), r = std::min(sel_end_ - first_, room);
    if (l < r) b.PutAttr(1 + l, selected, r - l);
  }
  if (first_ > 0) b.PutChar(0, 0x11, arrows);
  if (int(data_.size()) - first_ > room) b.PutChar(W - 1, 0x10, arrows);
  c.Line(0, 0, b);
}

void InputLine::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  // Gaining the focus selects all, so the first typed character replaces the old text; losing it
  // drops the selection.
  if (s & sfFocused) SelectAll(enable);
}

void InputLine::HandleEvent(Event& e) {
  View::HandleEvent(e);
  if (!GetState(sfSelected)) return;
  if (e.what == evMouseDown) {
    if (e.mouse.double_click) {
      SelectAll(true);
      ClearEvent(e);
      return;
    }
    int at = PosAt(MakeLocal(e.mouse.where).x);
    // `at` stays the fixed end of the selection while the drag moves the other one.
    cur_ = sel_start_ = sel_end_ = at;
    Adjust();
    Event t = e;
    while (MouseEvent(t, evMouseMove | evMouseAuto)) {
      int x = MakeLocal(t.mouse.where).x;
      // Past an edge each event scrolls one character, and the repeat events keep this going while
      // the mouse rests there.
      if (x < 1 && first_ > 0) --first_;
      if (x >= size().x - 1 && first_ + size().x - 2 < int(data_.size())) ++first_;
      cur_ = PosAt(x);
      sel_start_ = std::min(at, cur_);
      sel_end_ = std::max(at, cur_);
      Adjust();
    }
    ClearEvent(e);
    return;
  }
  if (e.what != evKeyDown) return;
  bool extend = (e.key.code & kbShiftFlag) != 0;
  // Without the shift flag, plain and shifted keys share the cases below; `extend` remembers the
  // difference.
  KeyCode k = e.key.code & ~kbShiftFlag;
  auto move = [&](int to) {
    if (extend) {
      // A new selection starts where the cursor stood. In "hello" with the cursor at 5, Shift+Left
      // twice keeps the anchor at 5 and selects 3 to 5; Shift+Right then shrinks it to 4 to 5.
      if (anchor_ < 0 || sel_start_ == sel_end_) anchor_ = cur_;
      cur_ = std::clamp(to, 0, int(data_.size()));
      sel_start_ = std::min(anchor_, cur_);
      sel_end_ = std::max(anchor_, cur_);
    } else {
      cur_ = std::clamp(to, 0, int(data_.size()));
      sel_start_ = sel_end_ = cur_;
      anchor_ = -1;
    }
  };
  switch (k) {
    case kbLeft: move(cur_ - 1); break;
    case kbRight: move(cur_ + 1); break;
    case kbHome: move(0); break;
    case kbEnd: move(int(data_.size())); break;
    case kbBack:
      if (sel_start_ < sel_end_) {
        DeleteSelection();
      } else if (cur_ > 0) {
        data_.erase(size_t(cur_ - 1), 1);
        --cur_;
        sel_start_ = sel_end_ = cur_;
      }
      break;
    case kbDel:
      if (e.key.code & kbShiftFlag) return;  // Shift+Del is Cut elsewhere
      if (sel_start_ < sel_end_)
        DeleteSelection();
      else if (cur_ < int(data_.size()))
        data_.erase(size_t(cur_), 1);
      break;
    case kbIns:
      // Returning here skips ClearEvent, so the shifted key goes on to other views.
      if (e.key.code & kbShiftFlag) return;
      overwrite_ = !overwrite_;
      overwrite_ ? BlockCursor() : NormalCursor();
      break;
    case kbCtrlY:
      data_.clear();
      cur_ = sel_start_ = sel_end_ = 0;
      break;
    default: {
      uint8_t ch = e.key.ch;
      // Control characters and Alt combinations are left uncleared, so Alt hot keys of other
      // controls still work.
      if (ch < 32 || (e.key.shift & kShiftAlt)) return;
      // The selection goes before the length test: a full line that is wholly selected can still
      // be typed over.
      DeleteSelection();
      if (overwrite_ && cur_ < int(data_.size())) {
        data_[size_t(cur_)] = char(ch);
        // A full line drops the new character in insert mode, but the key is still used up.
        // Overwriting does not lengthen the text and needs no room.
        ++cur_;
      } else if (data_.size() < max_len_) {
        data_.insert(size_t(cur_), 1, char(ch));
        ++cur_;
      }
      sel_start_ = sel_end_ = cur_;
      break;
    }
  }
  Adjust();
  ClearEvent(e);
}

void InputLine::Write(Stream& s) const {
  View::Write(s);
  s.Write32(uint32_t(max_len_));
  s.WriteString(data_);
  s.WriteInt32(cur_);
}

void InputLine::Read(Stream& s) {
  View::Read(s);
  max_len_ = s.Read32();
  // A maximum beyond what a stream string may hold marks the stream as bad and leaves a line that
  // takes no text.
  if (max_len_ > Stream::kMaxString) {
    s.SetError(StreamStatus::kBadData);
    max_len_ = 0;
  }
  data_ = s.ReadString(max_len_);
  // The stored position may not fit the text that was read, so it is clamped.
  cur_ = std::clamp(s.ReadInt32(), 0, int(data_.size()));
  sel_start_ = sel_end_ = cur_;
}

// --------------------------------------------------------------- Cluster

Cluster::Cluster(const Rect& bounds, std::vector<std::string> items)
    : View(bounds), strings_(std::move(items)) {
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  SetState(sfCursorVis, true);
  // Column 2 is where Draw puts the mark, between the brackets of the icon.
  SetCursor(2, 0);
}

void Cluster::SetValue(uint32_t v) {
  if (v == value_) return;
  value_ = v;
  DrawView();
}

void Cluster::SetData(DataReader& d) {
  if (const uint32_t* v = d.Number()) SetValue(*v);
}

void Cluster::SetItemEnabled(int item, bool enable) {
  // The mask has 32 bits, and a shift by 32 or more is undefined.
  if (item < 0 || item >= 32) return;
  if (enable)
    enabled_ |= 1u << item;
  else
    enabled_ &= ~(1u << item);
  DrawView();
}

bool Cluster::ItemEnabled(int item) const {
  // Items from 32 on have no bit and count as enabled; an index outside the list does not.
  return item >= 0 && item < int(strings_.size()) && (item >= 32 || (enabled_ >> item) & 1u);
}

// Items run down a column before the next one starts: with height 3, items 0 to 2 fill column 0
// and items 3 and 4 column 1. The added 6 is five columns of icon and one of gap.
int Cluster::ColumnWidth(int column) const {
  int h = std::max(1, size().y), w = 0;
  for (int i = column * h; i < (column + 1) * h && i < int(strings_.size()); ++i)
    w = std::max(w, HotStrWidth(strings_[size_t(i)]));
  return w + 6;
}

// If the widest text in column 0 has 4 characters, column 1 starts at x = 10, and item 4 with
// height 3 lies at (10, 1).
Point Cluster::PlaceOf(int item) const {
  int h = std::max(1, size().y);
  int col = item / h, x = 0;
  for (int k = 0; k < col; ++k) x += ColumnWidth(k);
  return {x, item % h};
}

int Cluster::ItemAt(Point p) const {
  for (int i = 0; i < int(strings_.size()); ++i) {
    Point at = PlaceOf(i);
    int w = ColumnWidth(i / std::max(1, size().y));
    if (p.y == at.y && p.x >= at.x && p.x < at.x + w) return i;
  }
  return -1;
}

// Unlike MoveTo this does not call MovedTo, so the value stays as it is. Radio buttons use it
// after their value was set; a value with no matching item leaves the selection alone.
void Cluster::SetSelected(int item) {
  if (item < 0 || item >= int(strings_.size())) return;
  sel_ = item;
  Point at = PlaceOf(item);
  SetCursor(at.x + 2, at.y);
  DrawView();
}

void Cluster::MoveTo(int item) {
  if (item < 0 || item >= int(strings_.size())) return;
  sel_ = item;
  // This hook is how radio buttons change their value as the selection moves; check boxes keep
  // theirs.
  MovedTo(item);
  Point at = PlaceOf(item);
  SetCursor(at.x + 2, at.y);
  DrawView();
}

void Cluster::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if (s & sfFocused) DrawView();
}

void Cluster::Draw(Canvas& c) {
  uint8_t normal = MapColor(1), selected = MapColor(2), hot = MapColor(3),
          disabled = MapColor(4);
  c.Fill(extent(), ' ', normal);
  std::string_view icon = Icon();
  for (int i = 0; i < int(strings_.size()); ++i) {
    Point at = PlaceOf(i);
    // Items come in column order, so the ones after this lie no further left.
    if (at.x >= size().x) break;
    bool off = !ItemEnabled(i);
    uint8_t text = off ? disabled : (i == sel_ && GetState(sfFocused)) ? selected : normal;
    int w = ColumnWidth(i / std::max(1, size().y));
    DrawBuffer b(w);
    b.PutChar(0, ' ', text, w);
    b.PutStr(0, icon, text);
    if (Mark(i)) b.PutChar(2, MarkChar(), text);
    // The text starts after the five icon columns. A disabled item shows its hot character in the
    // same colour as the rest.
    b.PutHotStr(5, strings_[size_t(i)], uint16_t(text | ((off ? text : hot) << 8)));
    c.Line(at.x, at.y, b, 0, std::min(w, size().x - at.x));
  }
}

void Cluster::HandleEvent(Event& e) {
  View::HandleEvent(e);
  if (!(options & ofSelectable)) return;
  if (e.what == evMouseDown) {
    int i = ItemAt(MakeLocal(e.mouse.where));
    Event t = e;
    // Only waits for the end of the click; t then holds the final position.
    while (MouseEvent(t, evMouseMove | evMouseAuto)) {
    }
    // The item is pressed only when the click began and ended on it.
    if (i >= 0 && i == ItemAt(MakeLocal(t.mouse.where)) && ItemEnabled(i)) {
      MoveTo(i);
      Press(i);
      DrawView();
    }
    ClearEvent(e);
    return;
  }
  if (e.what != evKeyDown) return;
  int n = int(strings_.size());
  if (n == 0) return;
  if (GetState(sfFocused)) {
    int h = std::max(1, size().y);
    auto step = [&](int from, int d) {
      for (int k = 1; k <= n; ++k) {
        // The extra + n is needed because % keeps the sign: from 0 with d = -1 and n = 3, (-1 + 3)
        // % 3 = 2, the last item. After n tries the search is back at its start.
        int i = ((from + d * k) % n + n) % n;
        if (ItemEnabled(i)) return i;
      }
      return from;
    };
    switch (e.key.code) {
      case kbUp: MoveTo(step(sel_, -1)); ClearEvent(e); return;
      case kbDown: MoveTo(step(sel_, 1)); ClearEvent(e); return;
      case kbLeft:
        // Left and right jump a whole column without wrapping, and the key is used up even when
        // there is nowhere to go.
        if (sel_ - h >= 0 && ItemEnabled(sel_ - h)) MoveTo(sel_ - h);
        ClearEvent(e);
        return;
      case kbRight:
        if (sel_ + h < n && ItemEnabled(sel_ + h)) MoveTo(sel_ + h);
        ClearEvent(e);
        return;
      default:
        if (e.key.ch == ' ') {
          if (ItemEnabled(sel_)) Press(sel_);
          DrawView();
          ClearEvent(e);
          return;
        }
    }
  }
  for (int i = 0; i < n; ++i) {
    if (!ItemEnabled(i) || !HotKeyHit(e, strings_[size_t(i)], *this)) continue;
    // If the focus cannot be moved here, the value stays unchanged, but the key is still cleared.
    if (Focus()) {
      MoveTo(i);
      Press(i);
      DrawView();
    }
    ClearEvent(e);
    return;
  }
}

void Cluster::Write(Stream& s) const {
  View::Write(s);
  s.Write32(value_);
  s.Write32(enabled_);
  s.WriteInt16(int16_t(sel_));
  s.Write16(uint16_t(strings_.size()));
  for (const std::string& t : strings_) s.WriteString(t);
}

void Cluster::Read(Stream& s) {
  View::Read(s);
  value_ = s.Read32();
  enabled_ = s.Read32();
  sel_ = s.ReadInt16();
  size_t n = s.Read16();
  // The limit matches the 32 bits of the enabled mask; a larger count marks the stream as bad and
  // leaves no items.
  if (n > 32) {
    s.SetError(StreamStatus::kBadData);
    n = 0;
  }
  strings_.clear();
  for (size_t i = 0; i < n && s.ok(); ++i) strings_.push_back(s.ReadString(255));
  // A selection outside the list falls back to the first item before the cursor is placed from it.
  if (sel_ < 0 || (n > 0 && sel_ >= int(n))) sel_ = 0;
  Point at = PlaceOf(sel_);
  SetCursor(at.x + 2, at.y);
}

void CheckBoxes::Press(int item) {
  if (item < 0 || item >= 32) return;
  // Flips one bit: pressing item 2 turns value 1 into 5, and pressing it again gives 1.
  SetValue(value_ ^ (1u << item));
}

}  // namespace tw::tui
