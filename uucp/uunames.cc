/*
 * Runs one name mapping for the command line and stores its result in a file. RunUunames picks the
 * mapper by mode, and an empty optional from it ends the run before the output file is touched, so
 * an earlier result stays in place.
 */
#include "uucp/uunames.h"

#include <cstdio>

#include "uucp/dos2unic.h"
#include "uucp/unix2dos.h"

namespace tw::uucp {
namespace {

constexpr std::size_t kRequiredArgs = 4;

// Creates or truncates the output file and writes text into it alone.
bool WriteResult(const std::filesystem::path& file, const std::string& text) {
  // Binary mode keeps the bytes as they are.
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Closing flushes buffered data, so a write error may show only here; it also runs after a short
  // write to release the handle.
  const bool closed = std::fclose(out) == 0;
  return written && closed;
}

}  // namespace

std::optional<std::string> DosToUnix(std::string_view E_nodename,
                                     std::string_view host,
                                     std::string_view dos_name) {
  std::string canon;
  if (!exportpath(canon, dos_name, host, E_nodename)) return std::nullopt;
  return canon;
}

std::optional<std::string> UnixToDos(std::string_view E_nodename,
                                     std::string_view host,
                                     std::string_view unix_name) {
  std::string local;
  if (!importpath(local, unix_name, host, E_nodename)) return std::nullopt;
  return local;
}

int RunUunames(const std::vector<std::string>& args,
               const std::filesystem::path& output_dir, std::ostream& console) {
  if (args.size() < kRequiredArgs) {
    console << kBanner << '\n';
    return kExitOk;
  }
  const std::string& mode = args[0];
  const std::string& own_node = args[1];
  const std::string& remote = args[2];
  const std::string& dos_name = args[3];
  // Without a fifth argument mode 2 gets an empty name, which ends as kExitNotMappable.
  const std::string unix_name = args.size() > 4 ? args[4] : std::string();

  // Starts as a present but empty string, so an unknown mode succeeds and writes an empty file.
  std::optional<std::string> result = std::string();
  if (mode == "1") {
    result = DosToUnix(own_node, remote, dos_name);
  } else if (mode == "2") {
    result = UnixToDos(own_node, remote, unix_name);
  }
  if (!result) return kExitNotMappable;
  if (!WriteResult(output_dir / kOutputFileName, *result)) {
    return kExitWriteFailed;
  }
  return kExitOk;
}

}  // namespace tw::uucp
