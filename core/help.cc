/*
 * Serves the built-in help texts, one page at a time or as a whole group, from the page tables
 * behind HelpGroupPages.
 */
#include "core/help.h"

namespace tw {

HelpText HelpPage(int group, int page) {
  HelpText text;
  const auto* pages = help_internal::HelpGroupPages(group);
  if (pages == nullptr || pages->empty()) return text;
  text.last_page = int(pages->size()) - 1;
  // last_page is already set here, so a caller asking past the end still learns where the group
  // ends.
  if (page < 0 || page > text.last_page) return text;
  for (const char* line : (*pages)[size_t(page)]) text.lines.emplace_back(line);
  return text;
}

std::vector<std::string> HelpGroupLines(int group) {
  std::vector<std::string> lines;
  HelpText first = HelpPage(group, 0);
  for (int page = 0; page <= first.last_page; ++page) {
    for (std::string& line : HelpPage(group, page).lines) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tw
