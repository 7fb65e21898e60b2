/*
 * Decides where the distribution's files come from and puts them into the directory tree of a
 * configuration. The source is chosen first, and with it whether files are moved or copied. The
 * directory fields are then rebased under the main directory, and only after that may the list of
 * steps be built, since it reads those fields. The placer carries out the steps in order, creating
 * directories and remembering each file name it has dealt with, so the order of the steps decides
 * where a file matching several patterns ends up.
 */
#include "setup/install_files.h"

#include <optional>

#include "core/address.h"
#include "core/files.h"
#include "core/install_dirs.h"
#include "core/text.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr int kOtherDevice = 17;  // DOS "not same device": rename cannot move it

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The path with the separator of its kind at the end.
std::string WithSeparator(std::string_view path) {
  std::string s(path);
  // An empty path stays empty; adding a separator would turn it into the root directory.
  if (!s.empty() && !IsSep(s.back())) s.push_back(IsHostPath(s) ? '/' : '\\');
  return s;
}

// base + name + separator, in the kind of `base`.
std::string Sub(std::string_view base, std::string_view name) {
  std::string b = WithSeparator(base);
  // An empty name, such as a server name left blank in the configuration, gives the base directory
  // itself instead of a doubled separator.
  if (name.empty()) return b;
  return b + std::string(name) + (IsHostPath(b) ? '/' : '\\');
}

bool StartsWithPath(std::string_view path, std::string_view prefix, bool exact_case) {
  if (path.size() < prefix.size()) return false;
  std::string_view head = path.substr(0, prefix.size());
  return exact_case ? head == prefix : EqualsNoCase(head, prefix);
}

bool HasMarker(std::string_view dir) { return FileExists(WithSeparator(dir) + kDistributionMarker); }

// Copies `from` over `target` through a temporary file beside it.
void CopyOver(const std::string& from, const std::string& target) {
  int error = 0;
  std::optional<File> in = File::TryOpen(from, OpenMode::kReadInput, &error);
  if (!in) TW_THROW_DOS(error, from);
  FileReplacement out = FileReplacement::Begin(target);
  char buf[65536];
  for (;;) {
    size_t n = in->Read(buf, sizeof buf);
    if (n == 0) break;
    out.file().Write(buf, n);
  }
  // Reached only after the whole source has been read and written; an exception on the way leaves
  // before the target is replaced.
  out.Commit();
}

}  // namespace

// A non-empty environment variable takes precedence over the built-in location.
std::string InstalledDistributionDir() {
  std::string dir = GetEnv(kDistributionDirVariable).value_or("");
  return dir.empty() ? InstalledDistDir() : WithSeparator(dir);
}

// A named directory comes first and must exist and hold the marker; only its failures write to
// `error`. Without a name, the current directory is used if it holds the marker and is not the
// installed set, and its files are moved. Otherwise the installed set is copied, and whether it
// exists is left to the caller to find out.
std::optional<InstallSource> ChooseInstallSource(std::string_view named, std::string* error) {
  const std::string installed = InstalledDistributionDir();
  if (!named.empty()) {
    if (!DirectoryExists(named)) {
      *error = std::string(named) + " does not exist";
      return std::nullopt;
    }
    if (!HasMarker(named)) {
      *error = std::string(named) + " is not an unpacked Tidewire distribution (it holds no " +
               kDistributionMarker + ")";
      return std::nullopt;
    }
    // The installed set is copied even when it is named: it is never changed.
    return InstallSource{WithSeparator(named), !SameFile(named, installed)};
  }
  std::string here = CurrentHostDirectory();
  if (HasMarker(here) && !SameFile(here, installed)) return InstallSource{here, true};
  return InstallSource{installed, false};
}

std::string NormalizeMainDirectory(std::string_view typed) {
  std::string dir = TrimText(typed);
  if (dir.empty()) return dir;
  if (!IsHostPath(dir)) dir = UpperText(dir);
  // A relative name is taken in the current directory, which the
  // installation then leaves for the main directory: TW.CFG and the paths
  // placed in it must not depend on where the program was started.
  if (!IsSep(dir[0]) && !(dir.size() >= 2 && dir[1] == ':')) {
    // The current directory is a host path, so the part appended to it must use the same
    // separator.
    for (char& c : dir)
      if (c == '\\') c = '/';
    dir = CurrentHostDirectory() + dir;
  }
  return WithSeparator(dir);
}

std::string PlaceUnderMain(std::string_view path, std::string_view main) {
  const bool host = IsHostPath(main);
  // A path already under the main directory stays as it is, so installing again does not nest it
  // deeper. `main` has to end with a separator, or \TW would also match \TWO\.
  if (StartsWithPath(path, main, host)) return std::string(path);
  std::string rest(path);
  if (rest.size() >= 2 && rest[1] == ':') rest.erase(0, 2);
  size_t lead = 0;
  while (lead < rest.size() && IsSep(rest[lead])) ++lead;
  rest.erase(0, lead);
  size_t cut = rest.find_first_of("\\/");
  if (EqualsNoCase(rest.substr(0, cut), "TW"))
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  for (char& c : rest)
    if (IsSep(c)) c = host ? '/' : '\\';
  return WithSeparator(main) + rest;
}

std::string GatewayNodeOf(std::string_view node) {
  std::string n(node);
  // A node that has a point is kept. Otherwise the point goes before any domain: 2:310/5 gives
  // 2:310/5.1, and 2:310/5@fidonet gives 2:310/5.1@fidonet.
  if (!AddrPoint(n).empty()) return n;
  size_t at = n.find('@');
  return at == std::string::npos ? n + ".1" : n.insert(at, ".1");
}

void ApplyMainNode(TConfig& cfg, std::string_view node) {
  cfg.PrimaryBbsNode = std::string(node);
  cfg.PrimaryUucpNode = std::string(node);
  cfg.PrimaryGatewayNode = Cut(GatewayNodeOf(node), kAddressCapacity);
  cfg.Aka[0] = std::string(node);
  cfg.TicMainNode = std::string(node);
  cfg.TicEchoNode = cfg.PrimaryGatewayNode;
}

std::vector<std::string TConfig::*> InstalledDirectoryFields() {
  return {&TConfig::NodePath,    &TConfig::AreasPath,     &TConfig::UucpServerPath,
          &TConfig::FidoServerPath, &TConfig::TxtPath,   &TConfig::UueFilePath,
          &TConfig::UucpSpoolPath, &TConfig::FaxDirectory, &TConfig::TicDirectory};
}

// Narrow patterns must stand before the wildcards that would also match: NETMAIL.TXT goes to the
// TXT directory under the Fido server before *.TXT is taken, and TIDEWIRE.BAT to the TIC directory
// before *.BAT. A step without patterns only creates its directories, and a step with several
// directories places files in the first.
std::vector<InstallStep> InstallSteps(const TConfig& cfg, std::string_view main_dir) {
  using R = PlaceRule;
  const std::string main(main_dir);
  const std::string& uucp = cfg.UucpServerPath;
  const std::string& fido = cfg.FidoServerPath;
  const std::string& fax = cfg.FaxDirectory;
  const std::string& tic = cfg.TicDirectory;
  const std::string listserver = Sub(uucp, UpperText(cfg.ListserverName));
  return {
      {{main}, {"BIT*.CTL", "BGFAX*.CTL"}, R::kWithRules},
      {{main}, {"WHATSNEW.*", "FILE_ID.*"}, R::kAlways},
      {{main}, {"*.ZIP"}, R::kWithRules},
      {{main}, {"*.EXE", "*.DOC", "TWDOC.TXT", "*.PAS", "ZNTLIST.*"}, R::kAlways},
      {{cfg.NodePath}, {"*.HED", "*.FOT"}, R::kWithRules},
      {{cfg.AreasPath}, {}, R::kWithRules},
      {{uucp}, {}, R::kWithRules},
      {{listserver}, {"*.INF", "*.SRV"}, R::kWithRules},
      {{Sub(listserver, "PUBLIC")}, {}, R::kWithRules},
      {{Sub(uucp, UpperText(cfg.AreaFixName))}, {}, R::kWithRules},
      {{Sub(uucp, "ALIASES")}, {"UALIAS"}, R::kWithRules},
      {{Sub(uucp, "REQUEST")}, {"HELP.*", "INFO", "UFIXHELP"}, R::kWithRules},
      {{fido}, {"TWATTACH.DIR"}, R::kWithRules},
      {{Sub(fido, "TXT")}, {"NETMAIL.TXT", "HELPME.TXT"}, R::kWithRules},
      {{Sub(fido, "MSG")}, {"NETMAIL.CTL"}, R::kWithRules},
      {{Sub(fido, "PKT")}, {"ECHOMAIL.CTL"}, R::kWithRules},
      {{Sub(fido, "PASSWORD")}, {"*.PSW"}, R::kWithRules},
      {{Sub(fido, "REQUEST")}, {"FIDONET"}, R::kWithRules},
      {{Sub(fido, UpperText(cfg.ServerName))}, {}, R::kWithRules},
      {{cfg.TxtPath}, {"*.TXT"}, R::kWithRules},
      {{cfg.UueFilePath, cfg.UucpSpoolPath, fax}, {}, R::kWithRules},
      {{fax}, {"BANNER.FAX"}, R::kWithRules},
      {{Sub(fax, "TXT")}, {"*.FAX"}, R::kWithRules},
      {{Sub(fax, "BIN")}, {"*.TIF"}, R::kWithRules},
      {{tic}, {"BANNER.TIC", "TIDEWIRE.BAT", "TIDEWIRE.ECH"}, R::kWithRules},
      {{Sub(tic, "DUP"), Sub(tic, "HOLD"), Sub(tic, UpperText(cfg.FileFixName))}, {},
       R::kWithRules},
      {{main}, {"*.BAT"}, R::kWithRules},
  };
}

FilePlacer::FilePlacer(InstallSource source, PlaceOptions options, Confirm confirm, Log log)
    : source_(std::move(source)),
      options_(options),
      confirm_(std::move(confirm)),
      log_(std::move(log)) {}

// The answer comes from looking again afterwards, so a directory that was already there counts as
// success too.
bool FilePlacer::MakeDir(std::string_view dir) {
  log_("Creating " + std::string(dir));
  if (!DirectoryExists(dir)) MakeDirectoryPath(dir);
  return DirectoryExists(dir);
}

void FilePlacer::Place(std::string_view pattern, std::string_view dir, PlaceRule rule) {
  const std::string verb = source_.move ? "Moving " : "Copying ";
  for (const DirEntry& e : FindFiles(source_.dir + std::string(pattern))) {
    // A file has one place: once a step has taken it or left it (an
    // existing file kept), no later step's wildcard carries it elsewhere.
    if (UpperText(e.name) == kDistributionMarker || !handled_.insert(UpperText(e.name)).second)
      continue;
    const std::string target = WithSeparator(dir) + e.name;
    // Only an existing target under kWithRules is subject to the options: with replace off it is
    // kept, and with replace on the question is asked only if confirm is on. Files under kAlways
    // replace what is there without asking.
    if (rule == PlaceRule::kWithRules && StatPath(target)) {
      if (!options_.replace) continue;
      if (options_.confirm && !confirm_(target)) continue;
    }
    log_(rule == PlaceRule::kAlways ? verb + e.name : verb + e.name + " to " + std::string(dir));
    // A failure is logged and the loop goes on to the next file; the name stays in `handled_`, so
    // no later step tries it again.
    if (std::string why = Put(e.host_path, target); !why.empty())
      log_(e.name + " was not placed: " + why);
    else
      ++placed_;
  }
}

std::string FilePlacer::Put(const std::string& from, const std::string& target) {
  if (std::optional<DirEntry> there = StatPath(target); there && there->is_dir)
    return target + " is a directory";
  try {
    if (!source_.move) {
      CopyOver(from, target);
      return {};
    }
    int rc = RenamePath(from, target);
    // A rename cannot cross devices, so the move becomes a copy followed by removal. The source is
    // removed only once the copy has returned; a failed copy throws and leaves it in place.
    if (rc == kOtherDevice) {
      CopyOver(from, target);
      rc = RemoveFile(from);
    }
    return rc == 0 ? std::string() : FileErrorText(rc);
  } catch (const DosError& e) {
    return FileErrorText(e.code());
  }
}

void FilePlacer::Run(const std::vector<InstallStep>& steps) {
  for (const InstallStep& step : steps) {
    // Directories come first so that the files have somewhere to go. A step with patterns must
    // name at least one directory, because front() is taken without a check.
    for (const std::string& dir : step.dirs) MakeDir(dir);
    for (const std::string& pattern : step.patterns) Place(pattern, step.dirs.front(), step.rule);
  }
}

}  // namespace tw
