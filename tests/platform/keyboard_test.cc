// The console programs' key wait on a real terminal (a pseudo-terminal
// whose other side the test holds).
#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/console.h"

namespace tw {
namespace {

// Ctrl-C while a console program waits for a key ends it, and the
// terminal is left in its line mode with echo, as the shell gave it.
TEST(ConsoleKeyTest, CtrlCWhileWaitingLeavesTheTerminalAsItWas) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const char* slave_name = ::ptsname(master);
  ASSERT_NE(slave_name, nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();
    int slave = ::open(slave_name, O_RDWR);
    if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(3);
    ::dup2(slave, STDIN_FILENO);
    RestoreTerminalOnSignals();
    ReadConsoleKey(10000);
    ::_exit(0);  // the key wait ended without the signal
  }
  // Once the child waits in its key mode, the terminal gets Ctrl-C.
  termios t{};
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(::tcgetattr(master, &t), 0);
    if ((t.c_lflag & ICANON) == 0) break;
    ::sched_yield();
  }
  ASSERT_EQ(t.c_lflag & ICANON, 0u) << "the child never waited for a key";
  ASSERT_EQ(::write(master, "\x03", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  ASSERT_EQ(::tcgetattr(master, &t), 0);
  EXPECT_NE(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ECHO, 0u);
  ::close(master);
}

}  // namespace
}  // namespace tw
