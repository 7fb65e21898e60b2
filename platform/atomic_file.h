// A file that replaces its target in one step: it is written under a
// temporary name beside the target and renamed over it when complete.
// Until Commit the target is untouched, so a failed write or a kill at any
// moment leaves the old file; readers see the old file or the new one.
// Failures are return values (DOS codes), for callers that report them
// and go on (an editor saving a text).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw {

class AtomicFile {
 public:
  // Creates the temporary file beside `path`; through a symbolic link,
  // beside the file it names (the link stays). Nothing, and the DOS code
  // in *error, when the temporary file cannot be created or `path` is a
  // file that may not be written.
  static std::optional<AtomicFile> Create(std::string_view path, int* error = nullptr);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  AtomicFile(const AtomicFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~AtomicFile();

  // Appends bytes; 0 or the DOS code (101: the disk is full).
  [[nodiscard]] int Write(const void* data, size_t n);
  [[nodiscard]] int Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

  // Syncs the data, gives the file the permissions of the one it replaces
  // and renames it over the target. With `backup`, the old target is first
  // kept under that name (an older file of that name is removed; the old
  // target is linked there, or copied where links are not possible).
  // 0 or the DOS code; on failure the target is as it was.
  [[nodiscard]] int Commit(std::string_view backup = {});

  // The file that will be replaced (the host path, links resolved).
  const std::string& target() const { return target_; }

 private:
  AtomicFile(File file, std::string temp, std::string target)
      : file_(std::move(file)), temp_(std::move(temp)), target_(std::move(target)) {}

  File file_;
  std::string temp_;
  std::string target_;
  bool committed_ = false;
};

}  // namespace tw
