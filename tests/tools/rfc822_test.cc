/*
 * Checks how mail addresses are taken apart, written in two styles and turned between the
 * user@host and host!user forms, and how a complete header block is put together from them. The
 * address tests are tables and single calls on plain strings. The header tests share a fixture
 * that holds a configuration, a header and a recipient list; a test changes those members first
 * and then builds the block, which reads them afresh on every call. Dates and the message id are
 * fixed there, so the text can be compared exactly.
 */
#include "tools/rfc822.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/config.h"
#include "core/version.h"

namespace tw {
namespace {

// The name may come from the text before the angle brackets, with its quotes removed, or from the
// parentheses after a bare address. Blanks around the address are trimmed before it is cut at the
// next blank, which is why "< a@b c >" gives a@b and not an empty address.
TEST(Rfc822AddressForm, Parse) {
  struct Case {
    const char* text;
    const char* address;
    const char* name;
  };
  const Case cases[] = {
      {"postmast@example.com", "postmast@example.com", ""},
      {"  postmast@example.com  ", "postmast@example.com", ""},
      {"\"Board Sysop\" <postmast@example.com>", "postmast@example.com", "Board Sysop"},
      {"Board Sysop <postmast@example.com>", "postmast@example.com", "Board Sysop"},
      {"postmast@example.com (Board Sysop)", "postmast@example.com", "Board Sysop"},
      {"<postmast@example.com>", "postmast@example.com", ""},
      // The address ends at its first blank.
      {"postmast@example.com trailing words", "postmast@example.com", ""},
      {"< a@b c >", "a@b", ""},
      // Angle brackets win over parentheses.
      {"(Not A Name) Name <a@b>", "a@b", "(Not A Name) Name"},
      // A ">" before the "<" is no pair: the whole text up to its first
      // blank is the address.
      {"> x <a@b", ">", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AddressForm f = ParseAddressForm(c.text);
    EXPECT_EQ(f.address, c.address);
    EXPECT_EQ(f.name, c.name);
  }
}

TEST(Rfc822AddressForm, FormatAndBangForm) {
  // The last argument picks the style: false puts the quoted name in front, true puts it behind in
  // parentheses.
  EXPECT_EQ(FormatAddressForm("a@b", "Board Sysop", false), "\"Board Sysop\" <a@b>");
  EXPECT_EQ(FormatAddressForm("a@b", "Board Sysop", true), "a@b (Board Sysop)");
  EXPECT_EQ(FormatAddressForm("a@b", "", false), "a@b");
  // A name without an address is not worth writing, so the result is empty and not a lone comment.
  EXPECT_EQ(FormatAddressForm("", "Board Sysop", true), "");
  // Inside the quotes backslashes and quotes are escaped; what cannot stand
  // inside the comment is left out.
  EXPECT_EQ(FormatAddressForm("a@b", "Jo \"Q\" Smith", false), "\"Jo \\\"Q\\\" Smith\" <a@b>");
  EXPECT_EQ(FormatAddressForm("a@b", "Jo (Q) Smith", true), "a@b (Jo Q Smith)");

  // Here the flag is the direction: true turns user@host into host!user, false turns it back. A
  // display name survives the turn but changes its place and its quoting to suit the target form.
  EXPECT_EQ(BangForm("postmast@example.com", true), "example.com!postmast");
  EXPECT_EQ(BangForm("\"Board Sysop\" <postmast@example.com>", true),
            "example.com!postmast (Board Sysop)");
  EXPECT_EQ(BangForm("example.com!postmast", false), "postmast@example.com");
  EXPECT_EQ(BangForm("example.com!postmast (Board Sysop)", false),
            "\"Board Sysop\" <postmast@example.com>");
  // Nothing to turn.
  EXPECT_EQ(BangForm("postmast", true), "postmast");
  EXPECT_EQ(BangForm("postmast@example.com", false), "postmast@example.com");

  EXPECT_EQ(UserPart("postmast@example.com"), "postmast");
  EXPECT_EQ(UserPart("uplink!host!postmast"), "postmast");
  // Both separators can occur together: the part after the "@" goes, and so does everything up to
  // the last "!", leaving joe.
  EXPECT_EQ(UserPart("host!joe@example.com"), "joe");
  EXPECT_EQ(UserPart("joe"), "joe");
}

// A display name ending in a backslash would escape the closing quote and
// swallow the address ("Joe\" <joe@example.com>): every quoted string is
// escaped, and reading it back gives the name as it was.
TEST(Rfc822AddressForm, QuotedNamesKeepTheirAddress) {
  const char* names[] = {"Joe\\", "Jo \"Q\" Smith", "a\\\"b", "\\\\", "\"", "Plain"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string text = FormatAddressForm("joe@example.com", name, false);
    // The closing quote is the last one before " <".
    size_t open = text.find('"'), close = text.rfind("\" <");
    ASSERT_NE(close, std::string::npos);
    size_t backslashes = 0;
    for (size_t i = close; i > open + 1 && text[i - 1] == '\\'; --i) ++backslashes;
    EXPECT_EQ(backslashes % 2, 0u) << text;
    AddressForm back = ParseAddressForm(text);
    EXPECT_EQ(back.address, "joe@example.com");
    // Parsing must undo the escaping exactly, so a change to one of the two functions needs the
    // matching change in the other.
    EXPECT_EQ(back.name, name);
    EXPECT_EQ(BangForm(text, false), text);  // nothing to turn: the same text
  }
  EXPECT_EQ(FormatAddressForm("joe@example.com", "Joe\\", false), "\"Joe\\\\\" <joe@example.com>");
}

TEST(Rfc822MessageId, SixteenHexDigitsAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string id = NewMessageId();
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // The set drops duplicates, so its final size reaches 50 only if no id came twice.
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);
}

class Rfc822HeaderBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigDefaults(*cfg);
    // This name ends the first line of the block, after "remote from".
    cfg->UucpNodeName = "mynode";
    cfg->UucpDomain[0] = "pinewood.example";
    header.from_address = "postmast@pinewood.example";
    header.from_name = "Board Sysop";
    header.subject = "Uucp Costs for UPLINK";
    // One second earlier than kDate on purpose of comparison: the Date line must show this time,
    // while the first line and the Received line show the one passed in.
    header.date = "Sun, 05 Mar 1995 14:03:07 +0100";
    // Only the bare id is stored; the angle brackets and the domain are added when the block is
    // written.
    header.message_id = "0123456789abcdea";
    TRecipient to;
    to.address_text = "\"Up Postmaster\" <postmaster@uplink.example>";
    to.addressed = true;
    TRecipient cc = to;
    cc.address_text = "second@uplink.example";
    TRecipient hidden = to;
    hidden.address_text = "hidden@uplink.example";
    // A recipient that is not addressed stays out of both To and Cc.
    hidden.addressed = false;
    // The order matters, since the block is built for a recipient given by its index here.
    list = {to, cc, hidden};
  }
  std::string Block() { return RfcHeaderBlock(*cfg, header, list, 0, kDate); }

  static constexpr const char* kDate = "Sun, 05 Mar 1995 14:03:08 +0100";
  std::unique_ptr<TConfig> cfg = std::make_unique<TConfig>();
  TRfcHeader header;
  RecipientList list;
};

TEST_F(Rfc822HeaderBlock, LinesInTheirOrder) {
  // Organization and Reply-To are unset and leave no empty lines behind. The plain sender name
  // stands without quotes, whereas the recipient text is copied with the quotes it came with.
  EXPECT_EQ(Block(),
            "From pinewood.example!postmast Sun, 05 Mar 1995 14:03:08 +0100 remote from mynode\n"
            "Received:  by pinewood.example (Tidewire " TW_VERSION " gateway@tidewire.invalid)\n"
            "           Sun, 05 Mar 1995 14:03:08 +0100\n"
            "Date:      Sun, 05 Mar 1995 14:03:07 +0100\n"
            "From:      Board Sysop <postmast@pinewood.example>\n"
            "Message-ID: <0123456789abcdea@pinewood.example>\n"
            "To:        \"Up Postmaster\" <postmaster@uplink.example>\n"
            "Cc:        second@uplink.example\n"
            "Subject:   Uucp Costs for UPLINK\n"
            "X-Mailer: Tidewire " TW_VERSION "+\n");
}

TEST_F(Rfc822HeaderBlock, OptionalLinesAndBangStyle) {
  header.organization = "Pinewood Demo BBS";
  header.reply_to_address = "jane@pinewood.example";
  header.reply_to_name = "Jane Sysop";
  std::string block = Block();
  // Searching for one run of text, from Message-ID to To, pins the place of the optional lines as
  // well as their contents.
  EXPECT_NE(block.find("Message-ID: <0123456789abcdea@pinewood.example>\n"
                       "Organization: Pinewood Demo BBS\n"
                       "Reply-To:  Jane Sysop <jane@pinewood.example>\n"
                       "To:        "),
            std::string::npos)
      << block;

  // The switch moves the names into parentheses behind the address; the addresses in these two
  // lines keep their "@" form.
  cfg->BangStyle = true;
  block = Block();
  EXPECT_NE(block.find("From:      postmast@pinewood.example (Board Sysop)\n"), std::string::npos);
  EXPECT_NE(block.find("Reply-To:  jane@pinewood.example (Jane Sysop)\n"), std::string::npos);

  // Without a name the address stands alone in both styles.
  header.from_name.clear();
  EXPECT_NE(Block().find("From:      postmast@pinewood.example\n"), std::string::npos);
}

TEST_F(Rfc822HeaderBlock, CurrentRecipientIsToTheOtherNamedOnesAreCc) {
  // Index 1 makes the second entry the To line, and the first one moves to Cc. With Subject
  // following at once, no further recipient can slip in between.
  std::string block = RfcHeaderBlock(*cfg, header, list, 1, kDate);
  EXPECT_NE(block.find("To:        second@uplink.example\n"
                       "Cc:        \"Up Postmaster\" <postmaster@uplink.example>\n"
                       "Subject:"),
            std::string::npos)
      << block;
  EXPECT_EQ(block.find("hidden@"), std::string::npos);
}

TEST_F(Rfc822HeaderBlock, NamesThatNeedQuotingAndLineBreaksInTexts) {
  header.from_name = "Sysop, Jane";
  header.subject = "Costs\nBcc: victim@example.com";
  std::string block = Block();
  // A comma would make two addresses of one.
  EXPECT_NE(block.find("From:      \"Sysop, Jane\" <postmast@pinewood.example>\n"),
            std::string::npos);
  // A line end inside a text must not start a header line of its own.
  EXPECT_NE(block.find("Subject:   Costs Bcc: victim@example.com\n"), std::string::npos);
  // The line feed is part of the search because "Bcc:" itself rightly remains inside the Subject
  // text; only at the start of a line would it act as a header.
  EXPECT_EQ(block.find("\nBcc:"), std::string::npos);
}

}  // namespace
}  // namespace tw
