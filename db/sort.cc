#include "db/sort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/record_file.h"
#include "db/rewrite.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

// The sort list: for each record its upper-cased key, kept in one arena as
// a length byte and the characters, and its record number. The first eight
// characters, packed into a number, settle most comparisons.
class KeyList {
 public:
  explicit KeyList(size_t expected) { keys_.reserve(expected); }

  void Add(const uint8_t* field, size_t capacity, uint32_t record) {
    size_t n = field[0] <= capacity ? field[0] : capacity;
    Key k{0, uint32_t(arena_.size()), record};
    arena_.push_back(uint8_t(n));
    for (size_t i = 0; i < n; ++i) {
      uint8_t c = field[1 + i];
      if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
      arena_.push_back(c);
      if (i < 8) k.prefix |= uint64_t(c) << (56 - 8 * i);
    }
    if (arena_.size() > UINT32_MAX) throw std::bad_alloc();
    keys_.push_back(k);
  }

  // Ascending by key, equal keys in record order (which makes it stable).
  std::vector<uint32_t> SortedOrder() {
    std::sort(keys_.begin(), keys_.end(), [this](const Key& a, const Key& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      const uint8_t* ka = arena_.data() + a.at;
      const uint8_t* kb = arena_.data() + b.at;
      size_t la = ka[0], lb = kb[0];
      if (int c = std::memcmp(ka + 1, kb + 1, std::min(la, lb)); c != 0) return c < 0;
      if (la != lb) return la < lb;
      return a.record < b.record;
    });
    std::vector<uint32_t> order;
    order.reserve(keys_.size());
    for (const Key& k : keys_) order.push_back(k.record);
    return order;
  }

 private:
  struct Key {
    uint64_t prefix;
    uint32_t at;
    uint32_t record;
  };
  std::vector<Key> keys_;
  std::vector<uint8_t> arena_;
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
// when the database is sorted. Nothing when a record cannot be read.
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
  size_t seen = 0;
  data.ForEach([&](size_t i, const uint8_t* record) {
    if (i >= count) return false;
    ++seen;
    if (status && (record[status->offset] & db.deleted_bit)) return true;
    if (keys)
      keys->Add(record + key->offset, key_capacity, uint32_t(i));
    else
      order.push_back(uint32_t(i));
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
  bool rewritten = false;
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
    std::optional<std::vector<uint32_t>> order = NewOrder(db, *data, count, pack);
    data->Close();
    if (!order) {
      fail("the file changed size meanwhile; it was left as it was");
    } else {
      if (db.indexed() && !order->empty()) indexes.emplace(db, cfg, name);
      RewriteOptions o;
      o.record_size = rs;
      o.expected_size = size;
      if (options.window_bytes) o.window_bytes = options.window_bytes;
      if (indexes) o.visit_new = [&](size_t n, const uint8_t* record) { indexes->Add(n, record); };
      RewriteResult r = RewriteRecords(path, *order, o);
      if (r.ok)
        rewritten = true;
      else
        fail(r.reason);
    }
  } catch (const DosError& e) {
    bool read = e.code() == 30 || e.code() == 100;
    fail(read ? "a record cannot be read (read error); the file was left as it was"
              : "cannot be sorted (" + FileErrorText(e.code()) + "); the file was left as it was");
  } catch (const std::bad_alloc&) {
    fail("not enough memory to sort it; the file was left as it was");
  }
  if (!db.indexed()) return result;

  Tell(progress, db.index_text);
  if (rewritten) {
    try {
      if (indexes) {
        indexes->Commit();
        return result;
      }
      if (RemoveIndexes(db, cfg, name)) return result;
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
  return result;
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
