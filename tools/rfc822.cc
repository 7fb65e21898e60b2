/*
 * Formats addresses and assembles the header lines of an outgoing mail. RfcHeaderBlock takes its
 * texts from a TRfcHeader and the recipient list, lets Mailbox shape the sender and reply
 * addresses, and sends each finished line through OneLine before adding the LF. The address
 * functions work on plain strings and share no state, so they can be called in any order.
 */
#include "tools/rfc822.h"

#include "core/config.h"
#include "core/text.h"

namespace tw {
namespace {

// A header text on one line: control characters (CR and LF among them)
// become blanks.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (uint8_t(c) < 32 || uint8_t(c) == 127) c = ' ';
  return out;
}

// A display name as a phrase of "From:" or "Reply-To:": as it is when it
// holds no special character, otherwise quoted.
std::string Phrase(std::string_view name) {
  // A period is enough to force quoting: "Ops Jr." comes out quoted, "Ops Desk" does not.
  static constexpr std::string_view kSpecials = "()<>[]:;@\\,.\"";
  if (name.find_first_of(kSpecials) == std::string_view::npos) return std::string(name);
  return QuotedString(name);
}

// A display name as a comment: parentheses would end or nest it.
std::string CommentText(std::string_view name) {
  // The backslash goes too, because in a mail comment it escapes the next character and could
  // swallow the closing parenthesis. "Al (Ops)" becomes "Al Ops".
  std::string out;
  for (char c : name)
    if (c != '(' && c != ')' && c != '\\') out.push_back(c);
  return out;
}

// Address with its display name in the form BangStyle chooses.
std::string Mailbox(std::string_view address, std::string_view name, bool bang_style) {
  if (name.empty()) return std::string(address);
  if (bang_style) return std::string(address) + " (" + CommentText(name) + ")";
  return Phrase(name) + " <" + std::string(address) + ">";
}

}  // namespace

void TRfcHeader::Fit() {
  // The list is kept by hand: a text member added to the struct stays uncut until it is named
  // here. spare3 is handled apart because of its larger capacity.
  for (std::string* s :
       {&reply_to_address, &reply_to_name, &from_address, &from_name, &recipient_address,
        &recipient_name, &sender_address, &sender_name, &spare1, &subject, &date, &spare2,
        &message_id, &spare4, &organization})
    *s = Cut(*s, kTextCapacity);
  spare3 = Cut(spare3, kLongCapacity);
}

std::string FormatAddressForm(std::string_view address, std::string_view name, bool bang_style) {
  if (address.empty() || name.empty()) return std::string(address);
  if (bang_style) return std::string(address) + " (" + CommentText(name) + ")";
  // Quotes the name even when it has no special character, unlike Mailbox, which goes through
  // Phrase.
  return QuotedString(name) + " <" + std::string(address) + ">";
}

std::string BangForm(std::string_view text, bool to_bang) {
  AddressForm f = ParseAddressForm(text);
  std::string& a = f.address;
  if (to_bang) {
    size_t at = a.find('@');
    if (at != std::string::npos) a = a.substr(at + 1) + "!" + a.substr(0, at);
  } else {
    // Splits at the first "!", so only the leading host moves: a!b!joe becomes b!joe@a.
    size_t bang = a.find('!');
    if (bang != std::string::npos) a = a.substr(bang + 1) + "@" + a.substr(0, bang);
  }
  return FormatAddressForm(a, f.name, to_bang);
}

std::string UserPart(std::string_view address) {
  std::string_view u = address;
  // The "!" is cut before the "@" is looked for, so a!b!joe@c gives joe.
  size_t bang = u.rfind('!');
  if (bang != std::string_view::npos) u = u.substr(bang + 1);
  size_t at = u.find('@');
  if (at != std::string_view::npos) u = u.substr(0, at);
  return std::string(u);
}

std::string NewMessageId() { return RandomHex8() + RandomHex8(); }

std::string RfcHeaderBlock(const TConfig& cfg, const TRfcHeader& header,
                           const RecipientList& recipients, size_t current,
                           std::string_view date_line) {
  const std::string& domain = cfg.UucpDomain[0];
  std::string out;
  // Blanks out control characters before the LF is added, so the LF is the only one in the line.
  auto line = [&out](std::string_view text) {
    out += OneLine(text);
    out.push_back('\n');
  };
  std::string date(date_line);
  line("From " + domain + "!" + UserPart(header.from_address) + " " + date + " remote from " +
       cfg.UucpNodeName);
  line("Received:  by " + domain + " (" + kReceivedId + " " + kReceivedContact + ")");
  // The leading blanks make this a continuation of "Received:", so it must directly follow that
  // line.
  line("           " + date);
  line("Date:      " + header.date);
  line("From:      " + Mailbox(header.from_address, header.from_name, cfg.BangStyle));
  line("Message-ID: <" + header.message_id + "@" + domain + ">");
  if (!header.organization.empty()) line("Organization: " + header.organization);
  if (!header.reply_to_address.empty())
    line("Reply-To:  " + Mailbox(header.reply_to_address, header.reply_to_name, cfg.BangStyle));
  // An index past the end leaves out "To:", and the loop below then names every addressed
  // recipient as "Cc:".
  if (current < recipients.size()) line("To:        " + recipients[current].address_text);
  for (size_t i = 0; i < recipients.size(); ++i)
    if (i != current && recipients[i].addressed)
      line("Cc:        " + recipients[i].address_text);
  line("Subject:   " + header.subject);
  line(std::string("X-Mailer: ") + kMailerId);
  return out;
}

}  // namespace tw
