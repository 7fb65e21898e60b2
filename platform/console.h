// The console of the line-oriented programs (twtools, twuue, twcrc32...).
//
// They draw into the process's Screen as a DOS program would; this renderer
// turns what they draw into lines on standard output:
//  - on a terminal, in colour (code page 437 shown as UTF-8), with the last
//    line redrawn in place while a program updates it (progress counters);
//    colours are reset and the cursor is shown again at the end, so what
//    was printed stays readable in the shell;
//  - otherwise (pipe, file, cron) as plain UTF-8 lines without escape codes
//    and without the frame characters of boxes.
// Rows are printed when a line end is written, before the window scrolls,
// and at the end; rows that were never written are skipped.
#pragma once

#include <cstdio>
#include <string>

#include "platform/screen.h"

namespace tw {

enum class ConsoleMode { kTerminal, kPlain, kNone };

// TW_CONSOLE=terminal|plain|none overrides; otherwise a terminal on standard
// output gives kTerminal and anything else kPlain.
ConsoleMode DetectConsoleMode();

class StreamRenderer : public ScreenRenderer {
 public:
  // Writes to `out`, or appends to `*capture` when it is given (tests).
  StreamRenderer(ConsoleMode mode, std::FILE* out, std::string* capture = nullptr);

  void LineEnded(Screen& s, int row) override;
  void BeforeScroll(Screen& s) override;
  void Cleared(Screen& s) override;
  void Bell() override;
  void CursorChanged(const Screen& s) override;
  void Flush(const Screen& s) override;
  void Finish(Screen& s) override;

  // One row as it would be printed (without the line end).
  std::string RenderRow(const Screen& s, int row) const;

 private:
  void EmitThrough(Screen& s, int row);
  void Out(const std::string& text);

  ConsoleMode mode_;
  std::FILE* out_;
  std::string* capture_;
  int next_row_ = 1;
  bool live_row_shown_ = false;  // the cursor row is on the terminal without a line end
  bool cursor_hidden_ = false;
};

// The process's screen and its renderer, set up by InitConsole.
Screen& TheScreen();
void InitConsole(ConsoleMode mode);
// Prints what is pending and restores the terminal (colours, cursor).
void FinishConsole();
ConsoleMode CurrentConsoleMode();

// True when standard output is a terminal.
bool StdoutIsTerminal();

// Makes SIGINT, SIGTERM and SIGHUP reset the terminal's colours and show the
// cursor again (when output is a terminal) before the program dies of them.
void RestoreTerminalOnSignals();

}  // namespace tw
