#include "platform/console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/screen.h"

namespace tw {
namespace {

struct Capture {
  explicit Capture(ConsoleMode mode) : renderer(mode, nullptr, &out) { screen.SetRenderer(&renderer); }
  std::string out;
  StreamRenderer renderer;
  Screen screen;
};

void DrawBox(Screen& s) {
  s.GotoXY(1, 1);
  s.Write("\xC9" + std::string(78, '\xCD') + "\xBB");
  s.GotoXY(1, 2);
  s.Write("\xBA" + std::string(78, ' ') + "\xBA");
  s.GotoXY(1, 3);
  s.Write("\xC8" + std::string(78, '\xCD') + "\xBC");
  s.GotoXY(3, 2);
  s.Write("Title \x82");  // e acute
  s.Window(1, 5, 80, 25);
}

TEST(ConsoleTest, PlainModePrintsTextLinesWithoutFramesOrEscapes) {
  Capture c(ConsoleMode::kPlain);
  DrawBox(c.screen);
  c.screen.WriteLn("first");
  c.screen.WriteLn();
  c.screen.Write("last, no line end");
  c.screen.Finish();
  EXPECT_EQ(c.out, "Title \xC3\xA9\nfirst\n\nlast, no line end\n");
  EXPECT_EQ(c.out.find('\x1b'), std::string::npos);
}

TEST(ConsoleTest, TerminalModeColoursAndRestores) {
  Capture c(ConsoleMode::kTerminal);
  c.screen.TextColor(14);
  c.screen.TextBackground(1);
  c.screen.WriteLn("\xC9\xCD");
  c.screen.SetCursorShape(0x20, 0);
  c.screen.Finish();
  EXPECT_NE(c.out.find("\x1b[0;93;44m"), std::string::npos);
  EXPECT_NE(c.out.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos);  // box drawing in UTF-8
  EXPECT_NE(c.out.find("\x1b[?25h"), std::string::npos);              // cursor shown at the end
}

TEST(ConsoleTest, ScrollingWindowPrintsEveryLineOnce) {
  Capture c(ConsoleMode::kPlain);
  c.screen.Window(1, 7, 80, 9);  // three rows
  for (int i = 1; i <= 6; ++i) c.screen.WriteLn("line " + std::to_string(i));
  c.screen.Finish();
  EXPECT_EQ(c.out, "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n");
  // The model holds the last rows of the window.
  EXPECT_EQ(c.screen.RowTextTrimmed(7), "line 5");
  EXPECT_EQ(c.screen.RowTextTrimmed(8), "line 6");
}

TEST(ConsoleTest, ProgressLineIsRewrittenOnTerminalOnly) {
  for (ConsoleMode mode : {ConsoleMode::kPlain, ConsoleMode::kTerminal}) {
    Capture c(mode);
    for (int i = 1; i <= 3; ++i) {
      c.screen.GotoXY(1, 1);
      c.screen.Write("Node: " + std::to_string(i));
      c.screen.Flush();
    }
    c.screen.WriteLn();
    c.screen.Finish();
    if (mode == ConsoleMode::kPlain)
      EXPECT_EQ(c.out, "Node: 3\n");
    else
      EXPECT_NE(c.out.find("\r"), std::string::npos);
  }
}

TEST(ScreenTest, WrapsAtWindowEdgeAndKeepsAttributes) {
  Screen s;
  s.Window(1, 1, 10, 3);
  s.TextColor(12);
  s.Write("0123456789AB");
  EXPECT_EQ(s.RowText(1).substr(0, 10), "0123456789");
  EXPECT_EQ(s.RowText(2).substr(0, 2), "AB");
  EXPECT_EQ(s.At(1, 2).attr & 0x0F, 12);
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// How a child that installed the handlers and then got `sig` ended: its
// exit code, or 128 + the signal that ended it.
int EndAfterSignal(int sig, bool ignored_at_start) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (ignored_at_start) std::signal(sig, SIG_IGN);
    RestoreTerminalOnSignals();
    ::raise(sig);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A program started with a signal ignored (nohup, a batch job in the
// background) keeps ignoring it; the others still end the program.
TEST(ConsoleTest, SignalsIgnoredAtStartStayIgnored) {
  for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(EndAfterSignal(sig, true), 0);
    EXPECT_EQ(EndAfterSignal(sig, false), 128 + sig);
  }
}

}  // namespace
}  // namespace tw
