/*
 * Maps the leading bytes of a regular file read-only, with anonymous zero pages behind them. Map
 * reserves the whole area, lays the file over its start and hands the area to the returned object,
 * while Discard moves a mark forward through it as a pass advances. The object holding data_ owns
 * the area: a move empties its source, and Release unmaps the full reservation, not just size_
 * bytes.
 */
#include "platform/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tw {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      discarded_(std::exchange(other.discarded_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    discarded_ = std::exchange(other.discarded_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() { Release(); }

void MappedFile::Release() {
  if (data_ != nullptr) munmap(data_, reserved_);
  data_ = nullptr;
  size_ = reserved_ = discarded_ = 0;
}

void MappedFile::Discard(size_t offset) {
  long host_page = sysconf(_SC_PAGESIZE);
  const size_t page = host_page > 0 ? size_t(host_page) : 4096;
  // Rounded down, because madvise wants page-aligned addresses and the page holding offset may
  // still be needed: with 4096-byte pages, offset 10000 in a larger file gives 8192.
  size_t end = std::min(offset, size_) / page * page;
  if (end <= discarded_) return;
  madvise(data_ + discarded_, end - discarded_, MADV_DONTNEED);
  discarded_ = end;
}

std::optional<MappedFile> MappedFile::Map(const File& file, uint64_t size) {
  if (!file.is_open() || size > uint64_t(SIZE_MAX) - 2 * kZeroTail) return std::nullopt;
  // Only an ordinary file: a pipe or a device says nothing true of its size.
  struct stat st;
  if (fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  long host_page = sysconf(_SC_PAGESIZE);
  const size_t page = host_page > 0 ? size_t(host_page) : 4096;
  // With 4096-byte pages, size 5000 gives file_pages 8192 and reserved 12288. Size 0 gives
  // file_pages 0, and the file mapping is skipped because mmap rejects a zero length.
  size_t file_pages = (size_t(size) + page - 1) / page * page;
  size_t reserved = file_pages + (kZeroTail + page - 1) / page * page;
  // Anonymous zero pages first, then the file over their start: the rest
  // of the file's last page and the page after it read as zeros.
  void* area = mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return std::nullopt;
  if (file_pages > 0) {
    void* view = mmap(area, file_pages, PROT_READ, MAP_PRIVATE | MAP_FIXED,
                      file.fd(), 0);
    if (view == MAP_FAILED) {
      munmap(area, reserved);
      return std::nullopt;
    }
    madvise(view, file_pages, MADV_SEQUENTIAL);
  }
  MappedFile m;
  m.data_ = static_cast<char*>(area);
  m.size_ = size_t(size);
  m.reserved_ = reserved;
  return m;
}

}  // namespace tw
