// The run of the editor program: the configuration directory, the
// terminal's alternate screen for the length of the run (the shell's
// screen, cursor and colours come back afterwards, also after a signal or
// a fatal error), the file of the command line, the event loop.
#pragma once

namespace tw::editor {

// The program's main. Exit code 0; 1 without a terminal; 40 after a fatal
// error (reported on standard error once the screen is back).
int RunEditorProgram(int argc, char** argv);

}  // namespace tw::editor
