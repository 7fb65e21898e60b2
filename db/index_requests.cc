/*
 * Finds the ".NOW" request files that ask for a database to be sorted and indexed, and runs them.
 * FindIndexRequests collects the folder request first, then the lists, then the fixed names;
 * ProcessIndexRequests takes them in that order. A request file is deleted only after its pass
 * succeeds, so a refused or failed one is found again at the next run. Missing area indexes cause
 * a folder pass even without a request file.
 */
#include "db/index_requests.h"

#include <optional>
#include <set>

#include "core/coding.h"
#include "core/files.h"
#include "core/text.h"
#include "db/area_records.h"
#include "db/record_file.h"
#include "platform/file.h"

namespace tw {
namespace {

// The requests with a fixed name, in the order they are run.
struct FixedRequest {
  IndexRequestKind kind;
  // Passed through SetName before use: with the set character "1", FAX_.NOW is looked for as
  // FAX_1.NOW.
  const char* name;
  DatabaseId database;
};
constexpr FixedRequest kFixed[] = {
    {IndexRequestKind::kFax, "FAX_.NOW", DatabaseId::kFaxUsers},
    {IndexRequestKind::kMaps, "MAPS_.NOW", DatabaseId::kUucpMaps},
    {IndexRequestKind::kEcho, "UECHO_.NOW", DatabaseId::kEchoUsers},
    {IndexRequestKind::kUucpVip, "UVIP_.NOW", DatabaseId::kUucpUsers},
    {IndexRequestKind::kAlias, "ALIAS_.NOW", DatabaseId::kNetAliases},
    {IndexRequestKind::kUucpNodes, "UNODES_.NOW", DatabaseId::kUucpNodes},
};
constexpr const char* kFoldersRequest = "FOLDERS.NOW";

// Folders and lists have no row in kFixed, so the switch answers them before the table is
// searched.
const DatabaseSpec& DatabaseOf(IndexRequestKind kind) {
  switch (kind) {
    case IndexRequestKind::kFolders: return Database(DatabaseId::kFolders);
    case IndexRequestKind::kList: return Database(DatabaseId::kListUsers);
    default: break;
  }
  for (const FixedRequest& f : kFixed)
    if (f.kind == kind) return Database(f.database);
  return Database(DatabaseId::kFolders);
}

// The request lies in the directory of the database itself. The member pointer is followed
// unchecked, so every database in kFixed needs a directory in its description.
std::string FixedRequestPath(const FixedRequest& f, const TConfig& cfg) {
  const DatabaseSpec& db = Database(f.database);
  return AddBackslash(cfg.*db.directory) + SetName(db, cfg, f.name);
}

// FOLDERS.TW holds records, but an area index is missing.
bool AreaIndexMissing(const TConfig& cfg) {
  const DatabaseSpec& folders = Database(DatabaseId::kFolders);
  std::optional<RecordFile> data = RecordFile::Open(DatabasePath(folders, cfg), TFolder::kSize);
  // A database that cannot be opened or has no records does not ask for a pass, whatever indexes
  // it lacks.
  if (!data || data->count() == 0) return false;
  for (const std::string& p : IndexPaths(folders, cfg))
    if (!FileExists(p)) return true;
  return false;
}

// The List Userbase names of the areas in FOLDERS.TW, upper-cased.
std::set<std::string> ListUserbases(const TConfig& cfg) {
  const DatabaseSpec& folders = Database(DatabaseId::kFolders);
  // Only this field is read from each raw record, at its layout offset. The result of Find is
  // dereferenced unchecked, so the name must match the layout.
  const Field& userbase = *TFolder::Layout().Find("list_userbase");
  std::set<std::string> names;
  std::optional<RecordFile> areas = RecordFile::Open(DatabasePath(folders, cfg), TFolder::kSize);
  if (areas) {
    areas->ForEach([&](size_t, const uint8_t* record) {
      std::string base = TrimText(DecodeString(record + userbase.offset, userbase.capacity));
      if (!base.empty()) names.insert(UpperText(base));
      return true;
    });
  }
  return names;
}

// Why the list request NAME is not run, or empty when it is.
std::string ListRefusal(const TConfig& cfg, const std::set<std::string>& userbases,
                        const std::string& name) {
  // The set holds upper-cased names, so the request name is upper-cased for the search as well.
  if (userbases.count(UpperText(name)) == 0)
    return name + " is not the List Userbase of an area in FOLDERS.TW";
  std::string data = DatabasePath(Database(DatabaseId::kListUsers), cfg, name);
  std::optional<DirEntry> e = StatPath(data);
  if (!e || e->is_dir) return "there is no list database " + name + ".DAT";
  // A size that is not a multiple of the record size refuses the file before a pass can rewrite
  // it. An empty file passes this test.
  if (e->size % TListUser::kSize != 0)
    return name + ".DAT is not a list database (" + std::to_string(e->size) +
           " bytes is not a whole number of " + std::to_string(TListUser::kSize) + "-byte records)";
  return {};
}

}  // namespace

std::vector<IndexRequest> FindIndexRequests(const TConfig& cfg) {
  std::vector<IndexRequest> out;
  std::string areas = AddBackslash(cfg.AreasPath);

  bool folders_request = FileExists(areas + kFoldersRequest);
  // When only a missing index asks for the pass, the path stays empty, which later tells
  // ProcessIndexRequests that there is no file to delete.
  if (folders_request || AreaIndexMissing(cfg))
    out.push_back({IndexRequestKind::kFolders, folders_request ? areas + kFoldersRequest : "", ""});

  // The fixed names as they would appear in AreasPath, so that a directory
  // shared with another database's requests does not take them for lists.
  std::vector<std::string> fixed_here;
  for (const FixedRequest& f : kFixed) {
    const DatabaseSpec& db = Database(f.database);
    if (AddBackslash(cfg.*db.directory) == areas) fixed_here.push_back(SetName(db, cfg, f.name));
  }
  for (const DirEntry& e : FindFiles(areas + "*.NOW")) {
    std::string name = UpperText(e.name);
    if (name == kFoldersRequest) continue;
    bool fixed = false;
    for (const std::string& f : fixed_here) fixed |= name == f;
    if (fixed) continue;
    // Cuts the four characters of ".NOW", so SALES.NOW asks for the list SALES. The found path is
    // kept for the removal.
    out.push_back({IndexRequestKind::kList, e.host_path, name.substr(0, name.size() - 4)});
  }
  for (const FixedRequest& f : kFixed) {
    std::string path = FixedRequestPath(f, cfg);
    if (FileExists(path)) out.push_back({f.kind, path, ""});
  }
  return out;
}

std::optional<std::string> IndexRequestPath(const DatabaseSpec& db, const TConfig& cfg,
                                            std::string_view name) {
  // Descriptions are compared by address, so the caller must pass the reference that Database
  // returns; a copy would match nothing.
  if (&db == &Database(DatabaseId::kFolders))
    return AddBackslash(cfg.AreasPath) + kFoldersRequest;
  if (&db == &Database(DatabaseId::kListUsers)) {
    // Without a list name there is no request file to name, and ".NOW" alone must not result.
    if (name.empty()) return std::nullopt;
    return AddBackslash(cfg.AreasPath) + UpperText(name) + ".NOW";
  }
  for (const FixedRequest& f : kFixed)
    if (&db == &Database(f.database)) return FixedRequestPath(f, cfg);
  // Databases that no request serves, such as the TIC areas, end here.
  return std::nullopt;
}

IndexRequestReport ProcessIndexRequests(const TConfig& cfg, const PassProgress& progress) {
  // What rewrites killed in an earlier run left goes first.
  RemoveDatabaseLeftovers(cfg);
  IndexRequestReport report;
  std::optional<std::set<std::string>> userbases;
  // The requests are collected once, before the first pass; one that arrives during the loop waits
  // for the next run.
  for (const IndexRequest& r : FindIndexRequests(cfg)) {
    std::string request = r.path.empty() ? std::string() : NameAndExt(r.path);
    if (r.kind == IndexRequestKind::kList) {
      if (!userbases) userbases = ListUserbases(cfg);  // read once, for every list request
      if (std::string why = ListRefusal(cfg, *userbases, r.name); !why.empty()) {
        report.refused.push_back(request + ": " + why + "; the request was left in place");
        continue;
      }
    }
    // Counts the passes started, including those that fail, but not the refused requests.
    ++report.passes;
    PassResult pass = SortAndIndex(DatabaseOf(r.kind), cfg, r.name, progress);
    // The file stays in place after a failure and the loop goes on, so one bad database does not
    // hold up the others.
    if (!pass.ok) {
      report.failures.push_back(
          pass.reason + (request.empty() ? "" : "; " + request + " is kept for the next start"));
      continue;
    }
    if (r.path.empty()) continue;
    // DOS does not delete a read-only file, so the attribute is cleared first.
    SetReadOnly(r.path, false);
    // Code 2 is "file not found": the request is already gone, which is as good as removed. Any
    // other code is reported, though the pass itself succeeded.
    if (int rc = RemoveFile(r.path); rc != 0 && rc != 2)
      report.failures.push_back(request + ": cannot be removed (" + FileErrorText(rc) + ")");
  }
  return report;
}

}  // namespace tw
