#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace tw {
namespace {

// The terminal's mode while ReadConsoleKey has changed it, for a signal
// handler to put back.
termios g_saved_mode;
volatile std::sig_atomic_t g_mode_changed = 0;

}  // namespace

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

std::optional<Key> ReadConsoleKey(int timeout_ms) {
  if (!StdinIsTerminal()) return std::nullopt;
  termios saved;
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return std::nullopt;
  termios raw = saved;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_saved_mode = saved;
  std::atomic_signal_fence(std::memory_order_seq_cst);  // saved before it counts
  g_mode_changed = 1;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  std::optional<Key> key;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) > 0) {
    unsigned char buf[16];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      // A lone ESC is ESC; an escape sequence (arrow, function key) counts
      // as some other key for the console programs.
      if (buf[0] == 27 && n > 1)
        key = Key{0, 0};
      else
        key = Key{buf[0] == '\n' ? uint8_t('\r') : buf[0], 0};
    }
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  g_mode_changed = 0;
  return key;
}

void RestoreConsoleKeyboardFromSignal() {
  if (g_mode_changed) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
}

}  // namespace tw
