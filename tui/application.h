// The application: the root group of the screen with the menu bar, the
// desktop and the status line; the event loop with its idle step; modal
// execution of dialogs; the repainting of what changed before the program
// waits for input.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "tui/group.h"

namespace tw::tui {

class Desktop;
class Dialog;
class MenuBar;
class StatusLine;
class Window;

// Milliseconds of a steady clock; tests give their own.
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual uint64_t NowMs() = 0;
};

// A timer tick, the unit of the mouse settings (as on a PC: 18.2 a second).
inline constexpr int kTickMs = 55;

struct MouseOptions {
  int double_delay = 8;  // ticks between the presses of a double click
  int repeat_delay = 8;  // ticks before a held button repeats
  bool reverse = false;  // left and right buttons swapped
};

struct ApplicationOptions {
  TickSource* ticks = nullptr;  // null: the steady clock
  int idle_ms = 100;            // how long the loop waits before idling again
};

class Application : public Group {
 public:
  explicit Application(Terminal& terminal, ApplicationOptions options = {});
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application being run (the last one made).
  static Application* Current();

  // Makes the menu bar, the status line and the desktop through the Init
  // functions; Run does it when it has not been done. A derived class
  // calls it from its constructor to insert views of its own after them
  // (the Init functions used are those of the class whose constructor
  // calls it, as always in C++).
  //
  // Applications are made and destroyed in nested order (the last one
  // made is Current() until it goes; then the one before it is again).
  void CreateParts();
  virtual std::unique_ptr<MenuBar> InitMenuBar(Rect r);
  virtual std::unique_ptr<StatusLine> InitStatusLine(Rect r);
  virtual std::unique_ptr<Desktop> InitDesktop(Rect r);

  // Runs the event loop until Exit (cmQuit) is accepted by every view.
  void Run();

  void GetEvent(Event& e);
  void PutEvent(const Event& e) { pending_.push_back(e); }
  bool EventAvail();
  // Called whenever the loop has no event; the default updates the status
  // line and tells the views when the command set changed.
  virtual void Idle();
  // The report when a view could not be made: "Not enough memory!".
  virtual void OutOfMemory();
  // True after an allocation failed, until OutOfMemory has been reported.
  virtual bool LowMemory() const { return low_memory_; }
  void SetLowMemory(bool on) { low_memory_ = on; }

  // Checks a new view: nothing made or memory low gives the out-of-memory
  // report; a view that is not valid (cmValid) is dropped. The view when
  // it passed, else nothing.
  std::unique_ptr<View> ValidView(std::unique_ptr<View> v);
  // Validates a window and inserts it on the desktop; the window or null.
  Window* InsertWindow(std::unique_ptr<Window> w);
  // Runs a dialog modally on the desktop and destroys it. With data, the
  // dialog's controls are set from it first and, unless it was cancelled,
  // read back into it. The dialog's end command (cmCancel when it could
  // not be made).
  Command ExecuteDialog(std::unique_ptr<Dialog> d, DialogData* data = nullptr);
  // The terminal to a command shell in its normal state, then everything
  // drawn again.
  void DosShell();

  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override { return palette_; }
  const std::string& palette() const { return palette_; }
  // A new application palette (cut to its size); redraws the screen.
  void SetPalette(std::string p);
  // The palette in a stream as a string with a length prefix. Reading a
  // string longer than the palette is a read error (kBadData) and changes
  // nothing; a good one becomes the palette.
  void WritePalette(Stream& s) const { s.WriteString(palette_); }
  bool ReadPalette(Stream& s);

  // Marks a part of the screen (screen coordinates) for repainting.
  void Invalidate(const Rect& global);
  // Repaints what changed and places the cursor.
  void Flush();
  void RedrawAll() { Invalidate(extent()); }
  // Destroys a view once the event being handled is done.
  void Bury(std::unique_ptr<View> v) { graveyard_.push_back(std::move(v)); }
  void CollectGarbage() { graveyard_.clear(); }

  // The modal view whose loop is running.
  View* modal() const { return modal_; }
  void set_modal(View* v) { modal_ = v; }

  MenuBar* menu_bar() const { return menu_bar_; }
  StatusLine* status_line() const { return status_line_; }
  Desktop* desktop() const { return desktop_; }
  Terminal& terminal() { return term_; }
  Screen& screen() { return term_.screen(); }
  MouseOptions& mouse_options() { return mouse_; }
  TickSource& ticks() { return *ticks_; }

 private:
  bool ReadInput(Event& e);
  bool Translate(const InputEvent& in, Event& e);
  int WaitTimeout();
  void TellCommandChanges();
  void PlaceCursor();

  Terminal& term_;
  Application* previous_app_ = nullptr;
  std::unique_ptr<TickSource> own_ticks_;
  TickSource* ticks_;
  int idle_ms_;
  std::string palette_;
  std::deque<Event> pending_;
  std::vector<Rect> damage_;
  std::vector<std::unique_ptr<View>> graveyard_;
  View* modal_ = nullptr;
  MenuBar* menu_bar_ = nullptr;
  StatusLine* status_line_ = nullptr;
  Desktop* desktop_ = nullptr;
  bool parts_made_ = false;
  bool low_memory_ = false;
  bool painting_ = false;
  MouseOptions mouse_;
  // Mouse state between events.
  uint8_t buttons_ = 0;
  Point where_{-1, -1};
  uint8_t down_buttons_ = 0;
  Point down_where_{-1, -1};
  uint64_t down_ms_ = 0;
  bool down_was_double_ = false;
  uint64_t next_auto_ms_ = 0;
};

// Makes a view; on a failed allocation nothing, and the application's
// low-memory state is set so that ValidView reports it.
template <class T, class... Args>
std::unique_ptr<T> MakeView(Args&&... args) {
  try {
    return std::make_unique<T>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    if (Application* a = Application::Current()) a->SetLowMemory(true);
    return nullptr;
  }
}

}  // namespace tw::tui
