#include "core/config.h"

#include <cstring>
#include <stdexcept>

#include "core/coding.h"
#include "core/config_fields.h"
#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "core/version.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {

const std::array<ConfigDirCheck, 14> kConfigDirChecks = {{
    {kConfigBadMailPath, &TConfig::MailPath, "Mailpath is incorrect in CFG file"},
    {kConfigBadFilePath, &TConfig::FilePath, "Filepath is incorrect in CFG file"},
    {kConfigBadNodePath, &TConfig::NodePath, "Nodelist Directory is incorrect in CFG file"},
    {kConfigBadMsgBasePath, &TConfig::MsgBasePath,
     "Message Base Directory is incorrect in CFG file"},
    {kConfigBadFidoServerPath, &TConfig::FidoServerPath,
     "FidoNet Server Directory is incorrect in CFG file"},
    {kConfigBadAreasPath, &TConfig::AreasPath,
     "Echomail Areas Directory is incorrect in CFG file"},
    {kConfigBadTxtPath, &TConfig::TxtPath, "Text files Directory is incorrect in CFG file"},
    {kConfigBadPacketPath, &TConfig::PacketPath,
     "Packet files Directory is incorrect in CFG file"},
    {kConfigBadUueFilePath, &TConfig::UueFilePath,
     "UUEncoded inbound files Directory is incorrect in CFG file"},
    {kConfigBadFileBasePath, &TConfig::FileBasePath,
     "Files Database Directory is incorrect in CFG file"},
    {kConfigBadFaxDirectory, &TConfig::FaxDirectory,
     "Fax Main Directory is incorrect in CFG file"},
    {kConfigBadUucpServerPath, &TConfig::UucpServerPath,
     "Server Directory is incorrect in CFG file"},
    {kConfigBadTicDirectory, &TConfig::TicDirectory, "TIC Directory is incorrect in CFG file"},
    {kConfigBadUucpSpoolPath, &TConfig::UucpSpoolPath,
     "UUCP Spoolpath is incorrect in CFG file"},
}};

namespace {

constexpr size_t kDirCapacity = 79;
constexpr size_t kTimeZoneCapacity = 25;

// Replacements for the characters 128 to 255 in mail to UUCP.
constexpr std::string_view kDefaultXlat =
    "CueaaaaceaeiiiAAEaAooouuyoUcfYPfaiounN==?--**!<>*****************************=*****"
    "*************abcderytooosooe*=***************";
static_assert(kDefaultXlat.size() == 128);

constexpr std::string_view kDefaultOrigin = "Tidewire gateway by Pinewood Forge";
constexpr std::string_view kDefaultTearLine = "Tidewire " TW_VERSION;

void SetDefaultArea(TConfig& cfg) {
  TFolder& a = cfg.DefaultArea;
  a = TFolder{};
  a.sysop_level = 65535;
  a.main_node = Cut(cfg.Aka[0], 40);
  a.origin_line = kDefaultOrigin;
  a.tear_line = kDefaultTearLine;
  a.news_links[0].node_name = Cut(UpperText(cfg.DefaultHost), 14);
  a.distribution = "world";
  a.fax_grade = 'A';
  a.area_type = TFolder::kHudson;
  a.echomail_toss = true;
  a.echo_area = true;
  a.flags2 = TFolder::kNws;
}

std::string ConfigPath(std::string_view dir) {
  return AddBackslash(dir) + kConfigFileName;
}

// Reads exactly one record; false on a short file or a read error.
bool ReadRecord(File& f, uint8_t* buf) {
  try {
    return f.Read(buf, TConfig::kSize) == TConfig::kSize;
  } catch (const DosError&) {
    return false;
  }
}

// The errors of making the new file (as opposed to writing it): the
// directory is missing, not writable or on a read-only disk.
bool IsCreateFailure(int code) { return code == 2 || code == 3 || code == 5 || code == 19; }

}  // namespace

void SetConfigDefaults(TConfig& cfg) {
  cfg = TConfig{};
  ApplyFieldDefaults(TConfig::Layout(), &cfg);
  cfg.TimeZone = Cut(GetEnv("TZ").value_or(""), kTimeZoneCapacity);
  cfg.NodelistId[0] = 'A';
  cfg.NodelistId[1] = 'B';
  std::memcpy(cfg.XlatTable.data(), kDefaultXlat.data(), kDefaultXlat.size());
  SetDefaultArea(cfg);
}

std::string LocateConfigDir(bool search, std::string_view program_path) {
  std::string dir = AddBackslash(GetEnv("TW").value_or(""));
  if (search) {
    if (FileExists(kConfigFileName)) {
      dir.clear();
    } else if (!dir.empty() && FileExists(dir + kConfigFileName)) {
      // the TW directory
    } else if (std::string own = DirectoryOf(program_path);
               !own.empty() && FileExists(AddBackslash(own) + kConfigFileName)) {
      dir = own;
    }
    // Otherwise no TW.CFG exists yet: the TW directory, or the current one.
  }
  if (dir.empty()) dir = CurrentDirectory();
  return AddBackslash(dir);
}

ConfigStatus LoadConfig(std::string_view dir, TConfig& cfg) {
  std::string path = ConfigPath(dir);
  std::optional<DirEntry> entry = StatPath(path);
  if (!entry || entry->is_dir || entry->size != TConfig::kSize) return kConfigNotLoaded;
  std::optional<File> f = File::TryOpen(path, OpenMode::kReadInput);
  if (!f) return kConfigNotLoaded;
  std::array<uint8_t, TConfig::kSize> buf;
  if (!ReadRecord(*f, buf.data())) return kConfigNotLoaded;
  cfg = TConfig::Decode(buf.data());
  return 0;
}

ConfigUpgrade NoConfigUpgrade(std::string_view, TConfig&) { return ConfigUpgrade::kNotOld; }

ConfigUpgradeFn UpgradeOldConfig = &NoConfigUpgrade;

ConfigLoad LoadConfigForSetup(std::string_view dir, TConfig& cfg, bool& modified,
                              ConfigStatus& status) {
  // What a save that was killed left beside TW.CFG goes first.
  RemoveStaleTempFiles(AddBackslash(dir));
  std::string path = ConfigPath(dir);
  if (!FileExists(path)) {
    modified = true;
    return ConfigLoad::kNotFound;
  }
  ConfigLoad result = ConfigLoad::kUnusable;
  if (std::optional<File> f = File::TryOpen(path, OpenMode::kReadInput); !f) {
    modified = true;
  } else if (f->Size() == TConfig::kSize) {
    std::array<uint8_t, TConfig::kSize> buf;
    if (ReadRecord(*f, buf.data())) {
      cfg = TConfig::Decode(buf.data());
      status = 0;
      result = ConfigLoad::kLoaded;
    } else {
      modified = true;
    }
  } else {
    modified = true;
    f->Close();
    switch (UpgradeOldConfig(AddBackslash(dir), cfg)) {
      case ConfigUpgrade::kUpgraded:
        modified = false;
        result = ConfigLoad::kUpgraded;
        break;
      case ConfigUpgrade::kFailed: result = ConfigLoad::kUpgradeFailed; break;
      case ConfigUpgrade::kNotOld: break;
    }
  }
  if (cfg.Version != kConfigVersion) {
    cfg.Version = kConfigVersion;
    modified = true;
  }
  return result;
}

namespace {

// The record to store: `mine` over what the file holds now. A field entry
// that `mine` changed against `base` (the bytes the record was read from)
// is taken from `mine`; every other one stays as another writer may have
// stored it since.
std::string MergeChanges(const uint8_t* base, const std::string& mine, const std::string& now) {
  std::string out = now;
  for (const ConfigField& f : ConfigFields()) {
    const size_t size = f.EntrySize();
    for (size_t i = 0; i < f.count; ++i) {
      size_t at = f.offset + i * size;
      if (std::memcmp(mine.data() + at, base + at, size) != 0)
        std::memcpy(out.data() + at, mine.data() + at, size);
    }
  }
  return out;
}

}  // namespace

bool SaveConfig(std::string_view dir, TConfig& cfg, ConfigStatus& status) {
  std::string path = ConfigPath(dir);
  // A write-protected TW.CFG is not replaced, as it could not be rewritten
  // in place either.
  if (std::optional<DirEntry> old = StatPath(path); old && (old->is_dir || old->read_only))
    return false;
  if (!DirectoryExists(AddBackslash(dir))) return false;
  // Every writer of TW.CFG holds this lock from reading the file to putting
  // the new one in place, so that no update of another is lost.
  std::optional<FileLock> lock = FileLock::Acquire(AddBackslash(dir) + kConfigLockFileName);
  if (!lock) return false;
  TConfig next = cfg;
  ConfigStatus next_status = status;
  next.Version = kConfigVersion;
  CheckConfigDirs(next, next_status);
  std::string bytes = EncodedBytes(next);
  // What another program stored since `cfg` was read is kept.
  if (std::optional<std::string> now = ReadWholeFile(path); now && now->size() == TConfig::kSize)
    bytes = MergeChanges(cfg.raw.data(), bytes, *now);
  try {
    WriteFileAtomic(path, bytes);
  } catch (const DosError& e) {
    if (IsCreateFailure(e.code())) return false;
    throw;
  }
  next = TConfig::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  cfg = std::move(next);
  status = next_status;
  return true;
}

void CheckConfigDirs(TConfig& cfg, ConfigStatus& status) {
  for (const ConfigDirCheck& check : kConfigDirChecks) {
    std::string& dir = cfg.*check.field;
    if (DirectoryExists(dir)) {
      if (!dir.empty()) dir = Cut(AddBackslash(dir), kDirCapacity);
    } else {
      status |= check.bit;
    }
  }
}

void ReportConfigDirs(const TConfig& cfg, ConfigStatus status) {
  if (status & kConfigNotLoaded)
    ShowStatus(true, 6, kConfigNotFoundMessage, 1, cfg.LogType, "TW.ERR", true);
  for (const ConfigDirCheck& check : kConfigDirChecks)
    if (status & check.bit) ShowStatus(true, 6, check.message, 1, cfg.LogType, cfg.LogFile, false);
}

}  // namespace tw
