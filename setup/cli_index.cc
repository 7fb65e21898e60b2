/*
 * Runs the waiting sort and index requests from the command line and turns their outcome into an
 * exit code. RunIndexCli settles the arguments and the directory first, then loads TW.CFG, and
 * only with a usable configuration calls ProcessIndexRequests. Progress goes to out and reasons to
 * err, both converted from code page 437 to UTF-8. The ScopedConfigUpgrade object must exist
 * before LoadSetupConfig runs, since it holds the callback for the upgrade's messages.
 */
#include "setup/cli_index.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "core/config.h"
#include "core/files.h"
#include "core/runtime.h"
#include "db/index_requests.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "setup/cli_config.h"
#include "setup/upgrade.h"

namespace tw {
namespace {

constexpr const char* kUsage = "usage: twsetup [--dir DIR] --index\n";
constexpr int kOk = 0, kFailed = 1, kUsageError = 2;

}  // namespace

bool IsIndexCliCommand(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--index") != args.end();
}

int RunIndexCli(const std::vector<std::string>& args, std::string_view program_path,
                std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--index") continue;
    // The directory is taken once and must not be empty: "--dir" as the last argument, "--dir="
    // with nothing after it and a second "--dir" end in the usage error.
    if (a == "--dir" && i + 1 < args.size() && !args[i + 1].empty() && !dir) {
      dir = args[++i];
    } else if (a.rfind("--dir=", 0) == 0 && a.size() > 6 && !dir) {
      dir = a.substr(6);
    } else {
      err << "twsetup: unexpected argument " << a << " with --index\n" << kUsage;
      return kUsageError;
    }
  }
  std::string config_dir = dir ? AddBackslash(*dir) : LocateConfigDir(true, program_path);
  std::string shown = ShownPath(config_dir + kConfigFileName);
  // An old TW.CFG is upgraded first, as the interactive program does.
  ScopedConfigUpgrade upgrade([&err](std::string_view text) {
    err << "twsetup: " << Cp437ToUtf8(text) << '\n';
  });
  try {
    SetupConfig loaded = LoadSetupConfig(config_dir);
    const ConfigLoad load = loaded.load;
    if (!loaded.usable()) {
      err << "twsetup: " << shown
          << (load == ConfigLoad::kNotFound        ? " does not exist"
              : load == ConfigLoad::kUpgradeFailed ? " is an old configuration that could not be "
                                                     "upgraded; it was left as it is"
                                                   : " cannot be read as a configuration of this "
                                                     "version")
          << "; no request was run\n";
      return kFailed;
    }
    const TConfig& cfg = loaded.cfg;
    IndexRequestReport report = ProcessIndexRequests(
        cfg, [&](std::string_view text) { out << Cp437ToUtf8(text) << '\n' << std::flush; });
    // Refused requests and failed passes are reported alike. The log gets the line in code page
    // 437 as it is, and err gets it as UTF-8.
    for (const std::vector<std::string>* lines : {&report.refused, &report.failures}) {
      for (const std::string& line : *lines) {
        ShowStatus(false, 6, line, 1, cfg.LogType, cfg.LogFile, false);
        err << "twsetup: " << Cp437ToUtf8(line) << '\n';
      }
    }
    return report.ok() ? kOk : kFailed;
  } catch (const DosError& e) {
    // Both a load and a pass that throw DosError end here, so the calling script sees exit code 1.
    err << "twsetup: " << DosErrorText(e.code()) << " (" << Cp437ToUtf8(e.detail())
        << "); the requests left are kept\n";
    return kFailed;
  }
}

}  // namespace tw
