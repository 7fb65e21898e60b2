/*
 * Builds the runtime-error exception and turns host errno values into DOS-style codes. A caller
 * that fails maps its errno first, then throws the code together with the function and line that
 * noticed it.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace tw {

DosError::DosError(int code, std::string where, int line, std::string detail)
    : std::runtime_error("DOS error " + std::to_string(code) +
                         (detail.empty() ? "" : ": " + detail)),
      code_(code),
      where_(std::move(where)),
      line_(line),
      detail_(std::move(detail)) {}

std::string DosError::Location() const {
  return where_ + ":" + std::to_string(line_);
}

int DosCodeFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 19;
    case EXDEV: return 17;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    // EIO depends on the direction: a failed write gives 29 and a failed read 30, while errors not
    // listed give 101 or 100.
    case EIO: return writing ? 29 : 30;
    default: return writing ? 101 : 100;
  }
}

void ThrowDosError(int code, const char* where, int line, std::string detail) {
  throw DosError(code, where ? where : "", line, std::move(detail));
}

}  // namespace tw
