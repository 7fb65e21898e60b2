// The one exception type for runtime errors. It carries the DOS-style error
// code (2 file not found, 5 access denied, 100 read error, 101 write error,
// 203 heap overflow, ...) and where it was raised, up to the program's exit
// handler, which reports it once.
#pragma once

#include <stdexcept>
#include <string>

namespace tw {

class DosError : public std::runtime_error {
 public:
  DosError(int code, std::string where, int line, std::string detail = {});

  int code() const { return code_; }
  // The function that raised the error and its source line.
  const std::string& where() const { return where_; }
  int line() const { return line_; }
  const std::string& detail() const { return detail_; }
  // "function:line", the stable error location shown on the fatal screen.
  std::string Location() const;

 private:
  int code_;
  std::string where_;
  int line_;
  std::string detail_;
};

// Maps a host errno to the DOS-style code. `writing` selects the code of a
// failed transfer: 101 (write) or 100 (read).
int DosCodeFromErrno(int err, bool writing);

[[noreturn]] void ThrowDosError(int code, const char* where, int line,
                                std::string detail = {});

}  // namespace tw

#define TW_THROW_DOS(code, detail) \
  ::tw::ThrowDosError((code), __func__, __LINE__, (detail))
