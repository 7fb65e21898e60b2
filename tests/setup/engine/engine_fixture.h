// Whole twsetup sessions over a saved configuration whose directories are
// folders of a private test directory, and bytes built by hand from the
// offsets of the record layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/config.h"
#include "platform/file.h"
#include "setup/ui/setup_app.h"
#include "tests/setup/ui/ui_fixture.h"

namespace tw::testing {

class EngineTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    setenv("TW_DRIVE_C", dir().c_str(), 1);
    for (const char* v : {"TW", "VISUAL", "EDITOR"}) unsetenv(v);
    SetConfigDefaults(cfg_);
    for (auto [field, sub] : {std::pair{&TConfig::FidoServerPath, "fido/"},
                              std::pair{&TConfig::FaxDirectory, "fax/"},
                              std::pair{&TConfig::NodePath, "node/"},
                              std::pair{&TConfig::UucpServerPath, "uucp/"}}) {
      cfg_.*field = dir() + sub;
      MakeDirectory(cfg_.*field);
    }
  }
  void TearDown() override {
    unsetenv("TW_DRIVE_C");
    ClearScreenRegistry();
    UiTest::TearDown();
  }

  // Writes cfg_ as TW.CFG, whole: the file a session left goes first (a
  // save over it would keep the fields that session changed and cfg_ did
  // not, as a save keeps what another program stored meanwhile).
  void SaveCfg() {
    RemoveFile(dir() + kConfigFileName);
    ConfigStatus status = 0;
    ASSERT_TRUE(SaveConfig(dir(), cfg_, status));
  }
  // TW.CFG as the last session left it.
  TConfig Saved() {
    TConfig c;
    SetConfigDefaults(c);
    EXPECT_EQ(LoadConfig(dir(), c), 0);
    return c;
  }

  SetupSessionResult Run(const std::string& keys) {
    SetupSessionOptions o;
    o.keys = keys;
    o.program_path = dir() + "TWSETUP";
    SetupSessionResult r = RunSetupSession(o);
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.script_exhausted) << r.screen.Dump();
    EXPECT_FALSE(r.keys_left_over) << r.screen.Dump();
    return r;
  }

  static int FrameWith(const SetupSessionResult& r, std::string_view text, int from = 0) {
    for (size_t i = size_t(from); i < r.frames.size(); ++i)
      if (r.frames[i].Contains(text)) return int(i);
    return -1;
  }
  static bool AnyFrameWith(const SetupSessionResult& r, std::string_view text) {
    return FrameWith(r, text) >= 0;
  }

  std::string Bytes(const std::string& path) { return ReadWholeFile(path).value_or("<missing>"); }

  TConfig cfg_;
};

// A record's bytes, built field by field from the offsets of its layout.
class HandRecord {
 public:
  explicit HandRecord(size_t size) : bytes_(size, '\0') {}
  HandRecord& Byte(size_t at, uint8_t v) {
    bytes_[at] = char(v);
    return *this;
  }
  HandRecord& Word(size_t at, uint16_t v) {
    bytes_[at] = char(v & 0xFF);
    bytes_[at + 1] = char(v >> 8);
    return *this;
  }
  HandRecord& Address(size_t at, uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
    return Word(at, zone).Word(at + 2, net).Word(at + 4, node).Word(at + 6, point);
  }
  HandRecord& Text(size_t at, std::string_view text) {
    bytes_[at] = char(text.size());
    bytes_.replace(at + 1, text.size(), text);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

inline std::string Long(uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// The CRC register of an index key, bit by bit: reflected 0xEDB88320, start
// 0xFFFFFFFF, no final inversion, over the upper-cased text.
inline uint32_t KeyCrc(std::string_view text) {
  uint32_t crc = 0xFFFFFFFF;
  for (char ch : text) {
    uint8_t c = uint8_t(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
  }
  return crc;
}

}  // namespace tw::testing
