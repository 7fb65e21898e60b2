// The DOS shell and the external editor share the terminal with the user:
// Ctrl-C typed there reaches the child and never ends twsetup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/config.h"
#include "setup/ui/setup_app.h"
#include "setup/ui/text_files.h"
#include "ui_fixture.h"

namespace tw {
namespace {

volatile sig_atomic_t g_interrupts = 0;
void CountInterrupt(int) { g_interrupts = g_interrupts + 1; }

TEST_F(UiTest, CtrlCInTheShellOrTheEditorReachesTheChildAlone) {
  // The terminal sends Ctrl-C to its whole foreground group: the child
  // here interrupts this process the same way (also when a shell runs it),
  // then notes that it ran.
  const std::string child = dir() + "child";
  WriteFileAtomic(child, "#!/bin/sh\nkill -INT " + std::to_string(::getpid()) + "\necho ran > '" +
                             dir() + "ran'\n");
  ASSERT_EQ(::chmod(child.c_str(), 0755), 0);

  struct Case {
    const char* what;
    std::function<void(SetupState&)> run;
  } cases[] = {
      {"DOS shell",
       [&](SetupState& st) {
         setenv("COMSPEC", child.c_str(), 1);
         ShellToDos(st);
         unsetenv("COMSPEC");
       }},
      {"external editor",
       [&](SetupState& st) {
         st.cfg.ExternalEditor = child;
         RunEditor(st, dir() + "A.TXT");
       }},
  };
  struct sigaction count {}, previous {};
  count.sa_handler = CountInterrupt;
  sigemptyset(&count.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &count, &previous), 0);
  for (const Case& c : cases) {
    g_interrupts = 0;
    RemoveFile(dir() + "ran");
    Keys("");
    SetupState st;
    SetConfigDefaults(st.cfg);
    c.run(st);
    EXPECT_TRUE(FileExists(dir() + "ran")) << c.what;
    EXPECT_EQ(g_interrupts, 0) << c.what << ": the interrupt reached twsetup";
  }
  ::sigaction(SIGINT, &previous, nullptr);
}

TEST_F(UiTest, AShellThatCannotBeStartedIsSaidSo) {
  setenv("COMSPEC", (dir() + "C:\\COMMAND.COM").c_str(), 1);
  Keys("{ESC}");
  SetupState st;
  SetConfigDefaults(st.cfg);
  ShellToDos(st);
  unsetenv("COMSPEC");
  ASSERT_FALSE(backend_->frames().empty());
  EXPECT_TRUE(backend_->frames().back().Contains("Could not run the shell"));
  EXPECT_FALSE(Now().Contains("Could not run the shell")) << "the box goes with ESC";
}

}  // namespace
}  // namespace tw
