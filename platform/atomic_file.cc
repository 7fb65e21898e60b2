/*
 * Begins a FileReplacement and passes writes to it, catching the DosError of a failed write and
 * returning its code.
 */
#include "platform/atomic_file.h"

#include "platform/dos_error.h"

namespace tw {

std::optional<AtomicFile> AtomicFile::Create(std::string_view path, int* error) {
  int code = 0;
  std::optional<FileReplacement> f = FileReplacement::TryBegin(path, &code);
  // Set on success too, not only on failure.
  if (error) *error = code;
  if (!f) return std::nullopt;
  return AtomicFile(std::move(*f));
}

int AtomicFile::Write(const void* data, size_t n) {
  try {
    file_.file().Write(data, n);
  } catch (const DosError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace tw
