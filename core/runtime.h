// The runtime frame every text-mode program shares: the banner, status
// messages with optional logging, the error texts, the exit handler and the
// program runner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "platform/runner.h"
#include "platform/screen.h"

namespace tw {

// Exit codes of the gateway family (errorlevels).
enum ExitCode : int {
  kExitNothing = 0,
  kExitPkt = 1,
  kExitUucp = 2,
  kExitMsg = 4,
  kExitFax = 8,
  kExitConfigError = 32,
  kExitDiskWrite = 33,
  kExitFatal = 40,
  kExitAccessDenied = 128,
};

inline constexpr const char* kProductName = "Tidewire";
// The title row of the banner box; twsetup's menus scroll the same text.
inline constexpr const char* kBannerTitle =
    "  Tidewire " TW_VERSION " - A complete Internet, Fidonet, Fax and TIC Gateway Package  ";
// "Tidewire " + kVersion (core/version.h) followed by the maker's words: the programs' closing line.
extern const char* const kClosingLine;

// The screen all runtime output goes to (the process's console).
Screen& Out();

// Clears the screen and draws the four-row product banner; `extra` (at most
// 80 characters) is written after it.
void ShowBanner(std::string_view extra = {});

// Shows a message in mode 5 (start of a tools run: sets up the output
// window) or 6 (a time-stamped line), beeps when asked, and appends it to
// `log_file` when message_level is not 0 and not above log_level.
void ShowStatus(bool display, uint8_t mode, std::string_view text, uint8_t message_level,
                uint8_t log_level, std::string_view log_file, bool beep);

// Appends "  hh:mm:ss  " + text + CR LF in one write. Returns 0 or the DOS
// error code of opening the file; an empty log_file does nothing.
int AppendLog(std::string_view log_file, std::string_view text);

// The DOS and runtime error text of a code; empty for unknown codes.
std::string DosErrorText(int code);

// How a program ended, for the exit handler.
struct Termination {
  int exit_code = 0;
  std::string error_location;  // non-empty for a runtime error
};

// The exit handler: shows the fatal-error screen for runtime errors (and
// logs it in TW.ERR), describes explicit exit codes, writes "Exit with
// errorlevel N" and the closing line. Returns the final exit code.
int ExitReport(const Termination& t);

// Runs a program's body inside the runtime frame: the console is set up,
// every runtime error (DosError, heap exhaustion) and every explicit exit
// code other than a normal end passes through ExitReport exactly once, and
// the terminal is restored. The body returns {exit code, report}: with
// report false the program ends quietly with that code (the handler was
// removed before a normal end).
struct ProgramEnd {
  int exit_code = 0;
  bool report = false;
};
int RunProgramFrame(const std::function<ProgramEnd()>& body);

// Runs an external program (see platform/runner.h). The swap settings are
// accepted for the sake of the callers' settings and have no effect here:
// memory is not scarce.
struct RunProgramResult {
  bool ran = false;
  int error = 2;
  int exit_code = 0;
};
RunProgramResult RunProgram(bool use_shell, bool use_expanded_memory,
                            std::string_view swap_directory, std::string_view program,
                            const std::vector<std::string>& arguments,
                            std::string_view work_dir = {});
// The same for a program that shares the terminal with the user (a shell,
// an editor): while it runs, Ctrl-C and Ctrl-\ reach the child alone and
// do not end the caller.
RunProgramResult RunInteractiveProgram(bool use_shell, bool use_expanded_memory,
                                       std::string_view swap_directory, std::string_view program,
                                       const std::vector<std::string>& arguments);

}  // namespace tw
