/*
 * Turns DOS or native paths into host paths and matches file names against DOS wildcards. HostPath
 * first picks a base directory from the drive letter, the leading separator or the current
 * directory, then appends the components one by one, looking them up on disk so that their case
 * follows the existing entries. Results depend on the environment variables and the current
 * directory at the moment of the call, since nothing is cached here. The wildcard matcher works on
 * text alone and touches no disk.
 */
#include "platform/dos_path.h"

#include "platform/cp437.h"
#include "platform/dos_error.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tw {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string CurrentHostDir() {
  std::string buf(4096, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// Finds `name` in host directory `dir` regardless of case; empty when absent.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d)) {
    if (EqualNoCase(e->d_name, name)) hits.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (hits.empty()) return {};
  // readdir promises no order; sorting makes the choice among spellings the same on each run, with
  // upper case first: of "Tw.cfg" and "TW.CFG" the second is taken.
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

std::vector<std::string> SplitComponents(std::string_view p) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : p) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

// True for plain ASCII and for well-formed UTF-8.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    uint8_t c = uint8_t(s[i]);
    // The lead byte gives the length of the sequence: 0xC3 gives 2 and 0xE2 gives 3, while a stray
    // continuation byte such as 0x81 gives 0 and is refused.
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool MatchPart(std::string_view name, std::string_view pat) {
  size_t i = 0;
  for (size_t k = 0; k < pat.size(); ++k) {
    char pc = pat[k];
    if (pc == '*') return true;
    if (pc == '?') {
      if (i < name.size()) ++i;  // '?' also matches nothing at the end
      continue;
    }
    if (i >= name.size() || Upper(name[i]) != Upper(pc)) return false;
    ++i;
  }
  // Without a '*' the whole part must be used up: the pattern "AB" does not match "ABC".
  return i == name.size();
}

}  // namespace

bool IsMappablePath(std::string_view path) { return path.find('\0') == std::string_view::npos; }

bool IsHostPath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

char DefaultDrive() {
  const char* v = std::getenv("TW_DRIVE");
  if (v != nullptr && ((v[0] >= 'A' && v[0] <= 'Z') || (v[0] >= 'a' && v[0] <= 'z')))
    return Upper(v[0]);
  return 'C';
}

std::string DriveRoot(char drive) {
  std::string var = "TW_DRIVE_";
  var.push_back(Upper(drive));
  if (const char* v = std::getenv(var.c_str()); v != nullptr && *v != '\0')
    return v;
  var = "TW_DRIVE_";
  var.push_back(DefaultDrive());
  if (const char* v = std::getenv(var.c_str()); v != nullptr && *v != '\0')
    return v;
  return "/";
}

std::string HostPath(std::string_view path) {
  if (!IsMappablePath(path))
    ThrowDosError(kUnmappablePath, __func__, __LINE__, "a path holding a NUL byte");
  std::string base;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    rest = path.substr(2);
    // "X:NAME" has no separator after the drive. On the default drive it is relative to the
    // current directory, on another drive to that drive's root, because no current directory is
    // kept per drive.
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
      base = DriveRoot(path[0]);
    else if (Upper(path[0]) == DefaultDrive())
      base = CurrentHostDir();
    else
      base = DriveRoot(path[0]);
  } else if (!path.empty() && path[0] == '/') {
    base = "/";
  } else if (!path.empty() && path[0] == '\\') {
    base = DriveRoot(DefaultDrive());
  } else {
    base = CurrentHostDir();
  }

  // Remembered here because SplitComponents drops empty components, and the trailing separator
  // with them.
  bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
  std::vector<std::string> parts = SplitComponents(rest);

  // Normalise the base: no trailing slash except for the root itself.
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string out = base;
  bool matching = true;
  for (const std::string& raw : parts) {
    // Names are code page 437 inside the programs; on the host they are
    // UTF-8. A component that is not UTF-8 already is converted, unless a
    // file of exactly that name exists.
    std::string part = raw;
    if (!IsUtf8(raw) && !Exists((out == "/" ? "" : out) + "/" + raw)) part = Cp437ToUtf8(raw);
    std::string next = part;
    // "." and ".." go into the result unchanged, for the host to resolve.
    if (part != "." && part != ".." && matching) {
      std::string candidate = (out == "/" ? "" : out) + "/" + part;
      if (!Exists(candidate)) {
        std::string found = FindNoCase(out, part);
        if (found.empty())
          matching = false;  // a new name: keep it and everything after as given
        else
          next = found;
      }
    }
    if (out != "/") out.push_back('/');
    out += next;
  }
  if (trailing && out.back() != '/') out.push_back('/');
  return out;
}

bool MatchDosPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*") return name != "." && name != "..";
  auto split = [](std::string_view s) {
    size_t dot = s.rfind('.');
    // A period in first place does not start an extension: ".abc" is all base, with an empty
    // extension.
    if (dot == std::string_view::npos || dot == 0)
      return std::pair<std::string_view, std::string_view>(s, {});
    return std::pair<std::string_view, std::string_view>(s.substr(0, dot),
                                                         s.substr(dot + 1));
  };
  auto [nBase, nExt] = split(name);
  auto [pBase, pExt] = split(pattern);
  // A name without a period has an empty extension, so "README" matches "*." but not "*.MSG".
  return MatchPart(nBase, pBase) && MatchPart(nExt, pExt);
}

}  // namespace tw
