// nodelist_gen NODE_LINES [SEED] [--lf] [--no-eof] > NODELIST.123
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nodelist_gen.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: nodelist_gen NODE_LINES [SEED] [--lf] [--no-eof]\n");
    return 2;
  }
  tw::bench::NodelistGenOptions o;
  // Text that is not a number gives a count of 0, because strtoul reports no error here.
  o.node_lines = std::strtoul(argv[1], nullptr, 10);
  for (int i = 2; i < argc; ++i) {
    // What is neither switch is read as the seed, so switches and seed may come in any order.
    if (std::strcmp(argv[i], "--lf") == 0) o.crlf = false;
    else if (std::strcmp(argv[i], "--no-eof") == 0) o.eof_marker = false;
    else o.seed = uint32_t(std::strtoul(argv[i], nullptr, 10));
  }
  tw::bench::GeneratedNodelist list = tw::bench::GenerateNodelist(o);
  std::fwrite(list.text.data(), 1, list.text.size(), stdout);
  // The summary goes to stderr, so stdout carries the nodelist alone.
  std::fprintf(stderr, "%zu lines, %zu node lines, %zu bytes\n", list.lines, list.node_lines,
               list.text.size());
  return 0;
}
