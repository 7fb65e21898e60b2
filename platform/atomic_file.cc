#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace tw {
namespace {

mode_t DefaultMode() {
  mode_t m = ::umask(0);
  ::umask(m);
  return 0666 & ~m;
}

// Copies `from` to `to` (created new); 0 or the DOS code.
int CopyFileContents(const std::string& from, const std::string& to, mode_t mode) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return DosCodeFromErrno(errno, false);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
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
      if (w <= 0) {
        code = w < 0 ? DosCodeFromErrno(errno, true) : 101;
        break;
      }
      done += w;
    }
    if (code != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && code == 0) code = DosCodeFromErrno(errno, true);
  if (code != 0) ::unlink(to.c_str());
  return code;
}

}  // namespace

std::optional<AtomicFile> AtomicFile::Create(std::string_view path, int* error) {
  std::string host = HostPath(path);
  std::error_code ec;
  if (std::filesystem::is_symlink(host, ec)) {
    std::filesystem::path target = std::filesystem::canonical(host, ec);
    if (!ec) host = target.string();
  }
  // A file that may not be written is not replaced behind its back (the
  // directory would allow the rename).
  if (::access(host.c_str(), F_OK) == 0 && ::access(host.c_str(), W_OK) != 0) {
    if (error) *error = DosCodeFromErrno(errno, true);
    return std::nullopt;
  }
  std::string temp = host + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = DosCodeFromErrno(errno, true);
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return AtomicFile(File::FromDescriptor(fd, temp), std::move(temp), std::move(host));
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : file_(std::move(other.file_)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      committed_(other.committed_) {
  other.committed_ = true;  // the moved-from object owns no temporary file
}

AtomicFile::~AtomicFile() {
  if (committed_) return;
  if (file_.is_open()) {
    try {
      file_.Close();
    } catch (...) {
    }
  }
  ::unlink(temp_.c_str());
}

int AtomicFile::Write(const void* data, size_t n) {
  try {
    file_.Write(data, n);
  } catch (const DosError& e) {
    return e.code();
  }
  return 0;
}

int AtomicFile::Commit(std::string_view backup) {
  if (committed_) return 6;  // no longer open
  struct stat st;
  bool had_target = ::stat(target_.c_str(), &st) == 0;
  mode_t mode = had_target ? (st.st_mode & 07777) : DefaultMode();
  try {
    ::fchmod(file_.fd(), mode);
    file_.Sync();
    file_.Close();
  } catch (const DosError& e) {
    return e.code();
  }
  std::string bak = backup.empty() ? std::string() : HostPath(backup);
  struct stat bst;
  // A backup name that leads to the target itself (names that differ only
  // in case on a mapped path) keeps no backup: removing it would lose the file.
  bool same = had_target && !bak.empty() &&
              (bak == target_ || (::stat(bak.c_str(), &bst) == 0 && bst.st_dev == st.st_dev &&
                                  bst.st_ino == st.st_ino));
  if (!bak.empty() && had_target && !same) {
    if (::unlink(bak.c_str()) != 0 && errno != ENOENT) return DosCodeFromErrno(errno, true);
    if (::link(target_.c_str(), bak.c_str()) != 0) {
      int code = CopyFileContents(target_, bak, mode);
      if (code != 0) return code;
    }
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return DosCodeFromErrno(errno, true);
  committed_ = true;
  return 0;
}

}  // namespace tw
