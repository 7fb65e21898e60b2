#include <iostream>
#include <string>
#include <vector>

#include "uucp/uunames.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::uucp::RunUunames(args, ".", std::cout);
}
