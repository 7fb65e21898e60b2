/*
 * Answers the standard options first, then passes the arguments after the program name to
 * RunUunames with the current directory.
 */
#include <iostream>
#include <string>
#include <vector>

#include "core/program_info.h"
#include "uucp/uunames.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kUunames, argc, argv)) return *code;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::uucp::RunUunames(args, ".", std::cout);
}
