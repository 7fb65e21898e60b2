// The record databases of the gateway, each described once: where its file
// lies and how it is named, its record layout, how records are deleted,
// what it is sorted by and which index files describe it, and the texts
// shown while it is sorted and indexed. The database editor of twsetup, the
// index requests and the imports are all driven by these descriptions.
//
// File names: a database of a nodelist set (the UUCP, fax and alias
// databases) takes the set's character from the configuration before the
// period of its name (TWUUCP_.DAT with "1" becomes TWUUCP_1.DAT), and so do
// its index files; when the character gives no valid DOS name, the plain
// name is used. A database named by the user (the subscribers of a list,
// a fax phone book, the node and user lists of a TIC area) is that name
// followed by the database's extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/layout.h"

namespace tw {

enum class DatabaseId {
  kUucpUsers,      // TWUUCP_.DAT
  kUucpNodes,      // UNODES_.DAT
  kUucpMaps,       // TWUMAP_.DAT
  kEchoUsers,      // TWECHO_.DAT
  kFolders,        // FOLDERS.TW
  kGroups,         // GROUPS.TW
  kListUsers,      // list name + ".DAT"
  kTicAreas,       // TICAREAS.DAT
  kTicNodes,       // TICNODE.DAT
  kFileFix,        // FILEFIX.DAT
  kFaxUsers,       // TWFAX_.DAT
  kNetAliases,     // ALIAS_.DAT
  kFolderAliases,  // TWALIAS.DAT
  kSystemUsers,    // TWUSERS.DAT
  kFidoNodes,      // FNODES_.DAT
  kOriginLines,    // ORIGIN.DAT
  kPhoneBook,      // phone book name + ".FBF"
  kTicAreaNodes,   // area stem + ".NTC"
  kTicAreaUsers,   // area stem + ".UTC"
};

enum class Deletion {
  kImmediate,    // the later records move up at once
  kMarkAndPack,  // marked in the status byte, removed when the editor closes
};

// The four index kinds. Each index record ends with the 0-based number of
// its data record; the index is written in the order of the data file.
enum class IndexKind {
  kCrc,      // 8 bytes: IndexCrc of the upper-cased key text, record number
  kAddress,  // 12 bytes: the key address (zone, net, node, point), record number
  kName,     // 19 bytes: the upper-cased key as string[14], record number
  kLetter,   // 5 bytes: the key character, record number
};

struct IndexSpec {
  std::string_view file_name;  // "TWUUCP_.NDX"; for a named database its extension
  IndexKind kind;
  std::string_view key;  // the field of the record layout
};

struct DatabaseSpec {
  DatabaseId id;
  std::string_view title;      // the menu item that edits it
  std::string_view file_name;  // "TWUUCP_.DAT"; for a named database its extension
  bool named = false;          // the user names the file (list, phone book, area lists)
  std::string TConfig::*directory = nullptr;
  char TConfig::*id_letter = nullptr;  // the set's character, or none
  const RecordLayout& (*layout)() = nullptr;
  // The field a new record is typed into first and duplicates are looked
  // for by (it need not be the sort key: VIP users are found by their
  // Internet address and sorted by name).
  std::string_view key_field = {};
  Deletion deletion = Deletion::kImmediate;
  // Mark-and-pack: the status field and its bit that marks a record deleted.
  std::string_view status_field = {};
  uint8_t deleted_bit = 0;
  // The key the file is sorted by and the capacity it is compared on;
  // empty: the file is not sorted.
  std::string_view sort_key = {};
  uint8_t sort_key_capacity = 0;
  std::span<const IndexSpec> indexes = {};
  // FOLDERS.TW: the four area indexes (FOLDERS.NDX, FOLDERS.CDX, NEWS.NDX,
  // LISTS.NDX) instead of the kinds above.
  bool area_indexes = false;
  // The progress texts; empty where the pass does not exist.
  std::string_view sort_text = {};
  std::string_view index_text = {};
  std::string_view pack_text = {};
  // The message when the file can be neither opened nor created.
  std::string_view directory_message = {};

  bool sorted() const { return !sort_key.empty(); }
  bool indexed() const { return !indexes.empty() || area_indexes; }
};

// Every database, in the order of the DatabaseId values.
std::span<const DatabaseSpec> AllDatabases();
const DatabaseSpec& Database(DatabaseId id);

// The file of a database: the directory field (with its separator) and
// the name. `name` is the user's name of a named database (a list name, a
// phone book, an area's file stem) and is ignored otherwise.
std::string DatabasePath(const DatabaseSpec& db, const TConfig& cfg, std::string_view name = {});
// Every index file of a database, in the order of its description (the
// four area indexes for FOLDERS.TW).
std::vector<std::string> IndexPaths(const DatabaseSpec& db, const TConfig& cfg,
                                    std::string_view name = {});
// A name under the rule of the set's character: SetFileName(base, letter),
// or `base` when the database has no set.
std::string SetName(const DatabaseSpec& db, const TConfig& cfg, std::string_view base);

// Removes what rewrites of the databases that were killed left in their
// directories (RemoveStaleTempFiles of each directory a database lies in),
// and what a killed hatch left in the TIC hold folder.
void RemoveDatabaseLeftovers(const TConfig& cfg);

// The message of a missing UucpServerPath, which the UUCP menu shows before
// any of the UUCP databases (but the maps) or text files opens.
inline constexpr const char* kUucpDirectoryMessage = "Invalid UUCP directory. Press ESC";

// The names of the area index files, in AreasPath.
inline constexpr const char* kFolderIndexFileName = "FOLDERS.NDX";
inline constexpr const char* kFolderCrcIndexFileName = "FOLDERS.CDX";
inline constexpr const char* kNewsIndexFileName = "NEWS.NDX";
inline constexpr const char* kListsIndexFileName = "LISTS.NDX";

}  // namespace tw
