/*
 * Owns child views back to front and passes events, drawing, resizing, state, data and streaming
 * on to them. Focused events go to the pre-processing children, the current child, then the
 * post-processing ones; mouse events go to the child under the pointer, and other events go round
 * front to back. Changes of the current child run through SetCurrent, which keeps current_ and
 * previous_ in step. Execute handles events until EndModal sets end_state_; ExecView runs a child
 * that way and then restores what it changed.
 */
#include "tui/group.h"

#include <algorithm>

#include "tui/application.h"

namespace tw::tui {
namespace {

bool Selectable(const View* v) {
  return (v->options & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled);
}

}  // namespace

Group::Group(const Rect& bounds) : View(bounds) {
  options |= ofSelectable;
  // A parent's HandleChild filters by this mask, so all bits are set to let events meant for the
  // children through.
  event_mask = 0xFFFF;
}

Group::Group(StreamTag t) : View(t) {
  options |= ofSelectable;
  event_mask = 0xFFFF;
}

Group::~Group() {
  current_ = nullptr;
  // Children go front to back, each while the group is still whole.
  while (!children_.empty()) {
    // The child has left the vector and lost its owner by the time it is destroyed at the end of
    // the pass, so its destructor finds no way back to this group.
    std::unique_ptr<View> v = std::move(children_.back());
    children_.pop_back();
    v->owner_ = nullptr;
  }
}

void Group::AttachChild(View* v) {
  v->owner_ = this;
  // In a group 80 wide, a 20-wide view gets x = (80 - 20) / 2 = 30. Read attaches children here
  // too, so centred ones are placed anew on loading.
  if (v->options & ofCenterX) v->origin_.x = (size().x - v->size_.x) / 2;
  if (v->options & ofCenterY) v->origin_.y = (size().y - v->size_.y) / 2;
}

View* Group::Insert(std::unique_ptr<View> v) {
  return InsertInFrontOf(std::move(v), Front());
}

View* Group::InsertInFrontOf(std::unique_ptr<View> v, View* target) {
  if (!v) return nullptr;
  View* p = v.get();
  size_t at = 0;
  if (target) {
    // With children A, B, C and target A, t is 0 and the view goes to index 1: A, new, B, C. A
    // target that is not a child puts it at the front.
    int t = IndexOf(target);
    at = t >= 0 ? size_t(t + 1) : children_.size();
  }
  bool to_front = at == children_.size();
  children_.insert(children_.begin() + long(at), std::move(v));
  AttachChild(p);
  if (p->GetState(sfVisible)) {
    Rect r = p->bounds();
    if (p->GetState(sfShadow)) r = Rect(r.a, r.b + Point{2, 1});
    DrawRect(r);
  }
  if (Selectable(p) && (current_ == nullptr || (to_front && (p->options & ofTopSelect))))
    SetCurrent(p);
  return p;
}

std::unique_ptr<View> Group::Remove(View* v) {
  int i = IndexOf(v);
  if (i < 0) return nullptr;
  bool was_current = current_ == v;
  // Deselected while v is still a child, so its state changes happen with its owner in place. This
  // also leaves v in previous_, which must be cleared below before v goes.
  if (was_current) SetCurrent(nullptr);
  if (v->GetState(sfVisible)) {
    Rect r = v->bounds();
    if (v->GetState(sfShadow)) r = Rect(r.a, r.b + Point{2, 1});
    DrawRect(r);
  }
  if (previous_ == v) previous_ = nullptr;
  std::unique_ptr<View> out = std::move(children_[size_t(i)]);
  children_.erase(children_.begin() + i);
  out->owner_ = nullptr;
  if (was_current) ResetCurrent();
  return out;
}

void Group::Destroy(View* v) {
  std::unique_ptr<View> gone = Remove(v);
  if (!gone) return;
  if (Application* a = app())
    a->Bury(std::move(gone));
}

int Group::IndexOf(const View* v) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == v) return int(i);
  return -1;
}

View* Group::FirstThat(const std::function<bool(View*)>& pred) const {
  for (size_t i = children_.size(); i-- > 0;)
    if (pred(children_[i].get())) return children_[i].get();
  return nullptr;
}

void Group::ForEach(const std::function<void(View*)>& fn) const {
  // fn may insert or remove children, which would upset a walk of children_ itself. The owner test
  // skips views taken out meanwhile, but it reads them, so they must stay alive until the walk
  // ends.
  std::vector<View*> snapshot;
  snapshot.reserve(children_.size());
  for (size_t i = children_.size(); i-- > 0;) snapshot.push_back(children_[i].get());
  for (View* v : snapshot)
    if (v->owner_ == this) fn(v);
}

View* Group::ChildAt(Point p) const {
  return FirstThat([p](View* v) { return v->GetState(sfVisible) && v->bounds().Contains(p); });
}

void Group::ResetCurrent() {
  SetCurrent(FirstThat([](View* v) { return Selectable(v); }));
}

// kEnter leaves the old view marked selected behind a modal one; kLeave does not mark the new
// view, which kept its mark; kNormal changes both. The new view gets the focus only when this
// group has it.
void Group::SetCurrent(View* v, SelectMode mode) {
  if (current_ == v) return;
  View* old = current_;
  previous_ = old;
  if (old) {
    if (old->GetState(sfFocused)) old->SetState(sfFocused, false);
    if (mode != SelectMode::kEnter) old->SetState(sfSelected, false);
  }
  current_ = v;
  if (v) {
    if (mode != SelectMode::kLeave) v->SetState(sfSelected, true);
    if (GetState(sfFocused)) v->SetState(sfFocused, true);
  }
}

bool Group::FocusNext(bool backwards) {
  if (current_ && (current_->options & ofValidate) && !current_->Valid(cmReleasedFocus))
    return false;
  SelectNext(backwards);
  return true;
}

void Group::SelectNext(bool backwards) {
  if (children_.empty()) return;
  int n = int(children_.size());
  // With no current view the start lies one step before the first candidate: for n = 3, forwards
  // starts at 2 and tries 0, backwards starts at 0 and tries 2.
  int start = current_ ? IndexOf(current_) : (backwards ? 0 : n - 1);
  for (int step = 1; step <= n; ++step) {
    int i = ((start + (backwards ? -step : step)) % n + n) % n;
    View* v = children_[size_t(i)].get();
    if (Selectable(v)) {
      if (v != current_) v->Select();
      return;
    }
  }
}

Command Group::Execute() {
  do {
    // When Valid refuses the ending command, the state is cleared and the loop goes on. A command
    // of 0 cannot end it, as 0 means still running.
    end_state_ = 0;
    do {
      Event e;
      GetEvent(e);
      HandleEvent(e);
    } while (end_state_ == 0);
  } while (!Valid(end_state_));
  return end_state_;
}

void Group::EndModal(Command command) {
  if (GetState(sfModal))
    end_state_ = command;
  else
    View::EndModal(command);
}

Command Group::ExecView(View* v) {
  if (!v) return cmCancel;
  if (v->owner() != this) return cmCancel;
  Application* a = app();
  uint16_t saved_options = v->options;
  // A view just inserted may have taken the selection already: the one to
  // give it back to is the one before, which lost its selection then.
  bool took_selection = current_ == v;
  View* saved_current = took_selection ? previous_ : current_;
  View* saved_modal = a ? a->modal() : nullptr;
  CommandSet saved_commands = CurrentCommands();
  v->options &= uint16_t(~ofSelectable);
  v->SetState(sfModal, true);
  SetCurrent(v, SelectMode::kEnter);
  if (a) a->set_modal(v);
  Command result = v->Execute();
  // Handlers may have taken v or the saved view out of the group, so ownership is checked before
  // either is used again.
  bool mine = v->owner() == this;
  View* back = saved_current && saved_current->owner() == this ? saved_current : nullptr;
  if (mine) {
    // kEnter left the saved view selected, so kLeave only unmarks v and hands back the focus.
    if (!took_selection) SetCurrent(back, SelectMode::kLeave);
    v->SetState(sfModal, false);
    v->options = saved_options;
  }
  if (a) a->set_modal(saved_modal);
  CurrentCommands().Assign(saved_commands);
  // Selected again after the commands are back, so that the commands it
  // enables (a window's Close, Zoom, Next ...) stay enabled.
  if (mine && took_selection) SetCurrent(back, SelectMode::kNormal);
  if (!current_) ResetCurrent();
  return result;
}

void Group::HandleChild(View* v, Event& e) {
  if (!v || v->owner_ != this) return;
  // A disabled child still gets commands and broadcasts; only mouse and keyboard events are held
  // back.
  if (v->GetState(sfDisabled) && (e.what & (evPositional | evKeyboard))) return;
  if (!(v->event_mask & e.what)) return;
  v->HandleEvent(e);
}

void Group::HandleEvent(Event& e) {
  View::HandleEvent(e);
  if (e.what == evNothing) return;
  if (e.what & evFocused) {
    std::vector<View*> pre, post;
    for (size_t i = children_.size(); i-- > 0;) {
      View* v = children_[i].get();
      if (v->options & ofPreProcess) pre.push_back(v);
      if (v->options & ofPostProcess) post.push_back(v);
    }
    // Views that pre- or post-process see the event also when they are
    // the current one (a focused button still takes its hot letter).
    phase_ = Phase::kPreProcess;
    for (View* v : pre) {
      if (e.what == evNothing) break;
      HandleChild(v, e);
    }
    phase_ = Phase::kFocused;
    if (e.what != evNothing) HandleChild(current_, e);
    phase_ = Phase::kPostProcess;
    for (View* v : post) {
      if (e.what == evNothing) break;
      HandleChild(v, e);
    }
    phase_ = Phase::kFocused;
  } else if (e.what & evPositional) {
    phase_ = Phase::kFocused;
    // ChildAt works in this group's coordinates, hence the conversion. A miss gives null, which
    // HandleChild ignores.
    HandleChild(ChildAt(MakeLocal(e.mouse.where)), e);
  } else {
    phase_ = Phase::kFocused;
    ForEach([&](View* v) {
      if (e.what != evNothing) HandleChild(v, e);
    });
  }
}

void Group::Draw(Canvas& c) {
  Rect clip = c.clip();
  for (size_t i = 0; i < children_.size(); ++i) {
    View* v = children_[i].get();
    if (!v->GetState(sfVisible)) continue;
    Rect b = v->bounds();
    if (clip.Intersects(b)) {
      Canvas sub = c.Sub(b);
      v->Draw(sub);
    }
    // Outside the clip test, because a shadow can need drawing where its view does not. Bounds
    // (0,0)-(10,5) give the strips (10,1)-(12,6) and (2,5)-(10,6), which share no cell.
    if (v->GetState(sfShadow)) {
      c.Shade(Rect(b.b.x, b.a.y + 1, b.b.x + 2, b.b.y + 1));
      c.Shade(Rect(b.a.x + 2, b.b.y, b.b.x, b.b.y + 1));
    }
  }
}

void Group::ChangeBounds(const Rect& r) {
  // Taken before size_ changes, since the children are laid out by the difference. A mere move
  // does not touch them.
  Point delta = r.size() - size();
  if (delta == Point{0, 0}) {
    View::ChangeBounds(r);
    return;
  }
  origin_ = r.a;
  size_ = r.size();
  for (auto& ch : children_) ch->ChangeBounds(ch->CalcBounds(delta));
  DrawView();
}

void Group::SetState(uint16_t s, bool enable) {
  View::SetState(s, enable);
  if ((s & sfFocused) && current_) current_->SetState(sfFocused, enable);
  if (s & sfDragging)
    for (auto& ch : children_) ch->SetState(sfDragging, enable);
}

bool Group::Valid(Command command) {
  // Giving up the focus concerns the current child alone; for other commands the first refusal
  // decides and the remaining children are not asked.
  if (command == cmReleasedFocus)
    return !current_ || !(current_->options & ofValidate) || current_->Valid(command);
  bool ok = true;
  ForEach([&](View* v) {
    if (ok && !v->Valid(command)) ok = false;
  });
  return ok;
}

uint16_t Group::GetHelpCtx() const {
  uint16_t h = current_ ? current_->GetHelpCtx() : 0;
  return h != 0 ? h : View::GetHelpCtx();
}

void Group::GetData(DialogData& d) const {
  for (auto& ch : children_) ch->GetData(d);
}

void Group::SetData(DataReader& d) {
  for (auto& ch : children_) ch->SetData(d);
}

void Group::Write(Stream& s) const {
  View::Write(s);
  s.BeginGroupWrite(this);
  s.Write16(uint16_t(children_.size()));
  for (auto& ch : children_) s.WriteObject(ch.get());
  s.WriteInt16(int16_t(current_ ? IndexOf(current_) : -1));
  s.EndGroupWrite();
}

void Group::Read(Stream& s) {
  View::Read(s);
  if (!s.BeginGroupRead()) return;
  size_t n = s.Read16();
  if (n > Stream::kMaxChildren) {
    s.SetError(StreamStatus::kBadData);
    // With no children to read, control still reaches EndGroupRead, which pairs with
    // BeginGroupRead; the error stops the method after it.
    n = 0;
  }
  for (size_t i = 0; i < n && s.ok(); ++i) {
    std::unique_ptr<View> v = s.ReadObjectAs<View>();
    if (!v) {
      if (s.ok()) s.SetError(StreamStatus::kBadData);  // a group holds no null views
      break;
    }
    View* p = v.get();
    children_.push_back(std::move(v));
    AttachChild(p);
  }
  int cur = s.ReadInt16();
  s.EndGroupRead(this);
  if (!s.ok()) return;
  if (cur >= int(children_.size())) {
    s.SetError(StreamStatus::kBadData);
    return;
  }
  View* c = cur >= 0 ? children_[size_t(cur)].get() : nullptr;
  if (c && Selectable(c)) SetCurrent(c);
}

}  // namespace tw::tui
