/*
 * Turns passwords into salted scrypt hashes, checks typed ones against the stored value and reads
 * and writes the user records that hold them. Hashing and checking both pass the text through
 * PasswordKey, so case and outer blanks make no difference. WriteSystemUser seals a clear password
 * on its way to the file, while reading returns records as they are stored. Temporary copies are
 * overwritten after use, and callers can do the same to their own records with WipeUser.
 */
#include "setup/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "db/record_file.h"


namespace tw {
namespace {

constexpr char kHashMarker = '\x01';
constexpr size_t kSaltChars = 4;   // 24 bits
// Marker, salt and hash add up to 1 + 4 + 11 = 16 characters, the whole password field, so neither
// length can grow without a wider field.
constexpr size_t kHashChars = 11;  // 66 bits
constexpr char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// scrypt parameters: 32 MiB of memory and some 0.1 s per check.
constexpr uint64_t kScryptN = 1u << 15;
constexpr uint64_t kScryptR = 8;
constexpr uint64_t kScryptP = 1;
// scrypt needs about 128 * N * r bytes, here 128 * 32768 * 8 = 32 MiB, and fails when that exceeds
// this limit. N, r and p are not stored with a hash, so changing one makes existing hashes stop
// matching.
constexpr uint64_t kScryptMaxMem = 64ull * 1024 * 1024;

// `n` characters of 6 bits each from the bytes, most significant bit first.
std::string ToChars(const uint8_t* bytes, size_t n) {
  // The caller must supply enough bytes for n * 6 bits: 3 for 4 characters, 9 for 11, where the
  // last 6 bits go unused. Used bits stay in acc and are masked off: 0xFF 0x00 gives 63, then 48,
  // which is "zk".
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  size_t i = 0;
  while (out.size() < n) {
    if (bits < 6) {
      acc = (acc << 8) | bytes[i++];
      bits += 8;
    }
    out.push_back(kAlphabet[(acc >> (bits - 6)) & 0x3F]);
    bits -= 6;
  }
  return out;
}

bool InAlphabet(char c) {
  // The loop stops at the terminating zero, so a zero byte is not accepted as a character of the
  // alphabet.
  for (const char* p = kAlphabet; *p; ++p)
    if (*p == c) return true;
  return false;
}

// The key a password is compared by: trimmed, a-z upper-cased.
std::string PasswordKey(std::string_view text) {
  // Only outer blanks go, and only ASCII letters change: " ab c " becomes "AB C". Stored hashes
  // depend on these exact rules.
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  std::string key(text.substr(a, b - a));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

std::string HashWithSalt(const std::string& key, std::string_view salt) {
  uint8_t out[9];
  // The salt goes in as its printable characters, not as the random bytes behind them, so a check
  // can pass the stored characters straight back.
  if (EVP_PBE_scrypt(key.data(), key.size(), reinterpret_cast<const unsigned char*>(salt.data()),
                     salt.size(), kScryptN, kScryptR, kScryptP, kScryptMaxMem, out,
                     sizeof out) != 1)
    throw std::runtime_error("password hashing failed");
  std::string chars = ToChars(out, kHashChars);
  OPENSSL_cleanse(out, sizeof out);
  return chars;
}

// Equal texts, in time that depends on the lengths only.
bool SameText(std::string_view a, std::string_view b) {
  size_t n = a.size() > b.size() ? a.size() : b.size();
  // Different lengths count as a difference from the start; otherwise a text and the same text
  // followed by zero bytes would compare equal.
  unsigned diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= unsigned(x ^ y);
  }
  return diff == 0;
}

}  // namespace

std::string HashPassword(std::string_view clear) {
  std::string key = PasswordKey(clear);
  if (key.empty()) return {};
  uint8_t raw[3];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes");
  // A new salt for each call, so hashing one password twice gives two different values. Compare
  // through CheckPassword, not by equality of stored texts.
  std::string salt = ToChars(raw, kSaltChars);
  std::string stored = std::string(1, kHashMarker) + salt + HashWithSalt(key, salt);
  WipeText(key);
  return stored;
}

bool IsPasswordHash(std::string_view stored) {
  if (stored.size() != 1 + kSaltChars + kHashChars || stored[0] != kHashMarker) return false;
  for (char c : stored.substr(1))
    if (!InAlphabet(c)) return false;
  return true;
}

bool CheckPassword(std::string_view stored, std::string_view typed) {
  std::string key = PasswordKey(typed);
  bool ok;
  if (stored.empty()) {
    ok = key.empty();
  } else if (IsPasswordHash(stored)) {
    std::string_view salt = stored.substr(1, kSaltChars);
    std::string computed = HashWithSalt(key, salt);
    // IsPasswordHash has confirmed the full length, so these 11 characters exist in the stored
    // value.
    ok = CRYPTO_memcmp(computed.data(), stored.data() + 1 + kSaltChars, kHashChars) == 0;
  } else {
    std::string old(stored);
    for (char& c : old)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    ok = SameText(old, key);
    WipeText(old);
  }
  WipeText(key);
  return ok;
}

void SealPassword(TSystemUser& user) {
  // Leaving hashes alone makes repeated sealing harmless; hashing a hash would lock the user out.
  // A password of blanks alone becomes empty.
  if (user.password.empty() || IsPasswordHash(user.password)) return;
  std::string hashed = HashPassword(user.password);
  WipeText(user.password);
  user.password = hashed;
}

void WipeText(std::string& text) {
  // OPENSSL_cleanse is used because a compiler may drop an ordinary memset on memory that is not
  // read again.
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

void WipeUser(TSystemUser& user) {
  WipeText(user.password);
  OPENSSL_cleanse(user.raw.data(), user.raw.size());
}

std::vector<TSystemUser> ReadSystemUsers(std::string_view path) {
  std::vector<TSystemUser> users;
  std::optional<RecordFile> f = RecordFile::Open(path, TSystemUser::kSize);
  if (!f) return users;
  uint8_t buf[TSystemUser::kSize];
  // Reading ends at the first record that cannot be read in full. The returned records still hold
  // their passwords, and wiping them is left to the caller.
  for (size_t n = 0; f->Read(n, buf); ++n) users.push_back(TSystemUser::Decode(buf));
  OPENSSL_cleanse(buf, sizeof buf);
  return users;
}

bool WriteSystemUser(std::string_view path, size_t n, const TSystemUser& user) {
  std::optional<RecordFileOf<TSystemUser>> f =
      RecordFileOf<TSystemUser>::Open(path, RecordAccess::kUpdate);
  if (!f) return false;
  // Sealing works on a copy, so the caller's record keeps the password it came with.
  TSystemUser sealed = user;
  SealPassword(sealed);
  f->Write(n, sealed);
  WipeUser(sealed);
  return true;
}

}  // namespace tw
