/*
 * Turns the text screen into a stream of lines on standard output. InitConsole attaches a
 * StreamRenderer to the one Screen; its methods for ended lines, scrolling and clearing go through
 * EmitThrough, which prints changed rows from next_row_ on and marks them clean. Terminal mode
 * adds colours, the cursor state and the line still being written, while plain mode gives bare
 * text without box frames. RestoreTerminalOnSignals copies the mode for the signal handler, so
 * InitConsole has to come first.
 */
#include "platform/console.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace tw {
namespace {

// DOS colour numbers to ANSI colour numbers.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Spans the characters of kSingleBox and kDoubleBox, of which 0xB3 is the lowest and 0xDA the
// highest.
bool IsFrameChar(uint8_t c) { return c >= 0xB3 && c <= 0xDA; }

// Begins with a reset, so that nothing of the previous attribute stays. Example: 0x1E has
// foreground 14 and background 1, which give 90 + kAnsi[6] = 93 and 40 + kAnsi[1] = 44, so the
// sequence is ESC[0;93;44m.
std::string Sgr(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  std::string s = "\x1b[0;";
  if (attr & 0x80) s += "5;";
  s += std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]);
  s += ";" + std::to_string(40 + kAnsi[bg]) + "m";
  return s;
}

Screen* g_screen = nullptr;
std::unique_ptr<StreamRenderer> g_renderer;
ConsoleMode g_mode = ConsoleMode::kNone;
// A type that a signal handler may read; set before the handlers are installed.
volatile std::sig_atomic_t g_terminal_output = 0;

extern "C" void ResetTerminalAndDie(int sig) {
  RestoreConsoleKeyboardFromSignal();
  if (g_terminal_output) {
    static const char kReset[] = "\x1b[0m\x1b[?25h\r\n";
    // write may be called in a signal handler, the stdio functions may not.
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  // With the default action back, raising the signal again ends the process by it, and the parent
  // sees that signal as the cause.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

void RestoreTerminalOnSignals() {
  g_terminal_output = g_mode == ConsoleMode::kTerminal;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the program was started with ignored (nohup, a job in the
    // background of a batch) stays ignored: the run must go on.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    std::signal(sig, ResetTerminalAndDie);
  }
}

ConsoleMode DetectConsoleMode() {
  if (const char* v = std::getenv("TW_CONSOLE")) {
    if (std::strcmp(v, "terminal") == 0) return ConsoleMode::kTerminal;
    if (std::strcmp(v, "plain") == 0) return ConsoleMode::kPlain;
    if (std::strcmp(v, "none") == 0) return ConsoleMode::kNone;
  }
  // Reached also when TW_CONSOLE holds a word not listed above.
  return StdoutIsTerminal() ? ConsoleMode::kTerminal : ConsoleMode::kPlain;
}

StreamRenderer::StreamRenderer(ConsoleMode mode, std::FILE* out, std::string* capture)
    : mode_(mode), out_(out), capture_(capture) {}

void StreamRenderer::Out(const std::string& text) {
  if (mode_ == ConsoleMode::kNone) return;
  if (capture_) {
    capture_->append(text);
  } else if (out_) {
    std::fwrite(text.data(), 1, text.size(), out_);
  }
}

std::string StreamRenderer::RenderRow(const Screen& s, int row) const {
  // Trailing blanks are dropped, whatever their colour: a line stream has
  // no screen background to fill.
  int last = Screen::kWidth;
  while (last >= 1) {
    const Cell& c = s.At(last, row);
    if (c.ch != ' ' && c.ch != 0) break;
    --last;
  }
  std::string out;
  if (mode_ == ConsoleMode::kTerminal) {
    // No attribute byte equals -1, so the first cell always writes its colour.
    int cur = -1;
    for (int x = 1; x <= last; ++x) {
      const Cell& c = s.At(x, row);
      if (c.attr != cur) {
        out += Sgr(c.attr);
        cur = c.attr;
      }
      AppendUtf8(out, c.ch == 0 ? U' ' : Cp437ToUnicode(c.ch));
    }
    if (cur != -1) out += "\x1b[0m";
    return out;
  }
  std::string text;
  bool framed = false;
  for (int x = 1; x <= last; ++x) {
    uint8_t ch = s.At(x, row).ch;
    if (IsFrameChar(ch)) {
      framed = true;
      continue;
    }
    text.push_back(char(ch == 0 ? ' ' : ch));
  }
  if (framed) {  // text inside a box: drop the box's padding too
    size_t a = text.find_first_not_of(' ');
    size_t b = text.find_last_not_of(' ');
    text = a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
  } else {
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return Cp437ToUtf8(text, false);
}

// Clearing the dirty flag keeps a row from being printed twice. A row that is not dirty gives no
// output at all, not even an empty line.
void StreamRenderer::EmitThrough(Screen& s, int row) {
  for (int y = next_row_; y <= row && y <= Screen::kHeight; ++y) {
    if (!s.row_dirty(y)) continue;
    std::string line = RenderRow(s, y);
    bool framed_empty = false;
    if (mode_ == ConsoleMode::kPlain && line.empty()) {
      for (int x = 1; x <= Screen::kWidth; ++x)
        if (IsFrameChar(s.At(x, y).ch)) framed_empty = true;
    }
    s.set_row_dirty(y, false);
    if (framed_empty) continue;  // a box border says nothing in a plain stream
    // Erases the unfinished line that Flush left on the terminal, so that the finished row takes
    // its place.
    if (live_row_shown_ && mode_ == ConsoleMode::kTerminal) Out("\r\x1b[K");
    live_row_shown_ = false;
    Out(line + "\n");
  }
  // Moves forward only; BeforeScroll, Cleared and Finish are what set it back.
  if (row + 1 > next_row_) next_row_ = row + 1;
  if (out_ && !capture_) std::fflush(out_);
}

void StreamRenderer::LineEnded(Screen& s, int row) { EmitThrough(s, row); }

void StreamRenderer::BeforeScroll(Screen& s) {
  int bottom = s.window().y2;
  EmitThrough(s, bottom);
  next_row_ = bottom;  // the rows above are shown; the new bottom row is next
}

void StreamRenderer::Cleared(Screen& s) {
  EmitThrough(s, s.cursor_y());
  next_row_ = s.window().y1;
}

void StreamRenderer::Bell() {
  if (mode_ == ConsoleMode::kTerminal) Out("\a");
}

// Sends a sequence only when the visibility differs from what the terminal was last told.
void StreamRenderer::CursorChanged(const Screen& s) {
  if (mode_ != ConsoleMode::kTerminal) return;
  if (!s.cursor_visible() && !cursor_hidden_) {
    Out("\x1b[?25l");
    cursor_hidden_ = true;
  } else if (s.cursor_visible() && cursor_hidden_) {
    Out("\x1b[?25h");
    cursor_hidden_ = false;
  }
}

void StreamRenderer::Flush(const Screen& s) {
  // Only a terminal shows a line that is still being written.
  if (mode_ != ConsoleMode::kTerminal) return;
  int row = s.cursor_y();
  if (row < next_row_ || !s.row_dirty(row)) return;
  // No line end: the carriage return lets the next Flush or EmitThrough write over this row, and
  // the erase removes what a longer earlier version left behind.
  Out("\r" + RenderRow(s, row) + "\x1b[K");
  live_row_shown_ = true;
  if (out_ && !capture_) std::fflush(out_);
}

void StreamRenderer::Finish(Screen& s) {
  EmitThrough(s, Screen::kHeight);
  // Output may go on after this (a second report); it starts at the cursor.
  next_row_ = s.cursor_y();
  if (mode_ == ConsoleMode::kTerminal) {
    Out("\x1b[0m");
    if (cursor_hidden_) Out("\x1b[?25h");
    cursor_hidden_ = false;
  }
  if (out_ && !capture_) std::fflush(out_);
}

Screen& TheScreen() {
  if (g_screen == nullptr) g_screen = new Screen();
  return *g_screen;
}

void InitConsole(ConsoleMode mode) {
  g_mode = mode;
  g_renderer = std::make_unique<StreamRenderer>(mode, stdout);
  TheScreen().SetRenderer(g_renderer.get());
}

void FinishConsole() {
  // Uses g_screen directly, since TheScreen would create a screen just to finish it.
  if (g_screen) g_screen->Finish();
}

ConsoleMode CurrentConsoleMode() { return g_mode; }

}  // namespace tw
