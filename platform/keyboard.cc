#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tw {

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

std::optional<Key> ReadConsoleKey(int timeout_ms) {
  if (!StdinIsTerminal()) return std::nullopt;
  termios saved;
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return std::nullopt;
  termios raw = saved;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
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
  return key;
}

}  // namespace tw
