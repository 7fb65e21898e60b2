#include "db/rewrite.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/record_file.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr uint32_t kDropped = UINT32_MAX;
// A window's records gathered for one write in the first pass: large
// writes cost the system much less for each byte than small ones.
constexpr size_t kBucketBytes = size_t(256) << 10;
constexpr size_t kPageBytes = 4096;
// The size of the writes of records gathered in a new order.
constexpr size_t kGatherBytes = size_t(1) << 20;

struct Aborted {
  std::string reason;
};

[[noreturn]] void Abort(std::string reason) { throw Aborted{std::move(reason)}; }

// One window of the new file during the first pass: the records that
// belong to it, in the order they were met, gathered in a small buffer and
// written to the window's place in the new file.
class Bucket {
 public:
  Bucket(size_t first_slot, size_t record_size, size_t capacity)
      : next_slot_(first_slot), record_size_(record_size), capacity_(capacity) {}

  void Add(File& out, const uint8_t* record) {
    if (buf_.empty()) buf_.reserve(capacity_ * record_size_);
    buf_.insert(buf_.end(), record, record + record_size_);
    if (buf_.size() >= capacity_ * record_size_) Flush(out);
  }
  void Flush(File& out) {
    if (buf_.empty()) return;
    out.WriteAt(uint64_t(next_slot_) * record_size_, buf_.data(), buf_.size());
    next_slot_ += buf_.size() / record_size_;
    buf_.clear();
  }

 private:
  size_t next_slot_;
  size_t record_size_;
  size_t capacity_;
  std::vector<uint8_t> buf_;
};

// Asks the processor for a record that is needed soon: gathering in a new
// order reads memory at random, and waiting for each record would cost
// more than the copy.
void Prefetch(const uint8_t* record, size_t rs) {
  for (size_t off = 0; off < rs; off += 64) __builtin_prefetch(record + off);
}
constexpr size_t kPrefetchAhead = 8;

// Records gathered in the new order and written out in large pieces from
// a given place of the new file on; each is shown to the visitor first.
class Gather {
 public:
  Gather(File& out, uint64_t at, size_t first, const RewriteOptions& o)
      : out_(out), at_(at), next_(first), o_(o) {
    buf_.reserve(std::max(o.record_size, kGatherBytes));
  }
  void Add(const uint8_t* record) {
    if (o_.visit_new) o_.visit_new(next_, record);
    ++next_;
    buf_.insert(buf_.end(), record, record + o_.record_size);
    if (buf_.size() + o_.record_size > buf_.capacity()) Flush();
  }
  void Flush() {
    if (buf_.empty()) return;
    out_.WriteAt(at_, buf_.data(), buf_.size());
    at_ += buf_.size();
    buf_.clear();
  }

 private:
  File& out_;
  uint64_t at_;
  size_t next_;
  const RewriteOptions& o_;
  std::vector<uint8_t> buf_;
};

// Writes n bytes in writes of kGatherBytes: one very large write can cost
// the system several times as much for each byte.
void WriteInPieces(File& dst, const uint8_t* data, size_t n) {
  for (size_t done = 0; done < n; done += kGatherBytes)
    dst.Write(data + done, std::min(kGatherBytes, n - done));
}

// A new file that fits the window, gathered in its order from a mapping of
// the old one (RecordFile::MapRecords): each record is read once,
// wherever it lies, without a system call, and written once.
void WriteFromMapping(const MappedFile& map, std::span<const uint32_t> order,
                      const RewriteOptions& o, File& dst) {
  const size_t rs = o.record_size;
  const size_t m = order.size();
  const uint8_t* base = reinterpret_cast<const uint8_t*>(map.data());
  const size_t per_batch = std::max<size_t>(1, kGatherBytes / rs);
  PageBuffer batch(per_batch * rs);
  uint8_t* out = reinterpret_cast<uint8_t*>(batch.data());
  for (size_t first = 0; first < m; first += per_batch) {
    size_t n = std::min(per_batch, m - first);
    auto gather = [&] {
      for (size_t k = 0; k < n; ++k) {
        if (first + k + kPrefetchAhead < m)
          Prefetch(base + size_t(order[first + k + kPrefetchAhead]) * rs, rs);
        std::memcpy(out + k * rs, base + size_t(order[first + k]) * rs, rs);
      }
    };
    if (!map.Guard(gather)) Abort("a record cannot be read (the file was cut short, or a read error)");
    if (o.visit_new)
      for (size_t k = 0; k < n; ++k) o.visit_new(first + k, out + k * rs);
    dst.Write(out, n * rs);
  }
}

// Writes the records of the new file; returns false when it would be the
// old file unchanged (nothing was written).
bool WriteNewFile(RecordFile& src, std::span<const uint32_t> order, size_t old_count,
                  const RewriteOptions& o, std::optional<FileReplacement>& out) {
  const size_t rs = o.record_size;
  const size_t m = order.size();

  std::vector<uint32_t> inv(old_count, kDropped);
  for (size_t p = 0; p < m; ++p) {
    uint32_t i = order[p];
    if (i >= old_count || inv[i] != kDropped)
      throw std::invalid_argument("record order names a record twice or past the end");
    inv[i] = uint32_t(p);
  }
  bool identity = m == old_count;
  for (size_t p = 0; identity && p < m; ++p) identity = order[p] == p;

  // Every complete record of the old file that was there when the order
  // was made, once.
  size_t seen = 0;
  auto scan = [&](const std::function<void(size_t i, const uint8_t* record)>& take) {
    src.ForEach([&](size_t i, const uint8_t* record) {
      if (i >= old_count) return false;
      ++seen;
      take(i, record);
      return true;
    });
    if (seen != old_count) Abort("the file changed size meanwhile");
  };
  auto visit_all = [&](const uint8_t* records, size_t first, size_t n) {
    if (o.visit_new)
      for (size_t k = 0; k < n; ++k) o.visit_new(first + k, records + k * rs);
  };

  if (identity) {
    if (o.visit_new) scan([&](size_t i, const uint8_t* record) { o.visit_new(i, record); });
    return false;
  }

  // A read-only database is sorted too: the DOS tools clear the attribute.
  ReplaceOptions replace;
  replace.replace_read_only = true;
  out.emplace(FileReplacement::Begin(src.path(), replace));
  File& dst = out->file();
  const size_t window = std::max<size_t>(1, o.window_bytes / rs);

  if (m <= window) {
    // One window: gathered from a mapping of the old file, or where it
    // cannot be mapped, every record read in turn and put in its place in
    // memory.
    std::optional<MappedFile> map;
    if (o.map_source && m > 0) map = src.MapRecords(old_count);
    if (map) {
      WriteFromMapping(*map, order, o, dst);
      return true;
    }
    std::vector<uint8_t> buf(m * rs);
    scan([&](size_t i, const uint8_t* record) {
      if (inv[i] != kDropped) std::memcpy(buf.data() + size_t(inv[i]) * rs, record, rs);
    });
    visit_all(buf.data(), 0, m);
    WriteInPieces(dst, buf.data(), buf.size());
    return true;
  }

  // Larger files in two passes. First: each record to the window of the
  // new file it belongs to, remembering where inside the window it must
  // end up.
  const size_t windows = (m + window - 1) / window;
  const size_t per_bucket = std::max<size_t>(1, kBucketBytes / rs);
  std::vector<uint32_t> target(m);  // by slot: the place within its window
  std::vector<uint32_t> filled(windows, 0);
  std::vector<Bucket> buckets;
  buckets.reserve(windows);
  for (size_t w = 0; w < windows; ++w) buckets.emplace_back(w * window, rs, per_bucket);
  scan([&](size_t i, const uint8_t* record) {
    uint32_t p = inv[i];
    if (p == kDropped) return;
    size_t w = p / window;
    target[w * window + filled[w]++] = uint32_t(p - w * window);
    buckets[w].Add(dst, record);
  });
  for (Bucket& b : buckets) b.Flush(dst);
  buckets.clear();
  inv = std::vector<uint32_t>();

  // Second pass: each window read back and written again in order, into
  // a buffer placed like the window within a page (see PageBuffer).
  PageBuffer page_buffer(window * rs + kPageBytes);
  std::vector<uint32_t> slot_of(window);  // by place in the window: the slot holding it
  for (size_t w = 0; w < windows; ++w) {
    size_t first = w * window;
    size_t len = std::min(window, m - first);
    bool in_order = true;
    for (size_t k = 0; in_order && k < len; ++k) in_order = target[first + k] == k;
    if (in_order && !o.visit_new) continue;
    uint64_t at = uint64_t(first) * rs;
    uint8_t* buf = reinterpret_cast<uint8_t*>(page_buffer.data()) + at % kPageBytes;
    if (dst.ReadAt(at, buf, len * rs) != len * rs)
      throw DosError(100, __func__, __LINE__, "the new file is short");
    if (in_order) {
      visit_all(buf, first, len);
      continue;
    }
    for (size_t k = 0; k < len; ++k) slot_of[target[first + k]] = uint32_t(k);
    Gather g(dst, at, first, o);
    for (size_t t = 0; t < len; ++t) {
      if (t + kPrefetchAhead < len) Prefetch(buf + size_t(slot_of[t + kPrefetchAhead]) * rs, rs);
      g.Add(buf + size_t(slot_of[t]) * rs);
    }
    g.Flush();
  }
  dst.Seek(uint64_t(m) * rs);
  return true;
}

}  // namespace

RewriteResult RewriteRecords(std::string_view path, std::span<const uint32_t> order,
                             const RewriteOptions& o) {
  RewriteResult result;
  const size_t rs = o.record_size;
  try {
    int code = 0;
    std::optional<RecordFile> src = RecordFile::Open(path, rs, RecordAccess::kRead, &code);
    if (!src) Abort("cannot be opened (" + FileErrorText(code) + ")");
    uint64_t size = src->byte_size();
    if (size != o.expected_size) Abort("the file changed size meanwhile");
    size_t old_count = size_t(size / rs);
    std::vector<uint8_t> tail = src->ReadTail();

    std::optional<FileReplacement> out;
    if (!WriteNewFile(*src, order, old_count, o, out)) {
      if (src->byte_size() != size) Abort("the file changed size meanwhile");
      return result;
    }
    if (!tail.empty()) out->file().Write(tail.data(), tail.size());
    if (src->byte_size() != size) Abort("the file changed size meanwhile");
    out->Commit();
    result.rewritten = true;
  } catch (const Aborted& a) {
    result.ok = false;
    result.reason = a.reason + "; it was left as it was";
  } catch (const DosError& e) {
    result.ok = false;
    result.reason = IoErrorReason(e, "the new file") + "; the file was left as it was";
  } catch (const std::bad_alloc&) {
    result.ok = false;
    result.reason = "not enough memory; the file was left as it was";
  }
  return result;
}

}  // namespace tw
