// The scriptable options of twsetup: list, read and change fields of TW.CFG
// by name without the interactive screens.
//
//   twsetup [--dir DIR] --list
//   twsetup [--dir DIR] --get NAME [NAME ...]
//   twsetup [--dir DIR] --set NAME=VALUE [NAME=VALUE ...]
//
// Names are those of the field table (core/config_fields.h), compared
// without regard to case; entries of a list are named "Aka[3]", counted
// from 1 (XlatTable from 128). Without --dir, TW.CFG is looked for like
// every program of the family does (LocateConfigDir).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// True when the arguments (without the program name) ask for one of the
// options above, or for --help, or hold any other long option (which is
// then refused as unknown).
bool IsConfigCliCommand(const std::vector<std::string>& args);

// Exit codes of the options.
inline constexpr int kCliOk = 0;
inline constexpr int kCliRefused = 1;  // unknown name, bad value, unusable file
inline constexpr int kCliUsage = 2;    // malformed command line

// Runs the options. `program_path` is the running program (the fallback of
// the directory search). Values are printed and read as UTF-8 and kept in
// code page 437. Nothing is written unless every value is accepted.
int RunConfigCli(const std::vector<std::string>& args, std::string_view program_path,
                 std::ostream& out, std::ostream& err);

// A path of TW.CFG or a directory as the messages of the options show it:
// the host path it names ("/srv/tw/TW.CFG", not "/srv/tw\TW.CFG").
std::string ShownPath(std::string_view path);

}  // namespace tw
