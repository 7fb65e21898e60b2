// The version of the tool set, and where an installed copy keeps its data.
//
// TW_VERSION is set by the build from the CMake project version (the
// `project(Tidewire VERSION ...)` line of the top CMakeLists.txt), so that one
// line changes it in every program, file and text that carries it: banners,
// closing lines, tear and Via lines, PID kludges, X-Mailer headers, the
// Version field of TW.CFG, the man pages and the Debian package.
#pragma once

#include <string_view>

#ifndef TW_VERSION
#error "TW_VERSION comes from the build: link the target tw_program_info"
#endif

namespace tw {

inline constexpr const char* kVersion = TW_VERSION;
static_assert(std::string_view(TW_VERSION).size() <= 5,
              "TW.CFG keeps the version in a string[5]");

// The package's data folder, made from the install prefix when the program
// was built: "<prefix>/share/tidewire" ("/usr/share/tidewire" for the Debian
// package, "/usr/local/share/tidewire" for a plain `cmake --install`). It
// holds, as installed:
//
//   dist/   the distribution set that `twsetup INSTALL` copies into a new
//           gateway tree (control files, text and help files, templates).
//
// The folder belongs to the package: programs read it and never write to it.
// A program run from the build tree sees the same path, which exists only
// once the package is installed. No trailing slash.
std::string_view InstalledDataDir();

// InstalledDataDir() + "/dist/": the distribution set (with the slash).
std::string_view InstalledDistDir();

}  // namespace tw
