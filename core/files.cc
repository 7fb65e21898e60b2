/*
 * Takes apart and builds DOS file names, and finds, copies, moves and deletes the files they stand
 * for. The name functions work on text alone; the others go through the platform layer, which maps
 * DOS paths to host paths. Most failures come back as false, 0 or an empty text, while
 * UniqueFileName throws when it finds no free name. Moving falls back on copying when a rename
 * cannot cross drives, and copying and appending share one loop.
 */
#include "core/files.h"

#include <time.h>

#include <cstdio>

#include "core/text.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/runner.h"

namespace tw {
namespace {

constexpr int kNoFreeName = 82;  // "Cannot make."

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The dot is accepted here, so callers that give it a meaning of its own test for it separately.
// Bytes from 127 up are refused.
bool DosNameChar(uint8_t c) {
  if (c < 32 || c >= 127) return false;
  switch (c) {
    case ' ': case '"': case '*': case '+': case ',': case '/': case ':': case ';':
    case '<': case '=': case '>': case '?': case '[': case '\\': case ']': case '|':
      return false;
    default:
      return true;
  }
}

std::string LastComponent(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  // A drive prefix matters only without a separator: "C:A.TXT" gives "A.TXT".
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') name = path.substr(2);
  return std::string(name);
}

std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

}  // namespace

std::string AddBackslash(std::string_view path) {
  std::string s(path);
  if (!s.empty() && !IsSep(s.back())) s.push_back('\\');
  return s;
}

std::string CurrentDirectory() { return CurrentHostDirectory(); }

// The result keeps its final separator or drive colon, so a file name can be appended directly. It
// is empty when the path has neither. Host paths keep their case, DOS paths become upper case.
std::string DirectoryOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  std::string dir;
  if (cut != std::string_view::npos)
    dir = std::string(path.substr(0, cut + 1));
  else if (path.size() >= 2 && path[1] == ':')
    dir = std::string(path.substr(0, 2));
  return IsHostPath(dir) ? dir : UpperText(dir);
}

// 12 characters are a full DOS name: 8, the dot and 3.
std::string NameAndExt(std::string_view path) { return Cut(UpperText(LastComponent(path)), 12); }

std::string BaseName(std::string_view path) {
  std::string n = NameAndExt(path);
  size_t dot = n.find('.');
  if (dot != std::string::npos) n.resize(dot);
  return Cut(n, 8);
}

// The dots of the input are dropped and a new one is set after the eighth kept character, so "MY
// FILE.TXT" becomes "MYFILETX.T". Eight or fewer kept characters give a name without a dot.
std::string MakeDosName(std::string_view text) {
  std::string kept;
  for (char c : text.substr(0, 12))
    if (DosNameChar(uint8_t(c)) && c != '.') kept.push_back(c);
  if (kept.size() > 8) kept.insert(8, ".");
  return Cut(kept, 12);
}

// Filters like MakeDosName but stops at eight characters, so the result has no dot. It is empty
// when no character passes.
std::string FileStem(std::string_view text) {
  std::string kept;
  for (char c : text.substr(0, 12))
    if (DosNameChar(uint8_t(c)) && c != '.') kept.push_back(c);
  return Cut(kept, 8);
}

bool IsValidDosName(std::string_view name) {
  std::string s = Cut(TrimText(name), 12);
  if (s.empty()) return false;
  size_t dot = s.find('.');
  if (dot != std::string::npos) {
    if (s.find('.', dot + 1) != std::string::npos) return false;
    // At most three characters may follow the single dot; a dot at the very end passes.
    if (s.size() - dot - 1 > 3) return false;
  }
  for (char c : s)
    if (c != '.' && !DosNameChar(uint8_t(c))) return false;
  return true;
}

// Puts c at the end of the base name: "NEWS.TXT" with '1' gives "NEWS1.TXT". When the result is
// not a valid name, the caller gets the old name back unchanged.
std::string SetFileName(std::string_view name, char c) {
  std::string s = Cut(name, 12);
  size_t dot = s.find('.');
  std::string r = s;
  if (dot == std::string::npos)
    r.push_back(c);
  else
    r.insert(dot, 1, c);
  r = Cut(r, 12);
  return IsValidDosName(r) ? r : std::string(name);
}

// Returns a name that does not exist yet, without creating the file. The directory is put in front
// as it stands, so it has to end in a separator or drive colon; the extension brings its own dot
// and is cut to four characters.
std::string UniqueFileName(int kind, std::string_view extension, std::string_view directory) {
  std::string dir(directory);
  // Random names are taken only by chance; a directory where hundreds in a
  // row exist is not one to write into.
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    std::string stem;
    if (kind == 1) {
      LocalTime t = Now();
      // The parts are joined without leading zeros: 9:05:07 and 3 hundredths give "9573", filled
      // up to "95730000".
      stem = std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second) +
             std::to_string(t.hundredths);
      stem = Cut(stem, 8);
      while (stem.size() < 8) stem.push_back('0');
    } else {
      stem = RandomHex8();
    }
    std::string name = dir + stem + std::string(extension.substr(0, 4));
    if (!StatPath(name)) return name;
    if (kind == 1) kind = 0;  // the clock gave a taken name: fall back to random
  }
  ThrowDosError(kNoFreeName, __func__, __LINE__,
                dir + "*" + std::string(extension.substr(0, 4)) + ": no free file name");
}

// Creates each missing level from the left. True means that the last level was created by this
// call; a path that already exists gives false, just as a failure does.
bool MakeDirectoryPath(std::string_view path) {
  std::string p(path);
  while (p.size() > 1 && IsSep(p.back())) p.pop_back();
  if (p.empty()) return false;
  bool created = false;
  // Starting at 1 keeps the first part from being empty when the path begins with a separator.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || IsSep(p[i])) {
      std::string part = p.substr(0, i);
      // A bare drive such as "C:" is not a directory to create.
      if (part.size() == 2 && part[1] == ':') continue;
      if (DirectoryExists(part)) {
        created = false;
        continue;
      }
      created = MakeDirectory(part) == 0;
      if (!created) return false;
    }
  }
  return created;
}

// Takes names separated by blanks and stops at the first one missing. With use_path, a name that
// FindProgram can locate counts as present too.
bool FilesExist(std::string_view list, bool use_path) {
  size_t i = 0;
  bool any = false;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    size_t j = i;
    while (j < list.size() && list[j] != ' ') ++j;
    if (j > i) {
      any = true;
      std::string name(list.substr(i, j - i));
      if (!FileExists(name) && !(use_path && !FindProgram(name).empty())) return false;
    }
    i = j;
  }
  // An empty list counts as fulfilled, a list of nothing but blanks does not.
  return any || list.empty();
}

// A missing file and a directory both give 0, so the result does not tell them from an empty file.
uint64_t FileSize(std::string_view path) {
  auto st = StatPath(path);
  return st && !st->is_dir ? st->size : 0;
}

std::string FileDateText(std::string_view path) {
  auto st = StatPath(path);
  if (!st) return {};
  time_t t = time_t(st->mtime);
  tm lt;
  localtime_r(&t, &lt);
  // Month, day and year in local time. tm_year counts from 1900, so 2005 is 105, and TwoDigits
  // reduces it to "05".
  return TwoDigits(lt.tm_mon + 1) + "-" + TwoDigits(lt.tm_mday) + "-" + TwoDigits(lt.tm_year);
}

std::string FileTimeText(std::string_view path) {
  auto st = StatPath(path);
  if (!st) return {};
  time_t t = time_t(st->mtime);
  tm lt;
  localtime_r(&t, &lt);
  return TwoDigits(lt.tm_hour) + ":" + TwoDigits(lt.tm_min) + ":" + TwoDigits(lt.tm_sec);
}

// The results of RemoveFile are dropped, so the caller does not learn which files stayed.
void DeleteFiles(std::string_view pattern, bool force) {
  for (const DirEntry& e : FindFiles(pattern)) {
    if (force && e.read_only) SetReadOnly(e.host_path, false);
    RemoveFile(e.host_path);
  }
}

namespace {

// Copies the rest of `in` to `out` and closes `out`.
void CopyRest(File& in, File& out) {
  char buf[65536];
  for (;;) {
    size_t n = in.Read(buf, sizeof buf);
    if (n == 0) break;
    out.Write(buf, n);
  }
  out.Close();
}

bool CopyFile(const std::string& from, const std::string& to, bool replace) {
  // The source is opened first, so a missing one leaves the target untouched.
  auto in = File::TryOpen(from, OpenMode::kReadInput);
  if (!in) return false;
  // Without replace, kCreateNew refuses a target that has appeared since the caller looked for it.
  auto out = File::TryOpen(to, replace ? OpenMode::kCreate : OpenMode::kCreateNew);
  if (!out) return false;
  CopyRest(*in, *out);
  return true;
}

}  // namespace

// Moves every match, going on after a failure; true means that all of them were moved. No match at
// all gives false.
bool MoveFiles(bool force, std::string_view source_pattern, std::string_view target) {
  if (!IsMappablePath(target)) return false;
  std::vector<DirEntry> files = FindFiles(source_pattern);
  if (files.empty()) return false;
  // A final separator marks a directory even if none exists there yet. Otherwise the target is a
  // directory only when it is found as one, and else the new file name.
  bool to_dir = (!target.empty() && IsSep(target.back())) || DirectoryExists(target);
  bool ok = true;
  for (const DirEntry& e : files) {
    std::string dest = to_dir ? HostPath(AddBackslash(target)) + e.name : HostPath(target);
    if (StatPath(dest)) {
      if (!force) {
        ok = false;
        continue;
      }
      // An existing target may be read-only, which could block its replacement.
      SetReadOnly(dest, false);
    }
    int rc = RenamePath(e.host_path, dest);
    if (rc == 17) {  // another drive: copy, then erase
      // The source is erased only after a complete copy. Of the code in rc, only whether it is 0
      // matters below.
      if (CopyFile(e.host_path, dest, force))
        rc = RemoveFile(e.host_path);
      else
        rc = 5;
    }
    if (rc != 0) ok = false;
  }
  return ok;
}

bool AppendFile(std::string_view target, std::string_view source, std::string_view prefix) {
  if (!IsMappablePath(target) || !IsMappablePath(source)) return false;
  std::string t = HostPath(target), s = HostPath(source);
  // Appending a file to itself would let the reading chase its own output and not reach an end.
  if (t == s) return false;
  auto in = File::TryOpen(s, OpenMode::kReadInput);
  if (!in) return false;
  auto out = File::TryOpen(t, OpenMode::kAppend);
  if (!out) return false;
  // The prefix is written even when the source is empty.
  out->Write(prefix);
  CopyRest(*in, *out);
  return true;
}

// False means that the file could not be opened for writing.
bool WriteTextFile(std::string_view name, std::string_view text) {
  auto f = File::TryOpen(name, OpenMode::kCreate);
  if (!f) return false;
  f->Write(text);
  f->Close();
  return true;
}

}  // namespace tw
