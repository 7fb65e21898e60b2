/*
 * Builds the index files of a database in one pass over its data file. BuildIndexes hands each
 * record with its number to an IndexBuilder, which passes it to one Writer per index file; the
 * Writer turns it into an entry and gathers entries in its own buffer. Commit writes out what the
 * buffers still hold and only then renames the new files into place, so nothing takes effect until
 * it is called. A DosError from reading or writing becomes the reason text of the PassResult.
 */
#include "db/indexes.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "core/coding.h"
#include "core/files.h"
#include "core/folder.h"
#include "core/mail_address.h"
#include "core/text.h"
#include "db/index_records.h"
#include "db/record_file.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr size_t kSpillBytes = size_t(1) << 16;

// The string[N] field at p, upper-cased, as a CRC index key.
uint32_t CrcOfField(const uint8_t* p, size_t capacity) {
  // A length byte above the capacity is cut to it, so the CRC never takes in the next field;
  // upper[256] has room for the longest length one byte can give. Only a to z are changed: a
  // character above 127 enters the CRC as stored.
  size_t n = p[0] <= capacity ? p[0] : capacity;
  uint8_t upper[256];
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[1 + i];
    upper[i] = c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
  }
  return Crc32Update(0xFFFFFFFFu, upper, n);
}

// Appends the string[N] field at p as string[out_capacity], upper-cased.
void AppendUpperString(std::string& out, const uint8_t* p, size_t capacity, size_t out_capacity) {
  size_t n = p[0] <= capacity ? p[0] : capacity;
  // The result takes out_capacity + 1 bytes whatever the text, which keeps entries the same size:
  // with out_capacity 5, "Ab" becomes 2, A, B and three zeros. A longer text is cut and its length
  // byte is the cut length.
  if (n > out_capacity) n = out_capacity;
  out.push_back(char(n));
  for (size_t i = 0; i < n; ++i) {
    char c = char(p[1 + i]);
    out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
  }
  out.append(out_capacity - n, '\0');
}

void AppendLong(std::string& out, uint32_t v) {
  uint8_t b[4];
  EncodeFixed32(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

const Field& FieldNamed(const RecordLayout& layout, std::string_view name) {
  const Field* f = layout.Find(name);
  // A wrong field name is a mistake in the program, not in the data: BuildIndexes catches only
  // DosError, so this exception goes on to its caller.
  if (f == nullptr) throw std::logic_error("no field " + std::string(name) + " in " +
                                           std::string(layout.name));
  return *f;
}

}  // namespace

// One index file: its entries are gathered and spilled to the new file.
// The four kinds are written straight from the key field; the area
// indexes have entries of their own (`custom`). A read-only index file is
// replaced too (the passes clear the attribute).
struct IndexBuilder::Writer {
  using AddFn = std::function<void(std::string& out, size_t n, const uint8_t* record)>;

  static ReplaceOptions Options() {
    ReplaceOptions o;
    o.replace_read_only = true;
    return o;
  }
  Writer(const std::string& path, const IndexSpec& ix, const Field& key)
      : out(FileReplacement::Begin(path, Options())), kind(ix.kind), offset(key.offset),
        capacity(key.capacity) {
    buf.reserve(kSpillBytes + 64);
  }
  Writer(const std::string& path, AddFn fn)
      : out(FileReplacement::Begin(path, Options())), custom(std::move(fn)) {
    buf.reserve(kSpillBytes + 64);
  }

  void Add(size_t n, const uint8_t* r) {
    const uint8_t* key = r + offset;
    // A custom writer ignores kind, offset and capacity, appends the record number itself and may
    // add nothing, which leaves the record out of that index.
    if (custom) {
      custom(buf, n, r);
    } else {
      switch (kind) {
        case IndexKind::kCrc: AppendLong(buf, CrcOfField(key, capacity)); break;
        case IndexKind::kAddress: buf.append(reinterpret_cast<const char*>(key), 8); break;
        case IndexKind::kName:
          AppendUpperString(buf, key, capacity, TNameIndexRec::kNameCapacity);
          break;
        case IndexKind::kLetter: buf.push_back(char(key[0])); break;
      }
      AppendLong(buf, uint32_t(n));
    }
    if (buf.size() >= kSpillBytes) Spill();
  }
  void Spill() {
    out.file().Write(buf);
    buf.clear();
  }

  FileReplacement out;
  IndexKind kind = IndexKind::kCrc;
  size_t offset = 0, capacity = 0;
  AddFn custom;
  std::string buf;
};

namespace {

using Writer = IndexBuilder::Writer;

// The fields of an area that its indexes read.
struct AreaFields {
  const Field& name;
  const Field& group;
  const Field& read_level;
  const Field& newsgroup;
  const Field& list_area;
  const Field& postmaster;
  const Field& flags2;
};

AreaFields AreaFieldsOf(const RecordLayout& l) {
  // The values go to the members by position and all have the same type, so an order that differs
  // from AreaFields would compile and index the wrong fields.
  return {FieldNamed(l, "area_name"),  FieldNamed(l, "group"),      FieldNamed(l, "read_level"),
          FieldNamed(l, "newsgroup"),  FieldNamed(l, "list_area"),  FieldNamed(l, "postmaster"),
          FieldNamed(l, "flags2")};
}

bool HasText(const uint8_t* r, const Field& f) { return r[f.offset] != 0; }
uint16_t WordOf(const uint8_t* r, const Field& f) { return DecodeFixed16(r + f.offset); }

void AddAreaWriters(std::vector<std::unique_ptr<Writer>>& writers, const std::string& dir) {
  // Each lambda below copies a, but that copies references: the Field objects are those of the
  // layout, which has to outlive the writers.
  AreaFields a = AreaFieldsOf(TFolder::Layout());
  writers.push_back(std::make_unique<Writer>(
      dir + kFolderIndexFileName, [a](std::string& out, size_t n, const uint8_t* r) {
        AppendUpperString(out, r + a.name.offset, a.name.capacity, TFolderIndexRec::kNameCapacity);
        out.append(reinterpret_cast<const char*>(r + a.group.offset), 2);
        out.append(reinterpret_cast<const char*>(r + a.read_level.offset), 2);
        AppendLong(out, uint32_t(n));
      }));
  writers.push_back(std::make_unique<Writer>(
      dir + kFolderCrcIndexFileName, [a](std::string& out, size_t n, const uint8_t* r) {
        AppendLong(out, CrcOfField(r + a.name.offset, a.name.capacity));
        AppendLong(out, uint32_t(n));
      }));
  writers.push_back(std::make_unique<Writer>(
      dir + kNewsIndexFileName, [a](std::string& out, size_t n, const uint8_t* r) {
        // An area that fails this test gets no entry, so a position in this index is not a record
        // number: if only areas 0 and 2 qualify, its two entries carry 0 and 2.
        if (!(WordOf(r, a.flags2) & TFolder::kNws) || !HasText(r, a.newsgroup)) return;
        AppendLong(out, CrcOfField(r + a.newsgroup.offset, a.newsgroup.capacity));
        AppendLong(out, uint32_t(n));
      }));
  writers.push_back(std::make_unique<Writer>(
      dir + kListsIndexFileName, [a](std::string& out, size_t n, const uint8_t* r) {
        if (!(WordOf(r, a.flags2) & TFolder::kLst) || !HasText(r, a.list_area)) return;
        AppendLong(out, CrcOfField(r + a.list_area.offset, a.list_area.capacity));
        std::string postmaster = DecodeString(r + a.postmaster.offset, a.postmaster.capacity);
        AppendLong(out, IndexCrc(ParseAddressForm(postmaster).address));
        AppendLong(out, uint32_t(n));
      }));
}

}  // namespace

IndexBuilder::IndexBuilder(const DatabaseSpec& db, const TConfig& cfg, std::string_view name) {
  std::vector<std::string> paths = IndexPaths(db, cfg, name);
  size_t next = 0;
  if (db.area_indexes) {
    AddAreaWriters(writers_, AddBackslash(cfg.*db.directory));
    // The four area files were added with names of their own, so db.indexes starts at the fifth
    // path. This holds only while IndexPaths lists the area files first and the others in the
    // order of db.indexes.
    next = 4;
  }
  const RecordLayout& layout = db.layout();
  for (const IndexSpec& ix : db.indexes)
    writers_.push_back(std::make_unique<Writer>(paths[next++], ix, FieldNamed(layout, ix.key)));
}

// Defined here because the header only declares Writer, and destroying the unique_ptrs needs the
// complete type.
IndexBuilder::~IndexBuilder() = default;

void IndexBuilder::Add(size_t n, const uint8_t* record) {
  for (auto& w : writers_) w->Add(n, record);
}

void IndexBuilder::Commit() {
  // Written and flushed first, then renamed one after the other.
  for (auto& w : writers_) {
    // Writes the entries gathered since the last spill; without it an index smaller than
    // kSpillBytes would come out empty.
    w->Spill();
    w->out.file().Sync();
  }
  for (auto& w : writers_) w->out.Commit();
}

std::string ReasonName(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool RemoveIndexes(const DatabaseSpec& db, const TConfig& cfg, std::string_view name) {
  bool all = true;
  for (const std::string& p : IndexPaths(db, cfg, name)) {
    int rc = RemoveFile(p);
    // Code 2, file not found, counts as removed. After a failure the loop goes on, so that the
    // other index files are still tried.
    if (rc != 0 && rc != 2) all = false;
  }
  return all;
}

PassResult BuildIndexes(const DatabaseSpec& db, const TConfig& cfg, std::string_view name) {
  PassResult result;
  if (!db.indexed()) return result;
  std::string path = DatabasePath(db, cfg, name);
  try {
    int code = 0;
    std::optional<RecordFile> data =
        RecordFile::Open(path, db.layout().size, RecordAccess::kRead, &code);
    if (!data) {
      // Codes 2 and 3 are file not found and path not found: the pass succeeds and index files
      // that exist stay as they are.
      if (code == 2 || code == 3) return result;  // nothing to index
      result.ok = false;
      result.reason = ReasonName(path) + ": cannot be opened (" + FileErrorText(code) + ")";
      return result;
    }
    if (data->count() == 0) {
      if (!RemoveIndexes(db, cfg, name)) {
        result.ok = false;
        result.reason = ReasonName(path) + ": has no records but its index files cannot be removed";
      }
      return result;
    }
    IndexBuilder indexes(db, cfg, name);
    data->ForEach([&](size_t n, const uint8_t* record) {
      indexes.Add(n, record);
      return true;
    });
    indexes.Commit();
  } catch (const DosError& e) {
    result.ok = false;
    result.reason = ReasonName(path) + ": " + IoErrorReason(e, "an index file") +
                    "; the old index files were kept";
  }
  return result;
}

PassResult RebuildAreaIndexes(const TConfig& cfg) {
  return BuildIndexes(Database(DatabaseId::kFolders), cfg);
}

}  // namespace tw
