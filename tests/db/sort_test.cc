// Sorting the databases, packing them, and what an editor's close does.
#include "db/sort.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/area_records.h"
#include "db/record_file.h"
#include "db/system_user.h"
#include "db/uucp_records.h"
#include "tests/db/db_fixture.h"

namespace tw {
namespace {

using testing::L;
using testing::RefCrc;

class SortTest : public testing::DbTest {
 protected:
  std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    for (const TGroup& g : ReadAllRecords<TGroup>(Path("GROUPS.TW"))) names.push_back(g.name);
    return names;
  }
  // The number keeps the original place: the groups get 1, 2, 3 as written, so after a sort it
  // tells where a record came from. The tail follows the records as raw bytes.
  void PutGroups(const std::vector<std::string>& names, const std::string& tail = {}) {
    std::vector<TGroup> groups;
    for (const std::string& n : names) {
      TGroup g;
      g.name = n;
      g.number = uint16_t(groups.size() + 1);
      groups.push_back(g);
    }
    PutRecords("GROUPS.TW", groups, tail);
  }
  PassResult Sort(DatabaseId id, const SortOptions& options = {}) {
    // Cleared first, so texts_ holds the progress texts of the latest call alone. They arrive as
    // views and are copied, since the tests read them after the sort has returned.
    texts_.clear();
    return SortAndIndex(Database(id), cfg(), {}, [this](std::string_view t) {
      texts_.emplace_back(t);
    }, options);
  }
  static TUucpUser Vip(const std::string& name, const std::string& uucp, char id,
                       TFidoAddr node, bool deleted = false) {
    TUucpUser u;
    u.user_name = name;
    u.uucp_user = uucp;
    u.user_id = id;
    u.fido_node = node;
    u.status = deleted ? TUucpUser::kDeleted : 0;
    return u;
  }

  std::vector<std::string> texts_;
};

TEST_F(SortTest, KeysCompareUpperCasedByCodeShorterFirstEqualKeysKeepTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> in, out;
  } cases[] = {
      {"case is ignored", {"beta", "Alpha", "ALPHA2", "alpha1"}, {"Alpha", "alpha1", "ALPHA2", "beta"}},
      {"a prefix comes first", {"ABCDEFGHIJ", "ABCDEFGHI", "ABCDEFGH", "ABC"},
       {"ABC", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJ"}},
      {"equal keys keep their order", {"same", "SAME", "Same", "a", "sAmE"},
       {"a", "same", "SAME", "Same", "sAmE"}},
      {"long keys equal in their first eight characters",
       {"AREA.LONG.NAME.TWO", "area.long.name.one", "AREA.LONG.NAME"},
       {"AREA.LONG.NAME", "area.long.name.one", "AREA.LONG.NAME.TWO"}},
      {"by character code, not by language", {"z", "\x82t\xE9", "Z", "_", "1", "["},
       {"1", "z", "Z", "[", "_", "\x82t\xE9"}},
      {"an empty key first", {"b", "", "a"}, {"", "a", "b"}},
  };
  // The row by character code, traced: upper-cased, the keys are 5A, 82 54 E9, 5A, 5F, 31 and 5B
  // in hex. z and Z tie and keep their input order, both come before "[" although a small z is 7A,
  // and 82 comes last because bytes compare as unsigned.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutGroups(c.in);
    PassResult r = Sort(DatabaseId::kGroups);
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(GroupNames(), c.out);
  }
  EXPECT_EQ(texts_, std::vector<std::string>{"Sorting Areas database   ...."});
}

TEST_F(SortTest, RecordsMoveWhole) {
  PutGroups({"b", "a"}, "part");
  ASSERT_TRUE(Sort(DatabaseId::kGroups).ok);
  std::vector<TGroup> g = ReadAllRecords<TGroup>(Path("GROUPS.TW"));
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].number, 2);  // "a" was the second record
  EXPECT_EQ(g[1].number, 1);
  EXPECT_EQ(Bytes("GROUPS.TW").substr(2 * TGroup::kSize), "part")
      << "a partial record at the end stays after the records";
  EXPECT_EQ(Files(), std::vector<std::string>{"GROUPS.TW"}) << "no temporary file is left";
}

TEST_F(SortTest, LargeFilesSortInWindowsAsTheyWouldInMemory) {
  std::mt19937 rng(11);
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    std::string n;
    // Six characters, with a and b in both cases, and lengths from 1 to 12 give many keys that are
    // equal once upper-cased, so a sort that is not stable would show. The fixed seed repeats the
    // same names on each run.
    for (int k = 0, len = 1 + int(rng() % 12); k < len; ++k) n.push_back(char("abAB c"[rng() % 6]));
    names.push_back(n);
  }
  std::vector<std::string> expected = names;
  // The reference the windowed sort is held against. The cast to uint8_t is needed because toupper
  // is undefined for negative values other than EOF.
  std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    std::string ua = a, ub = b;
    for (char& c : ua) c = char(std::toupper(uint8_t(c)));
    for (char& c : ub) c = char(std::toupper(uint8_t(c)));
    return ua < ub;
  });
  for (size_t window : {size_t(0), size_t(50) * TGroup::kSize, TGroup::kSize}) {
    SCOPED_TRACE(window);
    // Written anew, or the second and third rounds would start from a sorted file and move
    // nothing.
    PutGroups(names);
    SortOptions o;
    o.window_bytes = window;
    ASSERT_TRUE(Sort(DatabaseId::kGroups, o).ok);
    EXPECT_EQ(GroupNames(), expected);
  }
}

TEST_F(SortTest, PackSortAndIndexInOnePass) {
  // Records 1 and 3 of 4 marked deleted.
  PutRecords<TUucpUser>("TWUUCP_1.DAT",
                        {Vip("Zed", "zed@z.org", 'Z', {2, 250, 10, 0}),
                         Vip("Gone", "gone@g.org", 'G', {2, 250, 11, 0}, true),
                         Vip("amy", "Amy@A.org", 'A', {1, 2, 3, 4}),
                         Vip("Also gone", "x@x.org", 'X', {3, 3, 3, 3}, true)});
  SortOptions o;
  // Packing leaves Zed (record 0) and amy (record 2). AMY sorts before ZED, so amy ends up as
  // record 0 and Zed as record 1, and the indexes must carry these final numbers.
  o.pack = true;
  PassResult r = Sort(DatabaseId::kUucpUsers, o);
  ASSERT_TRUE(r.ok) << r.reason;
  std::vector<TUucpUser> users = ReadAllRecords<TUucpUser>(Path("TWUUCP_1.DAT"));
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].user_name, "amy");
  EXPECT_EQ(users[1].user_name, "Zed");
  EXPECT_EQ(texts_, (std::vector<std::string>{"Deleting and packing.....",
                                              "Sorting UUCP VIP database   ....",
                                              "Creating UUCP VIP indexes   ...."}));
  // The indexes describe the sorted file.
  EXPECT_EQ(Bytes("TWUUCP_1.NDX"), L(RefCrc("amy")) + L(0) + L(RefCrc("Zed")) + L(1));
  EXPECT_EQ(Bytes("TWUUCP_1.DDX"), L(RefCrc("Amy@A.org")) + L(0) + L(RefCrc("zed@z.org")) + L(1));
  // The node is stored as four 16-bit words, low byte first: 250 is FA 00 and 10 is 0A 00. The
  // explicit length 8 is needed, since a plain literal would end at its first zero byte.
  EXPECT_EQ(Bytes("TWUUCP_1.BDX"), std::string("\1\0\2\0\3\0\4\0", 8) + L(0) +
                                       std::string("\2\0\xFA\0\x0A\0\0\0", 8) + L(1));
  EXPECT_EQ(Bytes("TWUUCP_1.IDX"), "A" + L(0) + "Z" + L(1));
}

TEST_F(SortTest, ASortedFileIsLeftAsItIs) {
  PutGroups({"a", "b", "c"});
  struct stat before, after;
  ASSERT_EQ(::stat(Path("GROUPS.TW").c_str(), &before), 0);
  ASSERT_TRUE(Sort(DatabaseId::kGroups).ok);
  ASSERT_EQ(::stat(Path("GROUPS.TW").c_str(), &after), 0);
  // A rewrite puts a new file under the name, which would show as another inode number.
  EXPECT_EQ(before.st_ino, after.st_ino) << "the file was not replaced";
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SortTest, AReadErrorMidSortLeavesTheFileByteIdenticalAndIndexesTheFileAsItStands) {
  // The names run from "User 99" down to "User 60", the reverse of the sorted order, so the sort
  // has to read and move the records.
  std::vector<TUucpUser> users;
  for (int i = 0; i < 40; ++i)
    users.push_back(Vip("User " + std::to_string(99 - i), "u@x.org", 'A', {1, 1, 1, 0}));
  PutRecords("TWUUCP_1.DAT", users);
  std::string before = Bytes("TWUUCP_1.DAT");
  // The fault must stop after one hit: the index pass that follows reads record 25 too, and a
  // lasting fault would spoil the index checked below.
  bool failed_once = false;
  // The disk fails once, on record 25.
  ScopedRecordReadFault fault([&](const std::string& host, uint64_t at, size_t len) {
    uint64_t bad = 25 * TUucpUser::kSize;
    if (failed_once || host.find("TWUUCP_1.DAT") == std::string::npos) return false;
    if (at <= bad && bad < at + len) return failed_once = true;
    return false;
  });
  PassResult r = Sort(DatabaseId::kUucpUsers);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason,
            "TWUUCP_1.DAT: a record cannot be read (read error); the file was left as it was");
  EXPECT_TRUE(Bytes("TWUUCP_1.DAT") == before);
  // The index over the unsorted file: record 0 is still "User 99".
  EXPECT_EQ(Bytes("TWUUCP_1.NDX").substr(0, 8), L(RefCrc("User 99")) + L(0));
  // 4 bytes of checksum and 4 of record number for each of the 40 users: the failed sort does not
  // keep the index from being built in full.
  EXPECT_EQ(Bytes("TWUUCP_1.NDX").size(), 40u * 8);
}

TEST_F(SortTest, AFileThatGrowsMeanwhileIsLeftAsItWas) {
  PutGroups({"c", "b", "a"});
  bool appended = false;
  // The engine appends a record while the sort reads.
  ScopedRecordReadFault grow([&](const std::string& host, uint64_t, size_t) {
    // The flag keeps this to one append however often the sort reads. Returning false lets the
    // read itself succeed, so the changed size is what stops the sort.
    if (!appended && host.find("GROUPS.TW") != std::string::npos) {
      appended = true;
      TGroup g;
      g.name = "new";
      EXPECT_EQ(AppendToFile(Path("GROUPS.TW"), EncodedBytes(g)), 0);
    }
    return false;
  });
  PassResult r = Sort(DatabaseId::kGroups);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("changed size meanwhile"), std::string::npos) << r.reason;
  // Had the sort replaced the file, "new" would be lost, because the order was made from three
  // records.
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"c", "b", "a", "new"}));
}

TEST_F(SortTest, AFullDiskLeavesTheDatabaseByteIdentical) {
  std::vector<TUucpUser> users;
  for (int i = 0; i < 50; ++i)
    users.push_back(Vip("User " + std::to_string(99 - i), "u@x.org", 'A', {1, 1, 1, 0}));
  PutRecords("TWUUCP_1.DAT", users);
  std::string before = Bytes("TWUUCP_1.DAT");
  std::vector<std::string> files_before = Files();
  int code = testing::WithFileSizeLimit(4096, [&] {
    // 0 is the expected failure, 1 a sort that went through in spite of the limit, 2 a failure for
    // another reason.
    PassResult r = Sort(DatabaseId::kUucpUsers);
    if (r.ok) return 1;
    return r.reason.find("cannot be written (disk full") != std::string::npos ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Bytes("TWUUCP_1.DAT") == before);
  // No temporary file is left; the small indexes fitted under the limit.
  std::vector<std::string> files = Files();
  for (const std::string& f : files) EXPECT_EQ(f.find(".$$$"), std::string::npos) << f;
}

TEST_F(SortTest, AMissingDatabaseIsNothingToDo) {
  PassResult r = Sort(DatabaseId::kUucpUsers);
  // A database that does not exist counts as success, and the pass must not leave an empty file or
  // index behind.
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(Files().empty());
}

TEST_F(SortTest, ClosingAnEditor) {
  const DatabaseSpec& vip = Database(DatabaseId::kUucpUsers);
  // Every record marked: the file and its indexes go.
  PutRecords<TUucpUser>("TWUUCP_1.DAT", {Vip("A", "a@a", 'A', {}, true), Vip("B", "b@b", 'B', {}, true)});
  Put("TWUUCP_1.NDX", "old index");
  // Both records are marked, so none is left after packing, and the data file goes instead of
  // staying empty. The old index goes with it, as it would describe records that no longer exist.
  PassResult r = FinishDatabase(vip, cfg(), {}, EditorChanges{true, true});
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(Files().empty());

  // An empty file left by an editor is removed.
  Put("TWUMAP_1.DAT", "");
  // The changes passed below are the default ones, so an empty file and its index are removed even
  // when the editor reports nothing.
  Put("TWUMAP_1.DDX", "stale");
  EXPECT_TRUE(FinishDatabase(Database(DatabaseId::kUucpMaps), cfg(), {}, {}).ok);
  EXPECT_TRUE(Files().empty());

  // Nothing changed: nothing is sorted.
  PutGroups({"b", "a"});
  EXPECT_TRUE(FinishDatabase(Database(DatabaseId::kGroups), cfg(), {}, {}).ok);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"b", "a"}));
  // The same file with the first flag set is sorted; the default flags just above left it as b, a.
  EXPECT_TRUE(FinishDatabase(Database(DatabaseId::kGroups), cfg(), {}, EditorChanges{true, false}).ok);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SortTest, DatabasesThatAreNotSortedAreOnlyIndexed) {
  TUucpNode b, a;
  b.node_name = "beta";
  a.node_name = "alpha";
  PutRecords<TUucpNode>("UNODES_1.DAT", {b, a});
  PassResult r = Sort(DatabaseId::kUucpNodes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(texts_, std::vector<std::string>{"Creating UUCP node manager indexes"});
  EXPECT_EQ(ReadAllRecords<TUucpNode>(Path("UNODES_1.DAT"))[0].node_name, "beta");
  // beta stays record 0: the keys are upper-cased, but the entries follow the order of the
  // records.
  EXPECT_EQ(Bytes("UNODES_1.DDX"), testing::S(14, "BETA") + L(0) + testing::S(14, "ALPHA") + L(1));
}

}  // namespace
}  // namespace tw
