/*
 * The constructor turns the names into a trie, flattens its edges and links each node to its
 * longest proper suffix that is also in the trie. Scan only marks the states it passes through;
 * the first Found after it spreads those marks along the links. Marks are never cleared, so
 * results add up over all scans, and Found may change the object.
 */
#include "tools/name_search.h"

#include <algorithm>

namespace tw {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

inline uint8_t Up(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

inline bool LineEnd(uint8_t c) { return c == '\r' || c == '\n' || c == 0x8D; }

}  // namespace

NameSearch::NameSearch(const std::vector<std::string>& names) {
  // The trie of the names, with its edges by node while it grows.
  std::vector<std::vector<Edge>> kids(1);
  terminal_.reserve(names.size());
  for (const std::string& name : names) {
    if (name.empty()) {
      // Keeps terminal_ in step with the names; Found answers false for an empty one.
      terminal_.push_back(kNone);
      continue;
    }
    uint32_t at = 0;
    for (char ch : name) {
      uint8_t c = Up(uint8_t(ch));
      std::vector<Edge>& k = kids[at];
      auto it = std::find_if(k.begin(), k.end(), [c](const Edge& e) { return e.byte == c; });
      if (it != k.end()) {
        at = it->to;
        continue;
      }
      uint32_t next = uint32_t(kids.size());
      k.push_back(Edge{c, next});
      kids.emplace_back();
      at = next;
    }
    // Names that are equal in upper case share one node.
    terminal_.push_back(at);
  }

  // Flatten the edges, sorted by byte, and order the nodes breadth first.
  nodes_.resize(kids.size());
  for (uint32_t n = 0; n < kids.size(); ++n) {
    std::vector<Edge>& k = kids[n];
    std::sort(k.begin(), k.end(), [](const Edge& a, const Edge& b) { return a.byte < b.byte; });
    nodes_[n].first_child = uint32_t(edges_.size());
    nodes_[n].child_count = uint16_t(k.size());
    edges_.insert(edges_.end(), k.begin(), k.end());
  }
  root_next_.assign(256, 0);
  for (const Edge& e : kids[0]) root_next_[e.byte] = e.to;

  order_.reserve(nodes_.size());
  order_.push_back(0);
  for (size_t i = 0; i < order_.size(); ++i) {
    uint32_t u = order_[i];
    const Node& nu = nodes_[u];
    for (uint32_t k = 0; k < nu.child_count; ++k) {
      const Edge& e = edges_[nu.first_child + k];
      // Breadth-first order means the shallower links Step follows are already set. A child of the
      // root must link to the root: Step would return the child itself, and a later miss there
      // would loop forever. With AB and B, node AB links to B.
      nodes_[e.to].fail = u == 0 ? 0 : Step(nodes_[u].fail, e.byte);
      order_.push_back(e.to);
    }
  }
}

uint32_t NameSearch::Child(uint32_t node, uint8_t c) const {
  const Node& n = nodes_[node];
  const Edge* begin = edges_.data() + n.first_child;
  const Edge* end = begin + n.child_count;
  if (n.child_count <= 8) {
    for (const Edge* e = begin; e != end; ++e)
      if (e->byte == c) return e->to;
    return kNone;
  }
  const Edge* e = std::lower_bound(begin, end, c, [](const Edge& x, uint8_t b) { return x.byte < b; });
  return e != end && e->byte == c ? e->to : kNone;
}

uint32_t NameSearch::Step(uint32_t state, uint8_t c) const {
  while (state != 0) {
    uint32_t to = Child(state, c);
    if (to != kNone) return to;
    state = nodes_[state].fail;
  }
  // 0 for a byte that starts no name, so Step never yields kNone.
  return root_next_[c];
}

void NameSearch::Scan(std::string_view text, bool by_lines) {
  settled_ = false;
  uint32_t state = 0;
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    if (by_lines && LineEnd(c)) {
      state = 0;
      continue;
    }
    state = Step(state, Up(c));
    nodes_[state].seen = true;
  }
}

// A node reached means every name ending there or at a node of its
// failure chain (its suffixes) occurred.
void NameSearch::Settle() {
  // Deepest nodes first, since a link leads to a shallower node: one pass carries a mark along the
  // whole chain. With AB and B, scanning AB marks A and AB; B is marked here.
  for (size_t i = order_.size(); i-- > 1;) {
    const Node& n = nodes_[order_[i]];
    if (n.seen) nodes_[n.fail].seen = true;
  }
  settled_ = true;
}

bool NameSearch::Found(size_t i) {
  if (!settled_) Settle();
  return terminal_[i] != kNone && terminal_[i] != 0 && nodes_[terminal_[i]].seen;
}

}  // namespace tw
