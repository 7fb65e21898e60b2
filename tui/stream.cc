/*
 * Turns typed values into bytes and back on top of two raw calls, ReadRaw and WriteRaw, which the
 * memory and file streams supply. Typed data passes through ReadBytes and WriteBytes, where the
 * sticky status is checked, so callers may run on after a failure. References between views are
 * queued while their group is read and resolved in EndGroupRead. A file being written reaches its
 * target only through Commit.
 */
#include "tui/stream.h"

#include <cstring>
#include <stdexcept>

#include "platform/atomic_file.h"
#include "tui/group.h"

namespace tw::tui {

bool Stream::ReadBytes(void* data, size_t n) {
  if (!ok()) {
    std::memset(data, 0, n);
    return false;
  }
  // A short read keeps the bytes that did arrive and zeroes the rest, so `data` is filled in full
  // even on failure.
  size_t got = ReadRaw(data, n);
  if (got < n) {
    std::memset(static_cast<char*>(data) + got, 0, n - got);
    SetError(StreamStatus::kReadError);
    return false;
  }
  return true;
}

void Stream::WriteBytes(const void* data, size_t n) {
  if (!ok() || n == 0) return;
  if (!WriteRaw(data, n)) SetError(StreamStatus::kWriteError);
}

uint8_t Stream::Read8() {
  uint8_t v = 0;
  ReadBytes(&v, 1);
  return v;
}

uint16_t Stream::Read16() {
  uint8_t b[2];
  ReadBytes(b, 2);
  return uint16_t(b[0] | (b[1] << 8));
}

uint32_t Stream::Read32() {
  uint8_t b[4];
  ReadBytes(b, 4);
  // Each byte is widened before its shift, as a byte promoted to int could overflow at 24 bits.
  // The bytes 78 56 34 12 (hex) give 0x12345678 on a host of either byte order.
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void Stream::Write16(uint16_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  WriteBytes(b, 2);
}

void Stream::Write32(uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  WriteBytes(b, 4);
}

void Stream::WriteString(std::string_view s) {
  if (s.size() < 255) {
    Write8(uint8_t(s.size()));
  } else {
    Write8(255);
    Write32(uint32_t(s.size()));
  }
  WriteBytes(s.data(), s.size());
}

std::string Stream::ReadString(size_t max) {
  size_t n = Read8();
  if (n == 255) n = Read32();
  if (!ok()) return {};
  // Checked before the string is allocated, so a damaged length cannot ask for gigabytes. A `max`
  // above kMaxString does not lift that limit.
  if (n > max || n > kMaxString) {
    SetError(StreamStatus::kBadData);
    return {};
  }
  std::string s(n, '\0');
  if (!ReadBytes(s.data(), n)) return {};
  return s;
}

void Stream::WriteObject(const Streamable* obj) {
  if (!obj) {
    Write16(0);
    return;
  }
  // Looked up before a byte goes out, so an unregistered type leaves no half-written object.
  uint16_t id = TypeRegistry::Global().IdOf(*obj);
  if (id == 0) {
    SetError(StreamStatus::kUnknownType);
    return;
  }
  Write16(id);
  obj->Write(*this);
}

std::unique_ptr<Streamable> Stream::ReadObject() {
  uint16_t id = Read16();
  if (!ok() || id == 0) return nullptr;
  const TypeRegistry::Maker* make = TypeRegistry::Global().Find(id);
  if (!make) {
    SetError(StreamStatus::kUnknownType);
    return nullptr;
  }
  // depth_ counts the object reads in progress: with 32 open, one nested deeper is refused, which
  // bounds the recursion.
  if (depth_ >= kMaxDepth) {
    SetError(StreamStatus::kBadData);
    return nullptr;
  }
  std::unique_ptr<Streamable> obj = (*make)();
  ++depth_;
  obj->Read(*this);
  --depth_;
  if (!ok()) return nullptr;
  return obj;
}

void Stream::WritePeer(const View* v) {
  // -1 stands for a null view and also for a reference written outside any group.
  int index = -1;
  if (v && !writing_.empty()) index = writing_.back()->IndexOf(v);
  WriteInt16(int16_t(index));
}

void Stream::ReadPeerWith(std::function<void(View*)> set) {
  int index = ReadInt16();
  if (!ok()) return;
  if (index < 0) {
    set(nullptr);
    return;
  }
  if (reading_.empty()) {
    SetError(StreamStatus::kBadData);
    return;
  }
  // The view may be a later child that is not read yet, so the setter waits in the innermost open
  // group's list.
  reading_.back().push_back(Fixup{size_t(index), std::move(set)});
}

bool Stream::BeginGroupRead() {
  if (!ok()) return false;
  reading_.emplace_back();
  return true;
}

void Stream::EndGroupRead(Group* g) {
  if (reading_.empty()) return;
  std::vector<Fixup> fixups = std::move(reading_.back());
  reading_.pop_back();
  // After an error the setters must not run, since their slots may lie in objects that ReadObject
  // has already dropped. The level is popped before this test, so an outer group finds its own
  // list again.
  if (!ok()) return;
  for (Fixup& f : fixups) {
    if (f.index >= g->count()) {
      SetError(StreamStatus::kBadData);
      return;
    }
    f.set(g->At(f.index));
  }
}

// ------------------------------------------------------------ MemoryStream

size_t MemoryStream::ReadRaw(void* data, size_t n) {
  size_t k = std::min(n, data_.size() - std::min(pos_, data_.size()));
  std::memcpy(data, data_.data() + pos_, k);
  pos_ += k;
  return k;
}

bool MemoryStream::WriteRaw(const void* data, size_t n) {
  data_.append(static_cast<const char*>(data), n);
  return true;
}

// ------------------------------------------------------ BufferedFileStream

struct BufferedFileStream::Impl {
  std::optional<File> in;
  std::optional<AtomicFile> out;
};

// The buffer has at least one byte; with none, the loop in WriteRaw would never advance.
BufferedFileStream::BufferedFileStream(std::string_view path, Mode mode, size_t buffer_size)
    : impl_(std::make_unique<Impl>()), mode_(mode), buf_(std::max<size_t>(buffer_size, 1)) {
  int error = 0;
  if (mode == Mode::kRead) {
    impl_->in = File::TryOpen(path, OpenMode::kReadInput, &error);
  } else {
    if (std::optional<AtomicFile> f = AtomicFile::Create(path, &error))
      impl_->out.emplace(std::move(*f));
  }
  if (error != 0 || (!impl_->in && !impl_->out)) {
    open_error_ = error != 0 ? error : 2;
    SetError(StreamStatus::kOpenError);
  }
}

BufferedFileStream::~BufferedFileStream() = default;

size_t BufferedFileStream::ReadRaw(void* data, size_t n) {
  if (!impl_->in) return 0;
  char* p = static_cast<char*>(data);
  size_t done = 0;
  try {
    while (done < n) {
      // In reading, pos_ is the next unread byte and len_ the filled part, so equality means a
      // refill. In writing, pos_ alone counts the bytes waiting.
      if (pos_ == len_) {
        len_ = impl_->in->Read(buf_.data(), buf_.size());
        pos_ = 0;
        if (len_ == 0) break;
      }
      size_t k = std::min(n - done, len_ - pos_);
      std::memcpy(p + done, buf_.data() + pos_, k);
      pos_ += k;
      done += k;
    }
  } catch (const std::exception&) {
    return done;  // a read error ends the data here
  }
  return done;
}

bool BufferedFileStream::FlushBuffer() {
  if (!impl_->out || pos_ == 0) return true;
  int code = impl_->out->Write(buf_.data(), pos_);
  // The buffer is emptied even when the write failed; the failure lives on as the stream's error,
  // which makes Commit refuse.
  pos_ = 0;
  return code == 0;
}

bool BufferedFileStream::WriteRaw(const void* data, size_t n) {
  if (!impl_->out) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    size_t k = std::min(n, buf_.size() - pos_);
    std::memcpy(buf_.data() + pos_, p, k);
    pos_ += k;
    p += k;
    n -= k;
    if (pos_ == buf_.size() && !FlushBuffer()) return false;
  }
  return true;
}

bool BufferedFileStream::Commit() {
  if (mode_ != Mode::kReplace || !impl_->out) return false;
  if (ok() && !FlushBuffer()) SetError(StreamStatus::kWriteError);
  if (!ok()) return false;
  if (impl_->out->Commit() != 0) {
    SetError(StreamStatus::kWriteError);
    return false;
  }
  // Dropping the file makes a second Commit return false and a later write fail.
  impl_->out.reset();
  return true;
}

// ------------------------------------------------------------ TypeRegistry

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry r;
  return r;
}

// Both maps are checked before either changes, so they stay inverses of each other: one identifier
// for a type, one type for an identifier.
void TypeRegistry::Add(uint16_t id, std::type_index type, Maker make) {
  if (id == 0) throw std::logic_error("stream type 0 is the null object");
  auto it = by_id_.find(id);
  if (it != by_id_.end()) {
    if (it->second.first == type) return;
    throw std::logic_error("stream type " + std::to_string(id) + " is taken");
  }
  auto t = by_type_.find(type);
  if (t != by_type_.end()) throw std::logic_error("a type is registered twice");
  by_id_.emplace(id, std::make_pair(type, std::move(make)));
  by_type_.emplace(type, id);
}

const TypeRegistry::Maker* TypeRegistry::Find(uint16_t id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : &it->second.second;
}

uint16_t TypeRegistry::IdOf(const Streamable& obj) const {
  // typeid gives the dynamic type, so a derived class that is not registered itself yields 0 even
  // if its base is registered.
  auto it = by_type_.find(typeid(obj));
  return it == by_type_.end() ? 0 : it->second;
}

std::vector<uint16_t> TypeRegistry::Ids() const {
  std::vector<uint16_t> ids;
  for (const auto& [id, _] : by_id_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace tw::tui
