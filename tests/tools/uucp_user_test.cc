/*
 * Looks up users by name through an index file that maps a name's hash to a record number in the
 * database file. The fixture writes both files into a temporary directory, so a test can plant
 * colliding, stale or missing entries. A hash match alone is not enough: the record it points to
 * must exist and carry the name asked for.
 */
#include "tools/uucp_user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout.h"
#include "db/index_records.h"
#include "platform/file.h"

namespace tw {
namespace {

class FindUucpUserTest : public ::testing::Test {
 protected:
  // Writes the database and an index of (hash of `key`, record) pairs.
  void Write(const std::vector<TUucpUser>& users,
             const std::vector<std::pair<std::string, int32_t>>& index) {
    // Records are stored in vector order, so the index numbers count from 0.
    std::string data = EncodedFile<TUucpUser>(users), ndx;
    for (const auto& [key, record] : index) {
      TCrcIndexRec entry;
      entry.crc = IndexCrc(key);
      entry.record = record;
      ndx += EncodedBytes(entry);
    }
    WriteFileAtomic(dir_.path() + "TWUUCP_1.DAT", data);
    WriteFileAtomic(dir_.path() + "TWUUCP_1.NDX", ndx);
  }
  static TUucpUser User(const std::string& name, const std::string& uucp, double rate = 1.0) {
    TUucpUser u;
    u.user_name = name;
    u.uucp_user = uucp;
    u.cost_rate = rate;
    return u;
  }
  bool Find(const std::string& name, TUucpUser* out) {
    // Set '1' matches the _1 in the file names written above.
    return FindUucpUser('1', name, dir_.path(), out);
  }

  TempDirectory dir_{"uucpuser"};
};

TEST_F(FindUucpUserTest, FindsByNameThroughTheIndex) {
  Write({User("Ann Other", "ann@a.org"), User(" John Smith ", "john@s.org", 0.5),
         User("Jane Doe", "jane@d.org"),
         User("Maximilian Alexander Worthington JR", "long@x.org", 3.0)},
        {{"ANN OTHER", 0},
         {"JOHN SMITH", 1},
         // Same hash as the name looked up, wrong record: told apart.
         {"JANE DOE", 0},
         {"JANE DOE", 9},  // past the end of the database: skipped
         {"JANE DOE", 2},
         {"Maximilian Alexander Worthington JR", 3}});

  TUucpUser u;
  ASSERT_TRUE(Find("john smith", &u));  // blanks trimmed, case ignored
  EXPECT_EQ(u.uucp_user, "john@s.org");
  // 0.5 is exact in binary, so comparing for equality works.
  EXPECT_EQ(UucpUserCostRate(u), 0.5);
  // Of the entries under this hash, record 0 is Ann Other, 9 does not exist, and 2 matches.
  ASSERT_TRUE(Find("JANE DOE", &u));
  EXPECT_EQ(u.uucp_user, "jane@d.org");
  // A 40-character name is compared on its first 35.
  ASSERT_TRUE(Find("Maximilian Alexander Worthington JR XIII", &u));
  EXPECT_EQ(u.uucp_user, "long@x.org");
  EXPECT_FALSE(Find("Nobody", &u));
  // Part of a stored name is no match.
  EXPECT_FALSE(Find("ann", &u));
  EXPECT_FALSE(FindUucpUser('2', "Ann Other", dir_.path(), &u)) << "another set";
}

TEST_F(FindUucpUserTest, MissingFilesMeanNotFound) {
  TUucpUser u;
  EXPECT_FALSE(Find("Ann Other", &u));
  Write({User("Ann Other", "ann@a.org")}, {{"ANN OTHER", 0}});
  // Proves the pair works first, so the next failure comes from the removed index.
  ASSERT_TRUE(Find("Ann Other", &u));
  RemoveFile(dir_.path() + "TWUUCP_1.NDX");
  EXPECT_FALSE(Find("Ann Other", &u));
  // Restores both files, leaving the database as the only one missing below.
  Write({User("Ann Other", "ann@a.org")}, {{"ANN OTHER", 0}});
  RemoveFile(dir_.path() + "TWUUCP_1.DAT");
  EXPECT_FALSE(Find("Ann Other", &u));
}

}  // namespace
}  // namespace tw
