// The two text files of the UUCP set, beside its databases in
// UucpServerPath and named with UucpNodelistId as they are: the routing
// text UROUTE_.TXT and the bad-user list TWUBAD_.LST. Both are edited with
// the external editor, once the UUCP directory is known to exist.
#pragma once

#include <string>
#include <string_view>

#include "core/files.h"
#include "db/databases.h"
#include "db/uucp_records.h"
#include "setup/engine/field_editor.h"

namespace tw {

inline std::string UucpServerDirectory(const TConfig& cfg) { return cfg.UucpServerPath; }

inline std::string UucpRouteFile(const TConfig& cfg) {
  return AddBackslash(cfg.UucpServerPath) + SetFileName(kUucpRouteFileName, cfg.UucpNodelistId);
}

inline std::string UucpBadUserFile(const TConfig& cfg) {
  return AddBackslash(cfg.UucpServerPath) + SetFileName(kUucpBadUserFileName, cfg.UucpNodelistId);
}

// The item that edits one of them; a missing UUCP directory gives the
// message its databases give.
inline FieldEditor UucpTextFile(ConfigPathFn path, std::string_view template_text) {
  return edit::TextFile(path, template_text)
      .InDirectory(UucpServerDirectory, kUucpDirectoryMessage);
}

}  // namespace tw
