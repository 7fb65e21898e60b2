// The passwords of TWUSERS.DAT (db/system_user.h).
//
// A password is kept as a salted one-way hash in the 16 characters of the
// password field: a marker byte 0x01 (a character no one can type, so no
// clear password of an older file looks like a hash), 4 characters of salt
// and 11 characters of scrypt output, all from the alphabet "./0-9A-Za-z".
// The hash is taken over the password trimmed and upper-cased, so that the
// check ignores case. An empty password is stored empty. A clear password
// that an older file still holds is accepted (compared upper-cased) and is
// replaced by its hash whenever the record is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "db/system_user.h"

namespace tw {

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
// Overwrites the password of a user record, and the bytes it was read from.
void WipeUser(TSystemUser& user);

// Every complete record of a TWUSERS.DAT in file order (none when the file
// is missing); the buffers the passwords passed through are wiped.
std::vector<TSystemUser> ReadSystemUsers(std::string_view path);
// Writes record n in place with its password sealed first. Returns false
// when the file cannot be opened.
bool WriteSystemUser(std::string_view path, size_t n, const TSystemUser& user);

}  // namespace tw
