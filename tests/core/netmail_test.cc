/*
 * Sends netmail into a temporary folder and checks the stored .MSG files byte by byte. A test
 * adjusts the fixture's configuration and request, Send passes them to a NetmailSender, and the
 * helpers read the file back as a 190-byte header followed by text. The clock is fixed, so dates
 * and Via lines can be compared exactly. Further tests cover the header encoding on its own,
 * splitting long bodies, choosing message numbers beside other programs, a kill during writing,
 * and reading stored messages back.
 */
#include "core/netmail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/address.h"
#include "core/config.h"
#include "core/files.h"
#include "core/version.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

// 5 March 1995 14:03:07: DOS date 0x1E65, DOS time 0x7063.
constexpr const char* kDate = "05 Mar 95 14:03:07";
// The blank before the closing CR is part of the line. Via() puts the \001 and the address in
// front, and both the time zone and the time come from what SetUp configures.
constexpr const char* kVia = " Tidewire " TW_VERSION " Sun, 05 Mar 1995 14:03:07 EST5EDT \r";
constexpr const char* kTear = "\r--- Tidewire " TW_VERSION "\r";
constexpr const char* kContinues = "\rContinues in the next message  -->\r";
constexpr const char* kContinuation = "* Continuation from previous message....\r\r";

// The explicit length keeps NUL bytes, which a conversion from a C string would stop at.
std::string Bytes(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Holds one configuration and one request that are valid as they stand, so a test changes just the
// field it is about. Mail folder and work folder are separate because MailFiles() lists everything
// in the mail folder, and a body file there would show up in the results.
class NetmailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalTime t;
    t.year = 1995, t.month = 3, t.day = 5, t.weekday = 0;
    t.hour = 14, t.minute = 3, t.second = 7;
    // Weekday 0 is what the Via line prints as "Sun". The remaining fields give the DOS words
    // stated above: (1995 - 1980) * 512 + 3 * 32 + 5 = 0x1E65, and 14 * 2048 + 3 * 32 + 7 / 2 =
    // 0x7063, the seconds being stored in steps of two.
    SetFixedClockForTesting(&t);
    config_.MailPath = mail_.path();
    config_.TimeZone = "EST5EDT";
    // Clearing has to come first, since it also sets defaults such as the system names and an
    // attribute of 0x0181, which the lines below replace.
    ClearNetmailRequest(&request_);
    request_.from_name = "John Smith";
    request_.to_name = "Sales Office";
    request_.subject = "Hello";
    request_.from_address = "2:250/10";
    request_.to_address = "2:250/20";
    request_.date_text = kDate;
    request_.serial = "1234abcd";
    request_.attribute = 0x0101;
  }
  // The fixed clock outlives the fixture object, so it must be released or later tests would run
  // at the 1995 time.
  void TearDown() override { SetFixedClockForTesting(nullptr); }

  std::string WriteBody(const std::string& bytes) {
    std::string path = work_.path() + "BODY.TXT";
    EXPECT_TRUE(WriteTextFile(path, bytes));
    return path;
  }

  // Builds a new sender for each call, so each call looks at the folder again. Tests about number
  // handling across several messages keep a sender of their own.
  NetmailResult Send(std::string_view body = {}, const InternetRecipients& recipients = {},
                     const NetmailPrefix& prefix = {}, std::string_view pid = {}) {
    NetmailSender sender;
    return sender.SendNetmail(config_, request_, recipients, body, prefix, pid);
  }

  // A missing file is recorded as a failure and then read as empty, so the test goes on and can
  // report its other checks.
  std::string FileBytes(const std::string& name) {
    std::optional<std::string> bytes = ReadWholeFile(mail_.path() + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or("");
  }
  // The message text after the header.
  std::string Text(const std::string& name) {
    std::string bytes = FileBytes(name);
    // The expectation reports a file that is too short, and the size check after it keeps substr
    // from throwing on an offset past the end.
    EXPECT_GE(bytes.size(), TMsgHeader::kEncodedLength);
    return bytes.size() < TMsgHeader::kEncodedLength ? ""
                                                     : bytes.substr(TMsgHeader::kEncodedLength);
  }
  // The kludge lines before PID.
  std::string KludgesBeforePid(const std::string& name) {
    std::string text = Text(name);
    return text.substr(0, text.find("\001PID: "));
  }
  TMsgHeader Header(const std::string& name) {
    std::string bytes = FileBytes(name);
    EXPECT_GE(bytes.size(), TMsgHeader::kEncodedLength);
    // Resizing also pads a short file with NULs, so Decode gets a full header's worth of bytes
    // either way.
    bytes.resize(TMsgHeader::kEncodedLength);
    return TMsgHeader::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  }
  std::set<std::string> MailFiles() {
    std::set<std::string> names;
    for (const DirEntry& e : FindFiles(mail_.path() + "*.*")) names.insert(e.name);
    return names;
  }
  std::string Via(std::string_view from) { return "\001Via " + std::string(from) + kVia; }

  TempDirectory mail_{"twmail"};
  TempDirectory work_{"twwork"};
  TConfig config_;
  TNetmailRequest request_;
};

// Nearly each number has its own value, so two swapped fields would show in the bytes. The text
// fields are 36, 36, 72 and 20 bytes wide, 164 together, and the numbers add 26 to reach 190.
TEST(MsgHeader, EncodesEveryFieldAtItsOffset) {
  TMsgHeader h;
  h.from_name = "John Smith";
  h.to_name = "Sales Office";
  h.subject = "Hello";
  h.date_time = kDate;
  h.times_read = 0x0102;
  h.dest_node = 6;
  h.orig_node = 10;
  h.cost = 1;
  h.orig_net = 250;
  h.dest_net = 105;
  // The date is the high word and the time the low word. Written least significant byte first, the
  // value becomes 63 70 65 1E, which puts the time in front of the date in the file.
  h.date_written = 0x1E657063;
  h.date_arrived = 0x11223344;
  h.reply_to = 0x0A0B;
  h.attribute = 0x0181;
  h.next_reply = 0xFFEE;
  uint8_t buf[TMsgHeader::kEncodedLength + 1];
  // The extra byte at index 190 keeps its 0xCC only if Encode stays inside the header.
  std::memset(buf, 0xCC, sizeof buf);
  h.Encode(buf);

  std::string expected;
  expected += std::string("John Smith") + std::string(26, '\0');
  expected += std::string("Sales Office") + std::string(24, '\0');
  expected += std::string("Hello") + std::string(67, '\0');
  expected += std::string(kDate) + std::string(2, '\0');
  const uint8_t numbers[] = {
      0x02, 0x01,              // 164 times read
      0x06, 0x00,              // 166 destination node
      0x0A, 0x00,              // 168 origin node
      0x01, 0x00,              // 170 cost
      0xFA, 0x00,              // 172 origin net
      0x69, 0x00,              // 174 destination net
      0x63, 0x70, 0x65, 0x1E,  // 176 date written
      0x44, 0x33, 0x22, 0x11,  // 180 date arrived
      0x0B, 0x0A,              // 184 reply to
      0x81, 0x01,              // 186 attribute
      0xEE, 0xFF,              // 188 next reply
  };
  expected += Bytes(numbers, sizeof numbers);
  ASSERT_EQ(expected.size(), 190u);
  EXPECT_EQ(Bytes(buf, TMsgHeader::kEncodedLength), expected);
  EXPECT_EQ(buf[190], 0xCC);  // nothing written past the header

  EXPECT_EQ(TMsgHeader::Decode(buf), h);
}

// Each text is longer than its field can hold together with a NUL. The fields end at offsets 35,
// 71, 143 and 163, and those bytes must be 0. The subject is cut earlier than its 72 bytes demand:
// it starts at 72 and keeps 70 characters, so 141 is its last character and both 142 and 143 are
// 0.
TEST(MsgHeader, CutsTextsSoThatEachFieldEndsWithNul) {
  TMsgHeader h;
  h.from_name = std::string(50, 'f');
  h.to_name = std::string(36, 't');
  h.subject = std::string(80, 's');
  h.date_time = std::string(25, 'd');
  uint8_t buf[TMsgHeader::kEncodedLength];
  h.Encode(buf);
  EXPECT_EQ(buf[35], 0);
  EXPECT_EQ(buf[71], 0);
  EXPECT_EQ(buf[141], 's');
  EXPECT_EQ(buf[142], 0);
  EXPECT_EQ(buf[143], 0);
  EXPECT_EQ(buf[163], 0);
  TMsgHeader back = TMsgHeader::Decode(buf);
  EXPECT_EQ(back.from_name, std::string(35, 'f'));
  EXPECT_EQ(back.to_name, std::string(35, 't'));
  EXPECT_EQ(back.subject, std::string(70, 's'));
  EXPECT_EQ(back.date_time, std::string(19, 'd'));

  // A foreign header that fills a field to the last byte is read whole.
  std::memset(buf, 'x', 36);
  EXPECT_EQ(TMsgHeader::Decode(buf).from_name, std::string(36, 'x'));
}

TEST(MsgAttributes, SingleFlagsMatchTheBits) {
  MsgAttributes a = MsgAttributes::FromWord(kMsgSent | kMsgFileAttached | kMsgFileUpdateRequest);
  EXPECT_TRUE(a.sent);
  EXPECT_TRUE(a.file_attached);
  EXPECT_TRUE(a.file_update_request);
  EXPECT_FALSE(a.received);
  EXPECT_FALSE(a.private_msg);
  // Converts each of the 16 bits alone to flags and back. A bit without a flag of its own, or two
  // flags sharing a bit, would not return the same word.
  for (int bit = 0; bit < 16; ++bit) {
    uint16_t w = uint16_t(1u << bit);
    EXPECT_EQ(MsgAttributes::FromWord(w).ToWord(), w) << bit;
  }
}

// Clearing is more than emptying: the system names become "-Unlisted-" and the attribute 0x0181.
// Fields are filled with other values first, so that an untouched field is noticed.
TEST(NetmailRequest, ClearGivesTheInitialValues) {
  TNetmailRequest r;
  r.subject = "old";
  r.serial = "x";
  r.spare_words = {1, 2, 3};
  r.flags = "DIR";
  ClearNetmailRequest(&r);
  EXPECT_EQ(r.subject, "");
  EXPECT_EQ(r.serial, "");
  EXPECT_EQ(r.flags, "");
  EXPECT_EQ(r.from_system, "-Unlisted-");
  EXPECT_EQ(r.to_system, "-Unlisted-");
  EXPECT_EQ(r.spare_words, (std::array<uint16_t, 3>{0, 0, 0}));
  EXPECT_EQ(r.attribute, 0x0181);
}

TEST_F(NetmailTest, WritesTheWholeMessageByteForByte) {
  // Index 3 ties zone 2 to "fidonet" in two parallel arrays. The slot itself has no meaning; the
  // zone number is what gets matched.
  config_.DomainZone[3] = 2;
  config_.Domain[3] = "fidonet";
  request_.from_address = "2:250/10.3@fidonet";
  request_.to_address = "1:105/6.7";
  request_.reply_to = "uucp";
  request_.reply_address = "joe@example.com";
  request_.flags = "DIR";
  // The stored attribute differs from the request: in-transit is removed and local is added, which
  // gives 0x0103, seen as 03 01 near the end of the numbers.
  request_.attribute = kMsgPrivate | kMsgCrash | kMsgInTransit;
  InternetRecipients to = {{"Joe Bloggs", "joe@example.com", kRecipientFlag},
                           {"", "ann@example.com", kRecipientFlag},
                           {"Bcc Guy", "b@example.com", kRecipientFlag | kRecipientBcc}};
  // The six pieces are joined with nothing between them, and empty ones leave no trace, so the
  // text reads "Line A\r\nBC" and runs straight into the body. The prefix keeps its own CR LF,
  // whereas body lines are stored with CR alone.
  NetmailPrefix prefix = {"Line A\r\n", "", "B", "", "", "C"};
  NetmailResult r = Send(WriteBody("first\r\nsecond\n"), to, prefix);
  EXPECT_EQ(r.first_name, "1.MSG");
  EXPECT_EQ(r.parts, 1);

  const uint8_t numbers[] = {0x00, 0x00, 0x06, 0x00, 0x0A, 0x00, 0x01, 0x00, 0xFA,
                             0x00, 0x69, 0x00, 0x63, 0x70, 0x65, 0x1E, 0x63, 0x70,
                             0x65, 0x1E, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00};
  std::string header = std::string("John Smith") + std::string(26, '\0') + "Sales Office" +
                       std::string(24, '\0') + "Hello" + std::string(67, '\0') + kDate +
                       std::string(2, '\0') + Bytes(numbers, sizeof numbers);
  // The order of the lines is fixed here. INTL names destination before origin and leaves out the
  // points, which travel in TOPT and FMPT; FLAGS comes after PID, followed by recipients, prefix,
  // body, tear line and Via.
  std::string text =
      "\001INTL 1:105/6 2:250/10\r"
      "\001TOPT 7\r"
      "\001FMPT 3\r"
      "\001MSGID: 2:250/10.3@fidonet 1234abcd\r"
      "\001REPLYTO uucp\r"
      "\001REPLYADDR joe@example.com\r"
      "\001PID: TW " TW_VERSION " \r"
      "\001FLAGS DIR\r"
      "TO: \"Joe Bloggs\" <joe@example.com>\r"
      "CC: ann@example.com\r"
      "BCC: \"Bcc Guy\" <b@example.com>\r"
      "Line A\r\nBC"
      "first\r"
      "second\r"
      "\r--- Tidewire " TW_VERSION "\r"
      "\001Via 2:250/10.3@fidonet Tidewire " TW_VERSION " Sun, 05 Mar 1995 14:03:07 EST5EDT \r";
  EXPECT_EQ(FileBytes("1.MSG"), header + text);
}

// INTL appears when the zone texts differ, TOPT and FMPT when a point is given and not 0. "02" and
// "2" therefore count as different zones, while "2:250/10.0" yields no FMPT although MSGID keeps
// the ".0".
TEST_F(NetmailTest, KludgeLinesFollowTheAddresses) {
  struct Case {
    const char* from;
    const char* to;
    int domain_zone;  // -1: no domain configured
    const char* kludges;
  };
  const Case cases[] = {
      {"2:250/10", "1:105/6", -1, "\001INTL 1:105/6 2:250/10\r\001MSGID: 2:250/10 1234abcd\r"},
      {"2:250/10", "2:250/20", -1, "\001MSGID: 2:250/10 1234abcd\r"},
      // Zones are compared as text.
      {"02:250/10", "2:250/20", -1, "\001INTL 2:250/20 02:250/10\r\001MSGID: 02:250/10 1234abcd\r"},
      {"2:250/10.3", "2:250/20", 2, "\001FMPT 3\r\001MSGID: 2:250/10.3@fidonet 1234abcd\r"},
      {"2:250/10.3", "2:250/20", -1, "\001FMPT 3\r\001MSGID: 2:250/10.3 1234abcd\r"},
      {"2:250/10", "2:250/20.5", -1, "\001TOPT 5\r\001MSGID: 2:250/10 1234abcd\r"},
      {"2:250/10.0", "2:250/20.0", -1, "\001MSGID: 2:250/10.0 1234abcd\r"},
      // The MSGID domain is the configured one of the zone, not the text's.
      {"2:250/10@othernet", "2:250/20", 2, "\001MSGID: 2:250/10@fidonet 1234abcd\r"},
      {"2:250/10@othernet", "2:250/20", -1, "\001MSGID: 2:250/10 1234abcd\r"},
      {"2:250/10", "2:250/20", 1, "\001MSGID: 2:250/10 1234abcd\r"},
      {"1:1/2.3@a", "2:3/4.5@b", -1,
       "\001INTL 2:3/4 1:1/2\r\001TOPT 5\r\001FMPT 3\r\001MSGID: 1:1/2.3 1234abcd\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // A folder per case makes the message 1.MSG each time.
    TempDirectory mail("twmail");
    config_.MailPath = mail.path();
    // Both tables are emptied first, since an entry left by an earlier case would give the -1
    // cases a domain.
    config_.DomainZone = {};
    config_.Domain = {};
    if (c.domain_zone >= 0) {
      config_.DomainZone[5] = uint8_t(c.domain_zone);
      config_.Domain[5] = "fidonet";
      // Slot 0 carries a different zone with a different domain. Taking the first entry, or
      // looking up the domain named in the address, would produce "othernet" instead of "fidonet".
      config_.DomainZone[0] = 9;
      config_.Domain[0] = "othernet";
    }
    request_.from_address = c.from;
    request_.to_address = c.to;
    NetmailSender sender;
    ASSERT_EQ(sender.SendNetmail(config_, request_, {}, WriteBody("x\r\n")).parts, 1);
    std::string text = ReadWholeFile(mail.path() + "1.MSG").value().substr(190);
    EXPECT_EQ(text.substr(0, text.find("\001PID")), c.kludges);
    // The Via line carries the from-address as given.
    EXPECT_NE(text.find(Via(c.from)), std::string::npos);
  }
}

// Without a body the text ends after the kludge lines, so whole texts can be compared. PID keeps a
// blank before its CR even with no suffix, and a suffix is cut to 8 characters: "ABCDEFGHIJ"
// becomes "ABCDEFGH".
TEST_F(NetmailTest, OptionalKludgesOnlyWhenSetAndThePidSuffix) {
  NetmailResult r = Send();
  EXPECT_EQ(Text(r.first_name), "\001MSGID: 2:250/10 1234abcd\r\001PID: TW " TW_VERSION " \r");

  request_.reply_to = "a";
  r = Send({}, {}, {}, "ABCDEFGHIJ");
  EXPECT_EQ(Text(r.first_name),
            "\001MSGID: 2:250/10 1234abcd\r\001REPLYTO a\r\001PID: TW " TW_VERSION " ABCDEFGH\r");

  // With reply_to emptied again, REPLYADDR has to appear by itself; the two lines do not depend on
  // each other.
  request_.reply_to.clear();
  request_.reply_address = "b@c";
  request_.flags = "CFM";
  r = Send();
  EXPECT_EQ(Text(r.first_name),
            "\001MSGID: 2:250/10 1234abcd\r\001REPLYADDR b@c\r\001PID: TW " TW_VERSION " \r\001FLAGS CFM\r");
}

// Position decides for the first recipient: it gets "TO:" whatever its flags say. From the second
// on, the Bcc bit chooses between "BCC:" and "CC:". A recipient with no name is written as the
// bare address, without quotes or angle brackets.
TEST_F(NetmailTest, FirstRecipientIsToEvenWithTheBccBit) {
  InternetRecipients to = {{"A", "a@x", kRecipientFlag | kRecipientBcc},
                           {"B", "b@x", kRecipientFlag},
                           {"", "c@x", kRecipientFlag | kRecipientBcc}};
  NetmailResult r = Send({}, to);
  std::string text = Text(r.first_name);
  EXPECT_EQ(text.substr(text.find("TO: ")), "TO: \"A\" <a@x>\rCC: \"B\" <b@x>\rBCC: c@x\r");
}

// Names are cut to 35 characters and the subject to 70, as in the encoding test, but here the cut
// must come through the whole send. The header carries net and node only, so the point 3 of the
// sender is not found in it.
TEST_F(NetmailTest, HeaderTakesTheRequestWithLocalSetAndInTransitCleared) {
  request_.subject = std::string(70, 's') + "0123456789";
  request_.from_name = std::string(40, 'f');
  request_.from_address = "2:250/10.3";
  request_.to_address = "1:105/6";
  request_.attribute = kMsgInTransit | kMsgFileAttached;
  NetmailResult r = Send();
  TMsgHeader h = Header(r.first_name);
  EXPECT_EQ(h.subject, std::string(70, 's'));
  EXPECT_EQ(h.from_name, std::string(35, 'f'));
  EXPECT_EQ(h.to_name, "Sales Office");
  EXPECT_EQ(h.date_time, kDate);
  EXPECT_EQ(h.orig_net, 250);
  EXPECT_EQ(h.orig_node, 10);
  EXPECT_EQ(h.dest_net, 105);
  EXPECT_EQ(h.dest_node, 6);
  EXPECT_EQ(h.cost, 1);
  EXPECT_EQ(h.date_written, 0x1E657063u);
  EXPECT_EQ(h.date_arrived, 0x1E657063u);
  EXPECT_EQ(h.attribute, kMsgFileAttached | kMsgLocal);
  EXPECT_EQ(h.times_read, 0);
  EXPECT_EQ(h.reply_to, 0);
  EXPECT_EQ(h.next_reply, 0);
}

// The 80 characters include the leading \001, and the CR comes on top, for 81 bytes. "\001Via "
// and the address take 44 of them, so 36 remain for the product name and what follows, and the cut
// falls before the end of the line.
TEST_F(NetmailTest, ViaLineIsCutTo80Characters) {
  request_.from_address = "2:250/10.3@a-rather-long-domain.example";
  ASSERT_EQ(request_.from_address.size(), 39u);
  NetmailResult r = Send(WriteBody("x"));
  std::string text = Text(r.first_name);
  std::string via = text.substr(text.find("\001Via "));
  std::string full = Via(request_.from_address);
  EXPECT_EQ(via, full.substr(0, 80) + "\r");
}

// An empty path and a file that does not exist are treated alike: one message is still written,
// made of kludge lines and prefix. What brings in the tear and Via lines is that a body file could
// be opened, not that it has content.
TEST_F(NetmailTest, WithoutABodyThereIsNoTearOrViaLine) {
  NetmailPrefix prefix = {"New area\r\n"};
  for (std::string body : {std::string(), work_.path() + "MISSING.TXT"}) {
    SCOPED_TRACE(body);
    NetmailResult r = Send(body, {}, prefix);
    EXPECT_EQ(r.parts, 1);
    std::string text = Text(r.first_name);
    EXPECT_EQ(text.substr(text.find("\001PID")), "\001PID: TW " TW_VERSION " \rNew area\r\n");
  }
  // An empty body file is a body: tear and Via line, no body lines.
  NetmailResult r = Send(WriteBody(""));
  std::string text = Text(r.first_name);
  EXPECT_EQ(text.substr(text.find("\001PID")),
            "\001PID: TW " TW_VERSION " \r" + std::string(kTear) + Via("2:250/10"));
}

TEST_F(NetmailTest, NothingIsWrittenWithoutNamesAndAddresses) {
  // Pointers to members let one loop blank each required field in turn. The request is copied
  // before and restored after, so exactly one field is missing each time.
  std::string TNetmailRequest::*fields[] = {&TNetmailRequest::from_name, &TNetmailRequest::to_name,
                                            &TNetmailRequest::from_address,
                                            &TNetmailRequest::to_address};
  for (auto field : fields) {
    TNetmailRequest saved = request_;
    request_.*field = "";
    NetmailResult r = Send(WriteBody("body\r\n"));
    EXPECT_EQ(r.first_name, "");
    EXPECT_EQ(r.parts, 0);
    request_ = saved;
  }
  // Checks the folder and not just the result, so a leftover temporary file would fail as well.
  EXPECT_TRUE(MailFiles().empty());
}

// The four line ends CR LF, LF, CR and 0x8D all come out as CR. The run of 300 characters is
// stored as 255 and 45 with a CR between, so a line over 255 characters gains a break, and "nu",
// NUL, "l" is stored as "nul".
TEST_F(NetmailTest, BodyLinesEndWithCrAndNulsAreDropped) {
  NetmailResult r =
      Send(WriteBody(std::string("one\r\ntwo\nthree\rfour\x8D") + std::string(300, 'z') + "\r\nnu" +
                     std::string(1, '\0') + "l\r\n"));
  std::string text = Text(r.first_name);
  const std::string pid = "\001PID: TW " TW_VERSION " \r";
  size_t start = text.find(pid) + pid.size();
  EXPECT_EQ(text.substr(start), "one\rtwo\rthree\rfour\r" + std::string(255, 'z') + "\r" +
                                    std::string(45, 'z') + "\rnul\r" + kTear + Via("2:250/10"));
}

// The size split: 49 lines of 50 characters with a limit of 1000 bytes.
TEST_F(NetmailTest, LongBodyIsSplitAtMaxMsgSize) {
  // A line costs 51 bytes with its CR, and another is read while the count is not above the limit.
  // After 19 lines the count is 969, so a 20th is taken and makes 1020. The second part starts
  // with the 42 bytes of the continuation notice; 18 lines give 960, the 19th gives 1011 and ends
  // it. The last part takes the 10 lines left. A part can thus exceed the limit by the line that
  // ends it.
  config_.MaxMsgSize = 1000;
  std::vector<std::string> lines;
  std::string body;
  for (int i = 1; i <= 49; ++i) {
    char head[8];
    std::snprintf(head, sizeof head, "L%02d", i);
    lines.push_back(head + std::string(47, '.'));
    body += lines.back() + "\r\n";
  }
  NetmailResult r = Send(WriteBody(body));
  EXPECT_EQ(r.first_name, "1.MSG");
  EXPECT_EQ(r.parts, 3);
  EXPECT_EQ(MailFiles(), (std::set<std::string>{"1.MSG", "2.MSG", "3.MSG"}));

  const int counts[] = {20, 19, 10};
  std::set<std::string> serials;
  int next = 0;
  for (int part = 0; part < 3; ++part) {
    std::string name = std::to_string(part + 1) + ".MSG";
    SCOPED_TRACE(name);
    // The parts share one header, including subject and dates; the number of the part is not
    // recorded there.
    EXPECT_EQ(Header(name), Header("1.MSG"));
    std::string text = Text(name);
    const std::string msgid = "\001MSGID: 2:250/10 ";
    ASSERT_EQ(text.compare(0, msgid.size(), msgid), 0);
    std::string serial = text.substr(msgid.size(), 8);
    serials.insert(serial);
    // Just the first part uses the serial of the request. The others need new ones, because equal
    // MSGIDs would make the parts look like copies of one message; the set below must end up with
    // three.
    if (part == 0) {
      EXPECT_EQ(serial, "1234abcd");
    }

    std::string expected = msgid + serial + "\r\001PID: TW " TW_VERSION " \r";
    // The continuation notice stands between PID and the first body line, and the "continues"
    // notice between the last body line and the tear line. Each part has its own tear and Via
    // line.
    if (part > 0) expected += kContinuation;
    // The index runs on across the parts, so a line lost or repeated at a split shows up as a
    // mismatch.
    for (int i = 0; i < counts[part]; ++i) expected += lines[next++] + "\r";
    if (part < 2) expected += kContinues;
    expected += std::string(kTear) + Via("2:250/10");
    EXPECT_EQ(text, expected);
  }
  EXPECT_EQ(next, 49);
  EXPECT_EQ(serials.size(), 3u);
}

// The limits sit around multiples of 51. With 969 the count after 19 lines equals the limit and
// the last line is still read; with 968 it is over, and that line moves to a second part. These
// exact figures also show that kludge lines are not counted. The prefix counts in later parts too:
// under a limit of 100, notice and one line make just 93, which would otherwise leave room for a
// second line.
TEST_F(NetmailTest, SplitCountsPrefixRecipientsAndTheExactLimit) {
  // 20 body lines of 50 characters: 51 bytes each with the CR.
  std::string body;
  for (int i = 0; i < 20; ++i) body += std::string(50, char('a' + i)) + "\r\n";
  const std::string body_file = WriteBody(body);
  struct Case {
    const char* what;
    uint16_t limit;
    NetmailPrefix prefix;
    InternetRecipients to;
    std::vector<int> lines_per_part;
  };
  const Case cases[] = {
      {"no limit", 0, {}, {}, {20}},
      {"body ends exactly at the limit", 1020, {}, {}, {20}},
      {"last line read at the limit", 969, {}, {}, {20}},
      {"one line over", 968, {}, {}, {19, 1}},
      {"prefix counts", 1020, {std::string(102, 'p')}, {}, {19, 1}},
      // "TO: " + 46 + CR = 51 bytes
      {"recipient line counts", 1019, {}, {{"", std::string(46, 'r')}}, {19, 1}},
      // Parts whose prefix or notice alone pass the limit still take a
      // line each, so that the split comes to an end.
      {"tiny limit: one line per part", 1, {}, {}, std::vector<int>(20, 1)},
      {"prefix above the limit", 100, {std::string(200, 'p')}, {}, std::vector<int>(20, 1)},
      {"notice above the limit", 41, {}, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory mail("twmail");
    config_.MailPath = mail.path();
    config_.MaxMsgSize = c.limit;
    NetmailSender sender;
    NetmailResult r = sender.SendNetmail(config_, request_, c.to, body_file, c.prefix);
    ASSERT_EQ(r.parts, int(c.lines_per_part.size()));
    for (int part = 0; part < r.parts; ++part) {
      std::string text =
          ReadWholeFile(mail.path() + std::to_string(part + 1) + ".MSG").value().substr(190);
      size_t body_lines = 0;
      for (int i = 0; i < 20; ++i) {
        // Each body line repeats a letter of its own, so finding 50 of that letter followed by CR
        // identifies the line in whichever part it landed.
        if (text.find(std::string(50, char('a' + i)) + "\r") != std::string::npos) ++body_lines;
      }
      EXPECT_EQ(body_lines, size_t(c.lines_per_part[part])) << "part " << part + 1;
      bool last = part + 1 == r.parts;
      EXPECT_EQ(text.find(kContinues) != std::string::npos, !last) << "part " << part + 1;
      EXPECT_EQ(text.find(kContinuation) != std::string::npos, part > 0) << "part " << part + 1;
    }
  }
}

// Numbers are compared as numbers: as text "9" would rank above "10". README.MSG has no number and
// must not disturb the search. A limit of 50 is passed by the first line's 51 bytes, so a second
// part follows and takes 11.
TEST_F(NetmailTest, TakesTheNumberAfterTheHighest) {
  for (int i = 1; i <= 9; ++i)
    ASSERT_TRUE(WriteTextFile(mail_.path() + std::to_string(i) + ".MSG", "x"));
  ASSERT_TRUE(WriteTextFile(mail_.path() + "README.MSG", "x"));
  config_.MaxMsgSize = 50;
  NetmailResult r = Send(WriteBody(std::string(50, 'a') + "\r\n" + std::string(50, 'b') + "\r\n"));
  EXPECT_EQ(r.first_name, "10.MSG");
  EXPECT_EQ(r.parts, 2);
  EXPECT_TRUE(FileExists(mail_.path() + "11.MSG"));
  EXPECT_EQ(FileBytes("9.MSG"), "x");
}

// Another program (the mailer, the gateway engine) writes a message between
// the folder scan and the creation of the file: its message must survive.
TEST_F(NetmailTest, NeverOverwritesAMessageWrittenMeanwhile) {
  int scans = 0;
  // The callback stands in for the scan of the folder. It finds the number first and creates the
  // files afterwards, which reproduces a write that falls between the two steps. On the first call
  // it returns 1 while 1 and 2 are taken already, so the sender has to step on to 3.
  NetmailSender sender([&](std::string_view dir) {
    uint16_t n = NextMsgNumber(dir);
    if (++scans == 1) {
      EXPECT_TRUE(WriteTextFile(mail_.path() + MsgName(n), "engine"));
      EXPECT_TRUE(WriteTextFile(mail_.path() + MsgName(n + 1), "mailer"));
    }
    return n;
  });
  NetmailResult r = sender.SendNetmail(config_, request_, {}, {});
  EXPECT_EQ(r.first_name, "3.MSG");
  EXPECT_EQ(FileBytes("1.MSG"), "engine");
  EXPECT_EQ(FileBytes("2.MSG"), "mailer");
  EXPECT_EQ(Header("3.MSG").from_name, "John Smith");

  // The same when the number source lags behind the folder altogether.
  NetmailSender stale([](std::string_view) { return uint16_t(1); });
  EXPECT_EQ(stale.SendNetmail(config_, request_, {}, {}).first_name, "4.MSG");
  EXPECT_EQ(FileBytes("1.MSG"), "engine");
}

// Many messages of one sender cost one look at the folder: the numbers
// count on from there.
TEST_F(NetmailTest, OneSenderScansTheFolderOnce) {
  ASSERT_TRUE(WriteTextFile(mail_.path() + "41.MSG", "x"));
  int scans = 0;
  NetmailSender sender([&](std::string_view dir) {
    ++scans;
    return NextMsgNumber(dir);
  });
  for (int i = 0; i < 5; ++i) {
    // By now 42 and 43 are written and 44 would be next. The file created here takes that number,
    // so the remaining three messages become 45, 46 and 47, and the collision must not cause a
    // second scan.
    if (i == 2) {
      ASSERT_TRUE(WriteTextFile(mail_.path() + "44.MSG", "mailer"));
    }
    sender.SendNetmail(config_, request_, {}, {});
  }
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(MailFiles(), (std::set<std::string>{"41.MSG", "42.MSG", "43.MSG", "44.MSG",
                                                "45.MSG", "46.MSG", "47.MSG"}));
  EXPECT_EQ(FileBytes("44.MSG"), "mailer");

  // Another folder is scanned on its own.
  TempDirectory other("twmail2");
  // The remembered number belongs to one folder. Carrying it over would start the new folder at 48
  // instead of 1.
  config_.MailPath = other.path();
  EXPECT_EQ(sender.SendNetmail(config_, request_, {}, {}).first_name, "1.MSG");
  EXPECT_EQ(scans, 2);
}

// A message appears under its number complete or not at all: a kill while
// it is written leaves no *.MSG, only a temporary file that the next sweep
// of the folder removes.
TEST_F(NetmailTest, KilledWhileWritingLeavesNoMessage) {
  std::string body;
  // Stored with CR, a line is 28 bytes, so the body comes to 560,000 bytes. That is far above the
  // 60000 used further down, which makes sure that a second part exists to be interrupted.
  for (int i = 0; i < 20000; ++i) body += "A line of a long body text.\r\n";
  std::string body_file = WriteBody(body);
  // The result kKilled also proves that the named point was reached. If it were no longer passed,
  // the checks that follow would say nothing about an interrupted write.
  ASSERT_EQ(testing::RunKilledAt("netmail.before-publish", [&] { Send(body_file); }),
            testing::KillOutcome::kKilled);
  EXPECT_TRUE(FindFiles(mail_.path() + "*.MSG").empty());
  EXPECT_EQ(MailFiles().size(), 1u);
  EXPECT_EQ(RemoveStaleTempFiles(mail_.path()), 1);
  EXPECT_TRUE(MailFiles().empty());

  // Killed before the second part: the first is there whole.
  config_.MaxMsgSize = 60000;
  // The 2 selects the second pass through the point, once per part, so the first part has been
  // published by then. Its "continues" notice stays although the part it announces is missing.
  ASSERT_EQ(testing::RunKilledAt("netmail.before-publish", 2, [&] { Send(body_file); }),
            testing::KillOutcome::kKilled);
  std::string text = Text("1.MSG");
  EXPECT_NE(text.find(kContinues), std::string::npos);
  EXPECT_NE(text.find(kTear), std::string::npos);
  EXPECT_FALSE(FileExists(mail_.path() + "2.MSG"));
}

TEST_F(NetmailTest, FailuresToCreateAreRuntimeErrors) {
  // No free number left.
  ASSERT_TRUE(WriteTextFile(mail_.path() + "65535.MSG", "x"));
  try {
    Send();
    // Reached only if Send returns normally; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 82);
  }
  // Here the sender itself walks into the end: the number it is given is in use and has no
  // successor.
  NetmailSender stale([](std::string_view) { return uint16_t(65535); });
  EXPECT_THROW(stale.SendNetmail(config_, request_, {}, {}), DosError);

  // A netmail folder that does not exist.
  config_.MailPath = mail_.path() + "NOSUCH/";
  EXPECT_THROW(Send(), DosError);
}

// The status is derived from the attribute word: sent is tested ahead of received, so a message
// with both bits counts as sent, and one with neither is reported as read.
TEST_F(NetmailTest, ReadStoredMessageStatuses) {
  struct Case {
    uint16_t attribute;
    uint8_t status;
  };
  const Case cases[] = {
      {kMsgPrivate | kMsgLocal, kMsgStatusRead},
      {kMsgReceived, kMsgStatusReceived},
      {kMsgSent | kMsgFileAttached, kMsgStatusSent},
      {kMsgSent | kMsgReceived, kMsgStatusSent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    TMsgHeader h;
    h.from_name = "Tidewire";
    h.subject = "FILE0001.TIC";
    h.attribute = c.attribute;
    uint8_t buf[TMsgHeader::kEncodedLength];
    h.Encode(buf);
    std::string path = mail_.path() + "1.MSG";
    ASSERT_TRUE(WriteTextFile(path, Bytes(buf, sizeof buf) + "text\r"));
    MessageContext ctx;
    EXPECT_EQ(ReadStoredMessage(path, &ctx), c.status);
    EXPECT_EQ(ctx.header, h);
    EXPECT_EQ(ctx.attributes.ToWord(), c.attribute);
    // The raw bytes must be the header exactly as stored, without the text that follows it in the
    // file.
    EXPECT_EQ(Bytes(ctx.raw.data(), ctx.raw.size()), Bytes(buf, sizeof buf));
  }

  MessageContext ctx;
  EXPECT_EQ(ReadStoredMessage(mail_.path() + "NOSUCH.MSG", &ctx), kMsgStatusCannotOpen);
  // 189 bytes is one short of a header. The next file has exactly 190, a header with no text after
  // it, and that is enough to be read.
  ASSERT_TRUE(WriteTextFile(mail_.path() + "2.MSG", std::string(189, 'x')));
  EXPECT_EQ(ReadStoredMessage(mail_.path() + "2.MSG", &ctx), kMsgStatusTooShort);
  ASSERT_TRUE(WriteTextFile(mail_.path() + "3.MSG", std::string(190, '\0')));
  EXPECT_EQ(ReadStoredMessage(mail_.path() + "3.MSG", &ctx), kMsgStatusRead);

  // A read-only message is read and stays read-only.
  NetmailResult r = Send(WriteBody("x\r\n"));
  std::string path = mail_.path() + r.first_name;
  ASSERT_EQ(SetReadOnly(path, true), 0);
  EXPECT_EQ(ReadStoredMessage(path, &ctx), kMsgStatusRead);
  EXPECT_EQ(ctx.header, Header(r.first_name));
  EXPECT_TRUE(ctx.attributes.local);
  EXPECT_TRUE(StatPath(path)->read_only);
  SetReadOnly(path, false);
}

// The description is made for display: the \001 of a kludge line becomes "^A" and a CR becomes a
// newline. Parts are searched for one by one, so their order is not checked, but the leading
// newline in some of them requires that text to start a line.
TEST_F(NetmailTest, DescribeShowsHeaderAndKludges) {
  request_.to_address = "1:105/6";
  NetmailResult r = Send(WriteBody("Body line\r\n"));
  std::string d = DescribeStoredMessage(mail_.path() + r.first_name);
  for (const char* part :
       {"From:    John Smith (net 250 node 10)\n", "To:      Sales Office (net 105 node 6)\n",
        "Subject: Hello\n", "Date:    05 Mar 95 14:03:07 (written 0x1E657063",
        "Attr:    0x0101 Private Local\n", "^AINTL 1:105/6 2:250/10\n",
        "^AMSGID: 2:250/10 1234abcd\n", "\nBody line\n", "\n--- Tidewire " TW_VERSION "\n",
        "^AVia 2:250/10 Tidewire " TW_VERSION " "}) {
    EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
  }
  // A file that cannot be opened is reported in the returned text and not by an exception.
  EXPECT_NE(DescribeStoredMessage(mail_.path() + "NOSUCH.MSG").find("cannot be opened"),
            std::string::npos);
}

// A recipient name ending in a backslash must not escape the closing
// quote of its TO: line and take the address with it.
TEST_F(NetmailTest, RecipientNamesAreQuotedWithEscapes) {
  InternetRecipients to = {{"Joe\\", "joe@x", kRecipientFlag},
                           {"Say \"hi\"", "b@x", kRecipientFlag}};
  NetmailResult r = Send({}, to);
  std::string text = Text(r.first_name);
  EXPECT_EQ(text.substr(text.find("TO: ")),
            "TO: \"Joe\\\\\" <joe@x>\rCC: \"Say \\\"hi\\\"\" <b@x>\r");
}

}  // namespace
}  // namespace tw
