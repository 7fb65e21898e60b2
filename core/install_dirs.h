// Where an installed copy of the tool set keeps the data it ships with.
//
// The package's data folder is share/tidewire under the install prefix:
// /usr/share/tidewire for the Debian package, /usr/local/share/tidewire for
// a plain `cmake --install build`, <prefix>/share/tidewire for
// `cmake --install build --prefix <prefix>`. It holds, as installed:
//
//   dist/   the distribution set that `twsetup INSTALL` copies into a new
//           gateway tree (control files, text and help files, templates).
//
// The folder belongs to the package: programs read it and never write to it.
#pragma once

#include <string>

namespace tw {

// The data folder, without a trailing slash. It is found from the running
// program, as installed beside it (bin/../share/tidewire), so that a
// package unpacked under another root or a prefix given only at install
// time finds its own data; when that folder does not exist (a program run
// from the build tree) it is the folder of the install prefix the build was
// configured with, whether or not it exists.
std::string InstalledDataDir();

// InstalledDataDir() + "/dist/": the distribution set, with the slash.
std::string InstalledDistDir();

namespace install_internal {
// InstalledDataDir for a program file `program_path` (empty when unknown).
std::string DataDirFor(const std::string& program_path);
}  // namespace install_internal

}  // namespace tw
