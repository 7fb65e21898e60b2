// What an import of other software's configuration did.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/indexes.h"

namespace tw {

struct ImportResult {
  // False when the import did not start: no file name, a file that is
  // missing or not a whole number of records. Nothing was changed.
  bool ran = false;
  PassResult pass;     // a failure leaves the databases as they were
  size_t added = 0;    // new areas or groups
  size_t updated = 0;  // areas whose links were replaced (Only Nodes)
  size_t skipped = 0;  // entries already there
  // Entries left out for a reason the sysop should see, one line each.
  std::vector<std::string> notes;
};

}  // namespace tw
