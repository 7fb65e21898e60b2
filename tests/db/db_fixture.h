// A configuration whose database directories are one private temporary
// directory, and small helpers to write and read record files there.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/layout.h"
#include "platform/file.h"

namespace tw::testing {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigDefaults(*cfg_);
    for (std::string TConfig::*dir :
         {&TConfig::UucpServerPath, &TConfig::AreasPath, &TConfig::TicDirectory,
          &TConfig::FaxDirectory, &TConfig::NodePath, &TConfig::FidoServerPath})
      (*cfg_).*dir = dir_.path();
  }
  const TConfig& cfg() const { return *cfg_; }
  TConfig& mutable_cfg() { return *cfg_; }
  std::string Path(const std::string& name) const { return dir_.path() + name; }
  std::string Bytes(const std::string& name) const {
    return ReadWholeFile(Path(name)).value_or("<missing>");
  }
  void Put(const std::string& name, const std::string& bytes) {
    WriteFileAtomic(Path(name), bytes);
  }
  template <class R>
  void PutRecords(const std::string& name, const std::vector<R>& records,
                  const std::string& tail = {}) {
    Put(name, EncodedFile<R>(records) + tail);
  }
  // The names of the files in the directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const DirEntry& e : FindFiles(dir_.path() + "*")) names.push_back(e.name);
    return names;
  }

  TempDirectory dir_{"dbtest"};
  std::unique_ptr<TConfig> cfg_ = std::make_unique<TConfig>();
};

// Hand-made bytes of the index records.
inline std::string L(uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
inline std::string W(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string S(size_t cap, std::string_view text) {
  std::string b(cap + 1, '\0');
  b[0] = char(text.size());
  std::memcpy(b.data() + 1, text.data(), text.size());
  return b;
}
// The CRC-32 register of the text, upper-cased, computed bit by bit.
inline uint32_t RefCrc(std::string_view text) {
  uint32_t reg = 0xFFFFFFFFu;
  for (char ch : text) {
    uint8_t c = uint8_t(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    reg ^= c;
    for (int k = 0; k < 8; ++k) reg = (reg >> 1) ^ (reg & 1 ? 0xEDB88320u : 0);
  }
  return reg;
}

// Runs `body` in a child process that may not write files larger than
// `limit` bytes (a full disk, SIGXFSZ ignored) and returns its exit code.
inline int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace tw::testing
