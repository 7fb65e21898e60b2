#include "tests/fuzz/fuzz_support.h"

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
  for (const DirEntry& e : FindFiles(Scratch() + "*")) RemoveFile(e.host_path);
}

}  // namespace tw::fuzz
