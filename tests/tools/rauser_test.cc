/*
 * Runs the RAUSER command on made-up USERS.BBS files and checks the control file and the messages
 * it leaves. A test joins records from UserRecord, writes them below root_, calls Run and reads
 * the result back through Control. Refusals are judged by the printed text, so the collected
 * output is shared state besides the directory tree and the configuration. The record reader is
 * also tested by itself, without the fixture.
 */
#include "tools/rauser_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/tools/tic_test_support.h"
#include "tools/rauser_users.h"

namespace tw {
namespace {

using testing::PutFile;

// A USERS.BBS record: the name at byte 0, the rest of the record filled
// with bytes a real user record would hold in its other fields.
std::string UserRecord(const std::string& name, uint8_t length_byte = 0) {
  std::string r(kUsersBbsRecordLength, '\0');
  // Byte 0 and the 35 bytes after it belong to the name, so a name read too far would pick up this
  // filler. The cast wraps at 256: byte 36 holds 252, byte 37 holds 259 - 256 = 3.
  for (size_t i = 36; i < r.size(); ++i) r[i] = char(i * 7);
  // Zero selects the real length. A test can force a wrong length such as 200, but not a zero
  // length on a name that has characters.
  r[0] = char(length_byte ? length_byte : uint8_t(name.size()));
  // As many bytes go out as come in, so the record keeps its length. A 40 character name runs on
  // over bytes 36 to 40.
  r.replace(1, name.size(), name);
  return r;
}

class RauserTest : public testing::TicTree {
 protected:
  std::string Control(const char* name = "ALLUSERS.CTL") {
    return root_ + "FSERVER/MSG/" + name;
  }
  void Run(std::vector<std::string> words) {
    // RunRauser takes the command word in front of its arguments. The vector is a copy, so the
    // case tables keep their words unchanged.
    words.insert(words.begin(), "RAUSER");
    RunRauser(cfg_, words);
  }
};

TEST_F(RauserTest, WritesNodeSysopSubjectAndOneLinePerUser) {
  PutFile(root_ + "RA/USERS.BBS",
          UserRecord("Ann Able") + UserRecord("Bert Baker") + UserRecord("Cleo Cray"));
  for (const std::string& dir : {root_ + "RA", root_ + "RA/"}) {
    // Without this the second pass, with the trailing slash, could succeed on the file left by the
    // first.
    RemoveFile(Control());
    Run({"ALLUSERS.CTL", "99:99/1", "News_for_all", dir});
    // The fallback text tells a missing file from an empty one. Underscores in the subject word
    // come out as blanks.
    EXPECT_EQ(ReadWholeFile(Control()).value_or("(none)"),
              "99:99/1 Joe Sysop\r\n"
              "News for all\r\n"
              "99:99/1 Ann Able\r\n"
              "99:99/1 Bert Baker\r\n"
              "99:99/1 Cleo Cray\r\n")
        << dir;
  }
  EXPECT_NE(Printed().find("Processing...."), std::string::npos);

  // The node is written in its normalised form; an old control file is replaced.
  Run({"ALLUSERS.CTL", "099:0099/001.0", "Hi", root_ + "RA"});
  std::string text = ReadWholeFile(Control()).value_or("");
  // Leading zeros and a point number of 0 drop out: 099:0099/001.0 becomes 99:99/1.
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "99:99/1 Joe Sysop");
  EXPECT_NE(text.find("\r\nHi\r\n99:99/1 Ann Able\r\n"), std::string::npos);
}

TEST_F(RauserTest, DamagedUserFiles) {
  struct Case {
    const char* what;
    std::string users;
    const char* lines;  // the user lines expected
  } cases[] = {
      {"empty file", "", ""},
      {"short last record", UserRecord("Ann Able") + UserRecord("Cut Off").substr(0, 500),
       "99:99/1 Ann Able\r\n"},
      {"stray bytes only", "\x01\x02\x03", ""},
      {"length byte too large", UserRecord(std::string(40, 'N'), 200),
       "99:99/1 NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\r\n"},
      {"line ends inside a name", UserRecord("Evil\r\n1:2/3 Other"),
       "99:99/1 Evil  1:2/3 Other\r\n"},
      {"empty name", UserRecord(""), "99:99/1 \r\n"},
  };
  for (const Case& c : cases) {
    PutFile(root_ + "RA/USERS.BBS", c.users);
    Run({"ALLUSERS.CTL", "99:99/1", "Subject", root_ + "RA"});
    // Both heading lines are expected even when no user line follows. An incomplete last record is
    // dropped whole, a length byte of 200 still yields at most 35 characters, and CR and LF inside
    // a name each become a blank, so one record cannot produce two lines.
    EXPECT_EQ(ReadWholeFile(Control()).value_or("(none)"),
              std::string("99:99/1 Joe Sysop\r\nSubject\r\n") + c.lines)
        << c.what;
  }
}

TEST_F(RauserTest, MissingUserFileLeavesAnEmptyControlFile) {
  // Old text is put there first so that an empty result proves the file was truncated and not
  // merely left alone.
  PutFile(Control(), "old contents\r\n");
  Run({"ALLUSERS.CTL", "99:99/1", "Subject", root_ + "NORA"});
  EXPECT_EQ(ReadWholeFile(Control()).value_or("(none)"), "");
  EXPECT_EQ(Printed().find("Processing"), std::string::npos);
}

TEST_F(RauserTest, RefusedWords) {
  PutFile(root_ + "RA/USERS.BBS", UserRecord("Ann Able"));
  struct Case {
    std::vector<std::string> words;
    const char* printed;
  } cases[] = {
      {{"ALLUSERS.CTL", "99:99/1", "Subject"},
       " Syntax: TWTOOLS RAUSER DestFile NodeFrom Subject UsersDir"},
      {{"ALLUSERS.CTL", "99:99/1", "Subject", root_ + "RA", "extra"},
       " Syntax: TWTOOLS RAUSER DestFile NodeFrom Subject UsersDir"},
      {{"ALLUSERS.CTL", "99:99", "Subject", root_ + "RA"}, "Invalid Node: 99:99"},
      {{"ALLUSERS.CTL", "", "Subject", root_ + "RA"}, "Invalid Node:"},
      {{"ALLUSERS.CTL", "99:99/1@fidonet", "Subject", root_ + "RA"},
       "Invalid Node: 99:99/1@fidonet"},
      {{"..\\..\\AUTOEXEC.BAT", "99:99/1", "Subject", root_ + "RA"},
       "Invalid file name: ..\\..\\AUTOEXEC.BAT"},
      {{"/etc/x", "99:99/1", "Subject", root_ + "RA"}, "Invalid file name: /etc/x"},
      // Only the first 12 characters would pass a plain name check.
      {{"ABCDEFGHIJKL/../../x", "99:99/1", "Subject", root_ + "RA"},
       "Invalid file name: ABCDEFGHIJKL/../../x"},
      {{"ALLUSERSX.CTL", "99:99/1", "Subject", root_ + "RA"}, "Invalid file name: ALLUSERSX.CTL"},
      {{".CTL", "99:99/1", "Subject", root_ + "RA"}, "Invalid file name: .CTL"},
  };
  for (const Case& c : cases) {
    // The output gathers over several runs; a message from an earlier case would otherwise satisfy
    // the search below.
    out_.clear();
    Run(c.words);
    EXPECT_NE(Printed().find(c.printed), std::string::npos) << c.printed << "\n" << out_;
    // A refusal must come before the control file is created, so the directory has to stay empty
    // through the whole table.
    EXPECT_TRUE(FindFiles(root_ + "FSERVER/MSG/*.*").empty()) << c.printed;
  }

  cfg_.FidoServerPath = root_ + "NOSERVER/";
  out_.clear();
  // These words are valid, so the run gets past the checks above and fails only when creating the
  // file in a directory that does not exist.
  Run({"ALLUSERS.CTL", "99:99/1", "Subject", root_ + "RA"});
  EXPECT_NE(Printed().find("Unable to create " + root_ + "NOSERVER/MSG\\ALLUSERS.CTL"),
            std::string::npos)
      << out_;
}

TEST(UsersBbsReaderTest, ReadsNamesOfWholeRecords) {
  TempDirectory dir;
  PutFile(dir.path() + "USERS.BBS", UserRecord("One") + UserRecord("Two") + "tail");
  std::optional<UsersBbsReader> r = UsersBbsReader::Open(dir.path() + "USERS.BBS");
  ASSERT_TRUE(r);
  // The count is the number of whole records: the four bytes of "tail" add nothing. Valid indexes
  // are 0 and 1, and index 2 gives no value instead of a partial name.
  EXPECT_EQ(r->count(), 2u);
  EXPECT_EQ(r->Name(0), "One");
  EXPECT_EQ(r->Name(1), "Two");
  EXPECT_EQ(r->Name(2), std::nullopt);
  EXPECT_FALSE(UsersBbsReader::Open(dir.path() + "NONE.BBS"));
}

// A USERS.BBS that is a FIFO would block RAUSER: it is refused like a
// missing one, with a message, and the control file stays empty.
TEST_F(RauserTest, UserFileMustBeAnOrdinaryFile) {
  ASSERT_EQ(MakeDirectory(root_ + "RA"), 0);
  // Nothing opens the other end for writing, so a plain blocking open for reading would hang the
  // test here.
  ASSERT_EQ(::mkfifo((root_ + "RA/USERS.BBS").c_str(), 0600), 0);
  Run({"ALLUSERS.CTL", "99:99/1", "Subject", root_ + "RA"});
  EXPECT_EQ(ReadWholeFile(Control()).value_or("(none)"), "");
  EXPECT_NE(Printed().find("USERS.BBS: not a regular file"), std::string::npos) << Printed();
}

}  // namespace
}  // namespace tw
