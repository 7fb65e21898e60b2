// A change of FOLDERS.TW made as a whole, for the imports and Global: the
// areas are read once, changed and added to in memory, and the new file is
// put in place in one step together with its four indexes (sorted by area
// name when asked). Until Commit nothing on disk changes, and a failure at
// any point, or a kill, leaves FOLDERS.TW and its indexes as they were.
//
// Memory: the names of all areas, and the bytes of the areas that were
// changed or added up to a window (kRewriteWindowBytes); beyond it those go
// to a scratch file beside FOLDERS.TW, removed again at the end. The areas
// not changed are read again from the old file while the new one is
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/config.h"
#include "core/folder.h"
#include "db/databases.h"
#include "db/indexes.h"
#include "db/record_file.h"
#include "db/rewrite.h"
#include "db/sort.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {

class FolderWork {
 public:
  // Starts from the areas of FOLDERS.TW in AreasPath, or, when `fresh`,
  // from none (the new file replaces the old one). Throws DosError when a
  // record of FOLDERS.TW cannot be read.
  FolderWork(const TConfig& cfg, bool fresh, size_t window_bytes = kRewriteWindowBytes);
  ~FolderWork();
  FolderWork(const FolderWork&) = delete;
  FolderWork& operator=(const FolderWork&) = delete;

  size_t count() const { return areas_.size(); }
  // The first area of this name, compared without regard to case.
  std::optional<size_t> Find(std::string_view name) const;
  // Area i (0-based, in the order of the file, added ones last).
  TFolder Get(size_t i);
  // The bytes of area i (valid until the next call).
  const uint8_t* Bytes(size_t i);
  void Put(size_t i, const TFolder& area);
  size_t Add(const TFolder& area);

  // Writes the new FOLDERS.TW (sorted by area name when `sort`, otherwise
  // in the order above) and its indexes, or deletes both when no area is
  // left. Fails, with nothing changed, when a record cannot be read or
  // written, or when FOLDERS.TW changed size meanwhile (the gateway
  // engine writing to it).
  PassResult Commit(bool sort, const PassProgress& progress = {});

 private:
  struct Area {
    int64_t old = -1;  // its record in the old file, or -1
    int64_t mem = -1;  // its bytes in changed_, or -1
  };
  void Name(size_t i, std::string name);

  const TConfig& cfg_;
  std::string path_;
  std::optional<RecordFile> old_;
  uint64_t old_size_ = 0;
  std::vector<Area> areas_;
  std::vector<std::string> names_;  // upper-cased, the sort keys
  std::unordered_map<std::string, size_t> first_;
  size_t window_records_;
  size_t changed_count_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> changed_;  // the first window_records_
  std::optional<FileReplacement> spill_;             // the others, never committed
  std::vector<uint8_t> scratch_;
};

// The reason of an import or Global stopped by an I/O error, one line
// ("MESSAGES.RA: a record cannot be read (read error); nothing was changed").
std::string StoppedReason(std::string_view file, const DosError& e);

// An import into FOLDERS.TW: `fill` changes and adds areas ("Updating
// folders...."), then the areas are sorted and committed. An I/O error on
// the way stops it with nothing changed.
template <class Fill>
PassResult ImportIntoFolders(const TConfig& cfg, bool fresh, const PassProgress& progress,
                             Fill fill) {
  try {
    FolderWork work(cfg, fresh);
    if (progress) progress("Updating folders....");
    fill(work);
    return work.Commit(true, progress);
  } catch (const DosError& e) {
    return PassResult{false, StoppedReason(DatabasePath(Database(DatabaseId::kFolders), cfg), e)};
  }
}

}  // namespace tw
