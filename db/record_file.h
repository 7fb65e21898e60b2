// A database file: fixed-size records without a header, record n at byte
// n times the record size. Every reader and writer of a database goes
// through this type.
//
// A partial record at the end (the gateway engine appending meanwhile, or
// a writer that died) is never read as a record: count() covers the
// complete records only. Reads leave it alone; Append writes the new record
// after the last complete one and keeps the partial bytes after it; Delete
// and Pack, which rewrite the end of the file, keep them after the last
// record too.
//
// Errors: opening a file that is missing or cannot be opened is an
// expected failure (nothing, with the DOS code). An I/O error while reading
// or writing a record is not: it throws DosError to the exit handler. Delete
// and Pack replace the whole file crash-safe (db/rewrite.h) and report a
// failure instead, with the file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/rewrite.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {

enum class RecordAccess {
  kRead,    // read only
  kUpdate,  // read and write
};

class RecordFile {
 public:
  // Opens an existing file; nothing when it is missing or cannot be opened
  // (*error then holds the DOS code).
  static std::optional<RecordFile> Open(std::string_view path, size_t record_size,
                                        RecordAccess access = RecordAccess::kRead,
                                        int* error = nullptr);
  // Opens for update, creating an empty file when there is none.
  static std::optional<RecordFile> OpenOrCreate(std::string_view path, size_t record_size,
                                                int* error = nullptr);

  const std::string& path() const { return path_; }
  size_t record_size() const { return record_size_; }
  // The size of the file now, in bytes.
  uint64_t byte_size() const { return file_.Size(); }
  // The complete records now.
  size_t count() const { return size_t(byte_size() / record_size_); }
  // The bytes of a partial record after them.
  size_t tail_size() const { return size_t(byte_size() % record_size_); }

  // Record n into buf (record_size bytes); false when n is not a complete
  // record (also when the file shrank meanwhile).
  [[nodiscard]] bool Read(size_t n, uint8_t* buf);
  // Complete records first.. into buf, at most `n`; returns how many.
  size_t ReadRange(size_t first, size_t n, uint8_t* buf);
  // The bytes of a partial record at the end (none when there is none).
  std::vector<uint8_t> ReadTail();
  // Calls visit(number, bytes) for every complete record in file order,
  // reading in large blocks, until it returns false.
  void ForEach(const std::function<bool(size_t n, const uint8_t* record)>& visit);
  // The first n complete records mapped into memory, for reading many of
  // them in any order without a system call each: read them inside
  // MappedFile::Guard, which fails where the file was cut short meanwhile
  // or the disk fails. Nothing when the file cannot be mapped; throws
  // DosError like a read when it cannot be read.
  std::optional<MappedFile> MapRecords(size_t n);

  // Writes record n in place, or as a new record when n is count().
  void Write(size_t n, const uint8_t* buf);
  // Adds a record after the last complete one; returns its number.
  size_t Append(const uint8_t* buf);
  // Writes the n complete records from `first` on in place, in one piece
  // (flags of many records set at once after a ReadRange).
  void WriteRange(size_t first, size_t n, const uint8_t* buf);

  // Removes record n; the later records move one place towards the start.
  [[nodiscard]] RewriteResult Delete(size_t n);
  // Removes every record for which `marked` is true; the others keep their
  // order.
  [[nodiscard]] RewriteResult Pack(const std::function<bool(const uint8_t* record)>& marked);

  // Puts a new version of the whole file in place, which the caller wrote
  // into `replacement` (made for this file's path), and reads and writes
  // that one from then on. Throws DosError with the file as it was when
  // the new one cannot be put in place.
  void Replace(FileReplacement& replacement);

  void Close() { file_.Close(); }

 private:
  RecordFile(File file, std::string path, size_t record_size, RecordAccess access)
      : file_(std::move(file)),
        path_(std::move(path)),
        record_size_(record_size),
        access_(access) {}
  RewriteResult Rewrite(const std::vector<uint32_t>& order, uint64_t size);

  File file_;
  std::string path_;
  size_t record_size_;
  RecordAccess access_;
};

// The same with records of type R (see core/layout.h).
template <class R>
class RecordFileOf {
 public:
  static std::optional<RecordFileOf> Open(std::string_view path,
                                          RecordAccess access = RecordAccess::kRead,
                                          int* error = nullptr) {
    std::optional<RecordFile> f = RecordFile::Open(path, R::kSize, access, error);
    if (!f) return std::nullopt;
    return RecordFileOf(std::move(*f));
  }
  static std::optional<RecordFileOf> OpenOrCreate(std::string_view path, int* error = nullptr) {
    std::optional<RecordFile> f = RecordFile::OpenOrCreate(path, R::kSize, error);
    if (!f) return std::nullopt;
    return RecordFileOf(std::move(*f));
  }

  RecordFile& file() { return file_; }
  size_t count() const { return file_.count(); }

  std::optional<R> Read(size_t n) {
    uint8_t buf[R::kSize];
    if (!file_.Read(n, buf)) return std::nullopt;
    return R::Decode(buf);
  }
  void Write(size_t n, const R& record) {
    uint8_t buf[R::kSize];
    record.Encode(buf);
    file_.Write(n, buf);
  }
  size_t Append(const R& record) {
    uint8_t buf[R::kSize];
    record.Encode(buf);
    return file_.Append(buf);
  }
  // visit(number, record) for every complete record until it returns false.
  template <class Visit>
  void ForEach(Visit visit) {
    file_.ForEach([&](size_t n, const uint8_t* bytes) { return visit(n, R::Decode(bytes)); });
  }

 private:
  explicit RecordFileOf(RecordFile file) : file_(std::move(file)) {}
  RecordFile file_;
};

// Every complete record of a file in order; a missing file has none.
template <class R>
std::vector<R> ReadAllRecords(std::string_view path) {
  std::vector<R> out;
  if (std::optional<RecordFileOf<R>> f = RecordFileOf<R>::Open(path)) {
    f->ForEach([&](size_t, R record) {
      out.push_back(std::move(record));
      return true;
    });
  }
  return out;
}

// Adds one record at the end of a database file, made when missing; false
// when the file can be neither opened nor created.
template <class R>
[[nodiscard]] bool AppendRecord(std::string_view path, const R& record) {
  std::optional<RecordFileOf<R>> f = RecordFileOf<R>::OpenOrCreate(path);
  if (!f) return false;
  f->Append(record);
  return true;
}

// The reason of an I/O error of a pass over a record file, as one line:
// "a record cannot be read (read error)" for a read error, otherwise
// `what` + " cannot be written (" + the DOS error text + ")".
std::string IoErrorReason(const DosError& e, std::string_view what);

// A test seam standing for a failing disk: while set, a read of a record
// file whose byte range [offset, offset + length) makes `fault` return true
// throws DosError 30 (read fault).
using RecordReadFault =
    std::function<bool(const std::string& host_path, uint64_t offset, size_t length)>;
class ScopedRecordReadFault {
 public:
  explicit ScopedRecordReadFault(RecordReadFault fault);
  ~ScopedRecordReadFault();
  ScopedRecordReadFault(const ScopedRecordReadFault&) = delete;
  ScopedRecordReadFault& operator=(const ScopedRecordReadFault&) = delete;
};

}  // namespace tw
