// The full-screen terminal of the interactive programs: the 80 x 25 screen
// model shown by a backend (a real terminal, or a headless one for tests),
// keys in the DOS key model, the queue of replayed keystrokes that is read
// before real keys, and the mouse.
//
// Waiting for input always goes through Terminal::WaitInput or ReadKey:
// they show the screen first, and a headless backend answers them from its
// script (a loop of PollKey and sleeping would never end there).
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/screen.h"

namespace tw {

// What a backend does for the terminal.
class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;
  // Shows the screen: only the cells changed since the last call are sent.
  virtual void Present(const Screen& s) = 0;
  // The next input event, waiting at most timeout_ms milliseconds
  // (negative: without limit). Nothing on a timeout.
  virtual std::optional<InputEvent> WaitInput(int timeout_ms) = 0;
  virtual bool HasMouse() const { return false; }
  virtual void EnableMouse(bool /*on*/) {}
  // A Y/n question the program waits to have answered (its text in code
  // page 437), or empty when none: a terminal too small for the screen
  // shows it and lets its answers through (see TooSmallMessage).
  virtual void SetQuestion(const std::string& /*text*/) {}
  virtual void Bell() {}
  // Before a child program: the terminal in its normal state.
  virtual void Suspend() {}
  // After it: the next Present redraws everything.
  virtual void Resume() {}
  // The program leaves full-screen mode: restore the terminal for good.
  virtual void Close() {}
};

// A copy of every cell and the cursor, as a test or a snapshot keeps it.
struct ScreenImage {
  std::array<std::array<Cell, Screen::kWidth>, Screen::kHeight> cells{};
  int cursor_x = 1, cursor_y = 1;
  bool cursor_visible = false;
  int cursor_start = 6;

  static ScreenImage Of(const Screen& s);
  const Cell& At(int x, int y) const { return cells[y - 1][x - 1]; }
  // Row y as UTF-8 text (80 characters).
  std::string Row(int y) const;
  // Row y from column x, `n` characters (UTF-8).
  std::string Text(int x, int y, int n) const;
  // All rows, trailing blanks removed, joined with line ends.
  std::string Dump() const;
  // The attributes of row y as 80 pairs of hexadecimal digits.
  std::string AttrRow(int y) const;
  bool Contains(std::string_view utf8) const;
  // Row of the first occurrence of the text, or 0.
  int FindRow(std::string_view utf8) const;
};

class Terminal : public ScreenRenderer {
 public:
  // How many keys the replay queue holds; keys that do not fit are lost.
  static constexpr size_t kQueueSize = 15;

  // Attaches itself to the screen as its renderer; the destructor puts the
  // screen's previous renderer back.
  Terminal(Screen& screen, TerminalBackend& backend);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Screen& screen() { return screen_; }
  TerminalBackend& backend() { return backend_; }

  // Replayed keystrokes: returns false when the queue is full.
  bool PushKey(Key k);
  size_t queued() const { return queue_.size(); }
  // Drops a queued key that has neither a character nor a scan code.
  void DiscardEmptyKey();

  void Present() { backend_.Present(screen_); }
  // The next input event (queued keys first), showing the screen before
  // waiting. Mouse events update the mouse state.
  std::optional<InputEvent> WaitInput(int timeout_ms);
  // A key if one is ready, without waiting; mouse events on the way only
  // update the mouse state.
  std::optional<KeyEvent> PollKey();
  // Waits for a key; mouse events only update the mouse state.
  KeyEvent ReadKey();
  // With it on, Ctrl-C (a key of its own on a backend in raw mode) is read
  // as ESC: it backs out of whatever is open instead of ending the program.
  void SetCtrlCAsEscape(bool on) { ctrl_c_as_escape_ = on; }

  // The question the program waits to have answered; empty when none.
  void SetQuestion(const std::string& text) { backend_.SetQuestion(text); }

  // Mouse: usable when the backend has one and the program switched it on.
  bool MouseReset();
  void SetMouseActive(bool on);
  bool mouse_active() const { return mouse_active_; }
  void SetPointerVisible(bool on) { pointer_visible_ = on; }
  bool pointer_visible() const { return pointer_visible_; }
  const MouseEvent& mouse() const { return mouse_; }
  // Waits (briefly) until no mouse button is held any more.
  void WaitMouseRelease();

  // Runs `fn` with the terminal in its normal state (a child program) and
  // redraws the screen afterwards.
  void RunOutside(const std::function<void()>& fn);

  // ScreenRenderer
  void Bell() override { backend_.Bell(); }
  void Flush(const Screen&) override { Present(); }

 private:
  Screen& screen_;
  TerminalBackend& backend_;
  ScreenRenderer* previous_renderer_;
  std::deque<Key> queue_;
  bool mouse_active_ = false;
  bool pointer_visible_ = false;
  bool ctrl_c_as_escape_ = false;
  MouseEvent mouse_;
};

// While the terminal is smaller than the screen it shows this message
// instead (UTF-8 lines; `question` in code page 437, empty when none is
// asked), and only the keys PassesWhileTooSmall lets through reach the
// program: ESC, so that a window that cannot be enlarged can be left, and
// the answers of a question (Y, N, Enter, ESC), so that it can be answered.
std::vector<std::string> TooSmallMessage(int columns, int lines, const std::string& question);
bool PassesWhileTooSmall(const InputEvent& ev, bool question_asked);

// The terminal of the running program (set by the program's start-up).
Terminal& CurrentTerminal();
bool HaveCurrentTerminal();
void SetCurrentTerminal(Terminal* t);

// Thrown by the headless backend when a program waits for a key and the
// script has none left.
class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted() : std::runtime_error("the key script has no more keys") {}
};

// A backend without a terminal: input from a script, the screen kept as
// images. Every delivered event records the screen as it was shown when
// the program asked for it.
class HeadlessBackend : public TerminalBackend {
 public:
  explicit HeadlessBackend(std::vector<InputEvent> script, bool mouse = false);

  void Present(const Screen& s) override;
  std::optional<InputEvent> WaitInput(int timeout_ms) override;
  bool HasMouse() const override { return mouse_; }
  void Bell() override { ++bells_; }
  // More input at the end of the script.
  void Append(const std::vector<InputEvent>& more) {
    script_.insert(script_.end(), more.begin(), more.end());
  }
  void Suspend() override { ++suspends_; }
  void SetQuestion(const std::string& text) override { question_ = text; }

  // The screen shown last.
  const ScreenImage& shown() const { return shown_; }
  // frames()[i]: the screen when event i of the script was read;
  // questions()[i] the question asked then (empty when none).
  const std::vector<ScreenImage>& frames() const { return frames_; }
  const std::vector<std::string>& questions() const { return questions_; }
  size_t remaining() const { return script_.size(); }
  int bells() const { return bells_; }
  int suspends() const { return suspends_; }

 private:
  std::deque<InputEvent> script_;
  bool mouse_;
  ScreenImage shown_;
  std::vector<ScreenImage> frames_;
  std::string question_;
  std::vector<std::string> questions_;
  int bells_ = 0;
  int suspends_ = 0;
};

}  // namespace tw
