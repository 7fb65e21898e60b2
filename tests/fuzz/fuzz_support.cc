/*
 * Keeps one temporary directory for the process, made on the first Scratch() call and shared by
 * the helpers that write, clear and map drives, and turns a wrong file size into an abort.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tw::fuzz {

const std::string& Scratch() {
  static std::unique_ptr<TempDirectory> dir = std::make_unique<TempDirectory>("twfuzz");
  return dir->path();
}

std::string PutScratchFile(std::string_view name, std::string_view bytes) {
  std::string path = Scratch() + std::string(name);
  File f = File::Open(path, OpenMode::kCreate);
  f.Write(bytes);
  f.Close();
  return path;
}

void ClearScratch() {
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(Scratch(), error))
    std::filesystem::remove_all(e.path(), error);
}

void MapDrivesToScratch() {
  // This loop also unsets TW_DRIVE_C, so it has to run before the calls that set it.
  for (char drive = 'A'; drive <= 'Z'; ++drive)
    unsetenv((std::string("TW_DRIVE_") + drive).c_str());
  setenv("TW_DRIVE", "C", 1);
  setenv("TW_DRIVE_C", Scratch().c_str(), 1);
}

void ExpectRecords(const std::string& path, size_t record, size_t want, size_t tail) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  size_t size = bytes ? bytes->size() : 0;
  // Three records of 10 bytes and a tail of 7 must make exactly 37 bytes.
  if (size == want * record + tail) return;
  std::fprintf(stderr, "%s: %zu bytes, expected %zu records of %zu and %zu bytes more\n",
               path.c_str(), size, want, record, tail);
  std::abort();
}

}  // namespace tw::fuzz
