// Synthetic FTS-0005 nodelists for the benchmarks: zones, regions, hosts,
// hubs, Pvt/Hold/Down entries, comment lines and a few point lines, with
// realistic names, phones, speeds and flags. The same options and seed give
// the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw::bench {

struct NodelistGenOptions {
  size_t node_lines = 40000;  // Zone, Region, Host, Hub and node lines
  uint32_t seed = 1;
  bool crlf = true;           // CR LF line ends, else LF
  bool eof_marker = true;     // a final ^Z, as DOS lists have
};

struct GeneratedNodelist {
  std::string text;
  size_t node_lines = 0;
  size_t lines = 0;
};

GeneratedNodelist GenerateNodelist(const NodelistGenOptions& options);

}  // namespace tw::bench
