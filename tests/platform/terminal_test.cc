// What the terminal layer does without a usable terminal: a terminal
// smaller than the screen, and no terminal at all.
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/terminal_curses.h"

namespace tw {
namespace {

// Without a question the last line explains ESC; with one, the question and its keys take that
// place. The question comes in the DOS code page, where \x94 is ö, and the expected text holds the
// same letter in UTF-8.
TEST(TooSmallTerminal, TheMessageSaysWhatWorksMeanwhile) {
  EXPECT_EQ(TooSmallMessage(80, 24, ""),
            (std::vector<std::string>{
                "The terminal must be at least 80 x 25 (it is 80 x 24).",
                "Please enlarge the window.",
                "ESC works meanwhile: it goes back, or leaves, as on the full screen.",
            }));
  // A question asked meanwhile is shown, in UTF-8, with the keys that
  // answer it.
  EXPECT_EQ(TooSmallMessage(60, 20, "Datei l\x94schen? Y/n"),
            (std::vector<std::string>{
                "The terminal must be at least 80 x 25 (it is 60 x 20).",
                "Please enlarge the window.",
                "",
                "Datei löschen? Y/n",
                "Meanwhile Y, N, Enter and ESC answer it as on the full screen.",
            }));
}

TEST(TooSmallTerminal, EscapeAndTheAnswersOfAQuestionPass) {
  struct Case {
    InputEvent ev;
    bool without_question, with_question;
  };
  // The first flag is for no question pending, the second for one. ESC alone passes in both
  // states. A key has to match exactly: character 10 with Ctrl is not Enter (13), and Alt-Y, an
  // extended key, is not the letter Y.
  const Case cases[] = {
      {InputEvent::OfKey(CharKey(27)), true, true},
      {InputEvent::OfKey(CharKey(13)), false, true},
      {InputEvent::OfKey(CharKey('Y')), false, true},
      {InputEvent::OfKey(CharKey('y')), false, true},
      {InputEvent::OfKey(CharKey('N')), false, true},
      {InputEvent::OfKey(CharKey('n')), false, true},
      {InputEvent::OfKey(CharKey('x')), false, false},
      {InputEvent::OfKey(CharKey(10, kShiftCtrl)), false, false},
      {InputEvent::OfKey(ExtKey(scan::kDown)), false, false},
      {InputEvent::OfKey(ExtKey(21, kShiftAlt)), false, false},  // Alt-Y
      {InputEvent::OfMouse(MouseEvent{1, 1, kMouseRight}), false, false},
  };
  for (const Case& c : cases) {
    // A mouse event has no key to name, so it gets a fixed label.
    std::string name = c.ev.kind == InputEvent::kKey ? KeyName(c.ev.key) : "mouse";
    EXPECT_EQ(PassesWhileTooSmall(c.ev, false), c.without_question) << name;
    EXPECT_EQ(PassesWhileTooSmall(c.ev, true), c.with_question) << name;
  }
}

TEST(NoTerminal, TheMessageNamesTheProgramThatRuns) {
  CursesOptions twedit;
  twedit.program_name = "twedit";
  EXPECT_EQ(NeedsTerminalText(twedit), "TWEDIT needs a terminal.");
  // By default the program's own file name.
  std::string exe = ProgramFilePath();
  std::string name = exe.substr(exe.rfind('/') + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  EXPECT_EQ(NeedsTerminalText(CursesOptions{}), name + " needs a terminal.");

  // With both streams on a terminal, Open could succeed and take over the screen, so the rest runs
  // only when at least one is redirected. The text checks above need no terminal and have run by
  // then.
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) GTEST_SKIP() << "run on a terminal";
  std::string error;
  EXPECT_EQ(CursesBackend::Open(&error, twedit), nullptr);
  EXPECT_EQ(error, "TWEDIT needs a terminal.");
}

}  // namespace
}  // namespace tw
