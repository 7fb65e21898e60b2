// The interactive TWSETUP: command line, start-up, login, the top menu's
// main loop, the save dialogue and the end sequence; and the two services
// the screens share, the external editor and the DOS shell.
#pragma once

#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/version.h"
#include "platform/terminal.h"
#include "setup/ui/setup_state.h"

namespace tw {

// The whole interactive program on the real terminal, inside the runtime
// frame; returns the exit code (0, or 128 when the user check fails).
int RunSetupProgram(int argc, char** argv);

// The program between start-up and end on the given backend: `args` are
// the command-line arguments after the program name, `program_path` the
// program file (whose directory is the fallback configuration directory).
ProgramEnd SetupMain(const std::vector<std::string>& args, TerminalBackend& backend,
                     const std::string& program_path);

// A whole session without a terminal, for tests: keys in (the notation of
// ParseKeyScript), the screens out.
struct SetupSessionOptions {
  std::vector<std::string> args;
  std::string keys;
  bool mouse = false;
  std::string program_path;  // default: a TWSETUP in the current directory
};
struct SetupSessionResult {
  int exit_code = -1;
  bool keys_left_over = false;   // the program ended before the script did
  bool script_exhausted = false; // the program waited for a key after the script
  std::string error;             // a runtime error that ended the session
  ScreenImage screen;            // the screen shown last
  std::vector<ScreenImage> frames;  // frames[i]: the screen when key i was read
  std::vector<std::string> questions;  // questions[i]: the Y/n question asked then, or ""
  std::string console;           // what was printed after leaving full-screen mode
};
SetupSessionResult RunSetupSession(const SetupSessionOptions& options);

// Starts the command interpreter (COMSPEC, else SHELL, else /bin/sh).
void ShellToDos(SetupState& state);

}  // namespace tw
