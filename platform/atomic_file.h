// A text file saved as a whole: the interface of the windowing layer's
// streams and file editor over FileReplacement (platform/file.h), which
// sets the rules: written beside the target under a temporary name,
// flushed, given the target's permissions and renamed over it (through a
// link, over the file it names), a backup kept when asked. Until Commit the
// target is untouched, so a failed write or a kill at any moment leaves the
// old file. Failures are return values (DOS codes), for callers that report
// them and go on (an editor saving a text).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw {

class AtomicFile {
 public:
  // Creates the temporary file. Nothing, and the DOS code in *error, when
  // it cannot be created or `path` is a file that may not be written.
  static std::optional<AtomicFile> Create(std::string_view path, int* error = nullptr);

  // Appends bytes; 0 or the DOS code (101: the disk is full).
  [[nodiscard]] int Write(const void* data, size_t n);
  [[nodiscard]] int Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

  // Puts the file in place, keeping the old one under `backup` when given
  // (FileReplacement::Commit). 0 or the DOS code; on failure the target is
  // as it was.
  [[nodiscard]] int Commit(std::string_view backup = {}) { return file_.TryCommit(backup); }

  // The file that will be replaced (the host path, links resolved).
  const std::string& target() const { return file_.target(); }

 private:
  explicit AtomicFile(FileReplacement file) : file_(std::move(file)) {}
  FileReplacement file_;
};

}  // namespace tw
