// Keys in the DOS key model: a character, and for extended keys (function
// keys, arrows...) character 0 with the key's scan code.
#pragma once

#include <cstdint>
#include <optional>

namespace tw {

struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// True when standard input is a terminal.
bool StdinIsTerminal();

// Waits for one key from the terminal on standard input, at most
// `timeout_ms` milliseconds (negative waits without limit). Returns nothing
// on a timeout or when standard input is not a terminal (no one to ask).
std::optional<Key> ReadConsoleKey(int timeout_ms);

// For a signal handler (it only calls what a handler may): when a signal
// ends the program while ReadConsoleKey waits, puts the terminal back into
// the mode it was in, line input and echo included.
void RestoreConsoleKeyboardFromSignal();

}  // namespace tw
