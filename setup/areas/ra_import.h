// The imports of a RemoteAccess 2.00 set: the message areas of MESSAGES.RA
// (with the addresses of CONFIG.RA) into FOLDERS.TW, and the message groups
// of MGROUPS.RA into GROUPS.TW.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/layout.h"
#include "db/sort.h"
#include "setup/areas/import_result.h"

namespace tw {

inline constexpr std::string_view kDefaultMessagesRa = "\\RA\\MESSAGES.RA";
inline constexpr std::string_view kDefaultConfigRa = "\\RA\\CONFIG.RA";
inline constexpr std::string_view kDefaultMgroupsRa = "\\RA\\MGROUPS.RA";

// The choices of the two imports (kept in memory while twsetup runs; the
// layouts let the import screens edit them with the field editors).
struct MessagesRaOptions {
  static constexpr size_t kSize = 259;

  std::string messages = std::string(kDefaultMessagesRa);  // string[128]
  std::string config = std::string(kDefaultConfigRa);      // string[128]
  bool overwrite = false;

  static const RecordLayout& Layout();
};
struct MgroupsRaOptions {
  static constexpr size_t kSize = 130;

  std::string file_name = std::string(kDefaultMgroupsRa);  // string[128]
  bool overwrite = false;

  static const RecordLayout& Layout();
};

// Every message area of MESSAGES.RA with a name becomes an area (unless
// one of that name is there already, or came earlier in the file): from
// the template, with the area's name, its position as Hudson board (1 to
// 200, else none), group, levels, JAM base path, origin line, the CONFIG.RA
// address its address index selects as Main Node (the template's when the
// index lies outside the record or selects no address), JAM or Hudson, and
// by its kind netmail, echomail, a mailing list (LST) or a newsgroup (NWS).
// The areas are sorted and indexed afterwards. Runs only when MESSAGES.RA
// is a whole number of records and CONFIG.RA holds one.
ImportResult ImportMessagesRa(const TConfig& cfg, const MessagesRaOptions& options,
                              const PassProgress& progress = {});

// Every message group of MGROUPS.RA with a name becomes a group numbered
// by its position, unless a group of that name is there already (or came
// earlier in the file); a group whose number another group of GROUPS.TW
// has is left out and noted. GROUPS.TW is not sorted. Runs only when the
// file is a whole number of records.
ImportResult ImportMgroupsRa(const TConfig& cfg, const MgroupsRaOptions& options,
                             const PassProgress& progress = {});

}  // namespace tw
