// The sort and index requests that the gateway engine (or any program that
// changed a database behind the setup program's back) leaves as "*.NOW"
// files. The setup program runs them at start-up, in a fixed order; the
// database editors provide the passes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "setup/ui/setup_state.h"

namespace tw {

enum class IndexRequest {
  kFolders,   // FOLDERS.NOW in AreasPath: sort the areas, rebuild their indexes
  kList,      // any other NAME.NOW in AreasPath: sort the list database NAME
  kFax,       // FAX_.NOW (FaxNodelistId) in FaxDirectory
  kMaps,      // MAPS_.NOW (UucpNodelistId) in UucpServerPath
  kEcho,      // UECHO_.NOW (UucpNodelistId) in UucpServerPath
  kUucpVip,   // UVIP_.NOW (UucpNodelistId) in UucpServerPath
  kAlias,     // ALIAS_.NOW (AliasNodelistId) in NodePath
  kUucpNodes, // UNODES_.NOW (UucpNodelistId) in UucpServerPath
};

// One request found: its kind, the request file (empty for the folder pass
// that runs without a request because an index is missing) and, for a
// list, the list's name.
struct IndexRequestFile {
  IndexRequest kind;
  std::string path;
  std::string name;
};

// A pass shows its own progress box at (x, y).
using IndexPass =
    std::function<void(SetupState& state, const IndexRequestFile& request, int x, int y)>;
void RegisterIndexPass(IndexRequest kind, IndexPass pass);
void ClearIndexPasses();

// The requests present, in the order they are run.
std::vector<IndexRequestFile> FindIndexRequests(const TConfig& cfg);

// Runs every request present with its pass and deletes the request file.
// A request whose pass is not part of this build is left in place, so that
// it is not lost.
void ProcessIndexRequests(SetupState& state);

}  // namespace tw
