#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace tw {
namespace {

[[noreturn]] void Fail(const char* where, int line, int err, bool writing,
                       const std::string& path) {
  ThrowDosError(DosCodeFromErrno(err, writing), where, line,
                path + ": " + std::strerror(err));
}

int Flags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return O_RDONLY;
    case OpenMode::kReadWrite: return O_RDWR;
    case OpenMode::kCreate: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kCreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::kAppend: return O_WRONLY | O_CREAT | O_APPEND;
    case OpenMode::kReadInput: return O_RDONLY | O_NONBLOCK;
  }
  return O_RDONLY;
}

mode_t CurrentUmask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

std::pair<std::string, std::string> SplitDirPattern(std::string_view p) {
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
  struct stat st;
  bool refused = false;
  if (::fstat(fd, &st) == 0) {
    if (mode == OpenMode::kReadInput) {
      refused = !S_ISREG(st.st_mode);
    } else {
      refused = S_ISDIR(st.st_mode);
    }
  }
  if (refused) {
    ::close(fd);
    *err = mode == OpenMode::kReadInput ? 0 : EISDIR;
    *code = mode == OpenMode::kReadInput ? kNotRegularFile : 5;
    return -1;
  }
  if (mode == OpenMode::kReadInput) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  *code = 0;
  return fd;
}

}  // namespace

File::File(File&& other) noexcept
    : fd_(other.fd_), host_path_(std::move(other.host_path_)) {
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
    if (err == EISDIR || code == kNotRegularFile) {
      ThrowDosError(code, __func__, __LINE__, host + ": " + FileErrorText(code));
    }
    Fail(__func__, __LINE__, err, mode != OpenMode::kRead && mode != OpenMode::kReadInput, host);
  }
  return File(fd, std::move(host));
}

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

size_t File::ReadAt(uint64_t offset, void* buf, size_t n) {
  size_t done = 0;
  char* p = static_cast<char*>(buf);
  while (done < n) {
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

void File::Truncate(uint64_t size) {
  if (::ftruncate(fd_, off_t(size)) != 0) Fail(__func__, __LINE__, errno, true, host_path_);
}

void File::Sync() {
  if (::fsync(fd_) != 0 && errno != EINVAL) Fail(__func__, __LINE__, errno, true, host_path_);
}

void File::Lock() {
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) Fail(__func__, __LINE__, errno, false, host_path_);
  }
}

void File::Unlock() { ::flock(fd_, LOCK_UN); }

void File::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(__func__, __LINE__, errno, true, host_path_);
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
    if (errno != ENOENT && errno != ENOTDIR) *error = DosCodeFromErrno(errno, false);
    return out;
  }
  if (host_dir.back() != '/') host_dir.push_back('/');
  for (;;) {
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
    if (::stat(de.host_path.c_str(), &st) != 0) continue;
    de.is_dir = S_ISDIR(st.st_mode);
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

int RenamePath(std::string_view from, std::string_view to) {
  if (!IsMappablePath(from) || !IsMappablePath(to)) return kUnmappablePath;
  std::string a = HostPath(from), b = HostPath(to);
  return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

int RenameNoReplace(std::string_view from, std::string_view to) {
  if (!IsMappablePath(from) || !IsMappablePath(to)) return kUnmappablePath;
  std::string a = HostPath(from), b = HostPath(to);
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return DosCodeFromErrno(errno, true);
  // A file system without that rename: a hard link fails as well when the
  // name is taken, and the old name goes afterwards.
  if (::link(a.c_str(), b.c_str()) != 0) return DosCodeFromErrno(errno, true);
  ::unlink(a.c_str());
  return 0;
}

int SetReadOnly(std::string_view path, bool read_only) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return DosCodeFromErrno(errno, false);
  mode_t m = st.st_mode & 07777;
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
    if (n < sizeof buf) break;
  }
  return data;
}

void WriteFileAtomic(std::string_view path, std::string_view bytes) {
  std::string host = HostPath(path);
  // A link is kept: the file it points to is the one replaced.
  std::error_code ec;
  if (std::filesystem::is_symlink(host, ec)) {
    std::filesystem::path target = std::filesystem::canonical(host, ec);
    if (!ec) host = target.string();
  }
  std::string tmp = host + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) Fail(__func__, __LINE__, errno, true, tmp);
  File f = File::FromDescriptor(fd, tmp);
  try {
    // Keep the permissions of the file being replaced.
    struct stat st;
    mode_t mode = 0666 & ~CurrentUmask();
    if (::stat(host.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::fchmod(f.fd(), mode);
    f.Write(bytes);
    f.Sync();
    f.Close();
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  if (::rename(tmp.c_str(), host.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    Fail(__func__, __LINE__, err, true, host);
  }
}

FileReplacement FileReplacement::Begin(std::string_view path) {
  std::string target = HostPath(path);
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path resolved = std::filesystem::canonical(target, ec);
    if (!ec) target = resolved.string();
  }
  size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  struct stat st;
  mode_t mode = 0666 & ~CurrentUmask();
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::random_device seed;
  std::mt19937 rng(seed());
  constexpr int kTries = 100;
  int err = EEXIST;
  for (int i = 0; i < kTries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%08X.$$$", unsigned(rng()));
    std::string temp = dir + name;
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      err = errno;
      if (err == EEXIST) continue;
      break;
    }
    ::fchmod(fd, mode);
    return FileReplacement(File::FromDescriptor(fd, temp), temp, target);
  }
  Fail(__func__, __LINE__, err, true, dir + "*.$$$");
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_(std::move(other.file_)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)) {
  other.temp_.clear();
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    Abandon();
    file_ = std::move(other.file_);
    temp_ = std::move(other.temp_);
    target_ = std::move(other.target_);
    other.temp_.clear();
  }
  return *this;
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Commit() {
  try {
    file_.Sync();
    file_.Close();
  } catch (...) {
    Abandon();
    throw;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    int err = errno;
    Abandon();
    Fail(__func__, __LINE__, err, true, target_);
  }
  temp_.clear();
}

void FileReplacement::Abandon() {
  if (temp_.empty()) return;
  file_ = File();  // closes the descriptor
  ::unlink(temp_.c_str());
  temp_.clear();
}

int AppendToFile(std::string_view path, std::string_view bytes) {
  if (!IsMappablePath(path)) return kUnmappablePath;
  std::string host = HostPath(path);
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return DosCodeFromErrno(errno, true);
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

TempDirectory::TempDirectory(std::string_view prefix) {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t != nullptr && *t) base = t;
  std::string tmpl = base + "/" + std::string(prefix) + "-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) Fail(__func__, __LINE__, errno, true, tmpl);
  path_ = tmpl + "/";
}

TempDirectory::~TempDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tw
