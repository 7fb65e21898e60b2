/*
 * Shows and changes configuration fields from the command line, without the full-screen program.
 * RunConfigCli parses the arguments into a Command, loads the configuration once and hands it to
 * List, Get or Set, whose result is the exit code. Field values go to out, errors and notices to
 * err. Text is kept in code page 437 and converted to UTF-8 for display and back on input. Get and
 * Set go through their whole list of items before they print a value or save, so one bad item
 * stops the command.
 */
#include "setup/cli_config.h"

#include <optional>
#include <ostream>

#include "core/coding.h"
#include "core/config.h"
#include "core/config_fields.h"
#include "core/files.h"
#include "core/program_info.h"
#include "core/runtime.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "setup/upgrade.h"

namespace tw {
namespace {

constexpr const char* kUsage =
    "usage: twsetup [--dir DIR] --list\n"
    "       twsetup [--dir DIR] --get NAME [NAME ...]\n"
    "       twsetup [--dir DIR] --set NAME=VALUE [NAME=VALUE ...]\n"
    "       twsetup [--dir DIR] --index\n";

enum class Action { kNone, kHelp, kList, kGet, kSet };

struct Command {
  Action action = Action::kNone;
  std::optional<std::string> dir;
  std::vector<std::string> items;  // names or NAME=VALUE
};

// Shared by the parser and IsConfigCliCommand. -h has to be named here because the tests for a
// leading "--" do not catch it.
bool IsActionWord(std::string_view a) {
  return a == "--list" || a == "--get" || a == "--set" || a == "--help" || a == "-h";
}

// Parses the command line; returns an error text or empty.
std::string ParseCommand(const std::vector<std::string>& args, Command* cmd) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dir" || a.rfind("--dir=", 0) == 0) {
      if (cmd->dir) return "--dir given twice";
      if (a == "--dir") {
        if (i + 1 >= args.size()) return "--dir needs a directory";
        // The next argument is taken whatever it looks like: in "--dir --list" the directory is
        // "--list" and no action has been given.
        cmd->dir = args[++i];
      } else {
        // Skips the 6 characters of "--dir=".
        cmd->dir = a.substr(6);
      }
      // Catches "--dir=" with nothing after it as well as an empty argument after "--dir".
      if (cmd->dir->empty()) return "--dir needs a directory";
    } else if (IsActionWord(a)) {
      if (cmd->action != Action::kNone) return "give one of --list, --get and --set";
      cmd->action = a == "--list"  ? Action::kList
                    : a == "--get" ? Action::kGet
                    : a == "--set" ? Action::kSet
                                   : Action::kHelp;
    } else if (a.rfind("--", 0) == 0) {
      // Tested before the items are collected, so an argument that begins with "--" is not taken
      // as a field name. NAME=--x passes, since just the start counts.
      return "unknown option " + a;
    } else if (cmd->action == Action::kGet || cmd->action == Action::kSet) {
      // Items have to follow their action: "NAME --get" is refused, while "--get NAME --dir DIR"
      // works.
      cmd->items.push_back(a);
    } else {
      return "unexpected argument " + a;
    }
  }
  switch (cmd->action) {
    case Action::kNone: return "give one of --list, --get and --set";
    case Action::kGet:
      if (cmd->items.empty()) return "--get needs at least one NAME";
      break;
    case Action::kSet:
      if (cmd->items.empty()) return "--set needs at least one NAME=VALUE";
      break;
    default: break;
  }
  return {};
}

std::string Shown(std::string_view cp437) { return Cp437ToUtf8(cp437); }

}  // namespace

// A path that can be mapped is shown as the host knows it, another one in its DOS spelling.
std::string ShownPath(std::string_view path) {
  return IsMappablePath(path) ? HostPath(path) : Cp437ToUtf8(path);
}

namespace {

void PrintEntry(std::ostream& out, const TConfig& cfg, const ConfigField& f, size_t entry) {
  out << FieldEntryName(f, entry) << '=' << Shown(FieldValueText(cfg, f, entry)) << '\n';
}

// A field that the options do not show or change.
std::string NotByName(const ConfigField& f, bool setting) {
  if (f.kind == FieldKind::kRecord)
    return std::string(f.name) + " is a record and is edited in the setup screens";
  if (setting && f.name == "Version") return "Version is kept by the program";
  return {};
}

struct LoadedConfig {
  TConfig cfg;
  std::string path;
  bool found = false;
};

// Loads TW.CFG as the setup program does; an error text when the file is
// there but cannot be used.
std::string Load(const std::string& dir, LoadedConfig* lc) {
  // Filled first because the file may be missing: --list and --get then show these values, and
  // --set saves them with its changes.
  SetConfigDefaults(lc->cfg);
  lc->path = AddBackslash(dir) + kConfigFileName;
  bool modified = false;
  ConfigStatus status = 255;
  switch (LoadConfigForSetup(dir, lc->cfg, modified, status)) {
    case ConfigLoad::kLoaded:
      // The loader puts the current tag in memory; show the file's own.
      if (const ConfigField* v = FindConfigField("Version"))
        lc->cfg.Version = DecodeString(lc->cfg.raw.data() + v->offset, v->capacity);
      lc->found = true;
      return {};
    case ConfigLoad::kUpgraded: lc->found = true; return {};
    // A missing file is no error here. found stays false, and RunConfigCli decides whether to
    // mention it.
    case ConfigLoad::kNotFound: return {};
    case ConfigLoad::kUpgradeFailed:
      return ShownPath(lc->path) +
             " is an old configuration that could not be upgraded; it was left as it is";
    case ConfigLoad::kUnusable: break;
  }
  return ShownPath(lc->path) + " cannot be read as a configuration of this version (" +
         std::to_string(FileSize(lc->path)) + " bytes); it was left as it is";
}

int List(const LoadedConfig& lc, std::ostream& out) {
  for (const ConfigField& f : ConfigFields()) {
    // List passes over record fields silently, where Get reports them, because nobody asked for
    // them by name.
    if (!NotByName(f, false).empty()) continue;
    for (size_t i = 0; i < f.count; ++i) PrintEntry(out, lc.cfg, f, i);
  }
  return kCliOk;
}

int Get(const LoadedConfig& lc, const std::vector<std::string>& names, std::ostream& out,
        std::ostream& err) {
  // Collected first and printed later, so every bad name gets its message and no values appear
  // beside the errors.
  std::vector<FieldSelector> selected;
  bool ok = true;
  for (const std::string& name : names) {
    std::optional<FieldSelector> sel = ParseFieldSelector(name);
    if (!sel) {
      err << "twsetup: unknown field " << name << '\n';
      ok = false;
    } else if (std::string why = NotByName(*sel->field, false); !why.empty()) {
      err << "twsetup: " << why << '\n';
      ok = false;
    } else {
      selected.push_back(*sel);
    }
  }
  if (!ok) return kCliRefused;
  for (const FieldSelector& sel : selected) {
    // A list named without an entry prints NAME=value lines as --list does; a single entry prints
    // its bare value, ready for use in a script.
    if (sel.whole) {
      for (size_t i = 0; i < sel.field->count; ++i) PrintEntry(out, lc.cfg, *sel.field, i);
    } else {
      out << Shown(FieldValueText(lc.cfg, *sel.field, sel.entry)) << '\n';
    }
  }
  return kCliOk;
}

int Set(LoadedConfig& lc, const std::string& dir, const std::vector<std::string>& items,
        std::ostream& err) {
  // The changes go into a copy, so lc.cfg stays as loaded when an item is refused. Items apply in
  // order, and a later one for the same entry wins.
  TConfig cfg = lc.cfg;
  bool ok = true;
  for (const std::string& item : items) {
    // The first "=" separates name and value: NAME=a=b passes "a=b", and NAME= passes an empty
    // value.
    size_t eq = item.find('=');
    if (eq == std::string::npos) {
      err << "twsetup: " << item << ": expected NAME=VALUE\n";
      ok = false;
      continue;
    }
    std::string name = item.substr(0, eq);
    std::optional<FieldSelector> sel = ParseFieldSelector(name);
    if (!sel) {
      err << "twsetup: unknown field " << name << '\n';
      ok = false;
      continue;
    }
    const ConfigField& f = *sel->field;
    if (std::string why = NotByName(f, true); !why.empty()) {
      err << "twsetup: " << why << '\n';
      ok = false;
      continue;
    }
    if (sel->whole) {
      err << "twsetup: " << f.name << " is a list: name one entry, e.g. "
          << FieldEntryName(f, 0) << '\n';
      ok = false;
      continue;
    }
    // Converted before the field is set, so its capacity is measured in code page 437, where a
    // character takes one byte, and not in UTF-8 bytes.
    std::string value = Utf8ToCp437(item.substr(eq + 1));
    FieldSetResult r = SetFieldValue(cfg, f, sel->entry, value);
    std::string entry_name = FieldEntryName(f, sel->entry);
    if (!r.ok) {
      err << "twsetup: " << entry_name << ' ' << r.error << '\n';
      ok = false;
    } else if (r.cut) {
      // A cut is just a notice: ok stays true and the shortened value is saved.
      err << "twsetup: " << entry_name << " cut to " << int(f.capacity) << " characters\n";
    }
  }
  if (!ok) {
    err << "twsetup: nothing was written\n";
    return kCliRefused;
  }
  ConfigStatus status = 0;
  if (!SaveConfig(dir, cfg, status)) {
    err << "twsetup: cannot write " << ShownPath(lc.path) << '\n';
    return kCliRefused;
  }
  return kCliOk;
}

}  // namespace

// Looks at every argument, so an option counts even after a plain word.
bool IsConfigCliCommand(const std::vector<std::string>& args) {
  // Any long option: one mistyped is refused with the usage, rather than
  // starting the full-screen program.
  for (const std::string& a : args)
    if (IsActionWord(a) || a.rfind("--", 0) == 0) return true;
  return false;
}

int RunConfigCli(const std::vector<std::string>& args, std::string_view program_path,
                 std::ostream& out, std::ostream& err) {
  Command cmd;
  if (std::string error = ParseCommand(args, &cmd); !error.empty()) {
    err << "twsetup: " << error << '\n' << kUsage;
    return kCliUsage;
  }
  if (cmd.action == Action::kHelp) {
    out << HelpText(Program::kTwsetup);
    return kCliOk;
  }
  // The backslash is needed because the handler at the end appends the file name directly.
  std::string dir = cmd.dir ? AddBackslash(*cmd.dir) : LocateConfigDir(true, program_path);
  // Lives until the function returns, so it covers the upgrade that Load may start. Its messages
  // go to err and do not mix with the field values.
  ScopedConfigUpgrade upgrade([&err](std::string_view text) {
    err << "twsetup: " << Shown(text) << '\n';
  });
  try {
    LoadedConfig lc;
    if (std::string error = Load(dir, &lc); !error.empty()) {
      err << "twsetup: " << error << '\n';
      return kCliRefused;
    }
    // --set gets no notice, since it shows no values and creates the file.
    if (!lc.found && cmd.action != Action::kSet)
      err << "twsetup: no " << ShownPath(lc.path) << ": showing the defaults\n";
    switch (cmd.action) {
      case Action::kList: return List(lc, out);
      case Action::kGet: return Get(lc, cmd.items, out, err);
      case Action::kSet: return Set(lc, dir, cmd.items, err);
      // Not reached by kNone or kHelp: the parser refuses the first and the second has returned
      // above.
      default: return kCliUsage;
    }
  } catch (const DosError& e) {
    err << "twsetup: " << ShownPath(dir + kConfigFileName) << ": " << DosErrorText(e.code())
        << '\n';
    // Code 101 has an exit code of its own; other DOS errors return the same one as a refused
    // command.
    return e.code() == 101 ? int(kExitDiskWrite) : kCliRefused;
  }
}

}  // namespace tw
