// The sort and index requests: the gateway engine, or any program that
// changed a database behind the setup program's back, leaves a request
// file "*.NOW" beside it; twsetup runs the matching pass at its start (and
// with --index) and deletes the request. In this order:
//
//   FOLDERS.NOW in AreasPath       sort the areas, rebuild their indexes;
//                                  also without a request when FOLDERS.TW has
//                                  records and an area index is missing
//   NAME.NOW in AreasPath          sort the list database NAME.DAT, write NAME.IDX
//   FAX_.NOW in FaxDirectory       sort TWFAX_.DAT, rebuild its index
//   MAPS_.NOW in UucpServerPath    rebuild the TWUMAP_ indexes
//   UECHO_.NOW in UucpServerPath   rebuild the TWECHO_ indexes
//   UVIP_.NOW in UucpServerPath    sort TWUUCP_.DAT, rebuild its indexes
//   ALIAS_.NOW in NodePath         sort ALIAS_.DAT, rebuild its index
//   UNODES_.NOW in UucpServerPath  rebuild the UNODES_ index
//
// The names with an underscore take the set's character of their database
// (FAX_A.NOW, UVIP_1.NOW). A list request is run only when NAME is the List
// Userbase of an area in FOLDERS.TW and NAME.DAT is a whole number of
// subscriber records: any other NAME.NOW (another database's request in a
// shared directory, a stray file) is left in place and reported. A request
// whose pass failed is kept, so that the pass runs again at the next start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "db/sort.h"

namespace tw {

enum class IndexRequestKind {
  kFolders,
  kList,
  kFax,
  kMaps,
  kEcho,
  kUucpVip,
  kAlias,
  kUucpNodes,
};

// One request found: its kind, the request file (empty for the area pass
// that runs because an index is missing) and, for a list, its name.
struct IndexRequest {
  IndexRequestKind kind;
  std::string path;
  std::string name;
};

// The requests present, in the order they are run.
std::vector<IndexRequest> FindIndexRequests(const TConfig& cfg);

struct IndexRequestReport {
  int passes = 0;  // passes run
  // One line each: a pass that failed (its request is kept) ...
  std::vector<std::string> failures;
  // ... and a request that was not run (left in place).
  std::vector<std::string> refused;

  bool ok() const { return failures.empty() && refused.empty(); }
};

// The request file that asks for the sort and index pass of database `db`
// (`name`: the list database's name), or nothing for a database that has
// none.
std::optional<std::string> IndexRequestPath(const DatabaseSpec& db, const TConfig& cfg,
                                            std::string_view name = {});

// Runs every request present, telling `progress` the text of each pass.
IndexRequestReport ProcessIndexRequests(const TConfig& cfg, const PassProgress& progress = {});

}  // namespace tw
