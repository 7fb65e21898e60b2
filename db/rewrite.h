// Replacing a database file by its records in a new order: the step shared
// by sorting, packing and deleting.
//
// The new file is written beside the old one under a unique temporary name
// (platform FileReplacement), flushed to the disk and renamed over it, so
// that the gateway engine, or a crash at any moment, finds the old file or
// the new one, never a mix. The old file is left as it was when a record
// cannot be read, when the file changes size meanwhile (the engine
// appending) or when the new one cannot be written (a full disk).
//
// Memory stays bounded whatever the size of the file: the order (4 bytes a
// record), its inverse, and one window of records (kRewriteWindowBytes)
// that is put in order in memory. A file that fits the window is mapped
// into memory and its records gathered in their new order from there: each
// is read once and written once. A larger file is written in two passes:
// each record first goes to the window of the new file it belongs to, then
// each window is read back, put in order and written again; windows already
// in order are left as they are. (Gathering the windows of a large file
// from a mapping instead, each window in one pass over the mapping that
// drops what lies behind it, costs more: every window maps most of the file
// again.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tw {

inline constexpr size_t kRewriteWindowBytes = size_t(32) << 20;

struct RewriteResult {
  bool ok = true;          // false: the file is as it was, see `reason`
  bool rewritten = false;  // a new file took the old one's place
  std::string reason;      // one line, without the file name
};

struct RewriteOptions {
  size_t record_size = 0;
  // The size the file had when `order` was made; another size aborts.
  uint64_t expected_size = 0;
  // Called with every record of the new file in its new order (number and
  // bytes) before the new file is committed, for indexes built on the way.
  std::function<void(size_t n, const uint8_t* record)> visit_new;
  size_t window_bytes = kRewriteWindowBytes;  // smaller in tests
  // A file that fits the window is read through a mapping of it (where it
  // cannot be mapped, it is read through). Tests turn it off to reach the
  // reads.
  bool map_source = true;
};

// Replaces the file at `path` by its complete records in the order given
// (old record numbers, each at most once; records left out are dropped),
// followed by the bytes of a partial record when the file ends with one.
// An order that leaves every record where it is writes nothing.
RewriteResult RewriteRecords(std::string_view path, std::span<const uint32_t> order,
                             const RewriteOptions& options);

}  // namespace tw
