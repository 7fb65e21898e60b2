// TWUSERS.DAT records and the password rule.
#include "setup/records/system_user.h"

#include <gtest/gtest.h>

#include "platform/file.h"

namespace tw {
namespace {

// Checks the packed form of a user record, the hashing and matching of its password, and the
// rewriting of one record in a file. A record goes through EncodeTo into a buffer or a temporary
// file and is read back for comparison. The tests share no state, so each can run alone.
TEST(SystemUser, RecordLayout) {
  TSystemUser u;
  u.UserName = "John Doe";
  u.Password = "PW";
  u.Security = 0x1234;
  u.Flags = 0x0018;
  uint8_t b[TSystemUser::kEncodedLength] = {};
  u.EncodeTo(b);
  EXPECT_EQ(TSystemUser::kEncodedLength, 57u);
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(b[1], 'J');
  // The password's length byte is at 36 and Security starts at 53, which leaves 16 characters
  // between them, exactly the size of a hash.
  EXPECT_EQ(b[36], 2);
  EXPECT_EQ(b[37], 'P');
  EXPECT_EQ(b[53], 0x34);
  EXPECT_EQ(b[54], 0x12);
  EXPECT_EQ(b[55], 0x18);
  EXPECT_EQ(b[56], 0x00);
  TSystemUser d;
  d.DecodeFrom(b);
  EXPECT_EQ(d.UserName, "John Doe");
  EXPECT_EQ(d.Password, "PW");
  EXPECT_EQ(d.Security, 0x1234);
  EXPECT_EQ(d.Flags, 0x18);
}

TEST(SystemUser, HashFitsTheFieldAndNoTypedPasswordLooksLikeOne) {
  std::string h = HashPassword("  Secret ");
  ASSERT_EQ(h.size(), 16u);
  EXPECT_EQ(h[0], '\x01');
  EXPECT_TRUE(IsPasswordHash(h));
  // Outer blanks and case don't count in a match, yet two hashes of one password differ, so a
  // stored hash has to be tested with CheckPassword, not by equality.
  EXPECT_NE(HashPassword("Secret"), h);  // salted
  EXPECT_EQ(HashPassword("   "), "");
  // Anything typed in a LineInput starts with a printable character.
  EXPECT_FALSE(IsPasswordHash("ABCDEFGHIJKLMNOP"));
  EXPECT_FALSE(IsPasswordHash(""));
}

TEST(SystemUser, CheckPassword) {
  std::string h = HashPassword("Secret");
  struct Case {
    std::string stored, typed;
    bool ok;
  };
  // Typing the stored hash itself must fail, with or without its \x01 lead byte.
  const Case cases[] = {
      {h, "secret", true},   {h, " SECRET ", true}, {h, "secrets", false},
      {h, "", false},        {h, h, false},         {h, h.substr(1), false},
      {"Secret", "SECRET", true},  // clear text of an older file, any case
      {"Secret", "secret ", true}, {"Secret", "Secre", false},
      {"", "", true},        {"", "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPassword(c.stored, c.typed), c.ok) << c.typed;
}

TEST(SystemUser, WritingARecordSealsItsClearPassword) {
  TempDirectory dir("twusr");
  std::string path = dir.path() + "TWUSERS.DAT";
  TSystemUser a, b;
  a.UserName = "A";
  b.UserName = "B";
  b.Password = "Old";
  std::string bytes(2 * TSystemUser::kEncodedLength, '\0');
  a.EncodeTo(reinterpret_cast<uint8_t*>(bytes.data()));
  b.EncodeTo(reinterpret_cast<uint8_t*>(bytes.data()) + TSystemUser::kEncodedLength);
  bytes += "xyz";  // an incomplete record at the end is ignored
  WriteFileAtomic(path, bytes);
  std::vector<TSystemUser> users = ReadSystemUsers(path);
  ASSERT_EQ(users.size(), 2u);
  // The index counts from 0. users[1] still holds the clear "Old" here; the write stores a hash in
  // its place.
  ASSERT_TRUE(WriteSystemUser(path, 1, users[1]));
  users = ReadSystemUsers(path);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].Password, "");
  EXPECT_TRUE(IsPasswordHash(users[1].Password));
  EXPECT_TRUE(CheckPassword(users[1].Password, "old"));
  // 2 * 57 + 3 = 117 bytes: the incomplete tail is not cut off by the rewrite.
  EXPECT_EQ(ReadWholeFile(path)->size(), 2 * TSystemUser::kEncodedLength + 3);
  EXPECT_TRUE(ReadSystemUsers(dir.path() + "NONE.DAT").empty());
  EXPECT_FALSE(WriteSystemUser(dir.path() + "NONE.DAT", 0, users[0]));
}

}  // namespace
}  // namespace tw
