// The upgrade of the previous release's configuration: a TW.CFG of 16647
// bytes (the same fields as today's record, less TimeZone, NonVipFlags,
// MsgidStandard, AliasUucpFidolist, NetmailInfoToRfc822 and
// Rfc822InfoToNetmail) is converted into today's record, and the fax phone
// books of that release (78-byte entries) into today's entries.
//
// Nothing is lost on the way:
//   1. The old file is copied to TW.OLD beside it and the copy is read back
//      and compared before anything is written; when that fails the
//      upgrade stops and says why, and the old TW.CFG stays as it is.
//   2. The converted TW.CFG is written to a temporary file and renamed
//      into place.
//   3. Each phone book (*.FBF in the converted FaxDirectory whose size is
//      a multiple of 78 bytes) is converted into a temporary file renamed
//      over it; a book with a record that cannot be read stays as it is
//      and is reported. Books are converted only here, while the
//      configuration itself is upgraded: a book of today's layout whose
//      size happens to be a multiple of 78 is never converted again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"

namespace tw {

inline constexpr size_t kOldConfigSize = 16647;
inline constexpr const char* kOldConfigFileName = "TW.OLD";
inline constexpr const char* kUpdatingOldConfigText = "Updating old configuration. Wait...";

// Told each line the upgrade reports: the progress line, a phone book left
// as it was, why the old file could not be kept.
using UpgradeNote = std::function<void(std::string_view text)>;

// Upgrades directory + TW.CFG when it is an old configuration; `cfg` holds
// the defaults and, after kUpgraded, the converted record.
ConfigUpgrade UpgradeOldConfigFile(std::string_view dir, TConfig& cfg, const UpgradeNote& note);

// While it lives, LoadConfigForSetup upgrades old files and reports
// through `note`.
class ScopedConfigUpgrade {
 public:
  explicit ScopedConfigUpgrade(UpgradeNote note);
  ~ScopedConfigUpgrade();
  ScopedConfigUpgrade(const ScopedConfigUpgrade&) = delete;
  ScopedConfigUpgrade& operator=(const ScopedConfigUpgrade&) = delete;

 private:
  UpgradeNote previous_note_;
  ConfigUpgradeFn previous_;
};

// The converted record of an old one (kOldConfigSize bytes) over `defaults`
// (which give the fields the old record lacks).
TConfig ConvertOldConfig(const uint8_t* old, const TConfig& defaults);

// Converts the old phone books of a directory; returns one line for each
// book left as it was.
std::vector<std::string> ConvertOldPhoneBooks(std::string_view directory);

// TW.CFG of a directory read as the setup program reads it: the defaults,
// the file over them (an old one upgraded while a ScopedConfigUpgrade
// lives), and how that went.
struct SetupConfig {
  TConfig cfg;
  ConfigStatus status = 255;
  bool modified = false;
  ConfigLoad load = ConfigLoad::kNotFound;
  bool usable() const { return load == ConfigLoad::kLoaded || load == ConfigLoad::kUpgraded; }
};
SetupConfig LoadSetupConfig(std::string_view dir);

// Keeps a TW.CFG that cannot be used (another size, unreadable) as TW.OLD
// before the defaults may be saved over it: the copy is read back and
// compared. Empty when it was kept (or TW.OLD holds it already), otherwise
// why not.
std::string KeepUnusableConfig(std::string_view dir);

}  // namespace tw
