/*
 * Does the programs' file work on the host: reading, writing, listing, locking, replacing in one
 * step and mapping into memory. DOS paths go through HostPath first, and failures come back as a
 * DosError, a DOS code or an empty result. File objects own the descriptors, and the temporary
 * files, locks and directory handles build on them. Temporary entries are locked right after they
 * are made and stay locked while in use, which is how RemoveStaleTempFiles tells leftovers from
 * live ones. A replacement is written to a temporary file beside its target and then renamed over
 * it.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace tw {

namespace {

// Attempts at a free temporary name before giving up.
constexpr int kTempAttempts = 1000;

[[noreturn]] void Fail(const char* where, int line, int err, bool writing,
                       const std::string& path) {
  ThrowDosError(DosCodeFromErrno(err, writing), where, line,
                path + ": " + std::strerror(err));
}

int AccessFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return O_RDONLY;
    case OpenMode::kReadWrite: return O_RDWR;
    case OpenMode::kCreate: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kCreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::kAppend: return O_WRONLY | O_CREAT | O_APPEND;
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before
    // OpenChecked could look at the file's type and refuse it.
    case OpenMode::kReadInput: return O_RDONLY | O_NONBLOCK;
  }
  return O_RDONLY;
}

// O_NOCTTY everywhere: a terminal device named as a file never becomes
// the program's controlling terminal.
int Flags(OpenMode mode) { return AccessFlags(mode) | O_NOCTTY; }

// Locks `fd`, just made at `path`, and checks that the name still holds
// it: a sweep of another process may have taken the new, not yet locked
// entry for a leftover and removed it. Returns the locked descriptor, or
// -1 (closed) when the entry is gone: the caller makes another.
int LockMade(int fd, const std::string& path) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat mine, named;
  // Inode and device together identify a file. The name alone proves nothing, as it may by now
  // belong to an entry another process made.
  if (::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
    return fd;
  ::close(fd);
  return -1;
}

// The same for a folder just made: opened, then locked and checked.
int LockNew(const std::string& path, int open_flags) {
  int fd = ::open(path.c_str(), open_flags | O_CLOEXEC | O_NOFOLLOW);
  // A folder that cannot be opened is treated like one that has vanished: -1 sends the caller off
  // to make another.
  return fd < 0 ? -1 : LockMade(fd, path);
}

std::pair<std::string, std::string> SplitDirPattern(std::string_view p) {
  // The separator stays with the directory: "C:\TW\*.MSG" gives "C:\TW\" and "*.MSG". Without a
  // separator the directory is empty, which HostPath takes as the current one.
  size_t cut = p.find_last_of("\\/");
  if (cut == std::string_view::npos) return {std::string(), std::string(p)};
  return {std::string(p.substr(0, cut + 1)), std::string(p.substr(cut + 1))};
}

// Opens `host`; returns the descriptor, or -1 with the DOS code in *code.
int OpenChecked(const std::string& host, OpenMode mode, int* code, int* err) {
  int fd = ::open(host.c_str(), Flags(mode) | O_CLOEXEC, 0666);
  if (fd < 0) {
    *err = errno;
    *code = DosCodeFromErrno(errno, false);
    return -1;
  }
  // The type is read from the descriptor, not from the name, so the answer is about the very file
  // that was opened.
  struct stat st;
  bool refused = false;
  if (::fstat(fd, &st) == 0) {
    // kReadInput takes regular files only. The other modes accept devices and pipes too and refuse
    // just directories, which the host lets a program open for reading.
    if (mode == OpenMode::kReadInput) {
      refused = !S_ISREG(st.st_mode);
    } else {
      refused = S_ISDIR(st.st_mode);
    }
  }
  // A refusal has no errno from the system. For kReadInput err stays 0 and the code is
  // kNotRegularFile; Open checks for both kinds of refusal before it builds a message from errno.
  if (refused) {
    ::close(fd);
    *err = mode == OpenMode::kReadInput ? 0 : EISDIR;
    *code = mode == OpenMode::kReadInput ? kNotRegularFile : 5;
    return -1;
  }
  if (mode == OpenMode::kReadInput) {
    // O_NONBLOCK served the open alone; it is taken off again so that the caller gets an ordinary
    // blocking descriptor.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  *code = 0;
  return fd;
}

}  // namespace

File::File(File&& other) noexcept
    : fd_(other.fd_), host_path_(std::move(other.host_path_)) {
  // With -1 left behind, the destructor of the moved-from object closes nothing, and the
  // descriptor keeps a single owner.
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    host_path_ = std::move(other.host_path_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  // An error from close is dropped here, since a destructor has no way to report it. A writer that
  // must know calls Close first.
  if (fd_ >= 0) ::close(fd_);
}

std::string FileErrorText(int code) {
  switch (code) {
    case 0: return "no error";
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case kNotRegularFile: return "not a regular file";
    case 19: return "disk is write-protected";
    case 80: return "file exists";
    case 100: return "read error";
    case 101: return "disk full or write error";
    default: return "DOS error " + std::to_string(code);
  }
}

std::optional<File> File::TryOpen(std::string_view path, OpenMode mode, int* error) {
  // Checked before HostPath, which would throw for such a path, whereas this method reports
  // through *error.
  if (!IsMappablePath(path)) {
    if (error) *error = kUnmappablePath;
    return std::nullopt;
  }
  std::string host = HostPath(path);
  int code = 0, err = 0;
  int fd = OpenChecked(host, mode, &code, &err);
  if (error) *error = code;
  if (fd < 0) return std::nullopt;
  return File(fd, std::move(host));
}

File File::Open(std::string_view path, OpenMode mode) {
  if (!IsMappablePath(path))
    ThrowDosError(kUnmappablePath, __func__, __LINE__, "a path holding a NUL byte");
  std::string host = HostPath(path);
  int code = 0, err = 0;
  int fd = OpenChecked(host, mode, &code, &err);
  if (fd < 0) {
    // These refusals take their text from FileErrorText; with err at 0, strerror could say nothing
    // about the cause.
    if (err == EISDIR || code == kNotRegularFile) {
      ThrowDosError(code, __func__, __LINE__, host + ": " + FileErrorText(code));
    }
    // The code is worked out again with the direction of the mode: an errno without an entry of
    // its own gives 101 for the writing modes and 100 for the reading ones.
    Fail(__func__, __LINE__, err, mode != OpenMode::kRead && mode != OpenMode::kReadInput, host);
  }
  return File(fd, std::move(host));
}

// One read call may return fewer bytes than asked for, so this goes on until n bytes are in or the
// file ends. A result below n therefore means end of file; errors throw.
size_t File::Read(void* buf, size_t n) {
  size_t done = 0;
  char* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = ::read(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(__func__, __LINE__, errno, false, host_path_);
    }
    if (r == 0) break;
    done += size_t(r);
  }
  return done;
}

void File::ReadExact(void* buf, size_t n) {
  if (Read(buf, n) != n) ThrowDosError(100, __func__, __LINE__, host_path_ + ": short read");
}

// Works like Read but through pread, which leaves the file position where it is, so it can be
// mixed with Read and Seek on the same File.
size_t File::ReadAt(uint64_t offset, void* buf, size_t n) {
  size_t done = 0;
  char* p = static_cast<char*>(buf);
  while (done < n) {
    // Each round goes on where the last one stopped: when 1000 of 4096 bytes at offset 8192 have
    // come in, the next call asks for 3096 bytes at 9192.
    ssize_t r = ::pread(fd_, p + done, n - done, off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(__func__, __LINE__, errno, false, host_path_);
    }
    if (r == 0) break;
    done += size_t(r);
  }
  return done;
}

// A partial write is continued behind the bytes already taken. When an error throws halfway, the
// bytes written before it remain in the file.
void File::Write(const void* buf, size_t n) {
  size_t done = 0;
  const char* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::write(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(__func__, __LINE__, errno, true, host_path_);
    }
    done += size_t(r);
  }
}

// Writes the pieces in order, handing writev up to 64 at a time: 150 pieces go out in batches of
// 64, 64 and 22. The data is not copied together first, so the pieces must stay valid until the
// call returns.
void File::WritePieces(const std::string_view* pieces, size_t count) {
  constexpr size_t kMaxPieces = 64;
  iovec io[kMaxPieces];
  while (count > 0) {
    int n = int(std::min(count, kMaxPieces));
    for (int i = 0; i < n; ++i) io[i] = iovec{const_cast<char*>(pieces[i].data()), pieces[i].size()};
    int first = 0;
    while (first < n) {
      ssize_t r = ::writev(fd_, io + first, n - first);
      if (r < 0) {
        if (errno == EINTR) continue;
        Fail(__func__, __LINE__, errno, true, host_path_);
      }
      // Past the pieces written whole, into the one written in part.
      size_t left = size_t(r);
      // With pieces of 10, 20 and 30 bytes and 25 written, the first is passed, left drops to 15,
      // and the second resumes at its byte 15 with 5 to go. Empty pieces are passed too, because 0
      // >= 0 holds.
      for (; first < n && left >= io[first].iov_len; ++first) left -= io[first].iov_len;
      if (first < n) {
        io[first].iov_base = static_cast<char*>(io[first].iov_base) + left;
        io[first].iov_len -= left;
      }
    }
    pieces += n;
    count -= size_t(n);
  }
}

// The file position does not move. On Linux, pwrite on a descriptor opened with O_APPEND ignores
// the offset and appends, so this method does not suit a file opened with kAppend.
void File::WriteAt(uint64_t offset, const void* buf, size_t n) {
  size_t done = 0;
  const char* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::pwrite(fd_, p + done, n - done, off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(__func__, __LINE__, errno, true, host_path_);
    }
    done += size_t(r);
  }
}

// A position past the end is accepted; a later write there leaves a gap that reads as zero bytes.
void File::Seek(uint64_t offset) {
  if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) Fail(__func__, __LINE__, errno, false, host_path_);
}

uint64_t File::Tell() const {
  off_t r = ::lseek(fd_, 0, SEEK_CUR);
  if (r < 0) Fail(__func__, __LINE__, errno, false, host_path_);
  return uint64_t(r);
}

uint64_t File::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail(__func__, __LINE__, errno, false, host_path_);
  return uint64_t(st.st_size);
}

bool File::IsRegularFile() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

// Can also lengthen a regular file, the new part reading as zeros. The file position stays as it
// was, even if it now lies past the end.
void File::Truncate(uint64_t size) {
  if (::ftruncate(fd_, off_t(size)) != 0) Fail(__func__, __LINE__, errno, true, host_path_);
}

void File::Sync() {
  // EINVAL means that the descriptor is of a kind that cannot be synced, such as a pipe, and is
  // not counted as a failure.
  if (::fsync(fd_) != 0 && errno != EINVAL) Fail(__func__, __LINE__, errno, true, host_path_);
}

// The lock is advisory: it holds off only those who also ask for it. It belongs to this opening of
// the file, so a second File opened on the same path waits as well, even within one process.
void File::Lock() {
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) Fail(__func__, __LINE__, errno, false, host_path_);
  }
}

void File::Unlock() { ::flock(fd_, LOCK_UN); }

void File::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // Forgotten before the close, because Linux releases the descriptor even when close reports an
  // error. Closing it again could hit a file that another thread has just opened under the same
  // number.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(__func__, __LINE__, errno, true, host_path_);
}

namespace {
constexpr size_t kPageSize = 4096;
}  // namespace

// A size of 0 still allocates one byte. The destructor must pass the same alignment to operator
// delete as is used here.
PageBuffer::PageBuffer(size_t size)
    : data_(static_cast<char*>(::operator new(size == 0 ? 1 : size, std::align_val_t(kPageSize)))),
      size_(size) {}

PageBuffer::~PageBuffer() {
  if (data_ != nullptr) ::operator delete(data_, std::align_val_t(kPageSize));
}

std::vector<DirEntry> FindFiles(std::string_view pattern, bool dirs) {
  int error = 0;
  return FindFiles(pattern, dirs, &error);
}

std::vector<DirEntry> FindFiles(std::string_view pattern, bool dirs, int* error) {
  *error = 0;
  if (!IsMappablePath(pattern)) return {};  // like a directory that does not exist
  auto [dir, pat] = SplitDirPattern(pattern);
  std::string host_dir = HostPath(dir);
  if (host_dir.empty()) host_dir = ".";
  std::vector<DirEntry> out;
  DIR* d = ::opendir(host_dir.c_str());
  if (d == nullptr) {
    // A directory that does not exist simply has no matches; other failures, such as refused
    // access, are reported.
    if (errno != ENOENT && errno != ENOTDIR) *error = DosCodeFromErrno(errno, false);
    return out;
  }
  if (host_dir.back() != '/') host_dir.push_back('/');
  for (;;) {
    // readdir returns null at the end and on an error alike; only errno, cleared before each call,
    // tells them apart. After an error the entries read so far are still returned.
    errno = 0;
    dirent* e = ::readdir(d);
    if (e == nullptr) {
      if (errno != 0) *error = DosCodeFromErrno(errno, false);
      break;
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchDosPattern(name, pat)) continue;
    DirEntry de;
    de.name = std::string(name);
    de.host_path = host_dir + de.name;
    struct stat st;
    // stat follows links, so a link is listed with the size and time of the file it leads to. A
    // broken link, or an entry removed since readdir saw it, is skipped.
    if (::stat(de.host_path.c_str(), &st) != 0) continue;
    de.is_dir = S_ISDIR(st.st_mode);
    // Regular files pass either way, directories only when dirs is set, and pipes, sockets and
    // devices not at all.
    if (de.is_dir ? !dirs : !S_ISREG(st.st_mode)) continue;
    de.size = uint64_t(st.st_size);
    de.mtime = int64_t(st.st_mtime);
    de.read_only = (st.st_mode & S_IWUSR) == 0;
    out.push_back(std::move(de));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::optional<DirEntry> StatPath(std::string_view path) {
  if (!IsMappablePath(path)) return std::nullopt;
  std::string host = HostPath(path);
  struct stat st;
  if (::stat(host.empty() ? "." : host.c_str(), &st) != 0) return std::nullopt;
  DirEntry de;
  // The search starts before the last character, so that a trailing slash is not taken for the
  // cut. In "/srv/bbs/" it starts at index 7 and finds the slash at 4; the name "bbs/" then loses
  // its slash below.
  size_t cut = host.find_last_of('/', host.size() > 1 ? host.size() - 2 : 0);
  de.name = cut == std::string::npos ? host : host.substr(cut + 1);
  if (!de.name.empty() && de.name.back() == '/') de.name.pop_back();
  de.host_path = host;
  de.is_dir = S_ISDIR(st.st_mode);
  de.size = uint64_t(st.st_size);
  de.mtime = int64_t(st.st_mtime);
  de.read_only = (st.st_mode & S_IWUSR) == 0;
  return de;
}

// Answers for regular files only: a directory gives false, and so does a file that stat cannot
// reach, for instance for lack of access.
bool FileExists(std::string_view path) {
  if (path.empty() || !IsMappablePath(path)) return false;
  std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  if (!IsMappablePath(path)) return false;
  std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Compares device and inode, so two spellings, a link and its target, or two hard links count as
// the same file. Both must exist; otherwise the answer is false.
bool SameFile(std::string_view a, std::string_view b) {
  if (!IsMappablePath(a) || !IsMappablePath(b)) return false;
  struct stat sa, sb;
  std::string ha = HostPath(a), hb = HostPath(b);
  return ::stat(ha.empty() ? "." : ha.c_str(), &sa) == 0 &&
         ::stat(hb.empty() ? "." : hb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int MakeDirectory(std::string_view path) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return ::mkdir(host.c_str(), 0777) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

int RemoveFile(std::string_view path) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  return ::unlink(host.c_str()) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

int RemoveDirectory(std::string_view path) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  return ::rmdir(host.c_str()) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

// The host's rename replaces an existing target file without asking; RenameNoReplace is the one
// that refuses. Two paths on different file systems give code 17.
int RenamePath(std::string_view from, std::string_view to) {
  if (!IsMappablePath(from) || !IsMappablePath(to)) return kUnmappablePath;
  std::string a = HostPath(from), b = HostPath(to);
  return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

int SetReadOnly(std::string_view path, bool read_only) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return DosCodeFromErrno(errno, false);
  mode_t m = st.st_mode & 07777;
  // Setting takes the write permission from everyone, but clearing gives it back to the owner
  // alone: 0664 becomes 0444 and then 0644.
  m = read_only ? (m & ~mode_t(0222)) : (m | S_IWUSR);
  return ::chmod(host.c_str(), m) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

std::optional<std::string> ReadWholeFile(std::string_view path, int* error) {
  auto f = File::TryOpen(path, OpenMode::kReadInput, error);
  if (!f) return std::nullopt;
  std::string data;
  char buf[65536];
  for (;;) {
    size_t n = f->Read(buf, sizeof buf);
    data.append(buf, n);
    // Read fills the buffer unless the file ends first, so a short count marks the end. A file of
    // exactly 65536 bytes takes a second round that returns 0.
    if (n < sizeof buf) break;
  }
  return data;
}

void WriteFileAtomic(std::string_view path, std::string_view bytes) {
  // When the write throws, the destructor of r removes the temporary file and the old target stays
  // as it was.
  FileReplacement r = FileReplacement::Begin(path);
  r.file().Write(bytes);
  r.Commit();
}

namespace {

// Copies `from` to `to` (created new, with `mode`); 0 or the DOS code.
int CopyFileContents(const std::string& from, const std::string& to, mode_t mode) {
  int in = ::open(from.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) return DosCodeFromErrno(errno, false);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    // Saved at once, because the close that follows may change errno.
    int err = errno;
    ::close(in);
    return DosCodeFromErrno(err, true);
  }
  int code = 0;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      code = DosCodeFromErrno(errno, false);
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      // A write that returns 0 would keep this loop going for ever, so it is counted as a full
      // disk.
      if (w <= 0) {
        code = w < 0 ? DosCodeFromErrno(errno, true) : 101;
        break;
      }
      done += w;
    }
    if (code != 0) break;
  }
  ::close(in);
  // Some file systems report a failed write only at close. An error found earlier takes
  // precedence, and either one removes the incomplete copy.
  if (::close(out) != 0 && code == 0) code = DosCodeFromErrno(errno, true);
  if (code != 0) ::unlink(to.c_str());
  return code;
}

// Keeps the old target under `backup` before it is replaced; 0 or the code.
int KeepBackup(const std::string& target, const std::string& backup) {
  struct stat st, bst;
  if (backup.empty() || ::stat(target.c_str(), &st) != 0) return 0;  // nothing to keep
  // A backup name that leads to the target itself (names that differ only
  // in case on a mapped path) keeps none: removing it would lose the file.
  if (backup == target || (::stat(backup.c_str(), &bst) == 0 && bst.st_dev == st.st_dev &&
                           bst.st_ino == st.st_ino))
    return 0;
  // The previous backup has to go first, since link refuses a name that exists.
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return DosCodeFromErrno(errno, true);
  // A hard link keeps the old contents without copying: when the new file is renamed onto the
  // target name, the backup name still leads to the old inode. Where a link cannot be made, the
  // contents are copied instead.
  if (::link(target.c_str(), backup.c_str()) == 0) return 0;
  return CopyFileContents(target, backup, st.st_mode & 07777);
}

}  // namespace

std::optional<FileReplacement> FileReplacement::TryBegin(std::string_view path, int* error,
                                                         const ReplaceOptions& options) {
  *error = 0;
  if (!IsMappablePath(path)) {
    *error = kUnmappablePath;
    return std::nullopt;
  }
  std::string target = HostPath(path);
  std::error_code ec;
  // The rename at the end replaces whatever has the target's name, so a link would itself be
  // replaced by a regular file. With follow_link the file behind it becomes the target instead; if
  // it cannot be resolved, the link's own path is kept.
  if (options.follow_link && std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path resolved = std::filesystem::canonical(target, ec);
    if (!ec) target = resolved.string();
  }
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0) {
    // Not replaced behind its back: the directory would allow the rename.
    bool may_not = S_ISDIR(st.st_mode) ||
                   (S_ISREG(st.st_mode) && !options.replace_read_only &&
                    ((st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0));
    if (may_not) {
      *error = 5;
      return std::nullopt;
    }
  }
  // The temporary file goes into the target's own directory, because a rename cannot cross from
  // one file system to another.
  size_t slash = target.find_last_of('/');
  try {
    auto temp = std::make_unique<TempFile>(
        TempFile::Create(slash == std::string::npos ? std::string() : target.substr(0, slash + 1)));
    return FileReplacement(std::move(temp), std::move(target), options);
  } catch (const DosError& e) {
    *error = e.code();
    return std::nullopt;
  }
}

FileReplacement FileReplacement::Begin(std::string_view path, const ReplaceOptions& options) {
  int error = 0;
  std::optional<FileReplacement> r = TryBegin(path, &error, options);
  if (!r) TW_THROW_DOS(error, HostPath(path));
  return std::move(*r);
}

// Members are initialised in the order of their declaration, and temp_path_ is read through temp_,
// so temp_ has to be declared before it.
FileReplacement::FileReplacement(std::unique_ptr<TempFile> temp, std::string target,
                                 const ReplaceOptions& o)
    : temp_(std::move(temp)),
      temp_path_(temp_->host_path()),
      target_(std::move(target)),
      options_(o) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept = default;
// Without a commit, destroying temp_ removes the temporary file and leaves the target untouched.
FileReplacement::~FileReplacement() = default;

File& FileReplacement::file() { return temp_->file(); }

// The steps run in a fixed order: ownership and permissions, flush, backup, rename. The target
// name thus switches to a file that is already complete. A failure up to the rename abandons the
// temporary file, and after either outcome a further call returns 6.
int FileReplacement::TryCommit(std::string_view backup) {
  if (!temp_) return 6;  // no longer open
  File& f = temp_->file();
  int code = 0;
  // The owner, group and permissions of the file replaced (a new file has
  // those of one made new). A file saved by root stays the BBS user's, who
  // must go on reading it; an ordinary user cannot give a file away, and
  // then keeps what the system allows (the group, when he is in it).
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    struct stat mine;
    if (::fstat(f.fd(), &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(f.fd(), st.st_uid, st.st_gid) != 0)
      (void)::fchown(f.fd(), uid_t(-1), st.st_gid);
    // Comes after fchown, because a change of owner can clear the set-user-ID and set-group-ID
    // bits.
    if (::fchmod(f.fd(), st.st_mode & 07777) != 0) code = DosCodeFromErrno(errno, true);
  }
  if (code == 0 && options_.flush) {
    try {
      f.Sync();
    } catch (const DosError& e) {
      code = e.code();
    }
  }
  if (code == 0 && !backup.empty()) code = KeepBackup(target_, HostPath(backup));
  if (code == 0) {
    CrashPoint("atomic-write.before-rename");
    // Renamed while still open and locked: a sweep of leftovers never takes
    // the file for one of a killed run.
    code = temp_->ReplaceInto(target_);
  }
  if (code != 0) {
    Abandon();
    return code;
  }
  // Taken out of the temporary so that the result of closing can be checked. ReplaceInto has
  // marked the file as placed, so the reset removes nothing.
  File done = std::move(f);
  temp_.reset();
  temp_path_.clear();
  try {
    done.Close();
  } catch (const DosError& e) {
    return e.code();  // in place already; only the close failed
  }
  return 0;
}

void FileReplacement::Commit(std::string_view backup) {
  std::string target = target_;
  if (int code = TryCommit(backup); code != 0) TW_THROW_DOS(code, target);
}

void FileReplacement::Abandon() {
  temp_.reset();  // closes and removes the temporary file
  temp_path_.clear();
}

int AppendToFile(std::string_view path, std::string_view bytes) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return DosCodeFromErrno(errno, true);
  // A single write with O_APPEND puts the bytes at the end of the file as it stands at that
  // moment, so appending processes do not overwrite each other's text. A short write is reported
  // as 101 and not continued, as the rest could land behind another's text.
  ssize_t r = ::write(fd, bytes.data(), bytes.size());
  int err = errno;
  ::close(fd);
  if (r < 0) return DosCodeFromErrno(err, true);
  if (size_t(r) != bytes.size()) return 101;
  return 0;
}

uint64_t FreeDiskSpace(std::string_view path) {
  if (!IsMappablePath(path)) return 0;
  std::string host = HostPath(path);
  struct statvfs s;
  if (::statvfs(host.empty() ? "." : host.c_str(), &s) != 0) return 0;
  // f_bavail leaves out the blocks reserved for root and counts in units of f_frsize: 1000 units
  // of 4096 give 4096000 bytes. A result of 0 can also mean that the query failed.
  return uint64_t(s.f_bavail) * s.f_frsize;
}

std::string CurrentHostDirectory() {
  std::string buf(4096, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  buf.resize(std::strlen(buf.c_str()));
  if (buf.back() != '/') buf.push_back('/');
  return buf;
}

int ChangeDirectory(std::string_view path) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  return ::chdir(host.c_str()) == 0 ? 0 : DosCodeFromErrno(errno, false);
}

std::string ProgramFilePath() {
  std::string buf(4096, '\0');
  // readlink writes no terminating NUL; its return value is the length of the path.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  buf.resize(size_t(n));
  return buf;
}

std::optional<std::string> GetEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

std::string TempRoot() {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t != nullptr && *t) base = t;
  if (base.back() != '/') base.push_back('/');
  return base;
}

TempDirectory::TempDirectory(std::string_view prefix) {
  std::string tmpl = TempRoot() + std::string(kTempNamePrefix) + "-" + std::string(prefix) + "-XXXXXX";
  for (int attempt = 0;; ++attempt) {
    // mkdtemp replaces the X characters in place, so each attempt needs a fresh copy of the
    // template.
    std::string name = tmpl;
    if (::mkdtemp(name.data()) == nullptr) Fail(__func__, __LINE__, errno, true, name);
    int fd = LockNew(name, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      lock_ = File::FromDescriptor(fd, name);
      path_ = name + "/";
      return;
    }
    if (attempt == kTempAttempts) TW_THROW_DOS(82, name + ": removed while being made");
  }
}

TempDirectory::~TempDirectory() {
  std::error_code ec;
  // The lock is still held during the removal, because members are destroyed after this body. The
  // form with an error code is used so that a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

// ---------------------------------------------------------------------------
// Publishing files in one step, locks, and temporary files.

namespace {

// These values say that the kernel or the file system does not know the flag, as opposed to the
// rename itself being refused.
bool RenameFlagUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

int RenameNoReplaceHost(const std::string& from, const std::string& to) {
  // The flag makes the check for an existing name and the rename one step, so no other process can
  // create the target in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (!RenameFlagUnsupported(err)) return DosCodeFromErrno(err, true);
  // A link refuses an existing name too; the old name goes afterwards.
  if (::link(from.c_str(), to.c_str()) != 0) return DosCodeFromErrno(errno, true);
  ::unlink(from.c_str());
  return 0;
}

std::string HexName() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char kHex[] = "0123456789ABCDEF";
  uint64_t v = rng();
  std::string s(kTempNamePrefix);
  // Five digits of four bits each allow 1,048,576 names. Clashes are possible, so the callers
  // create the entry exclusively and try another name when it is taken.
  for (int i = 0; i < 5; ++i, v >>= 4) s.push_back(kHex[v & 15]);
  return s + ".$$$";
}

std::string HostDirectory(std::string_view directory) {
  std::string dir = HostPath(directory);
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

}  // namespace

int RenameNoReplace(std::string_view from, std::string_view to) {
  if (!IsMappablePath(from) || !IsMappablePath(to)) return kUnmappablePath;
  return RenameNoReplaceHost(HostPath(from), HostPath(to));
}

int ExchangePaths(std::string_view a, std::string_view b) {
  std::string ha = HostPath(a), hb = HostPath(b);
  while (ha.size() > 1 && ha.back() == '/') ha.pop_back();
  while (hb.size() > 1 && hb.back() == '/') hb.pop_back();
  // Swaps the two entries in one step, so neither name is missing at any time; both must exist.
  // There is no substitute where the system lacks this, and 87 tells the caller so.
  if (::renameat2(AT_FDCWD, ha.c_str(), AT_FDCWD, hb.c_str(), RENAME_EXCHANGE) == 0) return 0;
  return RenameFlagUnsupported(errno) ? 87 : DosCodeFromErrno(errno, true);
}

std::optional<FileLock> FileLock::Acquire(std::string_view path, int* error) {
  if (!IsMappablePath(path)) {
    if (error) *error = kUnmappablePath;
    return std::nullopt;
  }
  std::string host = HostPath(path);
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) fd = ::open(host.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);  // a read-only lock file
  if (fd < 0) {
    if (error) *error = DosCodeFromErrno(errno, true);
    return std::nullopt;
  }
  File file = File::FromDescriptor(fd, host);
  // Waits until the present holder lets go. The lock then lasts as long as the returned object
  // keeps the descriptor open; the lock file itself stays on disk.
  file.Lock();
  if (error) *error = 0;
  return FileLock(std::move(file));
}

// The sweep deletes what this accepts, so it has to change together with HexName and
// TempDirectory. "~TW0A1B2.$$$" leaves nine characters after the prefix and passes; "~TW0a1b2.$$$"
// fails on its lower-case letters.
bool IsTempName(std::string_view name) {
  if (name.substr(0, kTempNamePrefix.size()) != kTempNamePrefix) return false;
  std::string_view rest = name.substr(kTempNamePrefix.size());
  // A private folder under TMPDIR: "~TW-<prefix>-XXXXXX", too long for a
  // DOS name without a period.
  if (rest.size() > 8 && rest[0] == '-' && rest[rest.size() - 7] == '-' &&
      rest.find('.') == std::string_view::npos)
    return true;
  // Otherwise exactly "~TW" + five hexadecimal digits + ".$$$" (HexName):
  // other programs' names that merely begin with "~TW" (a UUPC spool name
  // can) are never taken for ours.
  if (rest.size() != 9 || rest.substr(5) != ".$$$") return false;
  for (char c : rest.substr(0, 5))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

TempFile TempFile::Create(std::string_view directory) {
  std::string dir = HostDirectory(directory);
  for (int attempt = 0; attempt <= kTempAttempts; ++attempt) {
    std::string path = dir + HexName();
    // O_EXCL makes the test for a free name and the creation one step. A name already taken costs
    // an attempt, while another error, such as a missing directory, throws at once.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(__func__, __LINE__, errno, true, path);
    }
    fd = LockMade(fd, path);
    if (fd >= 0) return TempFile(File::FromDescriptor(fd, path), path);
  }
  TW_THROW_DOS(82, dir + ": no free temporary name");
}

TempFile::TempFile(TempFile&& other) noexcept
    : file_(std::move(other.file_)), host_path_(std::move(other.host_path_)),
      placed_(other.placed_) {
  // Marks the source as placed, or its destructor would unlink the file that now belongs to this
  // object.
  other.placed_ = true;
}

TempFile::~TempFile() {
  if (!placed_) ::unlink(host_path_.c_str());
}

int TempFile::ReplaceInto(std::string_view target) {
  std::string host = HostPath(target);
  if (::rename(host_path_.c_str(), host.c_str()) != 0) return DosCodeFromErrno(errno, true);
  // From here on the file lives under the target name, and the destructor must leave it alone.
  // After a failed rename the flag stays false and the temporary file is still removed.
  placed_ = true;
  return 0;
}

int TempFile::PublishAs(std::string_view name) {
  // The name is a bare one, placed in the temporary's own directory: "/x/~TW01234.$$$" published
  // as "A.PKT" becomes "/x/A.PKT". If that name exists, the temporary file is kept and another
  // name can be tried.
  std::string target = host_path_.substr(0, host_path_.find_last_of('/') + 1) + std::string(name);
  int rc = RenameNoReplaceHost(host_path_, target);
  if (rc == 0) placed_ = true;
  return rc;
}

TempFolder TempFolder::Create(std::string_view directory) {
  std::string dir = HostDirectory(directory);
  for (int attempt = 0; attempt <= kTempAttempts; ++attempt) {
    std::string path = dir + HexName();
    if (::mkdir(path.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      Fail(__func__, __LINE__, errno, true, path);
    }
    int fd = LockNew(path, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) return TempFolder(File::FromDescriptor(fd, path), path + "/");
  }
  TW_THROW_DOS(82, dir + ": no free temporary name");
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : lock_(std::move(other.lock_)), host_path_(std::move(other.host_path_)),
      removed_(other.removed_) {
  other.removed_ = true;
}

// Can be called before the object's life ends; removed_ then turns the destructor's call into
// nothing. The folder's lock is still held while its contents go.
void TempFolder::Remove() {
  if (!removed_) {
    std::error_code ec;
    std::filesystem::remove_all(host_path_, ec);
    removed_ = true;
  }
}

TempFolder::~TempFolder() { Remove(); }

int RemoveStaleTempFiles(std::string_view directory) {
  if (!IsMappablePath(directory)) return 0;  // names no directory, so none of ours
  std::string dir = HostDirectory(directory);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return 0;
  // The names are gathered first, so that removing entries does not interfere with the reading of
  // the directory.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (IsTempName(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(d);
  const uid_t me = ::geteuid();
  int removed = 0;
  for (const std::string& name : names) {
    std::string path = dir + name;
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0) continue;
    bool is_dir = S_ISDIR(named.st_mode);
    if (!is_dir && !S_ISREG(named.st_mode)) continue;  // never made by us
    // An ordinary user sweeps only his own entries; root sweeps those of every user.
    if (named.st_uid != me && me != 0) continue;
    // The entry may have changed since lstat: O_NOFOLLOW refuses a link now under that name, and
    // O_NONBLOCK keeps a pipe from stalling the sweep.
    int fd = ::open(path.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (is_dir ? O_DIRECTORY : 0));
    if (fd < 0) continue;
    struct stat opened;
    // Held by a running process: still in use.
    bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                 opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
    // Removed with the lock still held. A process that had just made the entry waits in LockMade,
    // then finds the name gone and makes another, instead of working on a file without a name.
    if (stale) {
      std::error_code ec;
      if (is_dir ? std::filesystem::remove_all(path, ec) > 0 : ::unlink(path.c_str()) == 0)
        ++removed;
    }
    ::close(fd);
  }
  return removed;
}

std::optional<DirectoryHandle> DirectoryHandle::Open(std::string_view path) {
  if (!IsMappablePath(path)) return std::nullopt;
  std::string host = HostDirectory(path);
  int fd = ::open(host.empty() ? "." : host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return DirectoryHandle(File::FromDescriptor(fd, host));
}

bool DirectoryHandle::HasExactName(std::string_view name) const {
  if (name.empty() || !IsMappablePath(name)) return false;
  std::string n(name);
  struct stat st;
  // Looks up this spelling alone, without the search for other cases that OpenFile makes. A
  // symbolic link counts by itself, whether or not its target exists.
  return ::fstatat(dir_.fd(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int64_t DirectoryHandle::ChangeStamp() const {
  struct stat st;
  if (::fstat(dir_.fd(), &st) != 0) return 0;
  // The directory's modification time in nanoseconds. It moves when entries are added, removed or
  // renamed, not when the contents of an existing file change; 0 stands for a failure.
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::optional<File> DirectoryHandle::OpenFile(std::string_view name) const {
  // As kReadInput: opened without blocking, taken only when ordinary.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  std::string wanted(name);
  // The given spelling is tried first, at the cost of one system call; the folder is read through
  // only when that name does not exist.
  int fd = ::openat(dir_.fd(), wanted.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    // The name in another case, as HostPath finds names.
    int dup = ::openat(dir_.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The scan needs a descriptor of its own, because closedir closes the one given to fdopendir,
    // and dir_ has to stay open.
    if (DIR* d = dup >= 0 ? ::fdopendir(dup) : nullptr) {
      while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, wanted.c_str()) == 0) {
          fd = ::openat(dir_.fd(), e->d_name, kFlags);
          wanted = e->d_name;
          break;
        }
      }
      ::closedir(d);
    } else if (dup >= 0) {
      ::close(dup);
    }
  }
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return File::FromDescriptor(fd, dir_.host_path() + wanted);
}

namespace {

// A bus error while Copy reads a mapping (the file was cut short) jumps
// back into Copy; any other goes to the handler that was there before.
// (volatile: the stores around the copy must not be optimised away.)
thread_local sigjmp_buf* volatile g_copy_jump = nullptr;
struct sigaction g_previous_bus_action;

void OnBusError(int sig, siginfo_t* info, void* context) {
  // A SIGBUS caused by a memory access is delivered to the thread that made it, and the pointer is
  // per thread, so the jump lands in that thread's own Guard.
  if (g_copy_jump != nullptr) siglongjmp(*g_copy_jump, 1);
  // Not ours: the previous handling takes over when the access repeats.
  ::sigaction(SIGBUS, &g_previous_bus_action, nullptr);
  (void)sig, (void)info, (void)context;
}

void InstallBusHandler() {
  // A local static is initialised once even when threads race. A second installation would store
  // OnBusError itself as the previous action.
  static const bool installed = [] {
    struct sigaction sa {};
    sa.sa_sigaction = OnBusError;
    // Not blocked while handled: the jump out of the handler then needs
    // no signal mask restored, and Copy no system call to save one.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    return ::sigaction(SIGBUS, &sa, &g_previous_bus_action) == 0;
  }();
  (void)installed;
}

}  // namespace

std::optional<MappedFile> MappedFile::Map(const File& file, uint64_t size) {
  // mmap refuses a length of 0, so an empty file yields no mapping and the caller must handle it
  // apart.
  if (size == 0 || size > uint64_t(SIZE_MAX)) return std::nullopt;
  // The mapping holds the file by itself, so the File may be closed afterwards. Being shared, it
  // shows changes that others make to the file.
  void* p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, file.fd(), 0);
  if (p == MAP_FAILED) return std::nullopt;
  InstallBusHandler();
  return MappedFile(static_cast<const char*>(p), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_t(size_));
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_t(size_));
}

bool MappedFile::Copy(uint64_t offset, size_t n, char* out) const {
  // Compared by subtraction so that offset + n cannot overflow: with size 100, offset 90 and n 20,
  // 20 > 10 refuses the copy.
  if (offset > size_ || n > size_ - offset) return false;
  struct Job {
    const char* from;
    size_t n;
    char* to;
  } job{data_ + offset, n, out};
  // When the file has been cut short under the mapping, the result is false and out may already
  // hold part of the data.
  return Guard(
      [](void* j) {
        Job* job = static_cast<Job*>(j);
        std::memcpy(job->to, job->from, job->n);
      },
      &job);
}

// A bus error leaves work by a jump that runs no destructors, so work must not hold memory, locks
// or other things that need releasing.
bool MappedFile::Guard(void (*work)(void*), void* context) const {
  sigjmp_buf jump;
  // The outer target is restored on both ways out, so that Guards can be nested. It is volatile so
  // that its value can be relied on after the jump.
  sigjmp_buf* volatile outer = g_copy_jump;
  // Returns 0 when the jump point is set and 1 when OnBusError jumps back to it. The second
  // argument of 0 means that no signal mask is saved.
  if (sigsetjmp(jump, 0) != 0) {
    g_copy_jump = outer;
    return false;
  }
  g_copy_jump = &jump;
  work(context);
  g_copy_jump = outer;
  return true;
}


std::optional<File> DirectoryHandle::MakeFile(std::string_view name, OpenMode mode,
                                              int* error) const {
  std::string n(name);
  // The name is used exactly as given, relative to the held directory, without looking for an
  // existing entry in another case.
  int fd = ::openat(dir_.fd(), n.c_str(), Flags(mode) | O_CLOEXEC, 0666);
  if (error) *error = fd < 0 ? DosCodeFromErrno(errno, true) : 0;
  if (fd < 0) return std::nullopt;
  return File::FromDescriptor(fd, dir_.host_path() + n);
}

namespace {
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}
}  // namespace

FolderNames FolderNames::List(std::string_view dir, std::string_view pattern) {
  FolderNames f;
  // The two are joined without a separator, so dir has to end in one.
  std::vector<std::string> names = FindNames(std::string(dir) + std::string(pattern));
  std::sort(names.begin(), names.end());  // the first of several spellings wins
  for (std::string& n : names) f.Add(n);
  return f;
}

// Looks for the exact spelling first, then for the upper-case form: with "Tw.cfg" listed, "TW.CFG"
// returns "Tw.cfg". The answer comes from the names gathered by List and Add, not from the disk.
std::optional<std::string> FolderNames::Find(std::string_view name) const {
  std::string n(name);
  if (exact_.count(n) != 0) return n;
  auto it = by_upper_.find(UpperAscii(name));
  if (it == by_upper_.end()) return std::nullopt;
  return it->second;
}

void FolderNames::Add(std::string_view name) {
  exact_.emplace(name);
  // emplace leaves an existing entry alone, so the first spelling added remains the answer for its
  // upper-case form.
  by_upper_.emplace(UpperAscii(name), std::string(name));
}

std::vector<std::string> FindNames(std::string_view pattern) {
  if (!IsMappablePath(pattern)) return {};  // like a directory that does not exist
  auto [dir, pat] = SplitDirPattern(pattern);
  std::string host_dir = HostPath(dir);
  std::vector<std::string> out;
  DIR* d = ::opendir(host_dir.empty() ? "." : host_dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = ::readdir(d)) {
    // Relies on the type that readdir supplies and makes no stat call per entry, unlike FindFiles.
    // The names come back in directory order, so a caller that needs them sorted does it itself,
    // as List does.
    if (e->d_type == DT_DIR) continue;
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || !MatchDosPattern(name, pat)) continue;
    out.emplace_back(name);
  }
  ::closedir(d);
  return out;
}

namespace {
CrashHook g_crash_hook = nullptr;
}  // namespace

// The hook is a plain global without synchronisation, so it should be set before other threads can
// reach a CrashPoint; null switches it off.
void SetCrashHook(CrashHook hook) { g_crash_hook = hook; }

void CrashPoint(const char* step) {
  if (g_crash_hook != nullptr) g_crash_hook(step);
}

}  // namespace tw
