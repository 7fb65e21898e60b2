/*
 * Gives views their shared behaviour: placement, stacking, state, focus, events, colours, dragging
 * and storage. A change is not painted at once: Invalidate clips the changed rectangle through the
 * chain of owners and hands it to the Application at the root. Bounds are in owner coordinates, so
 * Locate and SetState have the owner redraw the area a view leaves or takes up. Event and modal
 * calls climb the same owner_ links, so a view outside an application gets no input and draws
 * nothing. An owner's child list is also its z-order, with the front view last.
 */
#include "tui/view.h"

#include <algorithm>
#include <vector>

#include "tui/application.h"
#include "tui/group.h"

namespace tw::tui {
namespace {

// The part of the owner a view covers, its shadow included.
Rect CoveredRect(const View& v) {
  Rect r = v.bounds();
  if (v.GetState(sfShadow)) {
    r.b.x += 2;
    r.b.y += 1;
  }
  return r;
}

// When lo exceeds hi, lo wins: Clamp(5, 10, 3) gives 10.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

const std::string* DataReader::Text() {
  if (pos_ >= data_.size()) return nullptr;
  // The position advances even when the value has the other type, so one mismatch yields null
  // without shifting the values of later views.
  return std::get_if<std::string>(&data_[pos_++]);
}

const uint32_t* DataReader::Number() {
  if (pos_ >= data_.size()) return nullptr;
  return std::get_if<uint32_t>(&data_[pos_++]);
}

View::View(const Rect& bounds) : origin_(bounds.a), size_(bounds.size()) {}
View::View(StreamTag) {}
View::~View() = default;

Application* View::app() const {
  const View* v = this;
  while (v->owner_) v = v->owner_;
  return dynamic_cast<Application*>(const_cast<View*>(v));
}

View* View::NextView() const {
  if (!owner_) return nullptr;
  int i = owner_->IndexOf(this);
  // Children run from back to front, so the next view towards the back has the lower index; -1 and
  // 0 both give null.
  return i > 0 ? owner_->At(size_t(i - 1)) : nullptr;
}

View* View::PrevView() const {
  if (!owner_) return nullptr;
  int i = owner_->IndexOf(this);
  return i >= 0 && size_t(i + 1) < owner_->count() ? owner_->At(size_t(i + 1)) : nullptr;
}

void View::SizeLimits(Point& min, Point& max) const {
  min = {0, 0};
  max = owner_ ? owner_->size() : kMaxViewSize;
}

void View::Locate(Rect r) {
  Point min, max;
  SizeLimits(min, max);
  r.b.x = r.a.x + Clamp(r.width(), min.x, max.x);
  r.b.y = r.a.y + Clamp(r.height(), min.y, max.y);
  if (r == bounds()) return;
  // The old area, shadow included, must be marked before the bounds change, since afterwards it
  // can no longer be worked out.
  if (owner_ && GetState(sfVisible)) owner_->DrawRect(CoveredRect(*this));
  ChangeBounds(r);
  if (owner_ && GetState(sfVisible)) owner_->DrawRect(CoveredRect(*this));
}

// Marks only the new rectangle for drawing; the area left behind is up to the caller, as in
// Locate.
void View::ChangeBounds(const Rect& r) {
  origin_ = r.a;
  size_ = r.size();
  DrawView();
}

Rect View::CalcBounds(Point delta) const {
  Rect r = bounds();
  Point s = owner_ ? owner_->size() : size_;
  auto grow = [this](int& v, int total, int d) {
    if (grow_mode & gfGrowRel) {
      // The owner already has its new size here, so subtracting the change gives the old one. The
      // edge is scaled with rounding: at 40 in an owner grown from 80 to 100, (40 * 100 + 40) / 80
      // gives 50. An old size of zero or less leaves the edge alone.
      int old = total - d;
      if (old > 0) v = (v * total + old / 2) / old;
    } else {
      v += d;
    }
  };
  if (grow_mode & gfGrowLoX) grow(r.a.x, s.x, delta.x);
  if (grow_mode & gfGrowHiX) grow(r.b.x, s.x, delta.x);
  if (grow_mode & gfGrowLoY) grow(r.a.y, s.y, delta.y);
  if (grow_mode & gfGrowHiY) grow(r.b.y, s.y, delta.y);
  Point min, max;
  SizeLimits(min, max);
  r.b.x = r.a.x + Clamp(r.width(), min.x, max.x);
  r.b.y = r.a.y + Clamp(r.height(), min.y, max.y);
  return r;
}

Point View::MakeGlobal(Point local) const {
  for (const View* v = this; v; v = v->owner_) local += v->origin_;
  return local;
}

Point View::MakeLocal(Point global) const {
  for (const View* v = this; v; v = v->owner_) global -= v->origin_;
  return global;
}

void View::SetState(uint16_t s, bool enable) {
  uint16_t before = state_;
  if (enable)
    state_ |= s;
  else
    state_ &= uint16_t(~s);
  // Only bits that really flipped have effects, so setting a state twice neither redraws nor
  // broadcasts again.
  uint16_t changed = before ^ state_;
  if (!owner_ || changed == 0) return;
  if (changed & (sfVisible | sfShadow)) {
    Rect r = CoveredRect(*this);
    // When the shadow has just been switched off, CoveredRect leaves it out, so the rectangle is
    // widened to wipe the shadow from the screen.
    if (changed & sfShadow) {
      r.b.x = std::max(r.b.x, origin_.x + size_.x + 2);
      r.b.y = std::max(r.b.y, origin_.y + size_.y + 1);
    }
    owner_->DrawRect(r);
    if (changed & sfVisible) {
      if (!enable && owner_->current() == this) owner_->ResetCurrent();
      if (enable && owner_->current() == nullptr) owner_->ResetCurrent();
    }
  }
  if (changed & sfFocused) {
    Event e = Event::Broadcast(enable ? cmReceivedFocus : cmReleasedFocus, this);
    owner_->HandleEvent(e);
  }
}

void View::Show() {
  if (!GetState(sfVisible)) SetState(sfVisible, true);
}

void View::Hide() {
  if (GetState(sfVisible)) SetState(sfVisible, false);
}

bool View::Exposed() const {
  const View* v = this;
  for (; v->owner_; v = v->owner_)
    if (!v->GetState(sfVisible)) return false;
  return v->GetState(sfVisible) && dynamic_cast<const Application*>(v) != nullptr;
}

void View::Select() {
  if (!(options & ofSelectable)) return;
  if (options & ofTopSelect) MakeFirst();
  if (owner_) owner_->SetCurrent(this);
}

bool View::Focus() {
  bool ok = true;
  if (!(state_ & (sfSelected | sfModal)) && owner_) {
    // Owners take the focus first, from the outermost inwards. A refusal at any level stops the
    // views below it from being selected.
    ok = owner_->Focus();
    if (ok) {
      View* cur = owner_->current();
      if (!cur || !(cur->options & ofValidate) || cur->Valid(cmReleasedFocus))
        Select();
      else
        ok = false;
    }
  }
  return ok;
}

void View::MakeFirst() { PutInFrontOf(nullptr); }

void View::PutInFrontOf(View* target) {
  if (!owner_ || target == this) return;
  auto& kids = owner_->children_;
  int from = owner_->IndexOf(this);
  if (from < 0) return;
  std::unique_ptr<View> me = std::move(kids[size_t(from)]);
  kids.erase(kids.begin() + from);
  size_t to = kids.size();
  if (target) {
    // Looked up after the removal, because erasing shifts the indexes. Moving A in front of B in
    // [A, B, C] leaves [B, C], finds B at 0 and inserts at 1: [B, A, C]. A target that is not a
    // sibling sends the view to the front.
    int t = owner_->IndexOf(target);
    if (t >= 0) to = size_t(t + 1);
  }
  kids.insert(kids.begin() + long(to), std::move(me));
  if (GetState(sfVisible)) owner_->DrawRect(CoveredRect(*this));
}

void View::SetCursor(int x, int y) { cursor_ = {x, y}; }

void View::HandleEvent(Event& e) {
  if (e.what == evMouseDown && !(state_ & (sfSelected | sfDisabled)) &&
      (options & ofSelectable)) {
    // The click that selects a view is used up by doing so, unless ofFirstClick lets it through to
    // act as well; a refused focus always uses it up.
    if (!Focus() || !(options & ofFirstClick)) ClearEvent(e);
  }
}

void View::GetEvent(Event& e) {
  if (Application* a = app())
    a->GetEvent(e);
  else
    e = Event();
}

void View::PutEvent(const Event& e) {
  if (Application* a = app()) a->PutEvent(e);
}

bool View::EventAvail() {
  Application* a = app();
  return a && a->EventAvail();
}

// Events outside the mask are read and dropped. Running out of events also ends the wait with
// false, so callers' loops cannot spin.
bool View::MouseEvent(Event& e, uint16_t mask) {
  do {
    GetEvent(e);
  } while (!(e.what & (mask | evMouseUp)) && e.what != evNothing);
  return e.what != evMouseUp && e.what != evNothing;
}

bool View::Valid(Command) { return true; }

uint16_t View::GetHelpCtx() const { return help_ctx; }

void View::EndModal(Command command) {
  Application* a = app();
  if (!a) return;
  View* top = a->modal();
  // The call is passed to the modal view; the test against this ends the chain when that view
  // itself uses this version.
  if (top && top != this) top->EndModal(command);
}

void View::Draw(Canvas& c) { c.Fill(extent(), ' ', MapColor(1)); }

void View::DrawView() { Invalidate(extent()); }

void View::DrawRect(const Rect& r) { Invalidate(r); }

void View::Invalidate(const Rect& local) {
  if (!Exposed()) return;
  Rect r = local.Intersect(extent());
  View* v = this;
  while (v->owner_ && !r.Empty()) {
    // Each step converts to the owner's coordinates and clips to its extent, so parts outside any
    // owner are never drawn.
    r = r.Moved(v->origin_).Intersect(v->owner_->extent());
    v = v->owner_;
  }
  if (r.Empty()) return;
  if (auto* a = dynamic_cast<Application*>(v)) a->Invalidate(r);
}

// Each palette turns a 1-based index into an index for the next palette up; the last one found
// yields the attribute. Views without a palette pass the index on unchanged.
uint8_t View::MapColor(uint8_t index) const {
  if (index == 0) return kErrorAttr;
  uint8_t color = index;
  for (const View* v = this; v; v = v->owner_) {
    std::string_view p = v->GetPalette();
    if (p.empty()) continue;
    if (color > p.size()) return kErrorAttr;
    color = uint8_t(p[color - 1]);
    if (color == 0) return kErrorAttr;
  }
  return color;
}

uint16_t View::GetColor(uint16_t indexes) const {
  uint16_t lo = MapColor(uint8_t(indexes & 0xFF));
  // A zero high byte means no second colour and stays zero, where MapColor would return the error
  // attribute.
  uint16_t hi = (indexes >> 8) ? MapColor(uint8_t(indexes >> 8)) : 0;
  return uint16_t(lo | (hi << 8));
}

void View::DragView(Event& e, uint8_t mode, const Rect& limits, Point min, Point max) {
  if (!owner_) return;
  auto move_grow = [&](Point p, Point s) {
    s.x = Clamp(s.x, min.x, max.x);
    s.y = Clamp(s.y, min.y, max.y);
    // Some of the view always stays inside the limits.
    p.x = Clamp(p.x, limits.a.x - s.x + 1, limits.b.x - 1);
    p.y = Clamp(p.y, limits.a.y - s.y + 1, limits.b.y - 1);
    if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
    if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
    if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
    if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
    Locate(Rect(p, p + s));
  };
  SetState(sfDragging, true);
  if (e.what == evMouseDown) {
    Point mouse = owner_->MakeLocal(e.mouse.where);
    if (mode & dmDragMove) {
      // Keeps the grabbed point under the mouse: origin 10 pressed at 13 gives -3, so a mouse at
      // 20 puts the origin at 17.
      Point offset = origin_ - mouse;
      do {
        move_grow(owner_->MakeLocal(e.mouse.where) + offset, size_);
      } while (MouseEvent(e, evMouseMove | evMouseAuto));
    } else {
      Point offset = size_ - (mouse - origin_);
      do {
        move_grow(origin_, owner_->MakeLocal(e.mouse.where) - origin_ + offset);
      } while (MouseEvent(e, evMouseMove | evMouseAuto));
    }
  } else {
    Rect saved = bounds();
    std::vector<Event> kept;  // other events wait until the drag is done
    // The destructor runs on every way out, the returns for Enter and Esc included. It is declared
    // after the vector so that it runs while the kept events still exist.
    struct PutBack {
      View* v;
      std::vector<Event>* kept;
      ~PutBack() {
        for (const Event& k : *kept) v->PutEvent(k);
      }
    } put_back{this, &kept};
    for (;;) {
      Event k;
      GetEvent(k);
      if (k.what == evNothing) break;  // no events left (no input to come)
      if (k.what != evKeyDown) {
        if (k.what & (evCommand | evBroadcast)) kept.push_back(k);
        continue;
      }
      Point p = origin_, s = size_;
      bool grow = (mode & dmDragGrow) && (k.key.code & kbShiftFlag);
      switch (k.key.code & ~kbShiftFlag) {
        case kbLeft: grow ? --s.x : --p.x; break;
        case kbRight: grow ? ++s.x : ++p.x; break;
        case kbUp: grow ? --s.y : --p.y; break;
        case kbDown: grow ? ++s.y : ++p.y; break;
        case kbCtrlLeft: p.x -= 8; break;
        case kbCtrlRight: p.x += 8; break;
        case kbHome: p.x = limits.a.x; break;
        case kbEnd: p.x = limits.b.x - s.x; break;
        case kbPgUp: p.y = limits.a.y; break;
        case kbPgDn: p.y = limits.b.y - s.y; break;
        case kbEnter: SetState(sfDragging, false); return;
        case kbEsc: Locate(saved); SetState(sfDragging, false); return;
        default: continue;
      }
      // Undoes whatever the mode does not permit, so the key handling above need not check it for
      // each key.
      if (!(mode & dmDragMove)) p = origin_;
      if (!(mode & dmDragGrow)) s = size_;
      move_grow(p, s);
    }
  }
  SetState(sfDragging, false);
}

void View::Write(Stream& s) const {
  s.WriteInt16(int16_t(origin_.x));
  s.WriteInt16(int16_t(origin_.y));
  s.WriteInt16(int16_t(size_.x));
  s.WriteInt16(int16_t(size_.y));
  s.WriteInt16(int16_t(cursor_.x));
  s.WriteInt16(int16_t(cursor_.y));
  s.Write8(grow_mode);
  s.Write8(drag_mode);
  s.Write16(help_ctx);
  // Only the kStoredState bits are written; selection, focus, dragging and modality belong to the
  // running program.
  s.Write16(uint16_t(state_ & kStoredState));
  s.Write16(options);
  s.Write16(event_mask);
}

// Must read the fields in the order and widths Write uses. State is assigned directly, so nothing
// is redrawn or broadcast.
void View::Read(Stream& s) {
  origin_.x = s.ReadInt16();
  origin_.y = s.ReadInt16();
  size_.x = s.ReadInt16();
  size_.y = s.ReadInt16();
  cursor_.x = s.ReadInt16();
  cursor_.y = s.ReadInt16();
  grow_mode = s.Read8();
  drag_mode = s.Read8();
  help_ctx = s.Read16();
  state_ = uint16_t(s.Read16() & kStoredState);
  options = s.Read16();
  event_mask = s.Read16();
  if (size_.x < 0 || size_.y < 0 || size_.x > kMaxViewSize.x || size_.y > kMaxViewSize.y ||
      origin_.x < -kMaxViewSize.x || origin_.x > kMaxViewSize.x ||
      origin_.y < -kMaxViewSize.y || origin_.y > kMaxViewSize.y)
    s.SetError(StreamStatus::kBadData);
  // Also covers read errors from earlier fields: the view ends up empty instead of with a
  // half-read size.
  if (!s.ok()) size_ = {0, 0};
}

}  // namespace tw::tui
