// What the area import targets share: a configuration whose areas live in
// the scratch directory, and the FOLDERS.TW an import meets there.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/address.h"
#include "core/config.h"
#include "core/files.h"
#include "core/folder.h"
#include "core/layout.h"
#include "db/databases.h"
#include "setup/areas/area_rules.h"
#include "tests/fuzz/fuzz_support.h"

namespace tw::fuzz {

// Every drive the scratch directory, FOLDERS.TW and GROUPS.TW in it.
inline TConfig ScratchAreasConfig() {
  MapDrivesToScratch();
  TConfig c;
  SetConfigDefaults(c);
  c.AreasPath = Scratch();
  return c;
}

// FOLDERS.TW of the configuration, and how many areas it held before the
// import.
struct FoldersBefore {
  std::string path;
  size_t areas = 0;
};
// When `there`, writes FOLDERS.TW with areas made from the template, by
// name (each with `link` as its second link, when given), and `tail`
// after them.
inline FoldersBefore PutFolders(const TConfig& cfg, bool there,
                                std::initializer_list<const char*> names,
                                std::string_view tail = {}, const TFidoAddr& link = {}) {
  FoldersBefore f{DatabasePath(Database(DatabaseId::kFolders), cfg), 0};
  if (!there) return f;
  std::vector<TFolder> areas;
  for (const char* name : names) {
    TFolder a = NewAreaFromTemplate(cfg);
    a.area_name = name;
    if (link != TFidoAddr{}) a.fido_links[1].node = link;
    areas.push_back(a);
  }
  PutScratchFile(NameAndExt(f.path), EncodedFile<TFolder>(areas) + std::string(tail));
  f.areas = areas.size();
  return f;
}

}  // namespace tw::fuzz
