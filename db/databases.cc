/*
 * One table describes the databases: where the file lies, its record layout and key, and how it is
 * sorted, indexed and packed. The functions below turn an entry and a configuration into file
 * paths. Entries hold pointers to TConfig members, so directories and nodelist letters are read
 * from the configuration given with each call and nothing is cached. Most entries have a fixed
 * file name, which can carry a nodelist letter; the named ones hold only an extension and need the
 * base name from the caller.
 */
#include "db/databases.h"

#include <algorithm>
#include <stdexcept>

#include "core/files.h"
#include "db/alias_records.h"
#include "db/area_records.h"
#include "db/fax_records.h"
#include "db/fido_records.h"
#include "db/hatch_token.h"
#include "db/system_user.h"
#include "db/tic_records.h"
#include "db/uucp_records.h"
#include "platform/file.h"

namespace tw {
namespace {

using K = IndexKind;

// Each row gives an index file, its kind and the record field it is built on. The field is plain
// text, so the compiler does not check it against the record's members. IndexPaths returns the
// files in the order of the rows.
constexpr IndexSpec kUucpUserIndexes[] = {
    {"TWUUCP_.NDX", K::kCrc, "user_name"},
    {"TWUUCP_.DDX", K::kCrc, "uucp_user"},
    {"TWUUCP_.BDX", K::kAddress, "fido_node"},
    {"TWUUCP_.IDX", K::kLetter, "user_id"},
};
// The node and domain names are indexed by kName, unlike the user names above, which use kCrc.
constexpr IndexSpec kUucpNodeIndexes[] = {
    {"UNODES_.DDX", K::kName, "node_name"},
};
constexpr IndexSpec kUucpMapIndexes[] = {
    {"TWUMAP_.DDX", K::kName, "domain"},
    {"TWUMAP_.BDX", K::kAddress, "fido_node"},
};
constexpr IndexSpec kEchoUserIndexes[] = {
    {"TWECHO_.NDX", K::kCrc, "user_name"},
    {"TWECHO_.DDX", K::kCrc, "uucp_user"},
    {"TWECHO_.BDX", K::kAddress, "fido_node"},
};
constexpr IndexSpec kListUserIndexes[] = {
    {".IDX", K::kCrc, "user_domain"},
};
constexpr IndexSpec kFaxUserIndexes[] = {
    {"TWFAX_.NDX", K::kCrc, "user_name"},
};
constexpr IndexSpec kNetAliasIndexes[] = {
    {"ALIAS_.NDX", K::kCrc, "to_user"},
};

constexpr const char* kTicDirectoryMessage = "Invalid TIC directory. Press ESC";
constexpr const char* kFidoDirectoryMessage = "Invalid FIDO directory. Press ESC";
constexpr const char* kAreasDirectoryMessage = "Invalid AREAS directory. Press ESC";
constexpr const char* kFaxDirectoryMessage = "Invalid Fax directory. Press ESC";

// An entry's position must equal the numeric value of its id, because Database() uses the id as
// the index; a new entry goes where its enumerator stands. The initialisers must keep the member
// order of DatabaseSpec. sort_key_capacity goes with the field named in sort_key, as with the 51
// characters of TGroup::name, and has to follow a change there. The sort key need not be the key
// field: the UUCP users have the key uucp_user but sort by user_name. Only the UUCP users and the
// folders use kMarkAndPack, and they name the status field and the deleted bit for it.
const DatabaseSpec kDatabases[] = {
    {.id = DatabaseId::kUucpUsers,
     .title = "UUCP VIP users",
     .file_name = kUucpUserFileName,
     .directory = &TConfig::UucpServerPath,
     .id_letter = &TConfig::UucpNodelistId,
     .layout = &TUucpUser::Layout,
     .key_field = "uucp_user",
     .deletion = Deletion::kMarkAndPack,
     .status_field = "status",
     .deleted_bit = TUucpUser::kDeleted,
     .sort_key = "user_name",
     .sort_key_capacity = 35,
     .indexes = kUucpUserIndexes,
     .sort_text = "Sorting UUCP VIP database   ....",
     .index_text = "Creating UUCP VIP indexes   ....",
     .pack_text = "Deleting and packing.....",
     .directory_message = kUucpDirectoryMessage},
    {.id = DatabaseId::kUucpNodes,
     .title = "Node Manager",
     .file_name = kUucpNodeFileName,
     .directory = &TConfig::UucpServerPath,
     .id_letter = &TConfig::UucpNodelistId,
     .layout = &TUucpNode::Layout,
     .key_field = "node_name",
     .indexes = kUucpNodeIndexes,
     .index_text = "Creating UUCP node manager indexes",
     .directory_message = kUucpDirectoryMessage},
    {.id = DatabaseId::kUucpMaps,
     .title = "UUCP Maps",
     .file_name = kUucpMapFileName,
     .directory = &TConfig::UucpServerPath,
     .id_letter = &TConfig::UucpNodelistId,
     .layout = &TUucpMap::Layout,
     .key_field = "domain",
     .indexes = kUucpMapIndexes,
     .index_text = "Creating UUCP Map database indexes.",
     .directory_message = "Invalid directory. Press ESC"},
    {.id = DatabaseId::kEchoUsers,
     .title = "Echo users",
     .file_name = kEchoUserFileName,
     .directory = &TConfig::UucpServerPath,
     .id_letter = &TConfig::UucpNodelistId,
     .layout = &TEchoUser::Layout,
     .key_field = "uucp_user",
     .indexes = kEchoUserIndexes,
     .index_text = "Creating UUCP Echo database indexes.",
     .directory_message = kUucpDirectoryMessage},
    {.id = DatabaseId::kFolders,
     .title = "Areas",
     .file_name = kFoldersFileName,
     .directory = &TConfig::AreasPath,
     .layout = &TFolder::Layout,
     .key_field = "area_name",
     .deletion = Deletion::kMarkAndPack,
     .status_field = "status",
     .deleted_bit = TFolder::kDeleted,
     .sort_key = "area_name",
     .sort_key_capacity = 51,
     .area_indexes = true,
     .sort_text = "Sorting Areas database   ....",
     .index_text = "Creating Areas database indexes.",
     .pack_text = " Deleting and packing.....",
     .directory_message = kAreasDirectoryMessage},
    {.id = DatabaseId::kGroups,
     .title = "Groups",
     .file_name = kGroupsFileName,
     .directory = &TConfig::AreasPath,
     .layout = &TGroup::Layout,
     .key_field = "name",
     .sort_key = "name",
     .sort_key_capacity = 51,
     .sort_text = "Sorting Areas database   ....",
     .directory_message = kAreasDirectoryMessage},
    {.id = DatabaseId::kListUsers,
     .title = "List Userbase",
     .file_name = ".DAT",
     .named = true,
     .directory = &TConfig::AreasPath,
     .layout = &TListUser::Layout,
     .key_field = "user_domain",
     .sort_key = "user_domain",
     .sort_key_capacity = 80,
     .indexes = kListUserIndexes,
     .sort_text = "Sorting User List database   ....",
     .index_text = "Creating List user database indexes."},
    {.id = DatabaseId::kTicAreas,
     .title = "TIC Area Manager",
     .file_name = kTicAreasFileName,
     .directory = &TConfig::TicDirectory,
     .layout = &TTicArea::Layout,
     .key_field = "area_name",
     .sort_key = "area_name",
     .sort_key_capacity = 16,
     .sort_text = "Sorting TIC areas database   ....",
     .directory_message = kTicDirectoryMessage},
    {.id = DatabaseId::kTicNodes,
     .title = "Node Manager",
     .file_name = kTicNodesFileName,
     .directory = &TConfig::TicDirectory,
     .layout = &TTicNode::Layout,
     .key_field = "address",
     .directory_message = kTicDirectoryMessage},
    {.id = DatabaseId::kFileFix,
     .title = "FileFix database",
     .file_name = kFileFixFileName,
     .directory = &TConfig::TicDirectory,
     .layout = &TFileFixEntry::Layout,
     .key_field = "files_bbs",
     .directory_message = kTicDirectoryMessage},
    {.id = DatabaseId::kFaxUsers,
     .title = "Edit Fax Users",
     .file_name = kFaxUserFileName,
     .directory = &TConfig::FaxDirectory,
     .id_letter = &TConfig::FaxNodelistId,
     .layout = &TFaxUser::Layout,
     .key_field = "user_name",
     .sort_key = "user_name",
     .sort_key_capacity = 80,
     .indexes = kFaxUserIndexes,
     .sort_text = "Sorting Fax database   ....",
     .index_text = "Creating Fax user database indexes.",
     .directory_message = kFaxDirectoryMessage},
    {.id = DatabaseId::kNetAliases,
     .title = "Edit Aliases",
     .file_name = kNetAliasFileName,
     .directory = &TConfig::NodePath,
     .id_letter = &TConfig::AliasNodelistId,
     .layout = &TNetAlias::Layout,
     .key_field = "to_user",
     .sort_key = "to_user",
     .sort_key_capacity = 35,
     .indexes = kNetAliasIndexes,
     .sort_text = "Sorting TW alias database   ....",
     .index_text = "Creating TW alias indexes   ....",
     .directory_message = "Invalid Nodelist directory. Press ESC"},
    {.id = DatabaseId::kFolderAliases,
     .title = "Aliases",
     .file_name = kFolderAliasFileName,
     .directory = &TConfig::FidoServerPath,
     .layout = &TFolderAlias::Layout,
     .key_field = "main_alias",
     .sort_key = "main_alias",
     .sort_key_capacity = 35,
     .sort_text = "Sorting aliases database   ....",
     .directory_message = kFidoDirectoryMessage},
    {.id = DatabaseId::kSystemUsers,
     .title = "Users",
     .file_name = kSystemUsersFileName,
     .directory = &TConfig::FidoServerPath,
     .layout = &TSystemUser::Layout,
     .key_field = "user_name",
     .sort_key = "user_name",
     .sort_key_capacity = 35,
     .sort_text = "Sorting users database   ....",
     .directory_message = kFidoDirectoryMessage},
    {.id = DatabaseId::kFidoNodes,
     .title = "Node Manager",
     .file_name = kFidoNodeFileName,
     .directory = &TConfig::FidoServerPath,
     .layout = &TFidoNode::Layout,
     .key_field = "node",
     .directory_message = kFidoDirectoryMessage},
    {.id = DatabaseId::kOriginLines,
     .title = "Origin lines",
     .file_name = kOriginLineFileName,
     .directory = &TConfig::FidoServerPath,
     .layout = &TOriginLine::Layout,
     .key_field = "text",
     .directory_message = kFidoDirectoryMessage},
    {.id = DatabaseId::kPhoneBook,
     .title = "DataBase",
     .file_name = kPhoneBookExtension,
     .named = true,
     .directory = &TConfig::FaxDirectory,
     .layout = &TFaxPhoneEntry::Layout,
     .key_field = "name",
     .sort_key = "name",
     .sort_key_capacity = 25,
     .sort_text = "Sorting Fax database   ....",
     .directory_message = kFaxDirectoryMessage},
    {.id = DatabaseId::kTicAreaNodes,
     .title = "TIC Nodes",
     .file_name = ".NTC",
     .named = true,
     .directory = &TConfig::TicDirectory,
     .layout = &TTicAreaNode::Layout,
     .key_field = "address"},
    {.id = DatabaseId::kTicAreaUsers,
     .title = "User downlinks",
     .file_name = ".UTC",
     .named = true,
     .directory = &TConfig::TicDirectory,
     .layout = &TTicAreaUser::Layout,
     .key_field = "user_name"},
};

}  // namespace

// The span refers to a static table, so it and references to its entries stay valid while the
// program runs. Entries come in id order.
std::span<const DatabaseSpec> AllDatabases() { return kDatabases; }

// Finds the entry by position rather than by search, so id must be an enumerator that has an
// entry. The comparison turns a misplaced entry into a logic_error instead of letting the caller
// work on another database's file.
const DatabaseSpec& Database(DatabaseId id) {
  const DatabaseSpec& db = kDatabases[size_t(id)];
  if (db.id != id) throw std::logic_error("the database table is out of order");
  return db;
}

// Gives a fixed file name its nodelist letter, if the database has one. DatabasePath and
// IndexPaths both go through here, so a data file and its indexes get the same letter.
std::string SetName(const DatabaseSpec& db, const TConfig& cfg, std::string_view base) {
  if (db.id_letter == nullptr) return std::string(base);
  // The member access binds first: db.id_letter is the pointer to member, which is then applied to
  // cfg.
  return SetFileName(base, cfg.*db.id_letter);
}

// The name is used for named databases only and ignored for the others. With the name NEWS, the
// list users give NEWS.DAT in AreasPath.
std::string DatabasePath(const DatabaseSpec& db, const TConfig& cfg, std::string_view name) {
  std::string dir = AddBackslash(cfg.*db.directory);
  // This branch bypasses SetName, so an id_letter in a named entry would have no effect.
  if (db.named) return dir + std::string(name) + std::string(db.file_name);
  return dir + SetName(db, cfg, db.file_name);
}

// Lists the index files in the directory of the data file. A database without indexes, such as the
// groups, gives an empty list; the UUCP users give four paths, in the order of their table.
std::vector<std::string> IndexPaths(const DatabaseSpec& db, const TConfig& cfg,
                                    std::string_view name) {
  std::string dir = AddBackslash(cfg.*db.directory);
  std::vector<std::string> paths;
  // The folder indexes have fixed names and are not described by IndexSpec rows, hence the
  // separate flag. They take neither a letter nor the caller's name. The folders entry has no rows
  // of its own, so these four are its whole result.
  if (db.area_indexes) {
    for (const char* f : {kFolderIndexFileName, kFolderCrcIndexFileName, kNewsIndexFileName,
                          kListsIndexFileName})
      paths.push_back(dir + f);
  }
  // The same choice between caller's name and fixed name as in DatabasePath. The two must stay in
  // step, or an index would no longer be found beside its data file.
  for (const IndexSpec& ix : db.indexes)
    paths.push_back(db.named ? dir + std::string(name) + std::string(ix.file_name)
                             : dir + SetName(db, cfg, ix.file_name));
  return paths;
}

// Has stale temporary files removed from the database directories. It works by directory, not by
// database, because several entries share one: UucpServerPath serves four of them, and the last
// three are skipped.
void RemoveDatabaseLeftovers(const TConfig& cfg) {
  std::vector<std::string> done;
  for (const DatabaseSpec& db : AllDatabases()) {
    const std::string& dir = cfg.*db.directory;
    // An empty setting is passed over before AddBackslash can make a path of it. Directories are
    // compared as configured text, so two spellings of the same one are visited separately. The
    // table refers to six path settings, which keeps the linear search short.
    if (dir.empty() || std::find(done.begin(), done.end(), dir) != done.end()) continue;
    done.push_back(dir);
    RemoveStaleTempFiles(AddBackslash(dir));
  }
  // The hatch tokens are written in the TIC hold folder the same way.
  RemoveStaleTempFiles(HatchHoldDirectory(cfg));
}

}  // namespace tw
