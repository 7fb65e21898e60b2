#include "setup/upgrade.h"

#include <array>
#include <optional>

#include "core/files.h"
#include "db/fax_records.h"
#include "db/record_file.h"
#include "platform/buffered_writer.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

// Where each stretch of the old record lies in today's record. Every field
// is in both, in the same order with the same type; the gaps in today's
// record are the fields the old one lacks (TimeZone at 1995, NonVipFlags
// and MsgidStandard at 2814, AliasUucpFidolist at 4092, NetmailInfoToRfc822
// and Rfc822InfoToNetmail at 4102). Version (old 0, 6 bytes) is not copied.
struct Stretch {
  uint16_t old_offset, size, new_offset;
};
constexpr Stretch kStretches[] = {
    {6, 1, 6},              // CfgId
    {7, 1120, 7},           // the 14 directories
    {1127, 260, 1127},      // ExternalEditor and the 19 text files
    {1387, 246, 1387},      // the six node numbers
    {1633, 90, 1633},       // the server names and SpecialUser
    {1723, 72, 1723},       // ArcmailName, SysopName
    {1795, 78, 1795},       // BbsName, BbsPhone, BbsFlags
    {1873, 122, 1873},      // BbsInfo1, BbsInfo2
    {1995, 1, 2021},        // FileFixFrom
    {1996, 10, 2022},       // UucpGrade
    {2006, 15, 2032},       // UucpNodeName
    {2021, 610, 2047},      // UucpDomain
    {2631, 61, 2657},       // Organization
    {2692, 45, 2718},       // ListserverName, UucpAreaFixName, DefaultHost
    {2737, 13, 2763},       // UucpUserName
    {2750, 6, 2776},        // UucpCost
    {2756, 26, 2782},       // Currency
    {2782, 4, 2808},        // the delimiters and two set characters
    {2786, 2, 2812},        // LocalVipFlags
    {2788, 1, 2817},        // MaxListserverCommands
    {2789, 18, 2818},       // MaxFileFixFiles .. NetmailSysopLevel
    {2807, 2, 2836},        // PrimaryId, SecondaryId
    {2809, 488, 2838},      // FidoNodelist1 .. FaxCommandLine
    {3297, 26, 3326},       // FaxPhoneGrid
    {3323, 3, 3352},        // LocalFaxGrade, FaxMaxTries, FaxNodelistId
    {3326, 552, 3355},      // CompressCmd, DecompressCmd
    {3878, 80, 3907},       // SwapPath
    {3958, 4, 3987},        // UseCommandCom, SwapEms, SwapXms, LogType
    {3962, 61, 3991},       // LogFile
    {4023, 40, 4052},       // ScreenActive .. ToggleUucpMachines
    {4063, 9, 4093},        // PurgeRe .. NewMsgid
    {4072, 18, 4104},       // LogCosts .. TrueGateway, MailerType
    {4090, 131, 4122},      // Rfc822Header, UucpSpecialUser
    {4221, 1, 4253},        // DigestDays
    {4222, 2448, 4254},     // Aka .. XlatTable
    {6670, 7824, 6702},     // DefaultArea
    {14494, 2153, 14526},   // the TIC section
};

constexpr bool StretchesCoverTheOldRecord() {
  size_t old_at = 6, new_at = 6;
  for (const Stretch& s : kStretches) {
    if (s.old_offset != old_at || s.new_offset < new_at) return false;
    old_at += s.size;
    new_at = s.new_offset + s.size;
  }
  return old_at == kOldConfigSize && new_at == TConfig::kSize;
}
static_assert(StretchesCoverTheOldRecord(),
              "the old record's stretches lie back to back and end both records");

std::string ConfigPath(std::string_view dir) { return AddBackslash(dir) + kConfigFileName; }
std::string OldPath(std::string_view dir) { return AddBackslash(dir) + kOldConfigFileName; }

// Writes `bytes` as `path` through a temporary file and reads the file back:
// empty when it holds exactly these bytes, otherwise why not.
std::string WriteAndVerify(const std::string& path, const std::string& bytes) {
  try {
    FileReplacement r = FileReplacement::Begin(path);
    r.file().Write(bytes);
    r.Commit();
  } catch (const DosError& e) {
    return FileErrorText(e.code());
  }
  int error = 0;
  std::optional<std::string> back = ReadWholeFile(path, &error);
  if (!back) return "it cannot be read back (" + FileErrorText(error) + ")";
  if (*back != bytes) return "it does not read back as written";
  return {};
}

// The old entry as today's: name, information line 1 and fax phone kept.
TFaxPhoneEntry ConvertEntry(const TOldFaxPhoneEntry& old) {
  TFaxPhoneEntry e;
  e.name = old.name;
  e.info1 = old.info;
  e.fax_phone = old.fax_phone;
  return e;
}

// Converts one book; empty, or why it stays as it was.
std::string ConvertPhoneBook(const DirEntry& book) {
  std::optional<RecordFileOf<TOldFaxPhoneEntry>> in =
      RecordFileOf<TOldFaxPhoneEntry>::Open(book.host_path);
  if (!in) return "it cannot be opened";
  try {
    FileReplacement out = FileReplacement::Begin(book.host_path);
    BufferedWriter w(out.file());
    in->ForEach([&](size_t, const TOldFaxPhoneEntry& old) {
      w.Append(EncodedBytes(ConvertEntry(old)));
      return true;
    });
    w.Flush();
    out.Commit();
  } catch (const DosError& e) {
    return IoErrorReason(e, "the converted book");
  }
  return {};
}

UpgradeNote& InstalledNote() {
  static UpgradeNote note;
  return note;
}

ConfigUpgrade InstalledUpgrade(std::string_view dir, TConfig& cfg) {
  return UpgradeOldConfigFile(dir, cfg, InstalledNote());
}

}  // namespace

TConfig ConvertOldConfig(const uint8_t* old, const TConfig& defaults) {
  std::string bytes = EncodedBytes(defaults);
  for (const Stretch& s : kStretches)
    bytes.replace(s.new_offset, s.size, reinterpret_cast<const char*>(old) + s.old_offset, s.size);
  TConfig cfg = TConfig::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  cfg.Version = kConfigVersion;
  return cfg;
}

std::vector<std::string> ConvertOldPhoneBooks(std::string_view directory) {
  std::vector<std::string> left;
  for (const DirEntry& book : FindFiles(AddBackslash(directory) + "*" + kPhoneBookExtension)) {
    if (book.size == 0 || book.size % TOldFaxPhoneEntry::kSize != 0) continue;
    if (std::string why = ConvertPhoneBook(book); !why.empty())
      left.push_back("Phone book " + book.name + " stays as it was: " + why);
  }
  return left;
}

ConfigUpgrade UpgradeOldConfigFile(std::string_view dir, TConfig& cfg, const UpgradeNote& note) {
  auto tell = [&](std::string_view text) {
    if (note) note(text);
  };
  const std::string path = ConfigPath(dir);
  std::optional<DirEntry> entry = StatPath(path);
  if (!entry || entry->is_dir || entry->size != kOldConfigSize) return ConfigUpgrade::kNotOld;
  tell(kUpdatingOldConfigText);
  // As every writer of TW.CFG, from reading it to putting the new one in place.
  int error = 0;
  std::optional<FileLock> lock = FileLock::Acquire(AddBackslash(dir) + kConfigLockFileName, &error);
  if (!lock) {
    tell("The old configuration cannot be upgraded: " + AddBackslash(dir) + kConfigLockFileName +
         " cannot be made (" + FileErrorText(error) + "). Nothing was changed.");
    return ConfigUpgrade::kFailed;
  }
  std::optional<std::string> old = ReadWholeFile(path);
  if (!old || old->size() != kOldConfigSize) return ConfigUpgrade::kNotOld;

  // The old bytes are safe in TW.OLD before anything else is written.
  if (std::string why = WriteAndVerify(OldPath(dir), *old); !why.empty()) {
    tell("The old configuration cannot be kept as " + OldPath(dir) + ": " + why +
         ". Nothing was changed.");
    return ConfigUpgrade::kFailed;
  }
  TConfig converted = ConvertOldConfig(reinterpret_cast<const uint8_t*>(old->data()), cfg);
  FileReplacement out = FileReplacement::Begin(path);
  out.file().Write(EncodedBytes(converted));
  out.Commit();
  cfg = std::move(converted);

  for (const std::string& line : ConvertOldPhoneBooks(cfg.FaxDirectory)) tell(line);
  return ConfigUpgrade::kUpgraded;
}

ScopedConfigUpgrade::ScopedConfigUpgrade(UpgradeNote note)
    : previous_note_(std::move(InstalledNote())), previous_(UpgradeOldConfig) {
  InstalledNote() = std::move(note);
  UpgradeOldConfig = &InstalledUpgrade;
}

ScopedConfigUpgrade::~ScopedConfigUpgrade() {
  InstalledNote() = std::move(previous_note_);
  UpgradeOldConfig = previous_;
}

SetupConfig LoadSetupConfig(std::string_view dir) {
  SetupConfig c;
  SetConfigDefaults(c.cfg);
  c.load = LoadConfigForSetup(dir, c.cfg, c.modified, c.status);
  return c;
}

std::string KeepUnusableConfig(std::string_view dir) {
  const std::string path = ConfigPath(dir);
  if (!StatPath(path)) return {};
  int error = 0;
  std::optional<std::string> bytes = ReadWholeFile(path, &error);
  if (!bytes) return path + " cannot be read (" + FileErrorText(error) + ")";
  if (ReadWholeFile(OldPath(dir)) == bytes) return {};
  if (std::string why = WriteAndVerify(OldPath(dir), *bytes); !why.empty())
    return path + " cannot be kept as " + OldPath(dir) + ": " + why;
  return {};
}

}  // namespace tw
