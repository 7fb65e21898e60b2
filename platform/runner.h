// Starting other programs: with an argument vector, never a pasted command
// string, unless the configuration asks for the command interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct RunResult {
  bool ran = false;   // the program was started and ended normally
  int error = 2;      // 0, or the DOS-style error of starting it
  int exit_code = 0;  // the child's exit code
};

struct RunOptions {
  bool use_shell = false;   // run through COMSPEC (or /bin/sh) with "-c"
  std::string work_dir;     // the child's working directory (DOS or host path); empty: ours
  // The child shares the terminal with the user (a shell): while it runs,
  // Ctrl-C and Ctrl-\ go to the child alone and do not end the caller.
  bool interactive = false;
  // The child's standard input read from this file, and its standard output
  // and error written into this one (host or DOS paths; empty: ours).
  std::string stdin_path;
  std::string output_path;
};

// Finds a program for a name such as "UUNAMES.EXE", "uunames" or a path:
// a name with a directory is taken as it is (DOS path mapping applies);
// otherwise PATH and then the running program's own directory are
// searched (never the current directory) for the name as given, its
// lower-case form, and both without a DOS extension (.EXE, .COM, .BAT).
// Empty when not found.
std::string FindProgram(std::string_view name);

// Runs `program` with `args` and waits for it. With use_shell the program
// and its arguments are joined (each argument quoted) into one command line
// for the command interpreter.
RunResult RunProgram(std::string_view program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

}  // namespace tw
