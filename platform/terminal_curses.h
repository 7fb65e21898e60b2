// The real terminal under the full-screen programs, on ncursesw: the 80 x 25
// screen in the terminal's alternate screen with its 16 colours, blink and
// cursor shapes, code page 437 shown as Unicode, keys decoded with the
// terminal's description into the DOS key model, and the terminal's mouse
// reporting (drags included, when asked for). The terminal is restored on
// Close, at exit, and on SIGINT, SIGTERM, SIGHUP and the fatal signals.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/terminal.h"

namespace tw {

struct CursesOptions {
  // Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-S and Ctrl-Q arrive as keys instead of
  // ending, stopping or pausing the program (the terminal's raw mode): for
  // a program in which a stray key must not lose the user's work.
  bool raw_keys = false;
  // The program named in messages ("TWEDIT needs a terminal."); empty: the
  // name of the running program's file, in upper case.
  std::string program_name;
  // Mouse drags: the terminal reports the pointer moving while a button is
  // held (button-event tracking), which the windowing layer needs to move
  // and size windows. Off, only presses and releases arrive (twsetup's
  // menus read the buttons as DOS programs poll them).
  bool mouse_drags = true;
  // SIGHUP and SIGTERM (the terminal closed, a kill) do not end the program
  // on the spot: the next wait for input throws TerminalHangup, so that the
  // program can keep the user's work before it closes the backend and ends
  // by the signal all the same (TerminalHangup::EndBySignal).
  bool hangup_throws = false;
};

// Thrown by CursesBackend::WaitInput after SIGHUP or SIGTERM when the
// backend was opened with CursesOptions::hangup_throws.
class TerminalHangup : public std::runtime_error {
 public:
  explicit TerminalHangup(int signal);
  int signal() const { return signal_; }
  // Ends the program by the signal, as it would have ended without the
  // option (once the backend is closed).
  [[noreturn]] void EndBySignal() const;

 private:
  int signal_;
};

// "NAME needs a terminal.", with the program's name as CursesOptions gives it.
std::string NeedsTerminalText(const CursesOptions& options);

class CursesBackend : public TerminalBackend {
 public:
  // Enters full-screen mode on the terminal of standard input and output;
  // nothing (with the reason in *error) when there is no usable terminal.
  static std::unique_ptr<CursesBackend> Open(std::string* error,
                                             const CursesOptions& options = {});
  ~CursesBackend() override;

  void Present(const Screen& s) override;
  std::optional<InputEvent> WaitInput(int timeout_ms) override;
  bool HasMouse() const override { return has_mouse_; }
  void EnableMouse(bool on) override;
  void SetQuestion(const std::string& text) override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  void Close() override;

 private:
  explicit CursesBackend(const CursesOptions& options) : options_(options) {}
  bool Init(std::string* error);
  // A key the library decoded, by its code.
  std::optional<InputEvent> DecodeLibraryKey(int code);
  std::optional<InputEvent> DecodeMouse();
  bool SizeOk() const;
  void ShowTooSmall();
  void SetCursor(const Screen& s);

  CursesOptions options_;
  void* screen_ = nullptr;  // the curses SCREEN
  bool open_ = false;
  bool suspended_ = false;
  bool has_mouse_ = false;
  bool mouse_on_ = false;
  bool full_redraw_ = true;
  bool colours16_ = false;
  bool colours_ = false;
  int cursor_style_ = -1;  // last shape sent
  std::unique_ptr<Screen> last_;  // what the terminal shows
  std::string question_;          // the Y/n question asked meanwhile
  MouseTracker mouse_;
  std::optional<InputEvent> pending_;  // the release half of a click
};

}  // namespace tw
