/*
 * Keeps a pending rewrite of the areas file. The constructor lists the old records by number, Put
 * and Add store new bytes in memory or, past the window, in a scratch file, and Commit writes the
 * result out by asking Bytes for one area after another. An area is known by its index in areas_,
 * which names_ follows. Bytes may hand out scratch_, which a later Bytes or Put overwrites. Commit
 * closes the old file, so it has to be the last call.
 */
#include "setup/areas/folder_work.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/coding.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr size_t kRecord = TFolder::kSize;
// Commit gathers this many records before a write, so the new file goes out in blocks.
constexpr size_t kBlockRecords = 64;
// Left beside FOLDERS.TW while the new file and its indexes are put in
// place: when the program dies between the two, the next start sorts and
// indexes the areas again.
constexpr const char* kFoldersRequest = "FOLDERS.NOW";

const DatabaseSpec& Folders() { return Database(DatabaseId::kFolders); }

}  // namespace

std::string StoppedReason(std::string_view file, const DosError& e) {
  return ReasonName(file) + ": " + IoErrorReason(e, ReasonName(file)) + "; nothing was changed";
}

FolderWork::FolderWork(const TConfig& cfg, bool fresh, size_t window_bytes)
    : cfg_(cfg),
      path_(DatabasePath(Folders(), cfg)),
      window_records_(std::max<size_t>(1, window_bytes / kRecord)),
      scratch_(kRecord) {
  // With old_ left empty, Commit has no old file to compare with and no tail to carry over.
  if (fresh) return;
  old_ = RecordFile::Open(path_, kRecord);
  if (!old_) return;
  old_size_ = old_->byte_size();
  const Field& name = *TFolder::Layout().Find("area_name");
  areas_.reserve(old_->count());
  old_->ForEach([&](size_t n, const uint8_t* r) {
    // mem stays -1, so the bytes are read from the old file again when they are needed; just the
    // name is kept.
    areas_.push_back(Area{int64_t(n), -1});
    Name(areas_.size() - 1, DecodeString(r + name.offset, name.capacity));
    return true;
  });
}

FolderWork::~FolderWork() = default;

void FolderWork::Name(size_t i, std::string name) {
  std::string key = UpperText(name);
  if (i < names_.size()) {
    if (names_[i] == key) return;
    auto it = first_.find(names_[i]);
    // The map entry may belong to another area of the same name, and then it has to stay.
    if (it != first_.end() && it->second == i) first_.erase(it);
    names_[i] = key;
  } else {
    names_.push_back(key);
  }
  // emplace leaves an existing key alone: when records 3 and 7 are both named GENERAL, Find
  // answers 3.
  first_.emplace(key, i);
}

std::optional<size_t> FolderWork::Find(std::string_view name) const {
  auto it = first_.find(UpperText(name));
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

const uint8_t* FolderWork::Bytes(size_t i) {
  const Area& a = areas_.at(i);
  // mem counts slots over memory and scratch file together. With a window of 100, slot 99 is the
  // last one in changed_ and slot 100 is record 0 of the scratch file.
  if (a.mem >= 0 && size_t(a.mem) < window_records_) return changed_[size_t(a.mem)].get();
  if (a.mem >= 0) {
    size_t at = (size_t(a.mem) - window_records_) * kRecord;
    if (spill_->file().ReadAt(at, scratch_.data(), kRecord) != kRecord)
      throw DosError(30, "FolderWork::Bytes", __LINE__);
    return scratch_.data();
  }
  if (!old_->Read(size_t(a.old), scratch_.data()))
    throw DosError(30, "FolderWork::Bytes", __LINE__);  // the file became shorter meanwhile
  return scratch_.data();
}

TFolder FolderWork::Get(size_t i) { return TFolder::Decode(Bytes(i)); }

void FolderWork::Put(size_t i, const TFolder& area) {
  Area& a = areas_.at(i);
  // An area gets its slot at its first change and keeps it, so a second Put overwrites the same
  // bytes.
  if (a.mem < 0) {
    a.mem = int64_t(changed_count_++);
    if (size_t(a.mem) < window_records_) changed_.push_back(std::make_unique<uint8_t[]>(kRecord));
  }
  if (size_t(a.mem) < window_records_) {
    area.Encode(changed_[size_t(a.mem)].get());
  } else {
    if (!spill_) spill_ = FileReplacement::Begin(path_);
    area.Encode(scratch_.data());
    spill_->file().WriteAt((size_t(a.mem) - window_records_) * kRecord, scratch_.data(), kRecord);
  }
  Name(i, area.area_name);
}

size_t FolderWork::Add(const TFolder& area) {
  areas_.push_back(Area{});
  size_t i = areas_.size() - 1;
  Put(i, area);
  return i;
}

PassResult FolderWork::Commit(bool sort, const PassProgress& progress) {
  const DatabaseSpec& db = Folders();
  auto tell = [&](std::string_view text) {
    if (progress && !text.empty()) progress(text);
  };
  PassResult result;
  auto fail = [&](const std::string& why) {
    result.ok = false;
    result.reason = ReasonName(path_) + ": " + why;
    return result;
  };
  // The gateway engine appends to the file it has open, or a program puts
  // a new file in its place.
  auto changed_meanwhile = [&] {
    if (!old_) return false;
    // The open handle shows records appended to the old file, the path shows a file that was
    // removed or put in its place.
    std::optional<DirEntry> now = StatPath(path_);
    return old_->byte_size() != old_size_ || !now || now->size != old_size_;
  };

  if (areas_.empty()) {
    if (changed_meanwhile()) return fail("changed while it was being read; nothing was changed");
    old_.reset();
    if (!DeleteDatabase(db, cfg_)) return fail("has no areas left but cannot be removed");
    return result;
  }

  std::vector<uint32_t> order(areas_.size());
  std::iota(order.begin(), order.end(), 0u);
  if (sort) {
    tell(db.sort_text);
    // order[k] is the area that becomes record k. Areas of equal name keep their present order.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return names_[a] < names_[b]; });
  }
  tell(db.index_text);

  std::string request = AddBackslash(cfg_.*db.directory) + kFoldersRequest;
  bool own_request = false, data_in_place = false;
  try {
    FileReplacement out = FileReplacement::Begin(path_);
    IndexBuilder indexes(db, cfg_);
    std::vector<uint8_t> block;
    block.reserve(kBlockRecords * kRecord);
    for (size_t k = 0; k < order.size(); ++k) {
      const uint8_t* r = Bytes(order[k]);
      // The indexes take k, the record number in the new file, not the area's own index.
      indexes.Add(k, r);
      // Copied at once, because r may point into scratch_, which the next Bytes fills again.
      block.insert(block.end(), r, r + kRecord);
      if (block.size() >= kBlockRecords * kRecord) {
        out.file().Write(block.data(), block.size());
        block.clear();
      }
    }
    if (old_) {
      std::vector<uint8_t> tail = old_->ReadTail();
      block.insert(block.end(), tail.begin(), tail.end());
    }
    out.file().Write(block.data(), block.size());
    if (changed_meanwhile()) return fail("changed while it was being read; nothing was changed");
    // A request that was there before is not ours, so own_request stays false and it is not
    // removed below.
    if (!FileExists(request)) own_request = WriteTextFile(request, "");
    // Bytes, ReadTail and the size check need old_, so it is closed after them and just before the
    // new file takes its place.
    old_.reset();
    out.Commit();
    // From here on a failure can no longer say that nothing was changed; the handler below chooses
    // its message by this flag.
    data_in_place = true;
    indexes.Commit();
  } catch (const DosError& e) {
    if (data_in_place) {
      // The new areas are in place but not all their indexes: the request
      // stays for the next start.
      return fail(IoErrorReason(e, "an index file") +
                  (own_request ? "; the indexes will be rebuilt when twsetup starts again"
                               : std::string()));
    }
    if (own_request) RemoveFile(request);
    return fail(IoErrorReason(e, ReasonName(path_)) + "; nothing was changed");
  }
  if (own_request) RemoveFile(request);
  return result;
}

}  // namespace tw
