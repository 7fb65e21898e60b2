/*
 * Carries a text-mode program from console set-up to its final exit code. RunProgramFrame sets up
 * the console, calls the body and sends runtime errors and reported exit codes through ExitReport,
 * which shows and logs them and may replace the code; the console is finished last. ShowBanner and
 * ShowStatus share the one screen returned by Out and leave its window and colours changed for
 * whatever is written next. The two program runners only translate their arguments into
 * RunOptions.
 */
#include "core/runtime.h"

#include <new>

#include "core/console_io.h"
#include "core/dates.h"
#include "core/version.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {

// The extern declaration in the header gives this const pointer external linkage; without it the
// name would be local to this unit. The version is joined in by the preprocessor, so no start-up
// code has to run before the line can be used.
const char* const kClosingLine = "Tidewire " TW_VERSION " - (c) Pinewood Forge. Thank you for using it.";

namespace {

constexpr const char* kBannerNotice = "Copyright (c) Pinewood Forge. All rights reserved.";

struct ErrorText {
  int code;
  const char* text;
};

// Looked up by value, so the gaps in the numbering (7, 14, 37 to 49) need no rows; DosErrorText
// returns an empty string for them.
constexpr ErrorText kErrorTexts[] = {
    {1, "Invalid function number."}, {2, "File not found."}, {3, "Path not found."},
    {4, "Too many open files."}, {5, "File access denied."}, {6, "Invalid file handle."},
    {8, "Not enough memory."}, {9, "Invalid memory block address."},
    {10, "Invalid environment."}, {11, "Invalid format."}, {12, "Invalid file access code."},
    {13, "Invalid data."}, {15, "Invalid drive number."},
    {16, "Cannot remove current directory."}, {17, "Cannot rename across drives."},
    {18, "No more files."}, {19, "Disk is write-protected."}, {20, "Bad disk unit."},
    {21, "Drive not ready."}, {22, "Invalid disk command."}, {23, "CRC error."},
    {24, "Invalid length in disk operation."}, {25, "Seek error."}, {26, "Not a DOS disk."},
    {27, "Sector not found."}, {28, "Out of paper."}, {29, "Write fault."},
    {30, "Read fault."}, {31, "General failure."}, {32, "Sharing violation."},
    {33, "Lock violation."}, {34, "Wrong disk."}, {35, "FCB unavailable."},
    {36, "Sharing buffer overflow."},
    {50, "Network request not supported."}, {51, "Remote ocmputer not listening."},
    {52, "Duplicate name on network."}, {53, "Network path not found."},
    {54, "Network busy."}, {55, "Network device no longer exists."},
    {56, "Net BIOS command limit exceeded."}, {57, "Network adapter hardware error."},
    {60, "Incompatible remote adapter."}, {61, "Print queue full."},
    {62, "Not enough space for print file."}, {63, "Print file was canceleed."},
    {64, "Network name was deleted."}, {65, "Access denied."},
    {66, "Network device type incorrect."}, {67, "Network name not found."},
    {68, "Network name limit exceeded."}, {69, "Net BIOS session limit exceeded."},
    {70, "Temporarily paused."}, {71, "Network request not accepted."},
    {72, "Print of disk redirection is paused."}, {80, "File exists."}, {82, "Cannot make."},
    {83, "Interrupt 24H failure."}, {84, "Out of structures."}, {85, "Already assigned."},
    {86, "Invalid password."}, {87, "Invalid parameter."}, {88, "Net write fault."},
    {100, "Disk read error."}, {101, "Disk write error. Disk Full?"},
    {102, "File not assigned."}, {103, "File not open."}, {104, "File not open for input."},
    {105, "File not open for output."}, {106, "Invalid numeric format."},
    {150, "Disk is write-protected."}, {151, "Unknown unit."}, {152, "Drive not ready."},
    {153, "Unknown command."}, {154, "CRC error in data."},
    {155, "Bad drive request structure length."}, {156, "Disk seek error."},
    {157, "Unknown media type."}, {158, "Sector not found."}, {159, "Printer out of paper."},
    {160, "Device write fault."}, {161, "Device read fault."}, {162, "Hardware failure."},
    {200, "Division by zero."}, {201, "Range check error."}, {202, "Stack Overflow error!"},
    {203, "Heap overflow error."}, {204, "Invalid pointer operation."},
    {205, "Floating point overflow."}, {206, "Floating point underflow."},
    {207, "Invalid floating point operation."}, {208, "Overlay manager not installed."},
    {209, "Overlay file read error."}, {210, "Object not initialized."},
    {211, "Call to abstract method."}, {212, "Stream registration error."},
    {213, "Collection index out of range."}, {214, "Collection overflow error."},
    {215, "Arithmetic overflow."},
};

}  // namespace

Screen& Out() { return TheScreen(); }

// The box takes rows 1 to 4 at 80 columns: a border cell, 78 cells of content and another border
// cell. Its border characters are code page 437 bytes. Each row gets its own GotoXY, so the layout
// does not depend on how the screen wraps after column 80.
void ShowBanner(std::string_view extra) {
  Screen& s = Out();
  s.Window(1, 1, 80, 25);
  s.TextColor(11);
  s.TextBackground(1);
  s.ClrScr();
  std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  std::string mid = "\xBA" + std::string(78, ' ') + "\xBA";
  std::string bottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
  s.GotoXY(1, 1);
  s.Write(top);
  s.GotoXY(1, 2);
  s.Write(mid);
  s.GotoXY(1, 3);
  s.Write(mid);
  s.GotoXY(1, 4);
  s.Write(bottom);
  s.TextColor(14);
  s.GotoXY(2, 2);
  s.Write(kBannerTitle);
  std::string notice = kBannerNotice;
  // Centres the notice: its 50 characters leave (78 - 50) / 2 = 14 blanks, so it starts in column
  // 16. A notice longer than 78 characters would make the unsigned subtraction wrap round.
  size_t pad = (78 - notice.size()) / 2;
  s.GotoXY(2, 3);
  s.Write(std::string(pad, ' ') + notice);
  s.GotoXY(1, 4);
  s.TextColor(15);
  s.TextBackground(0);
  // From here on output is confined to rows 5 to 25, which keeps scrolling and clearing away from
  // the box.
  s.Window(1, 5, 80, 25);
  s.TextColor(15);
  s.TextBackground(0);
  if (!extra.empty()) s.Write(extra.substr(0, 80));
}

int AppendLog(std::string_view log_file, std::string_view text) {
  if (log_file.empty()) return 0;
  std::string entry = "  " + TimeText() + "  " + std::string(text) + "\r\n";
  return AppendToFile(log_file, entry);
}

// Logging and the beep do not depend on `display`: a hidden message is still logged when its level
// allows. With log_level 2, messages of level 1 and 2 are logged, level 3 is not, and level 0
// never is.
void ShowStatus(bool display, uint8_t mode, std::string_view text, uint8_t message_level,
                uint8_t log_level, std::string_view log_file, bool beep) {
  if (message_level != 0 && message_level <= log_level && !log_file.empty())
    AppendLog(log_file, text);
  Screen& s = Out();
  if (beep) s.Bell();
  if (!display) return;
  s.TextColor(15);
  // Mode 6 leaves the current window alone, so time-stamped lines continue where the cursor
  // stands. ExitReport relies on this to write its message in the full-screen window it has just
  // set.
  if (mode != 6) s.Window(1, 5, 80, 25);
  if (mode == 5) {
    s.TextBackground(0);
    s.Window(1, 7, 80, 24);
    s.GotoXY(1, 7);
  } else if (mode == 6) {
    s.Write(TimeText() + "  ");
    s.WriteLn(text);
  }
  s.TextColor(15);
}

std::string DosErrorText(int code) {
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) return e.text;
  return {};
}

// A non-empty error_location selects the runtime-error branch; otherwise the code is taken as an
// explicit exit code. The returned code can differ from the one passed in, and it is the returned
// one that gets logged.
int ExitReport(const Termination& t) {
  Screen& s = Out();
  int code = t.exit_code;
  if (!t.error_location.empty()) {
    std::string msg;
    // These three codes get the "local problem" text without a location and stay the exit code.
    // Any other runtime error ends as kExitFatal: code 2 is shown as "File not found." and
    // returned as 40.
    if (code == 8 || code == 101 || code == 152) {
      msg = "          A local problem has developed. Check the following:\r\n" +
            std::string(12, ' ') + DosErrorText(code);
    } else {
      msg = "System fatal error! Check the error type below.\r\n          (" +
            t.error_location + ") " + DosErrorText(code) +
            "\r\n          Thank you for your support!";
      code = kExitFatal;
    }
    s.Window(1, 1, 80, 25);
    s.TextColor(15);
    s.TextBackground(0);
    s.ClrScr();
    // Message level 1 against log level 1 always passes the level test, so the error also goes to
    // TW.ERR in the current directory.
    ShowStatus(true, 6, msg, 1, 1, "TW.ERR", true);
  } else {
    // An explicit 101 is turned into 33 before the switch, so it gets the disk-full text there.
    if (code == 101) code = kExitDiskWrite;
    std::string text;
    switch (code) {
      case 32: text = "Error in configuration."; break;
      case 33: text = "Disk write error. Disk full?"; break;
      case 128: text = "Access not allowed. Please contact the supervisor."; break;
      case 203: text = "Not enough memory! Unload TSRs. Operation aborted."; break;
      default:
        // The low four bits are independent flags: code 5 (1 + 4) gives "PKT  MSG  Generated.".
        if (code & 1) text += "PKT  ";
        if (code & 2) text += "UUCP ";
        if (code & 4) text += "MSG  ";
        if (code & 8) text += "FAX  ";
        text += "Generated.";
    }
    if (code != 0) LogLine(text);
  }
  LogLine("Exit with errorlevel " + std::to_string(code));
  s.WriteLn(kClosingLine);
  s.SetCursorShape(6, 7);
  return code;
}

// The handlers for specific errors precede the one for std::exception, which would otherwise take
// bad_alloc as well, since that derives from it.
int RunProgramFrame(const std::function<ProgramEnd()>& body) {
  ConsoleMode mode = DetectConsoleMode();
  InitConsole(mode);
  RestoreTerminalOnSignals();
  int code = 0;
  try {
    ProgramEnd end = body();
    // The empty location sends ExitReport into its branch for explicit exit codes.
    code = end.report ? ExitReport(Termination{end.exit_code, {}}) : end.exit_code;
  } catch (const DosError& e) {
    code = ExitReport(Termination{e.code(), e.Location()});
  } catch (const std::bad_alloc&) {
    code = ExitReport(Termination{203, "operator new"});
  } catch (const std::exception& e) {
    // Code 0 has no error text, so the location carries the exception's message; being non-empty,
    // it also makes ExitReport return 40 instead of 0.
    code = ExitReport(Termination{0, std::string("unexpected: ") + e.what()});
  }
  // Repeated here because a quiet end does not pass through ExitReport.
  Out().SetCursorShape(6, 7);
  FinishConsole();
  return code;
}

namespace {

RunProgramResult Run(std::string_view program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  // The three-argument overload is the platform's runner; the wrappers below take more arguments,
  // so the call cannot come back to them.
  tw::RunResult r = tw::RunProgram(program, arguments, options);
  return RunProgramResult{r.ran, r.error, r.exit_code};
}

}  // namespace

RunProgramResult RunProgram(bool use_shell, bool /*use_expanded_memory*/,
                            std::string_view /*swap_directory*/, std::string_view program,
                            const std::vector<std::string>& arguments,
                            std::string_view work_dir) {
  RunOptions options;
  options.use_shell = use_shell;
  options.work_dir = std::string(work_dir);
  return Run(program, arguments, options);
}

RunProgramResult RunInteractiveProgram(bool use_shell, bool /*use_expanded_memory*/,
                                       std::string_view /*swap_directory*/,
                                       std::string_view program,
                                       const std::vector<std::string>& arguments) {
  RunOptions options;
  options.use_shell = use_shell;
  options.interactive = true;
  return Run(program, arguments, options);
}

}  // namespace tw
