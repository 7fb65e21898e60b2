// The view: a rectangle of the screen that draws itself and handles
// events, owned by a group. Coordinates are relative to the owner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tui/commands.h"
#include "tui/draw.h"
#include "tui/event.h"
#include "tui/geometry.h"
#include "tui/stream.h"

namespace tw::tui {

class Application;
class Group;

// State flags.
inline constexpr uint16_t sfVisible = 0x0001, sfCursorVis = 0x0002, sfCursorIns = 0x0004,
                          sfShadow = 0x0008, sfActive = 0x0010, sfSelected = 0x0020,
                          sfFocused = 0x0040, sfDragging = 0x0080, sfDisabled = 0x0100,
                          sfModal = 0x0200;
// Options.
inline constexpr uint16_t ofSelectable = 0x0001, ofTopSelect = 0x0002, ofFirstClick = 0x0004,
                          ofFramed = 0x0008, ofPreProcess = 0x0010, ofPostProcess = 0x0020,
                          ofTileable = 0x0080, ofCenterX = 0x0100, ofCenterY = 0x0200,
                          ofCentered = 0x0300, ofValidate = 0x0400;
// Grow modes: which edges follow a change of the owner's size.
inline constexpr uint8_t gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04,
                         gfGrowHiY = 0x08, gfGrowAll = 0x0F, gfGrowRel = 0x10;
// Drag modes.
inline constexpr uint8_t dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10,
                         dmLimitLoY = 0x20, dmLimitHiX = 0x40, dmLimitHiY = 0x80,
                         dmLimitAll = 0xF0;

// Values of a dialog's data transfer: the text of an input line, the
// value of a cluster or the focused item of a list.
using FieldValue = std::variant<std::string, uint32_t>;
using DialogData = std::vector<FieldValue>;

// Reads values of dialog data in order; a missing or mistyped value
// leaves the view as it is.
class DataReader {
 public:
  explicit DataReader(const DialogData& d) : data_(d) {}
  const std::string* Text();
  const uint32_t* Number();

 private:
  const DialogData& data_;
  size_t pos_ = 0;
};

class View : public Streamable {
 public:
  explicit View(const Rect& bounds);
  explicit View(StreamTag);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Geometry.
  Point origin() const { return origin_; }
  Point size() const { return size_; }
  Rect bounds() const { return Rect(origin_, origin_ + size_); }
  Rect extent() const { return Rect(0, 0, size_.x, size_.y); }
  // Moves and sizes the view within its size limits, redrawing what changed.
  void Locate(Rect r);
  void MoveTo(Point p) { Locate(Rect(p, p + size_)); }
  void GrowTo(Point s) { Locate(Rect(origin_, origin_ + s)); }
  // Sets the bounds without limits (groups resize their children).
  virtual void ChangeBounds(const Rect& r);
  virtual void SizeLimits(Point& min, Point& max) const;
  // The bounds after the owner's size changed by `delta`.
  Rect CalcBounds(Point delta) const;

  Point MakeGlobal(Point local) const;
  Point MakeLocal(Point global) const;
  bool MouseInView(Point global) const { return extent().Contains(MakeLocal(global)); }

  Group* owner() const { return owner_; }
  // The application the view belongs to, if it is in one.
  Application* app() const;
  // The next and previous views of the owner (front to back), or null.
  View* NextView() const;
  View* PrevView() const;

  // State and options.
  uint16_t state() const { return state_; }
  bool GetState(uint16_t s) const { return (state_ & s) == s; }
  virtual void SetState(uint16_t s, bool enable);
  uint16_t options = 0;
  uint16_t event_mask = evMouseDown | evKeyDown | evCommand;
  uint8_t grow_mode = 0;
  uint8_t drag_mode = dmLimitLoY;
  uint16_t help_ctx = 0;
  void Show();
  void Hide();
  // Visible, and so are its owners up to the application.
  bool Exposed() const;

  // Selection and focus.
  void Select();
  // Selects the view and its owners up to the application, if the view
  // that has the focus now lets it go. False when it does not.
  bool Focus();
  void MakeFirst();
  // Moves the view in its owner's z-order just in front of `target`
  // (null: to the front).
  void PutInFrontOf(View* target);

  // The cursor (shown while the view has the focus).
  void SetCursor(int x, int y);
  Point cursor() const { return cursor_; }
  void ShowCursor() { SetState(sfCursorVis, true); }
  void HideCursor() { SetState(sfCursorVis, false); }
  void NormalCursor() { SetState(sfCursorIns, false); }
  void BlockCursor() { SetState(sfCursorIns, true); }

  // Events.
  virtual void HandleEvent(Event& e);
  void ClearEvent(Event& e) { e.Clear(this); }
  void GetEvent(Event& e);
  void PutEvent(const Event& e);
  bool EventAvail();
  // Waits for the next mouse event of `mask` while a button is held:
  // false when the button was released (e then is the release).
  bool MouseEvent(Event& e, uint16_t mask);
  // Whether the view agrees to `command` (cmValid after it was made,
  // cmClose, cmQuit, cmReleasedFocus ...).
  virtual bool Valid(Command command);
  virtual uint16_t GetHelpCtx() const;
  virtual Command Execute() { return cmCancel; }
  virtual void EndModal(Command command);

  // Commands of the program.
  static bool CommandEnabled(Command c) { return CurrentCommands().Enabled(c); }
  static void EnableCommand(Command c) { CurrentCommands().Enable(c); }
  static void DisableCommand(Command c) { CurrentCommands().Disable(c); }

  // Drawing.
  virtual void Draw(Canvas& c);
  // The view has changed: its visible part is drawn again before the
  // program waits for input.
  void DrawView();
  // Only a part of it changed (local coordinates).
  void DrawRect(const Rect& r);
  virtual std::string_view GetPalette() const { return {}; }
  // The attribute of a colour index (or of two, in the low and high byte).
  uint8_t MapColor(uint8_t index) const;
  uint16_t GetColor(uint16_t indexes) const;

  // Moves or sizes the view with the mouse (from a button press) or the
  // keyboard, within `limits` (owner coordinates) and the size limits.
  void DragView(Event& e, uint8_t mode, const Rect& limits, Point min, Point max);

  // Dialog data.
  virtual void GetData(DialogData&) const {}
  virtual void SetData(DataReader&) {}

  // Streams.
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 protected:
  // The state bits a view keeps in a stream.
  static constexpr uint16_t kStoredState = sfVisible | sfCursorVis | sfCursorIns | sfShadow |
                                            sfDisabled;

 private:
  friend class Group;
  void Invalidate(const Rect& local);

  Group* owner_ = nullptr;
  Point origin_, size_, cursor_;
  uint16_t state_ = sfVisible;
};

// The smallest and largest sizes views take when nothing else is said.
inline constexpr Point kMaxViewSize{1000, 1000};

}  // namespace tw::tui
