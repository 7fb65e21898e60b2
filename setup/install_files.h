// The work of `twsetup INSTALL` below its screen: where the distribution's
// files come from, where the configured directories go under the main
// directory, the tree of directories, and placing each file by the
// Replace and Confirm rules.
//
// The files come from one of two places:
//   - an unpacked distribution directory (one holding the marker file
//     TWDIST.ID), named on the command line or the current directory: the
//     files are moved out of it, as the distribution is used up;
//   - otherwise the distribution set installed with the programs (the
//     package's data folder): the files are copied, and that folder is
//     never changed.
// Either way each file has one place: the first step whose pattern it
// matches places it, or leaves it where it is when the rules keep an
// existing file; a later step's wildcard does not carry it elsewhere.
// Files are never taken from an arbitrary working directory: run from a
// home directory, "*.TXT" and "*.BAT" would carry away the user's own
// files.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"

namespace tw {

inline constexpr const char* kDistributionMarker = "TWDIST.ID";
// Names another folder than the installed set (tests, a set kept elsewhere).
inline constexpr const char* kDistributionDirVariable = "TW_DIST_DIR";

// The distribution set installed with the programs (core/install_dirs.h),
// or the folder TW_DIST_DIR names; with a trailing "/".
std::string InstalledDistributionDir();

struct InstallSource {
  std::string dir;    // with its separator
  bool move = false;  // an unpacked distribution: its files are moved
};

// The source of the files: the directory named on the command line
// (`named`, empty for none; it must hold the marker), else the current
// directory when it holds the marker, else the installed set. Nothing,
// with *error, when the named directory is not a distribution.
std::optional<InstallSource> ChooseInstallSource(std::string_view named, std::string* error);

// The main directory as typed: trimmed, a DOS path upper-cased (a native
// Linux path, starting with "/", keeps its case), its separator added; a
// relative one is taken in the current directory (and so becomes a native
// path).
std::string NormalizeMainDirectory(std::string_view typed);

// A configured directory placed under the main directory: a leading path
// component "TW" (any case) is replaced by the main directory; any other
// path goes under it as it is, without its drive and leading separator. A
// path already under the main directory stays. The separators of the rest
// follow the main directory's kind (DOS or native).
std::string PlaceUnderMain(std::string_view path, std::string_view main);

// The node with ".1" for the gateway when it has no point, put before any
// "@domain".
std::string GatewayNodeOf(std::string_view node);

// A new main node: the UUCP, gateway, AKA and TIC nodes that follow it.
void ApplyMainNode(TConfig& cfg, std::string_view node);

// The directories of the configuration that the installer places under the
// main directory and makes.
std::vector<std::string TConfig::*> InstalledDirectoryFields();

enum class PlaceRule {
  kWithRules,  // by Replace and Confirm
  kAlways,     // over an existing file, without a question
};

// One step of the installation: directories made in order, then the files
// matching the patterns placed in the first of them.
struct InstallStep {
  std::vector<std::string> dirs;
  std::vector<std::string> patterns;
  PlaceRule rule = PlaceRule::kWithRules;
};
// The 27 steps over the configuration's (placed) directories.
std::vector<InstallStep> InstallSteps(const TConfig& cfg, std::string_view main);

struct PlaceOptions {
  bool replace = false;  // replace existing files
  bool confirm = false;  // ask before each one replaced
};

// Places the distribution's files: move or copy, and the log lines.
class FilePlacer {
 public:
  // Asked "Replace <target>?"; true replaces.
  using Confirm = std::function<bool(const std::string& target)>;
  using Log = std::function<void(std::string_view line)>;

  FilePlacer(InstallSource source, PlaceOptions options, Confirm confirm, Log log);

  // The files of the source matching `pattern`, placed in `dir`.
  void Place(std::string_view pattern, std::string_view dir, PlaceRule rule);
  // Creates a directory with its parents; logs it; false when it failed.
  bool MakeDir(std::string_view dir);
  // Every step in order.
  void Run(const std::vector<InstallStep>& steps);

  // How many files were moved or copied.
  int placed() const { return placed_; }

 private:
  // Moves or copies one file over the target; empty or why not.
  std::string Put(const std::string& from, const std::string& target);

  InstallSource source_;
  PlaceOptions options_;
  Confirm confirm_;
  Log log_;
  std::set<std::string> handled_;  // names a step has placed or left
  int placed_ = 0;
};

}  // namespace tw
