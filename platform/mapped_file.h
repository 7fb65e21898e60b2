// A read-only view of an open file's bytes in memory. Mapping is a speed-up
// only: when it is not possible (a pipe, a special file, no address space)
// Map returns nothing and the caller reads the file instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/file.h"

namespace tw {

class MappedFile {
 public:
  // Zero bytes that may be read after the last byte of the file (at least).
  static constexpr size_t kZeroTail = 4096;

  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Maps the first `size` bytes of `file` (an ordinary file open for
  // reading), followed by kZeroTail readable zero bytes. Nothing when the
  // file cannot be mapped or is no ordinary file.
  // The file may be closed afterwards; the view stays. A file made shorter
  // by another program while it is mapped is not noticed, and reading the
  // part cut off ends the process (SIGBUS), so the view is meant for a
  // single quick pass.
  static std::optional<MappedFile> Map(const File& file, uint64_t size);

  // Gives back the memory of the bytes before `offset` that a single pass
  // is done with; they read again from the file if looked at later.
  void Discard(size_t offset);

  const char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t reserved_ = 0;   // bytes of address space held, from data_
  size_t discarded_ = 0;  // bytes given back by Discard, from data_
};

}  // namespace tw
