/*
 * Runs the editor from the command line to the exit code. The backend is opened first, and without
 * it the run ends with 1; screen, terminal and application are then built on it in nested scopes.
 * What ends the run early is only noted in `fatal` or `hangup` while those objects unwind, and is
 * acted on after the backend is closed.
 */
#include "editor/start.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "core/config.h"
#include "core/runtime.h"
#include "editor/edit_app.h"
#include "editor/rescue.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_curses.h"

namespace tw::editor {

int RunEditorProgram(int argc, char** argv) {
  // Only the first argument counts.
  std::string argument = argc > 1 ? argv[1] : "";
  std::string config_dir = LocateConfigDir(true, ProgramFilePath());

  std::string error;
  CursesOptions options;
  options.raw_keys = true;
  options.program_name = "TWEDIT";
  options.hangup_throws = true;
  std::unique_ptr<CursesBackend> backend = CursesBackend::Open(&error, options);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::string fatal;
  std::optional<TerminalHangup> hangup;
  try {
    Screen screen;
    Terminal terminal(screen, *backend);
    SetCurrentTerminal(&terminal);
    {
      TextEditApp app(terminal, EditorAppOptions{nullptr, config_dir});
      // Caught inside the application's scope: the rescue reads the desktop and its windows, which
      // are gone once `app` is destroyed.
      try {
        app.OpenArgument(argument);
        app.Run();
      } catch (const TerminalHangup& h) {
        // Nobody is there to answer the save questions: the changed texts
        // go to files of their own beside them.
        hangup = h;
        if (app.desktop()) KeepChangedTexts(*app.desktop(), app.config_dir());
      }
    }
  } catch (const DosError& e) {
    fatal = "(" + e.Location() + ") " + DosErrorText(e.code());
  } catch (const std::bad_alloc&) {
    fatal = DosErrorText(203);
  } catch (const std::exception& e) {
    fatal = e.what();
  }
  // The terminal was a local of the try block, so the pointer to it is cleared.
  SetCurrentTerminal(nullptr);
  backend->Close();
  if (hangup) hangup->EndBySignal();
  if (!fatal.empty()) {
    std::fprintf(stderr, "TWEDIT: fatal error: %s\n", fatal.c_str());
    return kExitFatal;
  }
  return 0;
}

}  // namespace tw::editor
