// UUNAMES: maps UUCP spool names between their UNIX and DOS forms.
//
// Command line: UUNAMES mode own-node remote-system DOS-name [UNIX-name].
// Mode "1" maps the DOS name to its UNIX name, mode "2" the UNIX name to its
// DOS name, any other mode gives an empty result. The result is written to
// TWOUT.TXT in the current directory, without a line end.
#ifndef TW_UUCP_UUNAMES_H_
#define TW_UUCP_UUNAMES_H_

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"

namespace tw::uucp {

inline constexpr int kExitOk = 0;
inline constexpr int kExitWriteFailed = 1;  // TWOUT.TXT not created or written
inline constexpr int kExitNotMappable = 69;

inline constexpr std::string_view kOutputFileName = "TWOUT.TXT";
inline constexpr std::string_view kBanner =
    "UUNAMES " TW_VERSION " (Tidewire) - UUCP spool name mapper. "
    "Usage: UUNAMES mode own-node remote-system DOS-name [UNIX-name]";

// Mode 1: the UNIX name of the DOS name remote/type/short-name, for the
// remote system `host`. Empty when the name is not mappable.
std::optional<std::string> DosToUnix(std::string_view E_nodename,
                                     std::string_view host,
                                     std::string_view dos_name);

// Mode 2: the DOS name of a UNIX spool name or path, for the remote system
// `host`. Empty when the name is not mappable.
std::optional<std::string> UnixToDos(std::string_view E_nodename,
                                     std::string_view host,
                                     std::string_view unix_name);

// Runs the program on the arguments after the program name and returns the
// exit code. The result goes to TWOUT.TXT in `output_dir`; the banner, with
// fewer than four arguments, to `console`. Nothing is written when the name
// is not mappable.
int RunUunames(const std::vector<std::string>& args,
               const std::filesystem::path& output_dir, std::ostream& console);

}  // namespace tw::uucp

#endif  // TW_UUCP_UUNAMES_H_
