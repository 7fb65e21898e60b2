// The passwords of TWUSERS.DAT.
#include "setup/password.h"

#include <gtest/gtest.h>

#include "core/layout.h"
#include "platform/file.h"

namespace tw {
namespace {

TEST(Password, HashFitsTheFieldAndNoTypedPasswordLooksLikeOne) {
  std::string h = HashPassword("  Secret ");
  // Stops here on a wrong length, because the next line reads the first byte.
  ASSERT_EQ(h.size(), 16u);
  EXPECT_EQ(h[0], '\x01');
  EXPECT_TRUE(IsPasswordHash(h));
  EXPECT_NE(HashPassword("Secret"), h);  // salted
  // Blanks alone count as no password, so nothing is hashed.
  EXPECT_EQ(HashPassword("   "), "");
  // Anything typed in a LineInput starts with a printable character.
  EXPECT_FALSE(IsPasswordHash("ABCDEFGHIJKLMNOP"));
  EXPECT_FALSE(IsPasswordHash(""));
}

TEST(Password, CheckPassword) {
  std::string h = HashPassword("Secret");
  struct Case {
    std::string stored, typed;
    bool ok;
  };
  // The two cases with h typed in show that the stored value, with or without its first byte, does
  // not work as a password.
  const Case cases[] = {
      {h, "secret", true},   {h, " SECRET ", true}, {h, "secrets", false},
      {h, "", false},        {h, h, false},         {h, h.substr(1), false},
      {"Secret", "SECRET", true},  // clear text of an older file, any case
      {"Secret", "secret ", true}, {"Secret", "Secre", false},
      {"", "", true},        {"", "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPassword(c.stored, c.typed), c.ok) << c.typed;
}

TEST(Password, WritingARecordSealsItsClearPassword) {
  TempDirectory dir("twusr");
  std::string path = dir.path() + "TWUSERS.DAT";
  TSystemUser a, b;
  a.user_name = "A";
  b.user_name = "B";
  b.password = "Old";
  // An incomplete record at the end is not a record, and stays.
  WriteFileAtomic(path, EncodedFile<TSystemUser>(std::vector{a, b}) + "xyz");
  std::vector<TSystemUser> users = ReadSystemUsers(path);
  ASSERT_EQ(users.size(), 2u);
  // The index counts from 0, so this rewrites B. The password was read as clear text and is hashed
  // on the way to the file.
  ASSERT_TRUE(WriteSystemUser(path, 1, users[1]));
  users = ReadSystemUsers(path);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].password, "");
  EXPECT_TRUE(IsPasswordHash(users[1].password));
  EXPECT_TRUE(CheckPassword(users[1].password, "old"));
  // The size is unchanged: the record is overwritten in place and the three odd bytes after it
  // survive.
  EXPECT_EQ(ReadWholeFile(path)->size(), 2 * TSystemUser::kSize + 3);
  EXPECT_TRUE(ReadSystemUsers(dir.path() + "NONE.DAT").empty());
  // A missing file is an error and is not created.
  EXPECT_FALSE(WriteSystemUser(dir.path() + "NONE.DAT", 0, users[0]));
}

TEST(Password, WipingAUserClearsTheBytesItWasReadFrom) {
  TSystemUser u;
  u.password = "Clear";
  std::string bytes = EncodedBytes(u);
  // Decoding fills raw with the record's bytes, so the password is held twice and WipeUser has to
  // clear both.
  TSystemUser read = TSystemUser::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  WipeUser(read);
  EXPECT_EQ(read.password, "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.raw.data()), read.raw.size()),
            std::string(TSystemUser::kSize, '\0'));
}

}  // namespace
}  // namespace tw
