#include "tools/uucp_user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "setup/records/uucp_user.h"

namespace tw {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(UucpUserRecordTest, LayoutIsByteExact) {
  TUucpUser u;
  EXPECT_EQ(u.user_id, 'A');
  EXPECT_EQ(u.cost_rate, 1.0);
  Bytes fresh(TUucpUser::kEncodedLength, 0xEE);
  u.EncodeTo(fresh.data());
  // A new record: zeros except the user ID and the rate 1.0.
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (i == 125) EXPECT_EQ(fresh[i], 'A');
    else if (i == 288) EXPECT_EQ(fresh[i], 0x81);
    else EXPECT_EQ(fresh[i], 0) << "offset " << i;
  }

  u.fido_node = TFidoAddr{2, 250, 10, 3};
  u.uucp_user = "jane@example.org";
  u.user_name = "Jane Doe";
  u.user_id = 'B';
  u.info1 = "First line";
  u.info2 = "Second line";
  u.cost_rate = 2.5;
  u.flags = TUucpUser::kHld | TUucpUser::kBad | TUucpUser::kOff;
  u.reserved = 0;
  u.status = TUucpUser::kDeleted;
  Bytes b(TUucpUser::kEncodedLength, 0xEE);
  u.EncodeTo(b.data());
  EXPECT_EQ((Bytes(b.begin(), b.begin() + 8)), (Bytes{2, 0, 250, 0, 10, 0, 3, 0}));
  auto str = [&](size_t at) { return std::string(b.begin() + at + 1, b.begin() + at + 1 + b[at]); };
  EXPECT_EQ(str(8), "jane@example.org");
  EXPECT_EQ(str(89), "Jane Doe");
  EXPECT_EQ(b[125], 'B');
  EXPECT_EQ(str(126), "First line");
  EXPECT_EQ(str(207), "Second line");
  EXPECT_EQ((Bytes(b.begin() + 288, b.begin() + 294)), (Bytes{0x82, 0, 0, 0, 0, 0x20}));
  EXPECT_EQ(b[294], 0x01);
  EXPECT_EQ(b[295], 0x81);
  EXPECT_EQ(b[298], 1);
  TUucpUser back;
  back.DecodeFrom(b.data());
  EXPECT_TRUE(back.deleted());
  EXPECT_EQ(back.fido_node, u.fido_node);
  EXPECT_EQ(back.user_name, u.user_name);
  EXPECT_EQ(back.info2, u.info2);
  EXPECT_EQ(UucpUserCostRate(back), 2.5);

  TUucpUserIndexRec x{0xA1B2C3D4, 7};
  Bytes xb(8);
  x.EncodeTo(xb.data());
  EXPECT_EQ(xb, (Bytes{0xD4, 0xC3, 0xB2, 0xA1, 7, 0, 0, 0}));
  EXPECT_EQ(kUucpUserFlagNames[8], "BAD");
  EXPECT_EQ(kUucpUserFlagNames[15], "OFF");
}

TEST(UucpUserRecordTest, FileNamesOfASet) {
  EXPECT_EQ(UucpUserFileName('1'), "TWUUCP_1.DAT");
  EXPECT_EQ(UucpUserIndexFileName('1'), "TWUUCP_1.NDX");
  EXPECT_EQ(UucpUserFileName(' '), "TWUUCP_.DAT");
  EXPECT_EQ(UucpUserIndexFileName('\0'), "TWUUCP_.NDX");
  // The register of the upper-cased name, without the final inversion.
  EXPECT_EQ(UucpUserNameHash(""), 0xFFFFFFFFu);
  EXPECT_EQ(UucpUserNameHash("john smith"), UucpUserNameHash("JOHN SMITH"));
  EXPECT_EQ(UucpUserNameHash("123456789"), ~0xCBF43926u);
}

class FindUucpUserTest : public ::testing::Test {
 protected:
  // Writes the database and an index of (hash of `key`, record) pairs.
  void Write(const std::vector<TUucpUser>& users,
             const std::vector<std::pair<std::string, int32_t>>& index) {
    std::string data, ndx;
    for (const TUucpUser& u : users) {
      uint8_t b[TUucpUser::kEncodedLength];
      u.EncodeTo(b);
      data.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    for (const auto& [key, record] : index) {
      uint8_t b[8];
      TUucpUserIndexRec{UucpUserNameHash(key), record}.EncodeTo(b);
      ndx.append(reinterpret_cast<const char*>(b), sizeof b);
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
  EXPECT_EQ(UucpUserCostRate(u), 0.5);
  ASSERT_TRUE(Find("JANE DOE", &u));
  EXPECT_EQ(u.uucp_user, "jane@d.org");
  // A 40-character name is compared on its first 35.
  ASSERT_TRUE(Find("Maximilian Alexander Worthington JR XIII", &u));
  EXPECT_EQ(u.uucp_user, "long@x.org");
  EXPECT_FALSE(Find("Nobody", &u));
  EXPECT_FALSE(Find("ann", &u));
  EXPECT_FALSE(FindUucpUser('2', "Ann Other", dir_.path(), &u)) << "another set";
}

TEST_F(FindUucpUserTest, MissingFilesMeanNotFound) {
  TUucpUser u;
  EXPECT_FALSE(Find("Ann Other", &u));
  Write({User("Ann Other", "ann@a.org")}, {{"ANN OTHER", 0}});
  ASSERT_TRUE(Find("Ann Other", &u));
  RemoveFile(dir_.path() + "TWUUCP_1.NDX");
  EXPECT_FALSE(Find("Ann Other", &u));
  Write({User("Ann Other", "ann@a.org")}, {{"ANN OTHER", 0}});
  RemoveFile(dir_.path() + "TWUUCP_1.DAT");
  EXPECT_FALSE(Find("Ann Other", &u));
}

}  // namespace
}  // namespace tw
