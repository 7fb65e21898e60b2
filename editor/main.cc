// twedit: the windowed text editor.
#include "editor/start.h"

int main(int argc, char** argv) { return tw::editor::RunEditorProgram(argc, argv); }
