// The user file USERS.BBS of a RemoteAccess 2.00 BBS (or one that writes
// the same format): records of 1016 bytes, of which only the user name, a
// string[35] at byte 0, is read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw {

inline constexpr const char* kUsersBbsFileName = "USERS.BBS";
inline constexpr size_t kUsersBbsRecordLength = 1016;
inline constexpr size_t kUsersBbsNameCapacity = 35;

// The user name of one record (a length byte above 35 reads as 35).
std::string UsersBbsName(const uint8_t* record);

// Reads USERS.BBS record by record. A short record at the end of the file
// is not a record. Read errors throw DosError.
class UsersBbsReader {
 public:
  // Nothing when the file cannot be opened or is not an ordinary file,
  // with the DOS code in *error.
  static std::optional<UsersBbsReader> Open(std::string_view path, int* error = nullptr);

  size_t count() const { return count_; }
  // The name of record n (0-based), or nothing past the end.
  std::optional<std::string> Name(size_t n);

 private:
  explicit UsersBbsReader(File f);
  File file_;
  size_t count_ = 0;
};

}  // namespace tw
