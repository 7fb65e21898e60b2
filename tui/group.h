// A group: a view made of views. Its children are kept back to front (the
// z-order, which is also the order the Tab key follows); one of them is
// the current (selected) one, which has the focus when the group has it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tui/view.h"

namespace tw::tui {

enum class Phase { kFocused, kPreProcess, kPostProcess };

class Group : public View {
 public:
  explicit Group(const Rect& bounds);
  explicit Group(StreamTag);
  ~Group() override;

  // Inserts in front of all children. A selectable visible view becomes
  // the current one when the group has none, or when it selects to the top.
  View* Insert(std::unique_ptr<View> v);
  template <class T>
  T* Add(std::unique_ptr<T> v) {
    T* p = v.get();
    Insert(std::move(v));
    return p;
  }
  // Inserts directly in front of `target` (null: at the back). It becomes
  // current only when the group has no current view.
  View* InsertInFrontOf(std::unique_ptr<View> v, View* target);
  // Takes a child out of the group.
  std::unique_ptr<View> Remove(View* v);
  // Removes and destroys a child; the destruction waits until the event
  // being handled is done, so views on the way may still refer to it.
  void Destroy(View* v);

  size_t count() const { return children_.size(); }
  // Children back (0) to front.
  View* At(size_t i) const { return children_[i].get(); }
  View* Front() const { return children_.empty() ? nullptr : children_.back().get(); }
  View* Back() const { return children_.empty() ? nullptr : children_.front().get(); }
  // Place from the back, or -1.
  int IndexOf(const View* v) const;
  // The front-most child for which `pred` holds.
  View* FirstThat(const std::function<bool(View*)>& pred) const;
  // Every child, front to back.
  void ForEach(const std::function<void(View*)>& fn) const;
  // The front-most visible child that contains the point (in this group's
  // own coordinates).
  View* ChildAt(Point local) const;

  View* current() const { return current_; }
  enum class SelectMode { kNormal, kEnter, kLeave };
  void SetCurrent(View* v, SelectMode mode = SelectMode::kNormal);
  // Moves the focus to the next (or, backwards, previous) selectable view
  // in Tab order, if the current one lets it go.
  bool FocusNext(bool backwards);
  // The same without asking the current view.
  void SelectNext(bool backwards);
  // The phase of the event being handled, for views that act differently
  // before and after the focused view.
  Phase phase() const { return phase_; }

  Command Execute() override;
  void EndModal(Command command) override;
  // Runs `v` (a child, inserted here when it is not) as a modal view until
  // it ends; returns its end command.
  Command ExecView(View* v);
  Command end_state() const { return end_state_; }

  void HandleEvent(Event& e) override;
  void Draw(Canvas& c) override;
  void ChangeBounds(const Rect& r) override;
  void SetState(uint16_t s, bool enable) override;
  bool Valid(Command command) override;
  uint16_t GetHelpCtx() const override;
  void GetData(DialogData& d) const override;
  void SetData(DataReader& d) override;
  // Everything of the group drawn again.
  void Redraw() { DrawView(); }

  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 protected:
  // Hands the event to one child, if it takes events of that kind.
  void HandleChild(View* v, Event& e);

 private:
  friend class View;
  void ResetCurrent();
  void AttachChild(View* v);

  std::vector<std::unique_ptr<View>> children_;
  View* current_ = nullptr;
  View* previous_ = nullptr;  // the current view before the last change
  Phase phase_ = Phase::kFocused;
  Command end_state_ = 0;
};

}  // namespace tw::tui
