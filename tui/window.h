// Windows: a group with a frame (title, number, close and zoom icons, the
// resize corner), moved and sized with the mouse or Ctrl+F5, zoomed with
// F5, closed with Alt+F3 once its views agree.
#pragma once

#include <memory>
#include <string>

#include "tui/group.h"

namespace tw::tui {

class ScrollBar;

// Window flags.
inline constexpr uint8_t wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
inline constexpr int wnNoNumber = 0;
// The smallest window.
inline constexpr Point kMinWindowSize{16, 6};

enum class WindowPalette : uint8_t { kBlue, kCyan, kGray };

class Frame : public View {
 public:
  explicit Frame(const Rect& bounds);
  explicit Frame(StreamTag t) : View(t) {}
  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
};

class Window : public Group {
 public:
  Window(const Rect& bounds, std::string title, int number = wnNoNumber);
  explicit Window(StreamTag t) : Group(t) {}

  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  int number = wnNoNumber;
  WindowPalette palette = WindowPalette::kBlue;
  // Where Zoom puts the window back.
  Rect zoom_rect;

  const std::string& title() const { return title_; }
  void SetTitle(std::string t);
  // The title as the frame shows it in at most `max` columns.
  virtual std::string GetTitle(int max) const;
  Frame* frame() const { return frame_; }

  // Closes the window if its views agree (Valid(cmClose)).
  virtual void Close();
  // Fills the owner, or back to the size before.
  virtual void Zoom();
  bool zoomed() const;

  // A scroll bar along the right (vertical) or bottom (horizontal) frame
  // side, inserted into the window.
  ScrollBar* StandardScrollBar(bool vertical, bool selectable = false);

  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
  void SizeLimits(Point& min, Point& max) const override;
  std::string_view GetPalette() const override;

  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  void UpdateCommands(bool on);
  std::string title_;
  Frame* frame_ = nullptr;
};

}  // namespace tw::tui
