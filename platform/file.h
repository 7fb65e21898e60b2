// Files and directories of the host, addressed by DOS or native paths
// (see dos_path.h). Unexpected failures throw DosError; expected ones
// (an optional file missing) are return values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// These return 0 or the DOS error code.
int MakeDirectory(std::string_view path);
int RemoveFile(std::string_view path);
int RemoveDirectory(std::string_view path);
int RenamePath(std::string_view from, std::string_view to);
// Renames only when `to` does not exist: an existing file there is never
// replaced (DOS code 80, "file exists"). The check and the rename are one
// step, so another program creating `to` meanwhile keeps its file.
int RenameNoReplace(std::string_view from, std::string_view to);
int SetReadOnly(std::string_view path, bool read_only);

// Whole-file helpers.
// The bytes of an input file: only an ordinary file is read (OpenMode::
// kReadInput); nothing, with the DOS code in *error, when it cannot be opened.
std::optional<std::string> ReadWholeFile(std::string_view path, int* error = nullptr);
// Writes `bytes` to a temporary file in the same directory and renames it
// over `path`: readers see the old or the new file, never a part.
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

// A new version of a file, written beside it and put in its place at once,
// so that readers see the old file or the new one, never a part. The new
// file is made in the target's directory with 8 random hexadecimal digits
// and ".$$$" as its name (for a symbolic link, beside the file it points to,
// which is the file replaced) and takes the permissions of the file it
// replaces. Until Commit the target is untouched; an object dropped without
// Commit removes its temporary file.
class FileReplacement {
 public:
  // Creates the temporary file; throws DosError when it cannot.
  static FileReplacement Begin(std::string_view path);
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // The new file, open for reading and writing.
  File& file() { return file_; }
  const std::string& temp_host_path() const { return temp_; }
  // Flushes the new file to the disk and renames it over the target.
  // Throws DosError, with the temporary file removed and the target as it
  // was.
  void Commit();
  // Removes the temporary file (also done when the object is dropped).
  void Abandon();

 private:
  FileReplacement(File file, std::string temp, std::string target)
      : file_(std::move(file)), temp_(std::move(temp)), target_(std::move(target)) {}
  File file_;
  std::string temp_;    // host path of the new file; empty once committed or abandoned
  std::string target_;  // host path of the file replaced
};

// A private temporary directory (mode 0700) under TMPDIR, removed with its
// contents when the object goes away.
class TempDirectory {
 public:
  explicit TempDirectory(std::string_view prefix = "tw");
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }  // with a trailing "/"

 private:
  std::string path_;
};

}  // namespace tw
