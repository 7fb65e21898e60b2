// Every label table of the program, for the manual: the manual source
// TWDOC.TXT holds a heading for each item of each table, in the order of
// the tables' codes ([000], [010], ... [550]).
//
// A file that defines a table registers it beside its definition, so that
// a new screen is in the manual without a list kept anywhere else:
//
//   TW_REGISTER_LABEL_TABLE("0B0", UucpMenuTable);
//
// or registers a source that gives several tables when the manual is
// written (the navigation menus, the tables of the screen engines):
//
//   TW_REGISTER_LABEL_TABLES(MyTables);  // std::vector<ManualTable> MyTables()
//
// The order is the table's code; a table without identifiers in its labels
// (numbered rows) takes the code it follows and a word after it ("1B0
// groups" comes after [1B0] and before [1C0]). A code registered twice is
// written once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/ui/labels.h"

namespace tw {

struct ManualTable {
  std::string order;  // the table's code ("0B0"), or code and word
  LabelTable table;
};

using LabelTableSource = std::function<std::vector<ManualTable>()>;

struct LabelTableRegistrar {
  LabelTableRegistrar(std::string_view order, LabelTable (*table)());
  explicit LabelTableRegistrar(LabelTableSource source);
};

// Every registered table in manual order, each code once.
std::vector<ManualTable> AllLabelTables();

#define TW_LABEL_TABLE_CONCAT2(a, b) a##b
#define TW_LABEL_TABLE_CONCAT(a, b) TW_LABEL_TABLE_CONCAT2(a, b)
#define TW_REGISTER_LABEL_TABLE(order, table)                                            \
  static const ::tw::LabelTableRegistrar TW_LABEL_TABLE_CONCAT(tw_label_table_, __LINE__){ \
      order, table}
#define TW_REGISTER_LABEL_TABLES(source)                                                  \
  static const ::tw::LabelTableRegistrar TW_LABEL_TABLE_CONCAT(tw_label_tables_, __LINE__){ \
      ::tw::LabelTableSource(source)}

}  // namespace tw
