// Message areas on disk for the tests: FOLDERS.TW and GROUPS.TW built from
// the offsets of their records, by hand, so that what the code under test
// writes is checked against bytes it did not make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/layout.h"
#include "db/record_file.h"
#include "tests/setup/engine/engine_fixture.h"

namespace tw::testing {

// A TFolder (7824 bytes) by its offsets: name 0, board 52, group 53, read
// 55, write 57, sysop 59, base path 61, main node 190, origin 231, tear 292,
// gateway 353, Fido links 405 (10 bytes each), newsgroup 2955, UUCP links
// 3036 (17 bytes each), list area 7371, list title 7452, postmaster 7493,
// welcome 7574, query 7583, userbase 7592, signature 7601, GET 7610,
// distribution 7619, file server 7664, fax base 7744, grade 7815, type
// 7816, toss 7817, echo 7818, flags 2 7819, flags 3 7821, status 7823.
class AreaBytes {
 public:
  explicit AreaBytes(std::string_view name) : r_(7824) {
    r_.Text(0, name);
    // New UUCP link slots carry the flags of a new link.
    for (int i = 0; i < 255; ++i) r_.Word(3036 + 17 * size_t(i) + 15, 3);
    for (int i = 0; i < 255; ++i) r_.Word(405 + 10 * size_t(i) + 8, 3);
  }
  AreaBytes& Board(uint8_t b) { r_.Byte(52, b); return *this; }
  AreaBytes& Group(uint16_t g) { r_.Word(53, g); return *this; }
  AreaBytes& Levels(uint16_t read, uint16_t write, uint16_t sysop) {
    r_.Word(55, read).Word(57, write).Word(59, sysop);
    return *this;
  }
  AreaBytes& BasePath(std::string_view p) { Str(61, 128, p); return *this; }
  AreaBytes& MainNode(std::string_view a) { Str(190, 40, a); return *this; }
  AreaBytes& Origin(std::string_view o) { Str(231, 60, o); return *this; }
  AreaBytes& Gateway(std::string_view g) { Str(353, 51, g); return *this; }
  AreaBytes& FidoLink(int slot, uint16_t zone, uint16_t net, uint16_t node, uint16_t point,
                      uint16_t flags = 3) {
    r_.Address(405 + 10 * size_t(slot), zone, net, node, point).Word(405 + 10 * size_t(slot) + 8, flags);
    return *this;
  }
  AreaBytes& Newsgroup(std::string_view n) { Str(2955, 80, n); return *this; }
  AreaBytes& NewsLink(int slot, std::string_view name, uint16_t flags = 3) {
    Str(3036 + 17 * size_t(slot), 14, name);
    r_.Word(3036 + 17 * size_t(slot) + 15, flags);
    return *this;
  }
  AreaBytes& ListArea(std::string_view l) { Str(7371, 80, l); return *this; }
  AreaBytes& PostMaster(std::string_view p) { Str(7493, 80, p); return *this; }
  AreaBytes& Welcome(std::string_view w) { Str(7574, 8, w); return *this; }
  AreaBytes& Query(std::string_view q) { Str(7583, 8, q); return *this; }
  AreaBytes& Userbase(std::string_view u) { Str(7592, 8, u); return *this; }
  AreaBytes& Distribution(std::string_view d) { Str(7619, 44, d); return *this; }
  AreaBytes& FaxBase(std::string_view f) { Str(7744, 70, f); return *this; }
  AreaBytes& Grade(char g) { r_.Byte(7815, uint8_t(g)); return *this; }
  AreaBytes& Toss(bool t) { r_.Byte(7817, t ? 1 : 0); return *this; }
  AreaBytes& Type(uint8_t t) { r_.Byte(7816, t); return *this; }
  AreaBytes& Echo(bool e) { r_.Byte(7818, e ? 1 : 0); return *this; }
  AreaBytes& Flags2(uint16_t f) { r_.Word(7819, f); return *this; }
  AreaBytes& Flags3(uint16_t f) { r_.Word(7821, f); return *this; }
  AreaBytes& Status(uint8_t s) { r_.Byte(7823, s); return *this; }
  // The fields of the default template (a fresh configuration's
  // DefaultArea): sysop level 65535, main node the first AKA, the default
  // origin and tear lines, the default host as first UUCP link,
  // distribution "world", grade A, Hudson, toss ON, echomail, flag NWS.
  AreaBytes& Template(const TConfig& cfg) {
    std::string host = cfg.DefaultHost;
    for (char& c : host)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    return Levels(0, 0, 65535)
        .MainNode(cfg.Aka[0])
        .Origin("Tidewire gateway by Pinewood Forge")
        .Tear("Tidewire 0.24")
        .NewsLink(0, host)
        .Distribution("world")
        .Grade('A')
        .Type(1)
        .Toss(true)
        .Echo(true)
        .Flags2(0x0002);
  }
  AreaBytes& Tear(std::string_view t) { Str(292, 60, t); return *this; }
  const std::string& bytes() const { return r_.bytes(); }
  operator std::string() const { return r_.bytes(); }

 private:
  // A string field written anew: its length, its text and zeros after it.
  void Str(size_t at, size_t capacity, std::string_view text) {
    for (size_t i = 0; i <= capacity; ++i) r_.Byte(at + i, 0);
    r_.Text(at, text);
  }
  HandRecord r_;
};

// A TGroup (58 bytes): name 0, number 52, security 54, flags 56.
inline std::string GroupBytes(std::string_view name, uint16_t number, uint16_t security = 0) {
  return HandRecord(58).Text(0, name).Word(52, number).Word(54, security).bytes();
}

// A FOLDERS.NDX record (60 bytes): upper-cased name as string[51], group,
// read level, record number.
inline std::string FolderIndex(std::string_view name, uint16_t group, uint16_t read, uint32_t n) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return HandRecord(56).Text(0, upper).Word(52, group).Word(54, read).bytes() + Long(n);
}

// Two files' bytes compared without printing them: the sizes and the first
// offset where they differ.
inline ::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << got.size() << " bytes, expected " << want.size()
                                       << "; they differ from offset " << i;
}

class AreaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cfg_.AreasPath = dir() + "areas/";
    MakeDirectory(cfg_.AreasPath);
  }
  std::string Areas(const std::string& name) { return cfg_.AreasPath + name; }
  void PutAreas(const std::vector<std::string>& records) {
    std::string all;
    for (const std::string& r : records) all += r;
    WriteFileAtomic(Areas("FOLDERS.TW"), all);
  }
  std::string Folders() { return Bytes(Areas("FOLDERS.TW")); }
  // Index files present, so that twsetup does not sort and index the areas
  // when it starts (it does when one is missing).
  void PutIndexes() {
    for (const char* ix : {"FOLDERS.NDX", "FOLDERS.CDX", "NEWS.NDX", "LISTS.NDX"})
      WriteTextFile(Areas(ix), "");
  }
};

}  // namespace tw::testing
