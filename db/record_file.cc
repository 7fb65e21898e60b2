/*
 * Reads and changes files of fixed-size records, addressed by a number counted from 0. Reads first
 * ask the read-fault hook, which the whole program shares, and then take whole records only.
 * Writes go in place or add one record at the end, while Delete and Pack list the records to keep
 * and leave the rewriting to RewriteRecords. After a rewrite or a Replace the file is opened again
 * by its path, since the open handle would still mean the old file.
 */
#include "db/record_file.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "platform/dos_error.h"

namespace tw {
namespace {

constexpr int kReadFaultCode = 30;
constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr size_t kPageBytes = 4096;

// The one hook behind every RecordFile, made at first use; while it is empty, reads go straight to
// the file.
RecordReadFault& ReadFault() {
  static RecordReadFault fault;
  return fault;
}

void CheckReadFault(const File& f, uint64_t offset, size_t length) {
  const RecordReadFault& fault = ReadFault();
  if (fault && fault(f.host_path(), offset, length))
    ThrowDosError(kReadFaultCode, __func__, __LINE__, f.host_path() + ": read fault");
}

}  // namespace

std::string IoErrorReason(const DosError& e, std::string_view what) {
  // Any code but these two is reported as a failed write, so the caller names in what the file it
  // was writing.
  if (e.code() == kReadFaultCode || e.code() == 100) return "a record cannot be read (read error)";
  return std::string(what) + " cannot be written (" + FileErrorText(e.code()) + ")";
}

ScopedRecordReadFault::ScopedRecordReadFault(RecordReadFault fault) {
  ReadFault() = std::move(fault);
}
// Clears the hook instead of restoring an earlier one, so after an inner scope ends an outer one
// has no effect.
ScopedRecordReadFault::~ScopedRecordReadFault() { ReadFault() = nullptr; }

std::optional<RecordFile> RecordFile::Open(std::string_view path, size_t record_size,
                                           RecordAccess access, int* error) {
  // Databases are named by settings: only ordinary files, and a FIFO put
  // in a database's place never blocks the program.
  OpenMode mode = access == RecordAccess::kRead ? OpenMode::kReadInput : OpenMode::kReadWrite;
  std::optional<File> f = File::TryOpen(path, mode, error);
  if (!f) return std::nullopt;
  if (!f->IsRegularFile()) {
    if (error) *error = kNotRegularFile;
    return std::nullopt;
  }
  return RecordFile(std::move(*f), std::string(path), record_size, access);
}

std::optional<RecordFile> RecordFile::OpenOrCreate(std::string_view path, size_t record_size,
                                                   int* error) {
  if (std::optional<RecordFile> f = Open(path, record_size, RecordAccess::kUpdate, error))
    return f;
  // kCreateNew: another program that made the file meanwhile keeps it.
  int code = 0;
  std::optional<File> f = File::TryOpen(path, OpenMode::kCreateNew, &code);
  // Code 80 means the file exists after all. Opening it again lets the caller see why it cannot be
  // used, or use the file another program has just made.
  if (!f && code == 80) return Open(path, record_size, RecordAccess::kUpdate, error);
  // When the file was created this also wipes the code that the failed Open left.
  if (error) *error = code;
  if (!f) return std::nullopt;
  return RecordFile(std::move(*f), std::string(path), record_size, RecordAccess::kUpdate);
}

bool RecordFile::Read(size_t n, uint8_t* buf) {
  if (n >= count()) return false;
  uint64_t at = uint64_t(n) * record_size_;
  CheckReadFault(file_, at, record_size_);
  return file_.ReadAt(at, buf, record_size_) == record_size_;
}

size_t RecordFile::ReadRange(size_t first, size_t n, uint8_t* buf) {
  size_t total = count();
  if (first >= total) return 0;
  // Asking for 5 records from number 8 in a file of 10 gives 2. The division below also drops a
  // record that was read only in part.
  n = std::min(n, total - first);
  uint64_t at = uint64_t(first) * record_size_;
  CheckReadFault(file_, at, n * record_size_);
  return file_.ReadAt(at, buf, n * record_size_) / record_size_;
}

void RecordFile::ForEach(const std::function<bool(size_t n, const uint8_t* record)>& visit) {
  // Blocks of whole pages into a buffer that starts on a page boundary:
  // the system's copy into it runs at full speed (see PageBuffer).
  size_t page_records = kPageBytes / std::gcd(record_size_, kPageBytes);
  // page_records is the smallest number of records that fills whole pages. For 224-byte records
  // the common divisor with 4096 is 32, so it is 128 records or 7 pages, and a block holds 36 such
  // groups, 4608 records. The max keeps one group when it alone is larger than kBlockBytes, as
  // with 6331-byte records.
  size_t per_block = page_records * std::max<size_t>(1, kBlockBytes / (page_records * record_size_));
  PageBuffer buffer(per_block * record_size_);
  uint8_t* block = reinterpret_cast<uint8_t*>(buffer.data());
  for (size_t first = 0;;) {
    size_t got = ReadRange(first, per_block, block);
    for (size_t i = 0; i < got; ++i)
      if (!visit(first + i, block + i * record_size_)) return;
    // A short block is the end of the file. If the last block was exactly full, the next read
    // returns 0 records and ends the loop here.
    if (got < per_block) return;
    first += got;
  }
}

std::optional<MappedFile> RecordFile::MapRecords(size_t n) {
  n = std::min(n, count());
  CheckReadFault(file_, 0, n * record_size_);
  if (n == 0) return std::nullopt;
  return MappedFile::Map(file_, uint64_t(n) * record_size_);
}

void RecordFile::Write(size_t n, const uint8_t* buf) {
  size_t total = count();
  // Writing at the count appends; anything beyond would leave a gap of undefined records.
  if (n > total) throw std::out_of_range("record " + std::to_string(n) + " past the end");
  if (n == total) {
    Append(buf);
    return;
  }
  file_.WriteAt(uint64_t(n) * record_size_, buf, record_size_);
}

void RecordFile::WriteRange(size_t first, size_t n, const uint8_t* buf) {
  if (first + n > count())
    throw std::out_of_range("records " + std::to_string(first) + ".. past the end");
  file_.WriteAt(uint64_t(first) * record_size_, buf, n * record_size_);
}

size_t RecordFile::Append(const uint8_t* buf) {
  uint64_t size = byte_size();
  size_t n = size_t(size / record_size_);
  uint64_t at = uint64_t(n) * record_size_;
  // The tail has to be read before the new record overwrites it. With 100-byte records and 250
  // bytes in the file, the record goes to 200 and the 50 bytes of tail move to 300, behind it.
  std::vector<uint8_t> tail = ReadTail();
  file_.WriteAt(at, buf, record_size_);
  if (!tail.empty()) file_.WriteAt(at + record_size_, tail.data(), tail.size());
  return n;
}

std::vector<uint8_t> RecordFile::ReadTail() {
  uint64_t size = byte_size();
  uint64_t at = size - size % record_size_;
  std::vector<uint8_t> tail(size_t(size - at));
  if (tail.empty()) return tail;
  CheckReadFault(file_, at, tail.size());
  // Keeps only the bytes really read, in case the file became shorter after its size was taken.
  tail.resize(file_.ReadAt(at, tail.data(), tail.size()));
  return tail;
}

RewriteResult RecordFile::Delete(size_t n) {
  uint64_t size = byte_size();
  size_t total = size_t(size / record_size_);
  // Record numbers count from 0 here but from 1 in the message.
  if (n >= total) return RewriteResult{false, false, "no record " + std::to_string(n + 1)};
  std::vector<uint32_t> order;
  order.reserve(total - 1);
  for (size_t i = 0; i < total; ++i)
    if (i != n) order.push_back(uint32_t(i));
  return Rewrite(order, size);
}

RewriteResult RecordFile::Pack(const std::function<bool(const uint8_t* record)>& marked) {
  uint64_t size = byte_size();
  size_t total = size_t(size / record_size_);
  std::vector<uint32_t> order;
  order.reserve(total);
  ForEach([&](size_t i, const uint8_t* record) {
    // The walk may meet records appended since the size was taken; they are left out, so that
    // order and the expected size describe the same file.
    if (i >= total) return false;
    if (!marked(record)) order.push_back(uint32_t(i));
    return true;
  });
  return Rewrite(order, size);
}

void RecordFile::Replace(FileReplacement& replacement) {
  replacement.Commit();
  file_ = File::Open(path_, access_ == RecordAccess::kRead ? OpenMode::kRead : OpenMode::kReadWrite);
}

RewriteResult RecordFile::Rewrite(const std::vector<uint32_t>& order, uint64_t size) {
  RewriteOptions options;
  options.record_size = record_size_;
  options.expected_size = size;
  RewriteResult r = RewriteRecords(path_, order, options);
  if (r.rewritten) {
    // The name now holds the new file.
    OpenMode mode = access_ == RecordAccess::kRead ? OpenMode::kRead : OpenMode::kReadWrite;
    file_ = File::Open(path_, mode);
  }
  return r;
}

}  // namespace tw
