// TWUSERS.DAT in FidoServerPath: the users who may use TWSETUP, with their
// security level and flags (bit 4, SUP, is the right to configure).
//
// Passwords are kept as a salted one-way hash in the 16 characters of the
// password field: a marker byte 0x01 (a character no one can type, so no
// clear password of an older file looks like a hash), 4 characters of salt
// and 11 characters of scrypt output, all from the alphabet "./0-9A-Za-z".
// The hash is taken over the password trimmed and upper-cased, so that the
// check ignores case. An empty password is stored empty. A clear password
// that an older file still holds is accepted (compared upper-cased) and is
// replaced by its hash whenever the record is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr const char* kSystemUsersFileName = "TWUSERS.DAT";

struct TSystemUser {
  static constexpr size_t kEncodedLength = 57;
  static constexpr uint16_t kHld = 0x01, kDir = 0x02, kCsh = 0x04, kKil = 0x08, kSup = 0x10;

  std::string UserName;  // string[35], capitalised (key)
  std::string Password;  // string[16]: empty, a hash, or clear text of an older file
  uint16_t Security = 0;
  uint16_t Flags = 0;

  void EncodeTo(uint8_t* dst) const;
  void DecodeFrom(const uint8_t* src);
};

// The names of the user flags for the flag grid (bits 0 to 15).
extern const std::array<std::string_view, 16> kSystemUserFlagNames;

// All records of a TWUSERS.DAT in file order; a missing file gives none and
// an incomplete record at the end is ignored.
std::vector<TSystemUser> ReadSystemUsers(std::string_view path);

// Writes record `index` (from 0) in place, with its password sealed first.
// Returns false when the file cannot be opened.
bool WriteSystemUser(std::string_view path, size_t index, const TSystemUser& user);

// The stored form of a password: empty for an empty (trimmed) password,
// otherwise a fresh salted hash.
std::string HashPassword(std::string_view clear);

// True when the stored value is a hash of the form above.
bool IsPasswordHash(std::string_view stored);

// Checks a typed password against the stored value: a hash by recomputing
// it, a clear value of an older file by comparing it upper-cased; an empty
// stored value accepts only an empty entry. Constant time in the content.
bool CheckPassword(std::string_view stored, std::string_view typed);

// Replaces a clear password by its hash (no change for empty or hashed).
void SealPassword(TSystemUser& user);

// Overwrites a text's characters before it is dropped.
void WipeText(std::string& text);

}  // namespace tw
