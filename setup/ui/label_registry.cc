/*
 * Collects table sources during static initialisation and calls them when AllLabelTables builds
 * the sorted list.
 */
#include "setup/ui/label_registry.h"

#include <algorithm>

namespace tw {
namespace {

// Built on first use, because registrars in other files may run before this file's own statics.
std::vector<LabelTableSource>& Sources() {
  static std::vector<LabelTableSource> sources;
  return sources;
}

}  // namespace

LabelTableRegistrar::LabelTableRegistrar(std::string_view order, LabelTable (*table)()) {
  Sources().push_back([order = std::string(order), table] {
    return std::vector<ManualTable>{{order, table()}};
  });
}

LabelTableRegistrar::LabelTableRegistrar(LabelTableSource source) {
  Sources().push_back(std::move(source));
}

std::vector<ManualTable> AllLabelTables() {
  std::vector<ManualTable> all;
  for (const LabelTableSource& source : Sources())
    for (ManualTable& t : source()) all.push_back(std::move(t));
  // Equal codes become neighbours, as unique needs; being stable, the sort lets the first
  // registered one survive.
  std::stable_sort(all.begin(), all.end(),
                   [](const ManualTable& a, const ManualTable& b) { return a.order < b.order; });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const ManualTable& a, const ManualTable& b) { return a.order == b.order; }),
            all.end());
  return all;
}

}  // namespace tw
