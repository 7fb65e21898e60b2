/*
 * Finds the shipped data folder, first relative to the running program and then at the path fixed
 * by the build.
 */
#include "core/install_dirs.h"

#include <filesystem>

#include "platform/file.h"

#if !defined(TW_RELATIVE_DATADIR) || !defined(TW_CONFIGURED_DATADIR)
#error "TW_RELATIVE_DATADIR and TW_CONFIGURED_DATADIR come from the build (the install folders)"
#endif

namespace tw {

namespace install_internal {

std::string DataDirFor(const std::string& program_path) {
  if (!program_path.empty()) {
    std::filesystem::path bin = std::filesystem::path(program_path).parent_path();
    // The ".." is resolved on the text alone: /usr/bin with ../share/tidewire becomes
    // /usr/share/tidewire.
    std::string beside = (bin / TW_RELATIVE_DATADIR).lexically_normal().string();
    // InstalledDistDir appends "/dist/", so a slash left here would be doubled.
    if (!beside.empty() && beside.back() == '/') beside.pop_back();
    if (DirectoryExists(beside)) return beside;
  }
  return TW_CONFIGURED_DATADIR;
}

}  // namespace install_internal

std::string InstalledDataDir() { return install_internal::DataDirFor(ProgramFilePath()); }

std::string InstalledDistDir() { return InstalledDataDir() + "/dist/"; }

}  // namespace tw
