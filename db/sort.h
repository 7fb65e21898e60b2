// Sorting a database and the work done when its editor closes.
//
// A database is sorted by its key text (db/databases.h), upper-cased for
// the comparison, ascending by character code, a shorter text before a
// longer one that begins with it; records with equal keys keep their
// order. Only the keys and the record numbers are held in memory; the
// records are then rewritten in the new order by the crash-safe rewrite
// (db/rewrite.h): a unique temporary file beside the database, flushed and
// renamed over it. A record that cannot be read, a database that changes
// size meanwhile, a full disk or too little memory abort the sort and leave
// the file as it was; its indexes are then rebuilt over the file as it
// stands, and the pass reports the failure.
#pragma once

#include <functional>
#include <string_view>

#include "db/databases.h"
#include "db/indexes.h"

namespace tw {

// Told the progress text of each pass as it starts.
using PassProgress = std::function<void(std::string_view text)>;

struct SortOptions {
  // Mark-and-pack databases: leave the records marked deleted out.
  bool pack = false;
  // The memory the rewrite may place records in (tests make it small).
  size_t window_bytes = 0;  // 0: the default
};

// Sorts a database (packing it first when asked) and rebuilds its indexes:
// the work of the After closing column, also run by the index requests.
// A database that is not sorted is only packed (when asked) and indexed.
PassResult SortAndIndex(const DatabaseSpec& db, const TConfig& cfg, std::string_view name = {},
                        const PassProgress& progress = {}, const SortOptions& options = {});

// What an editor did to its database while it was open.
struct EditorChanges {
  bool changed = false;      // a record was written or deleted
  bool pack_needed = false;  // a record was marked deleted
};

// The close of a database editor: it is packed when records were marked,
// and sorted and indexed when anything changed; a file left empty is then
// deleted with its index files (one that still holds the bytes of a record
// being appended stays).
PassResult FinishDatabase(const DatabaseSpec& db, const TConfig& cfg, std::string_view name,
                          const EditorChanges& changes, const PassProgress& progress = {});

// Deletes a database file and its index files (the phone book's grade file
// stays). False when a file that is there cannot be removed.
bool DeleteDatabase(const DatabaseSpec& db, const TConfig& cfg, std::string_view name = {});

}  // namespace tw
