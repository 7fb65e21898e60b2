// Internet mail as twtools writes it: the header texts of one outbound
// mail, the textual forms of an address, the Message-ID and the header
// block at the head of a UUCP data file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/mail_address.h"
#include "core/version.h"

namespace tw {

struct TConfig;

// The program identification of the execute file's "# " line and of
// "X-Mailer:", and the one inside the "Received:" comment.
inline constexpr const char* kMailerId = "Tidewire " TW_VERSION "+";
inline constexpr const char* kReceivedId = "Tidewire " TW_VERSION;
// The contact address inside the "Received:" comment.
inline constexpr const char* kReceivedContact = "gateway@tidewire.invalid";

// The header texts of one outbound mail. Every member holds at most its
// capacity; all are empty after clearing.
struct TRfcHeader {
  static constexpr size_t kTextCapacity = 80;
  static constexpr size_t kLongCapacity = 255;

  std::string reply_to_address;  // "Reply-To:"
  std::string reply_to_name;
  std::string from_address;      // "From:", the execute file's "R " line
  std::string from_name;
  std::string recipient_address;  // set per job by the job writer
  std::string recipient_name;
  std::string sender_address;  // not set by these programs
  std::string sender_name;
  std::string spare1;
  std::string subject;
  std::string date;  // "Date:", in the RfcDateLine form
  std::string spare2;
  std::string message_id;  // local part of "Message-ID:"
  std::string spare3;      // 255
  std::string spare4;
  std::string organization;  // "Organization:"

  void Clear() { *this = TRfcHeader(); }
  // Cuts every member to its capacity.
  void Fit();
};

// One recipient of an outbound mail, as routing resolved it.
struct TRecipient {
  static constexpr size_t kAddressTextCapacity = 255;
  static constexpr size_t kLinkCapacity = 14;

  std::string address_text;  // as written in the "To:" line
  std::string link;          // the UUCP link, upper case
  bool cnv = false;          // the link takes jobs without a command file
  bool addressed = false;    // named in "To:" or "Cc:"
  bool pending = false;      // a job is still to be written
  bool undeliverable = false;  // under an own domain but not routable
  uint8_t mailer = 0;          // 0 Waffle, 1 PCBoard UUCP, 2 UUPC
};
using RecipientList = std::vector<TRecipient>;

// With both parts: bang style gives  address (name), the other style
// "name" <address> with backslashes and double quotes of the name escaped.
// With a part missing, the address alone.
std::string FormatAddressForm(std::string_view address, std::string_view name, bool bang_style);

// Turns user@host into host!user (to_bang) or host!user into user@host,
// keeping the name in the form of the target style.
std::string BangForm(std::string_view text, bool to_bang);

// The user of an address: without everything up to the last "!" and
// without everything from the "@" on.
std::string UserPart(std::string_view address);

// A fresh identifier for "Message-ID:": 16 hexadecimal digits.
std::string NewMessageId();

// The header block of a data file, every line ended by LF, without the
// empty line that ends it: the UUCP "From " envelope line, "Received:",
// "Date:", "From:", "Message-ID:", "Organization:" (when set), "Reply-To:"
// (when set), "To:" with recipient `current` of the list, one "Cc:" line
// per other recipient named in the mail, "Subject:" and "X-Mailer:".
// `date_line` is the RfcDateLine of the envelope and "Received:" lines.
// Control characters in the texts are written as blanks, so that no text
// can end a header line early.
std::string RfcHeaderBlock(const TConfig& cfg, const TRfcHeader& header,
                           const RecipientList& recipients, size_t current,
                           std::string_view date_line);

}  // namespace tw
