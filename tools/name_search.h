// Which of many file names occur in a body of texts, found in one pass over
// each text whatever the number of names (an Aho-Corasick automaton over
// upper-cased bytes), for TIC hold maintenance: thousands of TEMP files
// looked for in thousands of TIC and flow files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class NameSearch {
 public:
  // The names to look for, compared in upper case (ASCII letters).
  explicit NameSearch(const std::vector<std::string>& names);

  // Looks for the names in `text`. With `by_lines`, a name never matches
  // across a line end (CR, LF or 0x8D).
  void Scan(std::string_view text, bool by_lines);

  // Whether name `i` (in the order given) occurred in any text scanned.
  bool Found(size_t i);

 private:
  uint32_t Step(uint32_t state, uint8_t c) const;
  uint32_t Child(uint32_t node, uint8_t c) const;
  void Settle();

  struct Node {
    uint32_t fail = 0;
    uint32_t first_child = 0;  // into edges_, sorted by byte
    uint16_t child_count = 0;
    bool seen = false;
  };
  struct Edge {
    uint8_t byte;
    uint32_t to;
  };
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<uint32_t> root_next_;  // the root's transitions, all 256
  std::vector<uint32_t> terminal_;   // the node of each name
  std::vector<uint32_t> order_;      // nodes by depth (breadth first)
  bool settled_ = true;
};

}  // namespace tw
