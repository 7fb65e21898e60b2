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

// Offsets inside a message area record.
namespace folder {
constexpr size_t kSysopLevel = 59;
constexpr size_t kMainNode = 190;
constexpr size_t kOrigin = 231;
constexpr size_t kTearLine = 292;
constexpr size_t kFidoLinks = 405;
constexpr size_t kFidoLinkSize = 10;
constexpr size_t kNewsLinks = 3036;
constexpr size_t kNewsLinkSize = 17;
constexpr size_t kLinkCount = 255;
constexpr size_t kDistribution = 7619;
constexpr size_t kFaxGrade = 7815;
constexpr size_t kAreaType = 7816;
constexpr size_t kEchoToss = 7817;
constexpr size_t kEchoArea = 7818;
constexpr size_t kFlags2 = 7819;
constexpr uint16_t kNewLinkFlags = 3;  // SND RCV
}  // namespace folder

void SetDefaultArea(TConfig& cfg) {
  using namespace folder;
  uint8_t* a = cfg.DefaultArea.data();
  std::memset(a, 0, kFolderLength);
  EncodeFixed16(a + kSysopLevel, 65535);
  EncodeString(a + kMainNode, 40, cfg.Aka[0]);
  EncodeString(a + kOrigin, 60, kDefaultOrigin);
  EncodeString(a + kTearLine, 60, kDefaultTearLine);
  for (size_t i = 0; i < kLinkCount; ++i) {
    EncodeFixed16(a + kFidoLinks + i * kFidoLinkSize + 8, kNewLinkFlags);
    EncodeFixed16(a + kNewsLinks + i * kNewsLinkSize + 15, kNewLinkFlags);
  }
  EncodeString(a + kNewsLinks, 14, UpperText(cfg.DefaultHost));
  EncodeString(a + kDistribution, 44, "world");
  a[kFaxGrade] = 'A';
  a[kAreaType] = 1;
  a[kEchoToss] = 1;
  a[kEchoArea] = 1;
  EncodeFixed16(a + kFlags2, 2);
}

// Applies a field's default text; see ConfigField::default_text.
void ApplyDefault(TConfig& cfg, const ConfigField& f) {
  if (f.default_text.empty()) return;
  auto set = [&](size_t entry, std::string_view text) {
    if (!SetFieldValue(cfg, f, entry, text).ok)
      throw std::logic_error("bad default of " + std::string(f.name));
  };
  if (f.default_text.find('\n') == std::string_view::npos) {
    for (size_t i = 0; i < f.count; ++i) set(i, f.default_text);
    return;
  }
  std::string_view rest = f.default_text;
  for (size_t i = 0; i < f.count && !rest.empty(); ++i) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (!line.empty()) set(i, line);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  }
}

void EncodeEntry(const ConfigField& f, FieldRef ref, uint8_t* p) {
  switch (f.kind) {
    case FieldKind::kString: {
      const std::string& s = *std::get<std::string*>(ref);
      if (DecodeString(p, f.capacity) != s) EncodeString(p, f.capacity, s);
      break;
    }
    case FieldKind::kChar: p[0] = uint8_t(*std::get<char*>(ref)); break;
    case FieldKind::kByte: p[0] = *std::get<uint8_t*>(ref); break;
    case FieldKind::kBool: {
      bool v = *std::get<bool*>(ref);
      if (DecodeBool(p) != v) EncodeBool(p, v);
      break;
    }
    case FieldKind::kWord:
    case FieldKind::kFlags16: EncodeFixed16(p, *std::get<uint16_t*>(ref)); break;
    case FieldKind::kReal: {
      double v = *std::get<double*>(ref);
      if (DecodeReal6(p) != v) EncodeReal6(p, v);
      break;
    }
    case FieldKind::kRecord: {
      const FolderBytes& b = *std::get<FolderBytes*>(ref);
      std::memcpy(p, b.data(), b.size());
      break;
    }
  }
}

void DecodeEntry(const ConfigField& f, FieldRef ref, const uint8_t* p) {
  switch (f.kind) {
    case FieldKind::kString: *std::get<std::string*>(ref) = DecodeString(p, f.capacity); break;
    case FieldKind::kChar: *std::get<char*>(ref) = char(p[0]); break;
    case FieldKind::kByte: *std::get<uint8_t*>(ref) = p[0]; break;
    case FieldKind::kBool: *std::get<bool*>(ref) = DecodeBool(p); break;
    case FieldKind::kWord:
    case FieldKind::kFlags16: *std::get<uint16_t*>(ref) = DecodeFixed16(p); break;
    case FieldKind::kReal: *std::get<double*>(ref) = DecodeReal6(p); break;
    case FieldKind::kRecord: {
      FolderBytes& b = *std::get<FolderBytes*>(ref);
      std::memcpy(b.data(), p, b.size());
      break;
    }
  }
}

std::string ConfigPath(std::string_view dir) {
  return AddBackslash(dir) + kConfigFileName;
}

// Reads exactly one record; false on a short file or a read error.
bool ReadRecord(File& f, uint8_t* buf) {
  try {
    return f.Read(buf, TConfig::kEncodedLength) == TConfig::kEncodedLength;
  } catch (const DosError&) {
    return false;
  }
}

// The errors of making the new file (as opposed to writing it): the
// directory is missing, not writable or on a read-only disk.
bool IsCreateFailure(int code) { return code == 2 || code == 3 || code == 5 || code == 19; }

}  // namespace

void TConfig::EncodeTo(uint8_t* dst) const {
  std::memcpy(dst, raw.data(), kEncodedLength);
  TConfig& self = const_cast<TConfig&>(*this);
  for (const ConfigField& f : ConfigFields())
    for (size_t i = 0; i < f.count; ++i)
      EncodeEntry(f, f.ref(self, i), dst + f.offset + i * f.EntrySize());
}

void TConfig::EncodeTo(std::string& out) const {
  out.assign(kEncodedLength, '\0');
  EncodeTo(reinterpret_cast<uint8_t*>(out.data()));
}

void TConfig::DecodeFrom(const uint8_t* src) {
  std::memcpy(raw.data(), src, kEncodedLength);
  for (const ConfigField& f : ConfigFields())
    for (size_t i = 0; i < f.count; ++i)
      DecodeEntry(f, f.ref(*this, i), src + f.offset + i * f.EntrySize());
}

void SetConfigDefaults(TConfig& cfg) {
  cfg = TConfig{};
  for (const ConfigField& f : ConfigFields()) ApplyDefault(cfg, f);
  cfg.TimeZone = Cut(GetEnv("TZ").value_or(""), kTimeZoneCapacity);
  cfg.NodelistId[0] = 'A';
  cfg.NodelistId[1] = 'B';
  std::memcpy(cfg.XlatTable.data(), kDefaultXlat.data(), kDefaultXlat.size());
  SetDefaultArea(cfg);
}

std::string LocateConfigDir(bool search, std::string_view program_path) {
  std::string dir = AddBackslash(GetEnv("TW").value_or(""));
  if (search) {
    if (FileExists(kConfigFileName))
      dir.clear();
    else if (!dir.empty() && FileExists(dir + kConfigFileName)) {
      // the TW directory
    } else {
      dir = DirectoryOf(program_path);
    }
  }
  if (dir.empty()) dir = CurrentDirectory();
  return AddBackslash(dir);
}

ConfigStatus LoadConfig(std::string_view dir, TConfig& cfg) {
  std::string path = ConfigPath(dir);
  std::optional<DirEntry> entry = StatPath(path);
  if (!entry || entry->is_dir || entry->size != TConfig::kEncodedLength) return kConfigNotLoaded;
  std::optional<File> f = File::TryOpen(path, OpenMode::kRead);
  if (!f) return kConfigNotLoaded;
  std::array<uint8_t, TConfig::kEncodedLength> buf;
  if (!ReadRecord(*f, buf.data())) return kConfigNotLoaded;
  cfg.DecodeFrom(buf.data());
  return 0;
}

bool NoConfigUpgrade(std::string_view, TConfig&) { return false; }

ConfigUpgradeFn UpgradeOldConfig = &NoConfigUpgrade;

ConfigLoad LoadConfigForSetup(std::string_view dir, TConfig& cfg, bool& modified,
                              ConfigStatus& status) {
  std::string path = ConfigPath(dir);
  if (!FileExists(path)) {
    modified = true;
    return ConfigLoad::kNotFound;
  }
  ConfigLoad result = ConfigLoad::kUnusable;
  if (std::optional<File> f = File::TryOpen(path, OpenMode::kRead); !f) {
    modified = true;
  } else if (f->Size() == TConfig::kEncodedLength) {
    std::array<uint8_t, TConfig::kEncodedLength> buf;
    if (ReadRecord(*f, buf.data())) {
      cfg.DecodeFrom(buf.data());
      status = 0;
      result = ConfigLoad::kLoaded;
    } else {
      modified = true;
    }
  } else {
    modified = true;
    f->Close();
    if (UpgradeOldConfig(AddBackslash(dir), cfg)) {
      modified = false;
      result = ConfigLoad::kUpgraded;
    }
  }
  if (cfg.Version != kConfigVersion) {
    cfg.Version = kConfigVersion;
    modified = true;
  }
  return result;
}

bool SaveConfig(std::string_view dir, TConfig& cfg, ConfigStatus& status) {
  std::string path = ConfigPath(dir);
  // A write-protected TW.CFG is not replaced, as it could not be rewritten
  // in place either.
  if (std::optional<DirEntry> old = StatPath(path); old && (old->is_dir || old->read_only))
    return false;
  if (!DirectoryExists(AddBackslash(dir))) return false;
  TConfig next = cfg;
  ConfigStatus next_status = status;
  next.Version = kConfigVersion;
  CheckConfigDirs(next, next_status);
  std::string bytes;
  next.EncodeTo(bytes);
  try {
    WriteFileAtomic(path, bytes);
  } catch (const DosError& e) {
    if (IsCreateFailure(e.code())) return false;
    throw;
  }
  std::memcpy(next.raw.data(), bytes.data(), bytes.size());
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
