// Building the index files of a database (the four kinds of
// db/databases.h, and the four area indexes of FOLDERS.TW).
//
// An index is built over the complete records of the data file, in its
// order; the data file is only read, never cut (a partial record at the end
// is the engine appending, not a record to drop). Each index file is
// written under a temporary name beside it and renamed into place once all
// are complete, so the engine never reads half an index. A data file
// without complete records has no index: its index files are removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/databases.h"

namespace tw {

// What a pass did: ok, or one line saying why not ("TWUUCP_1.DAT: a record
// cannot be read (read error); the file was left as it was").
struct PassResult {
  bool ok = true;
  std::string reason;
};

// The index files of one database being written; records are added in the
// order of the data file and the files are put in place by Commit.
class IndexBuilder {
 public:
  // Starts every index file of the database. Throws DosError when one
  // cannot be created.
  IndexBuilder(const DatabaseSpec& db, const TConfig& cfg, std::string_view name = {});
  ~IndexBuilder();
  IndexBuilder(const IndexBuilder&) = delete;
  IndexBuilder& operator=(const IndexBuilder&) = delete;

  // The index entries of record n.
  void Add(size_t n, const uint8_t* record);
  // Renames every file into place; throws DosError (the old files stay).
  void Commit();

  struct Writer;

 private:
  std::vector<std::unique_ptr<Writer>> writers_;
};

// Rebuilds the index files of a database over its data file as it stands.
// A missing data file is left alone (nothing to index); one without
// complete records loses its index files.
PassResult BuildIndexes(const DatabaseSpec& db, const TConfig& cfg, std::string_view name = {});

// The area indexes: FOLDERS.NDX (every area: upper-cased name, group, read
// level), FOLDERS.CDX (every area: CRC of the name), NEWS.NDX (areas with
// flag NWS and a newsgroup: CRC of the newsgroup) and LISTS.NDX (areas with
// flag LST and a list address: CRC of the list address and of the bare
// address of the postmaster), over FOLDERS.TW in AreasPath.
PassResult RebuildAreaIndexes(const TConfig& cfg);

// Removes the index files of a database; true when none is left.
bool RemoveIndexes(const DatabaseSpec& db, const TConfig& cfg, std::string_view name = {});

// The file name of a path, for the one-line reasons.
std::string ReasonName(std::string_view path);

}  // namespace tw
