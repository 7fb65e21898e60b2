// Global: fields and links of the area template pushed into every area of
// one group.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/config.h"
#include "core/folder.h"
#include "db/indexes.h"
#include "db/sort.h"

namespace tw {

// The template fields Global can copy, in the order they are copied.
enum class GlobalField : uint8_t {
  kReadLevel,
  kWriteLevel,
  kSysopLevel,
  kMainNode,
  kOriginLine,
  kTearLine,
  kAreaType,
  kEchoToss,
  kEchoNet,
  kPostMaster,
  kListUserbase,
  kWelcomeFile,
  kQueryFile,
  kFileServer,
  kFaxBase,
  kFaxGrade,
  kDistribution,
  kFolderFlags2,
  kFolderFlags3,
  kSignature,
  kGetPaths,
  kCount,
};
inline constexpr size_t kGlobalFields = size_t(GlobalField::kCount);

// What Global does with the links of an area.
enum class LinkMode : uint8_t {
  kAdd = 1,        // the template's links into free slots, up to the first one the area has
  kOverwrite = 2,  // the template's links instead of the area's
  kRemove = 3,     // the template's links out of the area
  kNone = 4,       // the links stay
};
// "ADD", "OVERWRITE", "REMOVE", "none".
const char* LinkModeName(LinkMode mode);
// The next mode: ADD, OVERWRITE, REMOVE, none, ADD ...
LinkMode NextLinkMode(LinkMode mode);

struct GlobalOptions {
  uint16_t group = 0;  // the areas changed: those of this group
  std::array<bool, kGlobalFields> include = MakeAllIncluded();
  LinkMode fido = LinkMode::kAdd;
  LinkMode news = LinkMode::kAdd;

  bool includes(GlobalField f) const { return include[size_t(f)]; }
  static constexpr std::array<bool, kGlobalFields> MakeAllIncluded() {
    std::array<bool, kGlobalFields> all{};
    all.fill(true);
    return all;
  }
};

// Changes one area:
//   1. each included field is copied from the template, in the order of
//      GlobalField up to Folder Flag 2;
//   2. when Folder Flag 2 was copied: an area that now has NWS but no
//      newsgroup takes its name as newsgroup, and one without distribution
//      gets "world";
//   3. Folder Flag 3 is copied to echomail areas only, Signature and GET
//      paths to areas with LST and LOC only;
//   4. echomail areas get their Fido links by the Fido link mode;
//   5. echomail areas with NWS get their UUCP links by the news link mode
//      (names compared without regard to case).
void ApplyGlobal(TFolder& area, const TFolder& tmpl, const GlobalOptions& options);

struct GlobalResult {
  PassResult pass;
  size_t changed = 0;  // areas of the group
};
// Applies Global to every area of the group in FOLDERS.TW and writes the
// file back in its order with new indexes (FolderWork).
GlobalResult RunGlobal(const TConfig& cfg, const TFolder& tmpl, const GlobalOptions& options,
                       const PassProgress& progress = {});

}  // namespace tw
