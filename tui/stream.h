// Object streams: numbers (little-endian), strings with a length prefix,
// and objects written as a registered 16-bit type identifier followed by
// the object's own data; identifier 0 is the null object. The encoding of
// the layer's views is its own and need only be read back by the same
// build; whatever a stream holds is checked as it is read, and anything
// that does not fit (an unknown type, a count or length beyond its limit,
// a reference to a view that is not there) sets an error, never trusted.
//
// Errors are sticky: after the first one, reads give zeros and empty
// values and writes do nothing, so a reader or writer may run to its end
// and look at status() once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/file.h"

namespace tw::tui {

class Group;
class Stream;
class View;

// Passed to the constructor that makes an empty object for reading.
struct StreamTag {};

class Streamable {
 public:
  virtual ~Streamable() = default;
  virtual void Write(Stream&) const {}
  virtual void Read(Stream&) {}
};

enum class StreamStatus {
  kOk,
  kOpenError,    // the file could not be opened or created
  kReadError,    // the data ended early or could not be read
  kWriteError,   // a write failed
  kUnknownType,  // an object of a type identifier that is not registered
  kBadData,      // a value beyond its limits
};

class Stream {
 public:
  // Longest string and most objects of one group a stream accepts.
  static constexpr size_t kMaxString = 1 << 20;
  static constexpr size_t kMaxChildren = 4096;
  static constexpr int kMaxDepth = 32;

  virtual ~Stream() = default;

  StreamStatus status() const { return status_; }
  bool ok() const { return status_ == StreamStatus::kOk; }
  // Keeps the first error.
  void SetError(StreamStatus s) {
    if (status_ == StreamStatus::kOk) status_ = s;
  }

  // Raw bytes.
  bool ReadBytes(void* data, size_t n);
  void WriteBytes(const void* data, size_t n);

  uint8_t Read8();
  uint16_t Read16();
  uint32_t Read32();
  int16_t ReadInt16() { return int16_t(Read16()); }
  int32_t ReadInt32() { return int32_t(Read32()); }
  bool ReadBool() { return Read8() != 0; }
  void Write8(uint8_t v) { WriteBytes(&v, 1); }
  void Write16(uint16_t v);
  void Write32(uint32_t v);
  void WriteInt16(int16_t v) { Write16(uint16_t(v)); }
  void WriteInt32(int32_t v) { Write32(uint32_t(v)); }
  void WriteBool(bool v) { Write8(v ? 1 : 0); }

  // A length byte and the bytes; 255 and more take the byte 255 and a
  // 32-bit length. Reading a string longer than `max` is an error.
  void WriteString(std::string_view s);
  std::string ReadString(size_t max = kMaxString);

  // Objects by type identifier; the null object is identifier 0.
  void WriteObject(const Streamable* obj);
  std::unique_ptr<Streamable> ReadObject();
  // Reads an object that must be a T (or null); another type is an error.
  template <class T>
  std::unique_ptr<T> ReadObjectAs() {
    std::unique_ptr<Streamable> o = ReadObject();
    if (!o) return nullptr;
    if (T* t = dynamic_cast<T*>(o.get())) {
      o.release();
      return std::unique_ptr<T>(t);
    }
    SetError(StreamStatus::kBadData);
    return nullptr;
  }

  // A reference to another view of the group being written or read (a
  // label's control, an editor's scroll bars): written as its place in
  // that group, resolved when the whole group has been read.
  void WritePeer(const View* v);
  template <class T>
  void ReadPeer(T** slot) {
    ReadPeerWith([slot, this](View* v) {
      *slot = nullptr;
      if (v == nullptr) return;
      *slot = dynamic_cast<T*>(v);
      if (*slot == nullptr) SetError(StreamStatus::kBadData);
    });
  }

  // Used by groups around their children.
  void BeginGroupWrite(const Group* g) { writing_.push_back(g); }
  void EndGroupWrite() { writing_.pop_back(); }
  bool BeginGroupRead();
  // Resolves the references read since BeginGroupRead against the
  // children of `g`.
  void EndGroupRead(Group* g);

 protected:
  // Reads up to n bytes; fewer only at the end or on an error.
  virtual size_t ReadRaw(void* data, size_t n) = 0;
  // Writes all n bytes or returns false.
  virtual bool WriteRaw(const void* data, size_t n) = 0;

 private:
  void ReadPeerWith(std::function<void(View*)> set);

  struct Fixup {
    size_t index;
    std::function<void(View*)> set;
  };
  StreamStatus status_ = StreamStatus::kOk;
  std::vector<const Group*> writing_;
  std::vector<std::vector<Fixup>> reading_;
  int depth_ = 0;
};

// Bytes in memory.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}
  const std::string& data() const { return data_; }
  void Rewind() { pos_ = 0; }

 protected:
  size_t ReadRaw(void* data, size_t n) override;
  bool WriteRaw(const void* data, size_t n) override;

 private:
  std::string data_;
  size_t pos_ = 0;
};

// A file through a buffer of a fixed size (1024 bytes unless asked).
// Reading takes an existing ordinary file. Writing goes into a temporary
// file beside the target, which Commit puts in place in one step; a
// stream that is not committed leaves the old file as it was.
class BufferedFileStream : public Stream {
 public:
  static constexpr size_t kDefaultBuffer = 1024;
  enum class Mode { kRead, kReplace };

  BufferedFileStream(std::string_view path, Mode mode, size_t buffer_size = kDefaultBuffer);
  ~BufferedFileStream() override;

  // Flushes the buffer and replaces the target; false (and an error) when
  // something failed, the old file then stays.
  bool Commit();
  // The DOS code of the failure to open or create, or 0.
  int open_error() const { return open_error_; }

 protected:
  size_t ReadRaw(void* data, size_t n) override;
  bool WriteRaw(const void* data, size_t n) override;

 private:
  bool FlushBuffer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Mode mode_;
  std::vector<char> buf_;
  size_t pos_ = 0, len_ = 0;
  int open_error_ = 0;
};

// The registered stream types: identifier to a maker, type to identifier.
class TypeRegistry {
 public:
  using Maker = std::function<std::unique_ptr<Streamable>()>;

  static TypeRegistry& Global();

  // Registers T (made with its T(StreamTag) constructor). Registering
  // the same type with the same identifier again does nothing; another
  // type under a taken identifier, or identifier 0, is a logic error.
  template <class T>
  void Register(uint16_t id) {
    Add(id, typeid(T), [] { return std::unique_ptr<Streamable>(new T(StreamTag{})); });
  }
  void Add(uint16_t id, std::type_index type, Maker make);

  const Maker* Find(uint16_t id) const;
  // 0 when the type is not registered.
  uint16_t IdOf(const Streamable& obj) const;
  std::vector<uint16_t> Ids() const;

 private:
  std::unordered_map<uint16_t, std::pair<std::type_index, Maker>> by_id_;
  std::unordered_map<std::type_index, uint16_t> by_type_;
};

// Registers the layer's own views (identifiers 1 to 99; once is enough,
// again does nothing). Programs take identifiers from 1000 on.
void RegisterTuiTypes();

// The identifiers of the layer's views.
namespace stream_id {
inline constexpr uint16_t kView = 1, kGroup = 2, kFrame = 3, kWindow = 4, kDialog = 5,
                          kScrollBar = 6, kBackground = 7, kDesktop = 8, kButton = 9,
                          kStaticText = 10, kLabel = 11, kInputLine = 12, kCheckBoxes = 13,
                          kRadioButtons = 14, kListViewer = 15, kListBox = 16, kHistory = 17,
                          kIndicator = 18, kEditor = 19, kFileEditor = 20, kEditWindow = 21;
}  // namespace stream_id

}  // namespace tw::tui
