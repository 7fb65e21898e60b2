// The record file and the crash-safe rewrite under it.
#include "db/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "db/fido_records.h"
#include "db/rewrite.h"
#include "platform/file.h"
#include "tests/db/db_fixture.h"

namespace tw {
namespace {

using testing::WithFileSizeLimit;

// Records of 8 bytes: "R" + the number in 7 digits, easy to read back.
constexpr size_t kRs = 8;
// snprintf ends the text with a NUL, which the explicit length leaves out: Rec(12) is the 8 bytes
// "R0000012". A number above 9,999,999 needs more than 7 digits, and its last digits would be cut
// off.
std::string Rec(size_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "R%07zu", n);
  return std::string(b, kRs);
}
std::string Recs(std::initializer_list<size_t> numbers) {
  std::string out;
  for (size_t n : numbers) out += Rec(n);
  return out;
}
// The expected file image for an order as RewriteRecords takes it: the value at place p is the old
// number of the record that ends up at p. {2, 0} gives Rec(2), then Rec(0).
std::string RecsInOrder(const std::vector<uint32_t>& numbers) {
  std::string out;
  for (uint32_t n : numbers) out += Rec(n);
  return out;
}
// The pointer looks into the string's own buffer. In a call such as U(Rec(7)) the temporary lives
// until the end of the whole statement, so the pointer must not be kept for later.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class RecordFileTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& bytes) {
    WriteFileAtomic(path_, bytes);
    return path_;
  }
  std::string Bytes() { return ReadWholeFile(path_).value_or("<missing>"); }
  RecordFile Open(RecordAccess access = RecordAccess::kUpdate) {
    std::optional<RecordFile> f = RecordFile::Open(path_, kRs, access);
    EXPECT_TRUE(f);
    return std::move(*f);
  }
  // Only the database is left in the directory: no temporary file.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const DirEntry& e : FindFiles(dir_.path() + "*")) names.push_back(e.name);
    return names;
  }

  // Must stay above path_: members are initialised in the order they are declared, and path_ is
  // built from dir_.path().
  TempDirectory dir_{"recfile"};
  std::string path_ = dir_.path() + "TEST.DAT";
};

TEST_F(RecordFileTest, APartialRecordAtTheEndIsNeverARecord) {
  Put(Recs({0, 1, 2}) + "xyz");
  RecordFile f = Open(RecordAccess::kRead);
  EXPECT_EQ(f.count(), 3u);
  EXPECT_EQ(f.tail_size(), 3u);
  uint8_t buf[kRs];
  ASSERT_TRUE(f.Read(2, buf));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), kRs), Rec(2));
  EXPECT_FALSE(f.Read(3, buf));
  std::string seen;
  // The first byte of a record is its "R", so the text shows numbers in visiting order. A visit to
  // the tail would add "3x".
  f.ForEach([&](size_t n, const uint8_t* r) {
    seen += std::to_string(n) + std::string(reinterpret_cast<const char*>(r), 1);
    return true;
  });
  EXPECT_EQ(seen, "0R1R2R");
  EXPECT_EQ(Bytes(), Recs({0, 1, 2}) + "xyz") << "reading changes nothing";
}

TEST_F(RecordFileTest, MissingFilesAndCreation) {
  int error = 0;
  EXPECT_FALSE(RecordFile::Open(path_, kRs, RecordAccess::kRead, &error));
  // 2 is ENOENT, the system's code for a file that does not exist.
  EXPECT_EQ(error, 2);
  EXPECT_TRUE(ReadAllRecords<TOriginLine>(path_).empty());
  std::optional<RecordFile> f = RecordFile::OpenOrCreate(path_, kRs);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->count(), 0u);
  EXPECT_EQ(Bytes(), "");
  EXPECT_FALSE(RecordFile::OpenOrCreate(dir_.path() + "NO/SUCH/DIR.DAT", kRs));
}

TEST_F(RecordFileTest, WriteInPlaceAndAppendKeepAPartialRecordLast) {
  Put(Recs({0, 1}) + "par");
  RecordFile f = Open();
  // Traced: 0 1 becomes 7 1, the append takes number 2 and gives 7 1 8, and Write(3) meets a count
  // of 3 and gives 7 1 8 9. "par" moves back by 8 bytes at both appends. Number 9 with 4 records
  // would leave a gap, hence the exception.
  f.Write(0, U(Rec(7)));
  EXPECT_EQ(f.Append(U(Rec(8))), 2u);
  f.Write(3, U(Rec(9)));  // the number after the last record appends
  EXPECT_EQ(Bytes(), Recs({7, 1, 8, 9}) + "par");
  EXPECT_THROW(f.Write(9, U(Rec(9))), std::out_of_range);
}

TEST_F(RecordFileTest, DeleteShiftsTheLaterRecordsAndKeepsTheTail) {
  struct Case {
    size_t remove;
    std::string expected;
  } cases[] = {
      {0, Recs({1, 2, 3})},
      {1, Recs({0, 2, 3})},
      {3, Recs({0, 1, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    Put(Recs({0, 1, 2, 3}) + "tl");
    RecordFile f = Open();
    RewriteResult r = f.Delete(c.remove);
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(Bytes(), c.expected + "tl");
    EXPECT_EQ(f.count(), 3u) << "the file object follows the new file";
    EXPECT_EQ(Files(), std::vector<std::string>{"TEST.DAT"});
  }
  Put(Rec(0));
  RecordFile f = Open();
  EXPECT_TRUE(f.Delete(0).ok);
  EXPECT_EQ(Bytes(), "") << "deleting the last record leaves an empty file";
  EXPECT_FALSE(f.Delete(0).ok);
}

TEST_F(RecordFileTest, PackKeepsTheOrderOfTheUnmarkedRecords) {
  // Records 1 and 3 of 4 marked: 0 and 2 remain, in that order.
  Put(Recs({0, 1, 2, 3}) + "t");
  RecordFile f = Open();
  // Byte 0 is "R" and bytes 1 to 7 are digits, so r[7] is the last digit of the number.
  auto marked = [](const uint8_t* r) { return (r[7] - '0') % 2 == 1; };
  RewriteResult r = f.Pack(marked);
  EXPECT_TRUE(r.ok && r.rewritten) << r.reason;
  EXPECT_EQ(Bytes(), Recs({0, 2}) + "t");
  // Nothing marked: nothing is written.
  r = f.Pack(marked);
  // The first pack left 0 and 2, both even, so the same test marks none of them.
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.rewritten);
  // Everything marked: an empty file.
  EXPECT_TRUE(f.Pack([](const uint8_t*) { return true; }).ok);
  EXPECT_EQ(Bytes(), "t");
  EXPECT_EQ(f.count(), 0u);
}

TEST_F(RecordFileTest, RewriteOrdersWithOneOrManyWindows) {
  const size_t n = 1000;
  std::vector<uint32_t> shuffled(n);
  std::iota(shuffled.begin(), shuffled.end(), 0u);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  std::vector<uint32_t> reversed(n);
  std::iota(reversed.rbegin(), reversed.rend(), 0u);
  std::vector<uint32_t> mostly_in_order(n);
  std::iota(mostly_in_order.begin(), mostly_in_order.end(), 0u);
  std::swap(mostly_in_order[10], mostly_in_order[900]);
  std::vector<uint32_t> dropping;  // every third record dropped, the rest reversed
  // The decrement sits in the condition because i is unsigned: i >= 0 would never end the loop.
  // 999 is dropped, 998 and 997 stay, and so on; 666 of the 1000 remain.
  for (uint32_t i = n; i-- > 0;)
    if (i % 3) dropping.push_back(i);
  std::string all;
  for (size_t i = 0; i < n; ++i) all += Rec(i);

  // One window (from a mapping of the file, or read through) and many.
  struct Way {
    size_t window;
    bool map;
  };
  // The file is 8004 bytes, so 1 MiB holds it whole. The smaller windows cut 1000 records into 10
  // parts of 100, 143 parts of 7 (the last not full) and 1000 parts of one.
  for (Way way : {Way{size_t(1) << 20, true}, Way{size_t(1) << 20, false},
                  Way{size_t(100) * kRs, true}, Way{size_t(7) * kRs, true}, Way{kRs, true}}) {
    for (const std::vector<uint32_t>* order : {&shuffled, &reversed, &mostly_in_order, &dropping}) {
      SCOPED_TRACE("window " + std::to_string(way.window) + (way.map ? " mapped, " : ", ") +
                   std::to_string(order->size()));
      Put(all + "tail");
      std::vector<uint32_t> visited;
      RewriteOptions o;
      o.record_size = kRs;
      // The size of the whole file, tail included: 8000 + 4. Without the 4 the rewrite would take
      // the file for one that changed, and refuse.
      o.expected_size = all.size() + 4;
      o.window_bytes = way.window;
      o.map_source = way.map;
      // p is the place in the new file. Comparing it with the number of visits so far shows that
      // the records come once each and in the new order, across window borders too.
      o.visit_new = [&](size_t p, const uint8_t* r) {
        EXPECT_EQ(p, visited.size());
        visited.push_back(uint32_t(std::stoul(std::string(reinterpret_cast<const char*>(r) + 1, 7))));
      };
      RewriteResult r = RewriteRecords(path_, *order, o);
      ASSERT_TRUE(r.ok) << r.reason;
      EXPECT_TRUE(r.rewritten);
      EXPECT_TRUE(Bytes() == RecsInOrder(*order) + "tail");
      EXPECT_EQ(visited, *order);
      EXPECT_EQ(Files(), std::vector<std::string>{"TEST.DAT"});
    }
  }
}

TEST_F(RecordFileTest, AnOrderThatChangesNothingWritesNothing) {
  Put(Recs({0, 1, 2}));
  std::optional<DirEntry> before = StatPath(path_);
  RewriteOptions o;
  o.record_size = kRs;
  o.expected_size = 3 * kRs;
  size_t visited = 0;
  o.visit_new = [&](size_t, const uint8_t*) { ++visited; };
  std::vector<uint32_t> same = {0, 1, 2};
  RewriteResult r = RewriteRecords(path_, same, o);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.rewritten);
  EXPECT_EQ(visited, 3u) << "the records are still visited for the indexes";
  EXPECT_EQ(Bytes(), Recs({0, 1, 2}));
}

TEST_F(RecordFileTest, AFileThatChangedSizeIsLeftAsItWas) {
  Put(Recs({0, 1, 2}));
  RewriteOptions o;
  o.record_size = kRs;
  o.expected_size = 2 * kRs;  // the order was made when the file was smaller
  // The order is valid for two records, but the file holds three. Carrying it out would silently
  // lose record 2, so a size that differs has to stop the rewrite.
  std::vector<uint32_t> order = {1, 0};
  RewriteResult r = RewriteRecords(path_, order, o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("changed size meanwhile"), std::string::npos) << r.reason;
  EXPECT_EQ(Bytes(), Recs({0, 1, 2}));
}

TEST_F(RecordFileTest, AReadErrorLeavesTheFileAsItWas) {
  std::string all;
  for (size_t i = 0; i < 100; ++i) all += Rec(i);
  for (size_t window : {size_t(1) << 20, size_t(16) * kRs}) {
    SCOPED_TRACE(window);
    Put(all);
    // The disk fails on record 60.
    ScopedRecordReadFault fault([&](const std::string& host, uint64_t at, size_t len) {
      // Record 60 starts at byte 480. The fault applies to a read that covers this byte: one of
      // 128 bytes from 384 fails, one from 512 does not.
      return host.find("TEST.DAT") != std::string::npos && at <= 60 * kRs &&
             60 * kRs < at + len;
    });
    std::vector<uint32_t> reversed(100);
    std::iota(reversed.rbegin(), reversed.rend(), 0u);
    RewriteOptions o;
    o.record_size = kRs;
    o.expected_size = all.size();
    o.window_bytes = window;
    RewriteResult r = RewriteRecords(path_, reversed, o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("cannot be read"), std::string::npos) << r.reason;
    EXPECT_TRUE(Bytes() == all);
    EXPECT_EQ(Files(), std::vector<std::string>{"TEST.DAT"});
  }
}

// The file is read through a mapping: one cut short by another program
// meanwhile ends the rewrite instead of the program.
TEST_F(RecordFileTest, AFileCutShortWhileMappedEndsTheRewrite) {
  std::string all;
  for (size_t i = 0; i < 300000; ++i) all += Rec(i);  // more than one gathering of 1 MiB
  Put(all);
  std::vector<uint32_t> reversed(300000);
  std::iota(reversed.rbegin(), reversed.rend(), 0u);
  RewriteOptions o;
  o.record_size = kRs;
  o.expected_size = all.size();
  o.visit_new = [&](size_t p, const uint8_t*) {
    // The cut comes at the first visit, when a part of the records has been read from the full
    // 2,400,000 bytes. The order is reversed, so most of what is still to be read lies past byte
    // 4096. On POSIX systems touching a mapped page past the new end raises SIGBUS, which would
    // end the process if the rewrite did not turn it into an error.
    if (p == 0) {
      ASSERT_EQ(::truncate(path_.c_str(), 4096), 0);
    }
  };
  RewriteResult r = RewriteRecords(path_, reversed, o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("cannot be read"), std::string::npos) << r.reason;
  EXPECT_EQ(Bytes(), all.substr(0, 4096)) << "the file as the other program left it";
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.DAT"});
}

TEST_F(RecordFileTest, AFullDiskLeavesTheFileAsItWas) {
  std::string all;
  for (size_t i = 0; i < 400; ++i) all += Rec(i);
  Put(all + "t");
  // The lambda hands its result back as a number: 3 the file did not open, 1 the pack went
  // through, 2 it failed for another reason, 0 the expected failure.
  int code = WithFileSizeLimit(1000, [&] {
    std::optional<RecordFile> f = RecordFile::Open(path_, kRs, RecordAccess::kUpdate);
    if (!f) return 3;
    // Marks the numbers ending in 0, 40 of the 400. The 360 others and the tail take 2881 bytes,
    // well over the limit of 1000.
    RewriteResult r = f->Pack([](const uint8_t* rec) { return rec[7] == '0'; });
    if (r.ok) return 1;
    return r.reason.find("cannot be written") != std::string::npos ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Bytes() == all + "t");
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.DAT"});
}

}  // namespace
}  // namespace tw
