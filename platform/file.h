// Files and directories of the host, addressed by DOS or native paths
// (see dos_path.h). Unexpected failures throw DosError; expected ones
// (an optional file missing) are return values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tw {

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write
  kCreate,     // create or truncate, read and write
  kCreateNew,  // create; fails with code 80 when the file exists
  kAppend,     // create when missing; every write goes to the end
  // An input file a user or a setting names: read only, and only an
  // ordinary file. It is opened without blocking (a FIFO or a device never
  // stalls the program) and refused with kNotRegularFile otherwise.
  kReadInput,
};

// The DOS code given when an input file is not an ordinary file (a FIFO,
// a device, a directory). FileErrorText tells it apart for messages.
inline constexpr int kNotRegularFile = 12;

// A short reason for a DOS code of a file operation, for the messages of expected failures
// ("file not found", "not a regular file", ...).
std::string FileErrorText(int code);

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens or throws DosError.
  static File Open(std::string_view path, OpenMode mode);
  // Opens; on failure returns nothing and stores the DOS code in *error.
  static std::optional<File> TryOpen(std::string_view path, OpenMode mode,
                                     int* error = nullptr);

  bool is_open() const { return fd_ >= 0; }
  const std::string& host_path() const { return host_path_; }

  // Reads up to n bytes; fewer only at the end of the file.
  size_t Read(void* buf, size_t n);
  // Reads exactly n bytes or throws (code 100).
  void ReadExact(void* buf, size_t n);
  // Reads from an absolute offset without moving the file position.
  size_t ReadAt(uint64_t offset, void* buf, size_t n);
  // Writes all n bytes or throws (101 for a full disk).
  void Write(const void* buf, size_t n);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Writes the pieces one after the other, in as few system calls as the
  // system allows (one large write costs the system less than many small
  // ones). Throws like Write.
  void WritePieces(const std::string_view* pieces, size_t count);
  void WriteAt(uint64_t offset, const void* buf, size_t n);
  void Seek(uint64_t offset);
  uint64_t Tell() const;
  uint64_t Size() const;
  // True for an ordinary file (not a FIFO, a device or a directory).
  bool IsRegularFile() const;
  void Truncate(uint64_t size);
  void Sync();
  // Exclusive advisory lock on the whole file (blocks until granted).
  void Lock();
  void Unlock();
  void Close();

  int fd() const { return fd_; }
  // Takes ownership of an open descriptor.
  static File FromDescriptor(int fd, std::string host_path) {
    return File(fd, std::move(host_path));
  }

 private:
  File(int fd, std::string host_path) : fd_(fd), host_path_(std::move(host_path)) {}
  int fd_ = -1;
  std::string host_path_;
};

// A buffer for large reads and writes that starts on a page boundary. The
// kernel copies file data between it and its page cache; with a buffer that
// starts a few bytes past a boundary (as the heap hands out large blocks)
// that copy runs at a fraction of the speed on some processors (AMD Zen
// among them: three to four times the system time, measured by
// bench/crc32). Reads and writes of whole pages keep the file and the
// buffer in step.
class PageBuffer {
 public:
  explicit PageBuffer(size_t size);
  ~PageBuffer();
  PageBuffer(PageBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  PageBuffer& operator=(PageBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data() const { return data_; }
  size_t size() const { return size_; }
  char& operator[](size_t i) const { return data_[i]; }

 private:
  char* data_;
  size_t size_;
};

struct DirEntry {
  std::string name;       // the name as it is on disk
  std::string host_path;  // full host path
  uint64_t size = 0;
  int64_t mtime = 0;      // seconds since the epoch
  bool is_dir = false;
  bool read_only = false;
};

// Entries of a directory matching a DOS wildcard ("\FD\MAIL\*.MSG",
// "NODELIST.*"), sorted by name. Ordinary files only unless `dirs`.
std::vector<DirEntry> FindFiles(std::string_view pattern, bool dirs = false);
// The same; *error becomes 0, or the DOS code when the directory exists but
// cannot be listed (a missing directory simply has no entries).
std::vector<DirEntry> FindFiles(std::string_view pattern, bool dirs, int* error);

std::optional<DirEntry> StatPath(std::string_view path);
bool FileExists(std::string_view path);       // an ordinary file
bool DirectoryExists(std::string_view path);  // the empty path is the current directory
// True when both paths name one existing file or directory (links and
// other spellings of the path seen through).
bool SameFile(std::string_view a, std::string_view b);

// These return 0 or the DOS error code.
int MakeDirectory(std::string_view path);
int RemoveFile(std::string_view path);
int RemoveDirectory(std::string_view path);
int RenamePath(std::string_view from, std::string_view to);
int SetReadOnly(std::string_view path, bool read_only);

// Whole-file helpers.
// The bytes of an input file: only an ordinary file is read (OpenMode::
// kReadInput); nothing, with the DOS code in *error, when it cannot be opened.
std::optional<std::string> ReadWholeFile(std::string_view path, int* error = nullptr);
// Writes `bytes` as the new version of `path` (FileReplacement, flushed to
// the disk): readers see the old or the new file, never a part, also after
// a power loss. Throws DosError (5 for a file that may not be written).
void WriteFileAtomic(std::string_view path, std::string_view bytes);
// Appends `bytes` in one write to a file opened with O_APPEND (created when
// missing), so that entries of programs appending at once never mix.
// Returns 0 or the DOS error code of opening.
int AppendToFile(std::string_view path, std::string_view bytes);

uint64_t FreeDiskSpace(std::string_view path);

// Host process facts.
std::string CurrentHostDirectory();  // with a trailing "/"
int ChangeDirectory(std::string_view path);
std::string ProgramFilePath();       // the running executable
std::optional<std::string> GetEnv(const char* name);

class TempFile;

// How a file is replaced (FileReplacement).
struct ReplaceOptions {
  // Through a symbolic link the file it names is replaced and the link
  // stays. Off for a file named by outside input (the name in a uuencoded
  // file): a link planted under that name must not send the new file
  // elsewhere, so the link itself is replaced.
  bool follow_link = true;
  // The new file is flushed to the disk before the rename, so that after a
  // power loss the old file or the whole new one is there: for the files
  // the gateway engine reads. Large outputs that only their user reads go
  // without.
  bool flush = true;
  // A file that is there but may not be written (read-only, or another
  // user's) is replaced all the same: the database passes replace
  // read-only databases and indexes, as the DOS tools clear the attribute
  // first. Otherwise it is refused (code 5), as writing it in place would
  // be; a directory always is.
  bool replace_read_only = false;
};

// A new version of a file, written beside it and put in its place at once,
// so that readers see the old file or the new one, never a part. The one
// way these programs replace a file:
//  - the new file is a temporary file of these programs in the target's
//    directory (TempFile: "~TW" + five hexadecimal digits + ".$$$", held
//    locked while it exists, so that a run that is killed leaves nothing
//    the next run does not sweep away);
//  - through a symbolic link the file it names is replaced (follow_link);
//  - it takes the permissions of the file it replaces;
//  - it is flushed to the disk before the rename (flush);
//  - a backup of the old file is kept when asked (Commit).
// Until Commit the target is untouched; an object dropped without Commit
// removes its temporary file. Begin and Commit throw DosError; TryBegin and
// TryCommit give the DOS code instead, for callers that report a failure
// and go on (an editor saving a text).
class FileReplacement {
 public:
  // Creates the temporary file.
  static FileReplacement Begin(std::string_view path, const ReplaceOptions& options = {});
  // Nothing, with the DOS code in *error, when the target may not be
  // replaced or the temporary file cannot be made.
  static std::optional<FileReplacement> TryBegin(std::string_view path, int* error,
                                                 const ReplaceOptions& options = {});
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // The new file, open for reading and writing (until Commit or Abandon).
  File& file();
  const std::string& temp_host_path() const { return temp_path_; }
  // The file that is replaced (its host path; through a followed link, the
  // file the link names).
  const std::string& target() const { return target_; }
  // Gives the new file the permissions of the one it replaces, flushes it
  // (ReplaceOptions::flush) and renames it over the target. With `backup`,
  // the old target is first kept under that name (an older file of that
  // name goes; the old target is linked there, or copied where it cannot
  // be linked; none is kept when the name leads to the target itself).
  // Throws DosError, with the temporary file removed and the target as it
  // was.
  void Commit(std::string_view backup = {});
  // The same; 0 or the DOS code.
  [[nodiscard]] int TryCommit(std::string_view backup = {});
  // Removes the temporary file (also done when the object is dropped).
  void Abandon();

 private:
  FileReplacement(std::unique_ptr<TempFile> temp, std::string target, const ReplaceOptions& o);
  std::unique_ptr<TempFile> temp_;  // none once committed or abandoned
  std::string temp_path_;           // host path of the new file; empty then
  std::string target_;              // host path of the file replaced
  ReplaceOptions options_;
};

// A private temporary directory (mode 0700) under TMPDIR, named
// "~TW-<prefix>-XXXXXX" and held locked like a TempFile, removed with its
// contents when the object goes away. RemoveStaleTempFiles(TempRoot())
// removes those of killed runs.
class TempDirectory {
 public:
  explicit TempDirectory(std::string_view prefix = "tw");
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }  // with a trailing "/"

 private:
  std::string path_;
  File lock_;  // the directory, held locked
};

// TMPDIR, or /tmp; with a trailing "/".
std::string TempRoot();

// ---------------------------------------------------------------------------
// Publishing files in one step, locks, and temporary files.

// Renames `from` to `to` only when no `to` exists, in one step (so that a
// name taken meanwhile is never replaced). Returns 0, 80 when `to` exists,
// or another DOS code. Where the file system cannot rename that way, the
// file is linked under the new name and the old name removed, which refuses
// an existing name the same way.
[[nodiscard]] int RenameNoReplace(std::string_view from, std::string_view to);

// Exchanges two existing paths (files or directories) in one step: a reader
// finds each name holding the old or the new object, never neither. Returns
// 0 or the DOS code; 87 when the file system cannot exchange.
[[nodiscard]] int ExchangePaths(std::string_view a, std::string_view b);

// An exclusive lock on a lock file, held until the object goes away (the
// system releases it also when the process is killed). The lock file is
// created when missing and never removed: removing it would let two
// processes lock two different files of one name.
class FileLock {
 public:
  // Waits until the lock is granted. Nothing, with the DOS code in *error,
  // when the lock file cannot be opened or created.
  static std::optional<FileLock> Acquire(std::string_view path, int* error = nullptr);

 private:
  explicit FileLock(File file) : file_(std::move(file)) {}
  File file_;
};

// Temporary files and folders of these programs are named "~TW" + five
// hexadecimal digits + ".$$$" (temporary folders under TMPDIR
// "~TW-<prefix>-XXXXXX"), and the process that makes one holds it locked
// for as long as it exists. A name of these forms (IsTempName; not any
// name that merely starts with "~TW") that no process holds locked is
// therefore the leftover of a run that was killed.
inline constexpr std::string_view kTempNamePrefix = "~TW";
bool IsTempName(std::string_view name);

// A new temporary file in a directory, open for reading and writing and
// locked; removed when the object goes away unless it was put in place.
class TempFile {
 public:
  // Throws DosError when the directory cannot take a new file.
  static TempFile Create(std::string_view directory);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  File& file() { return file_; }
  const std::string& host_path() const { return host_path_; }

  // Renames the file over `target` (replacing it). 0 or the DOS code.
  [[nodiscard]] int ReplaceInto(std::string_view target);
  // Renames the file to `name` in its own folder unless that exists
  // (RenameNoReplace): 0, 80 when the name is taken (the file then stays
  // temporary), or the code. The name is used as it is: looking for the
  // same name in another case would cost a scan of the folder each time.
  [[nodiscard]] int PublishAs(std::string_view name);

 private:
  TempFile(File file, std::string host_path)
      : file_(std::move(file)), host_path_(std::move(host_path)) {}
  File file_;
  std::string host_path_;
  bool placed_ = false;
};

// A new locked temporary folder in `directory` (mode 0700), for building a
// set of files that is then put in place as one; removed with its contents
// when the object goes away. (Once its folder has been exchanged for
// another, it removes that one: see ExchangePaths.)
class TempFolder {
 public:
  static TempFolder Create(std::string_view directory);  // throws DosError
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& host_path() const { return host_path_; }  // with "/"
  // Removes the folder with its contents now.
  void Remove();

 private:
  TempFolder(File lock, std::string host_path)
      : lock_(std::move(lock)), host_path_(std::move(host_path)) {}
  File lock_;  // the folder, held locked
  std::string host_path_;
  bool removed_ = false;
};

// Removes the temporary files and folders (IsTempName) in `directory` that
// no running process holds: those of killed runs. Entries of other owners
// are left alone. Returns how many were removed; a missing directory has
// none.
int RemoveStaleTempFiles(std::string_view directory);

// An open directory whose files are opened through it: a reader that opens
// several files of a folder this way sees them all from one folder, even
// when the folder is exchanged for another meanwhile (ExchangePaths).
class DirectoryHandle {
 public:
  // Nothing when `path` is not a directory that can be opened.
  static std::optional<DirectoryHandle> Open(std::string_view path);

  // Opens a file of the directory for reading, its name found regardless
  // of case (an exact match wins); nothing when there is no such file or
  // it is not an ordinary file (opened without blocking, as kReadInput).
  std::optional<File> OpenFile(std::string_view name) const;
  // Opens a file of the directory by its exact name in one of the modes
  // that may make it (kCreate, kCreateNew, kAppend): no look at the other
  // names of the folder, which in a folder of thousands would cost a scan
  // for every new file. Nothing, with the DOS code in *error, on failure.
  std::optional<File> MakeFile(std::string_view name, OpenMode mode, int* error = nullptr) const;
  // Whether the directory has an entry of exactly this name (no look at
  // the other names).
  bool HasExactName(std::string_view name) const;
  // When the directory's entries last changed, in nanoseconds (0 when it
  // cannot be told): a listing taken at one stamp holds while the stamp
  // stays the same. The system keeps the stamp to a clock tick, so two
  // changes within a few milliseconds may share it.
  int64_t ChangeStamp() const;
  const std::string& host_path() const { return dir_.host_path(); }  // with "/"

 private:
  explicit DirectoryHandle(File dir) : dir_(std::move(dir)) {}
  File dir_;  // the open directory
};

// The names of a folder, listed once, for looking many names up in it as
// the path mapping finds them (an exact match first, else the first in
// name order that differs only in case). The path mapping itself lists the
// whole folder for every name that is not there exactly, which for many
// new files in a large folder costs a listing each.
class FolderNames {
 public:
  // The files of `dir` whose names match the DOS `pattern`.
  static FolderNames List(std::string_view dir, std::string_view pattern = "*");

  // The name on disk of `name`, or nothing when the listing has none.
  std::optional<std::string> Find(std::string_view name) const;
  // A file this program has just made under `name`.
  void Add(std::string_view name);

 private:
  std::unordered_set<std::string> exact_;
  std::unordered_map<std::string, std::string> by_upper_;  // upper-cased to on disk
};

// A file mapped read-only into memory, for reading many small pieces in any
// order at the cost of one pass over the file. A file cut short by another
// program while it is mapped does not bring the program down: Copy then
// returns false.
class MappedFile {
 public:
  // Maps the first `size` bytes of an open file (at least one byte);
  // nothing when the file cannot be mapped.
  static std::optional<MappedFile> Map(const File& file, uint64_t size);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  uint64_t size() const { return size_; }
  // Copies the n bytes at `offset` (which must lie within size()) to `out`;
  // false when they are no longer in the file.
  bool Copy(uint64_t offset, size_t n, char* out) const;

  // The mapped bytes, to be read only inside Guard: a read of a part that
  // the file no longer has faults.
  const char* data() const { return data_; }
  // Runs work(context). A read of the mapping that faults (the file was cut
  // short, or the disk failed) ends `work` at once, and Guard returns
  // false. `work` is left by a jump: it must hold nothing that needs
  // releasing (no allocation, no lock, no object with a destructor).
  bool Guard(void (*work)(void* context), void* context) const;
  template <class Fn>
  bool Guard(Fn& fn) const {
    return Guard([](void* f) { (*static_cast<Fn*>(f))(); }, &fn);
  }

 private:
  MappedFile(const char* data, uint64_t size) : data_(data), size_(size) {}
  const char* data_ = nullptr;
  uint64_t size_ = 0;
};

// Names of the entries of a directory matching a DOS wildcard, without
// looking at each entry (no stat): for scans of large folders that need
// names only. Entries known to be directories are left out.
std::vector<std::string> FindNames(std::string_view pattern);

// A test seam: the steps of multi-file updates where a kill matters call
// CrashPoint with the step's name; a test installs a hook that stops the
// process there as a kill would. Without a hook nothing happens.
using CrashHook = void (*)(const char* step);
void SetCrashHook(CrashHook hook);
void CrashPoint(const char* step);

}  // namespace tw
