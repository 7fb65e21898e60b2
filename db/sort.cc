#include "db/sort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/files.h"
#include "db/index_requests.h"
#include "db/record_file.h"
#include "db/rewrite.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

// Eight characters with a to z upper-cased (the others as they are), byte
// i of the text in bits 8i to 8i + 7.
uint64_t UpperWord(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  uint64_t t = x & ~kHigh;
  uint64_t from_a = t + kOnes * (0x80 - 'a');
  uint64_t past_z = t + kOnes * (0x80 - 'z' - 1);
  return x ^ ((from_a & ~past_z & ~x & kHigh) >> 2);
}

// The eight characters of a word read as a number, the first one highest.
uint64_t BigEndian(uint64_t word) {
  uint8_t b[8];
  std::memcpy(b, &word, 8);
  uint64_t v = 0;
  for (uint8_t c : b) v = v << 8 | c;
  return v;
}

// The sort list: for each record its upper-cased key, kept as a length
// byte and the characters in an arena of fixed-size chunks (no copying as
// it grows), and its record number. The first sixteen characters, packed
// into two numbers, settle most comparisons without a look at the arena.
class KeyList {
 public:
  // Longer than any key field of the databases (string[80] at most).
  static constexpr size_t kMaxKey = 255;

  explicit KeyList(size_t expected) { keys_.reserve(expected); }

  void Add(const uint8_t* field, size_t capacity, uint32_t record) {
    size_t n = std::min<size_t>({field[0], capacity, kMaxKey});
    if (chunks_.empty() || used_ + n + 1 > kChunk) {
      if (chunks_.size() >= (size_t(1) << (32 - kChunkBits))) throw std::bad_alloc();
      chunks_.push_back(std::make_unique<uint8_t[]>(kChunk));
      used_ = 0;
    }
    uint8_t* key = chunks_.back().get() + used_;
    key[0] = uint8_t(n);
    Key k{{0, 0}, uint32_t(((chunks_.size() - 1) << kChunkBits) | used_), record};
    // Upper-cased eight characters at a time, zeros after the key; only
    // the words the key and its first sixteen characters use are cleared
    // (most keys are short).
    uint64_t words[kMaxKey / 8 + 1];
    std::fill_n(words, std::max<size_t>(2, (n + 7) / 8), 0);
    Upper(field + 1, n, words, key + 1);
    k.prefix[0] = BigEndian(words[0]), k.prefix[1] = BigEndian(words[1]);
    used_ += n + 1;
    keys_.push_back(k);
  }

  // Ascending by key, equal keys in record order (which makes it stable).
  std::vector<uint32_t> SortedOrder() {
    RadixSort(keys_.data(), keys_.size(), 0);
    std::vector<uint32_t> order;
    order.reserve(keys_.size());
    for (const Key& k : keys_) order.push_back(k.record);
    return order;
  }

 private:
  // The n characters at `from`, upper-cased, into `words` (zeroed, room
  // for n) and to `to`.
  static void Upper(const uint8_t* from, size_t n, uint64_t* words, uint8_t* to) {
    std::memcpy(words, from, n);
    for (size_t w = 0; w < (n + 7) / 8; ++w) words[w] = UpperWord(words[w]);
    std::memcpy(to, words, n);
  }
  static constexpr size_t kChunkBits = 20;
  static constexpr size_t kChunk = size_t(1) << kChunkBits;
  struct Key {
    uint64_t prefix[2];
    uint32_t at;  // chunk number and offset
    uint32_t record;
  };
  const uint8_t* At(uint32_t at) const {
    return chunks_[at >> kChunkBits].get() + (at & (kChunk - 1));
  }
  bool Less(const Key& a, const Key& b) const {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    const uint8_t* ka = At(a.at);
    const uint8_t* kb = At(b.at);
    size_t la = ka[0], lb = kb[0];
    if (int c = std::memcmp(ka + 1, kb + 1, std::min(la, lb)); c != 0) return c < 0;
    if (la != lb) return la < lb;
    return a.record < b.record;
  }
  // Character `i` (0 to 15) of a key's first sixteen.
  static unsigned Digit(const Key& k, int i) {
    return unsigned(k.prefix[i / 8] >> (56 - 8 * (i % 8))) & 0xFF;
  }
  // Sorts by the characters from `digit` on: the keys are put in 256
  // groups by that character in place, then each group by the next one;
  // small groups, and keys alike in all sixteen, by comparing them whole.
  void RadixSort(Key* a, size_t n, int digit) {
    constexpr size_t kSmall = 64;
    while (n >= kSmall && digit < 16) {
      size_t count[256] = {};
      for (size_t i = 0; i < n; ++i) ++count[Digit(a[i], digit)];
      // All alike in this character: on to the next one.
      if (count[Digit(a[0], digit)] == n) {
        ++digit;
        continue;
      }
      size_t next[256], end[256];
      for (size_t b = 0, at = 0; b < 256; ++b) {
        next[b] = at;
        at += count[b];
        end[b] = at;
      }
      for (unsigned b = 0; b < 256; ++b) {
        while (next[b] < end[b]) {
          Key k = a[next[b]];
          for (unsigned d = Digit(k, digit); d != b; d = Digit(k, digit)) std::swap(k, a[next[d]++]);
          a[next[b]++] = k;
        }
      }
      for (size_t b = 0, at = 0; b < 256; at += count[b], ++b)
        if (count[b] > 1) RadixSort(a + at, count[b], digit + 1);
      return;
    }
    std::sort(a, a + n, [this](const Key& x, const Key& y) { return Less(x, y); });
  }
  std::vector<Key> keys_;
  std::vector<std::unique_ptr<uint8_t[]>> chunks_;
  size_t used_ = 0;
};

const Field& FieldNamed(const DatabaseSpec& db, std::string_view name) {
  const Field* f = db.layout().Find(name);
  if (f == nullptr) throw std::logic_error("no field " + std::string(name));
  return *f;
}

void Tell(const PassProgress& progress, std::string_view text) {
  if (progress && !text.empty()) progress(text);
}

// The records in their new order: the survivors of a pack, sorted by key
// when the database is sorted. Nothing when the file changed size.
std::optional<std::vector<uint32_t>> NewOrder(const DatabaseSpec& db, RecordFile& data,
                                              size_t count, bool pack) {
  const Field* key = db.sorted() ? &FieldNamed(db, db.sort_key) : nullptr;
  size_t key_capacity = key ? std::min<size_t>(key->capacity, db.sort_key_capacity) : 0;
  const Field* status = pack ? &FieldNamed(db, db.status_field) : nullptr;
  std::optional<KeyList> keys;
  std::vector<uint32_t> order;
  if (key)
    keys.emplace(count);
  else
    order.reserve(count);
  auto take = [&](size_t i, const uint8_t* record) {
    if (status && (record[status->offset] & db.deleted_bit)) return;
    if (keys)
      keys->Add(record + key->offset, key_capacity, uint32_t(i));
    else
      order.push_back(uint32_t(i));
  };
  size_t seen = 0;
  data.ForEach([&](size_t i, const uint8_t* record) {
    if (i >= count) return false;
    ++seen;
    take(i, record);
    return true;
  });
  if (seen != count) return std::nullopt;
  if (keys) return keys->SortedOrder();
  return order;
}

}  // namespace

PassResult SortAndIndex(const DatabaseSpec& db, const TConfig& cfg, std::string_view name,
                        const PassProgress& progress, const SortOptions& options) {
  bool pack = options.pack && db.deletion == Deletion::kMarkAndPack;
  if (!db.sorted() && !pack) {
    if (!db.indexed()) return {};
    Tell(progress, db.index_text);
    return BuildIndexes(db, cfg, name);
  }
  std::string path = DatabasePath(db, cfg, name);
  const size_t rs = db.layout().size;
  PassResult result;
  auto fail = [&](const std::string& why) {
    result.ok = false;
    result.reason = ReasonName(path) + ": " + why;
  };

  // The records in their new order, with the indexes built on the way.
  bool in_order = false;  // the file holds its records in the new order
  std::optional<std::string> request;  // the database's sort request ...
  bool own_request = false;            // ... left by this pass
  // A pass that ends well takes its own request away again; one that fails
  // keeps it for the next start.
  auto done = [&](PassResult r) {
    if (own_request && r.ok) (void)RemoveFile(*request);
    return r;
  };
  std::optional<IndexBuilder> indexes;
  try {
    int code = 0;
    std::optional<RecordFile> data = RecordFile::Open(path, rs, RecordAccess::kRead, &code);
    if (!data) {
      if (code == 2 || code == 3) return result;  // no database, nothing to sort
      fail("cannot be opened (" + FileErrorText(code) + ")");
      return result;
    }
    if (pack) Tell(progress, db.pack_text);
    Tell(progress, db.sort_text);
    uint64_t size = data->byte_size();
    size_t count = size_t(size / rs);
    size_t window = options.window_bytes ? options.window_bytes : kRewriteWindowBytes;
    std::optional<std::vector<uint32_t>> order = NewOrder(db, *data, count, pack);
    data->Close();
    if (!order) {
      fail("the file changed size meanwhile; it was left as it was");
    } else {
      // The records go in place before their indexes: a program killed
      // between the two would leave the old indexes over the new order.
      // The database's own request stays beside it meanwhile, so that the
      // next start of the setup program runs the pass again.
      if (db.indexed()) {
        request = IndexRequestPath(db, cfg, name);
        if (request && !FileExists(*request)) own_request = WriteTextFile(*request, "");
      }
      if (db.indexed() && !order->empty()) indexes.emplace(db, cfg, name);
      RewriteOptions o;
      o.record_size = rs;
      o.expected_size = size;
      o.window_bytes = window;
      if (indexes) o.visit_new = [&](size_t n, const uint8_t* record) { indexes->Add(n, record); };
      RewriteResult r = RewriteRecords(path, *order, o);
      if (r.ok)
        in_order = true;
      else
        fail(r.reason);
    }
  } catch (const DosError& e) {
    fail(IoErrorReason(e, "the sorted file") + "; the file was left as it was");
  } catch (const std::bad_alloc&) {
    fail("not enough memory to sort it; the file was left as it was");
  }
  if (!db.indexed()) return result;

  Tell(progress, db.index_text);
  if (in_order) {
    try {
      if (indexes) {
        indexes->Commit();
        return done(result);
      }
      if (RemoveIndexes(db, cfg, name)) return done(result);
    } catch (const DosError&) {
      // Built again below.
    }
  }
  // The indexes describe the file as it stands.
  indexes.reset();
  PassResult ix = BuildIndexes(db, cfg, name);
  if (!ix.ok) {
    if (result.ok)
      result = ix;
    else
      result.reason += "; " + ix.reason;
  }
  return done(result);
}

PassResult FinishDatabase(const DatabaseSpec& db, const TConfig& cfg, std::string_view name,
                          const EditorChanges& changes, const PassProgress& progress) {
  std::string path = DatabasePath(db, cfg, name);
  auto empty = [&] {
    std::optional<DirEntry> e = StatPath(path);
    return e && !e->is_dir && e->size == 0;
  };
  PassResult result;
  if (!FileExists(path)) return result;
  if (!empty() && (changes.changed || changes.pack_needed)) {
    SortOptions o;
    o.pack = changes.pack_needed;
    result = SortAndIndex(db, cfg, name, progress, o);
  }
  if (empty() && !DeleteDatabase(db, cfg, name)) {
    PassResult gone{false, ReasonName(path) + ": has no records but cannot be removed"};
    if (result.ok) return gone;
    result.reason += "; " + gone.reason;
  }
  return result;
}

bool DeleteDatabase(const DatabaseSpec& db, const TConfig& cfg, std::string_view name) {
  std::string path = DatabasePath(db, cfg, name);
  bool ok = true;
  if (FileExists(path)) {
    SetReadOnly(path, false);
    ok = RemoveFile(path) == 0;
  }
  return RemoveIndexes(db, cfg, name) && ok;
}

}  // namespace tw
