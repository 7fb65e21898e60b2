// twedit: the windowed text editor.
#include "core/program_info.h"
#include "editor/start.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kTwedit, argc, argv)) return *code;
  return tw::editor::RunEditorProgram(argc, argv);
}
