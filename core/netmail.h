// The netmail writer: stored messages (*.MSG) in the mailer's netmail
// folder, in the FTS-0001 stored-message layout with the usual kludge lines
// (INTL, TOPT, FMPT, MSGID, REPLYTO, REPLYADDR, PID, FLAGS) and a trailing
// Via line, and the reading of such a message's header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace tw {

struct TConfig;

// Attribute bits of a stored message.
inline constexpr uint16_t kMsgPrivate = 0x0001;
inline constexpr uint16_t kMsgCrash = 0x0002;
inline constexpr uint16_t kMsgReceived = 0x0004;
inline constexpr uint16_t kMsgSent = 0x0008;
inline constexpr uint16_t kMsgFileAttached = 0x0010;
inline constexpr uint16_t kMsgInTransit = 0x0020;
inline constexpr uint16_t kMsgOrphan = 0x0040;
inline constexpr uint16_t kMsgKillSent = 0x0080;
inline constexpr uint16_t kMsgLocal = 0x0100;
inline constexpr uint16_t kMsgHold = 0x0200;
inline constexpr uint16_t kMsgReserved = 0x0400;
inline constexpr uint16_t kMsgFileRequest = 0x0800;
inline constexpr uint16_t kMsgReturnReceiptRequest = 0x1000;
inline constexpr uint16_t kMsgIsReturnReceipt = 0x2000;
inline constexpr uint16_t kMsgAuditRequest = 0x4000;
inline constexpr uint16_t kMsgFileUpdateRequest = 0x8000;

// The 190-byte header at the start of every *.MSG file. Words are
// little-endian; the texts are NUL-terminated and NUL-padded to their field.
//
//   offset width field
//        0    36 from_name      at most 35 characters
//       36    36 to_name        at most 35 characters
//       72    72 subject        at most 70 characters (142, 143 are NUL)
//      144    20 date_time      at most 19 characters, "05 Mar 95 14:03:07"
//      164     2 times_read
//      166     2 dest_node
//      168     2 orig_node
//      170     2 cost
//      172     2 orig_net
//      174     2 dest_net
//      176     4 date_written   DOS time (low word), DOS date (high word)
//      180     4 date_arrived
//      184     2 reply_to
//      186     2 attribute
//      188     2 next_reply
//
// Zones and points are not in the header: they travel in the kludges.
struct TMsgHeader {
  static constexpr size_t kEncodedLength = 190;
  static constexpr size_t kFromNameWidth = 36;
  static constexpr size_t kToNameWidth = 36;
  static constexpr size_t kSubjectWidth = 72;
  static constexpr size_t kSubjectLength = 70;
  static constexpr size_t kDateTimeWidth = 20;

  std::string from_name;
  std::string to_name;
  std::string subject;
  std::string date_time;
  uint16_t times_read = 0;
  uint16_t dest_node = 0;
  uint16_t orig_node = 0;
  uint16_t cost = 0;
  uint16_t orig_net = 0;
  uint16_t dest_net = 0;
  uint32_t date_written = 0;
  uint32_t date_arrived = 0;
  uint16_t reply_to = 0;
  uint16_t attribute = 0;
  uint16_t next_reply = 0;

  // Longer texts are cut to their field less the terminating NUL (the
  // subject to 70).
  void Encode(uint8_t* dst) const;
  // Texts are read up to their first NUL, at most the whole field.
  static TMsgHeader Decode(const uint8_t* src);

  bool operator==(const TMsgHeader&) const = default;
};

// The attribute word as single flags.
struct MsgAttributes {
  bool private_msg = false;
  bool crash = false;
  bool received = false;
  bool sent = false;
  bool file_attached = false;
  bool in_transit = false;
  bool orphan = false;
  bool kill_sent = false;
  bool local = false;
  bool hold = false;
  bool reserved = false;
  bool file_request = false;
  bool return_receipt_request = false;
  bool is_return_receipt = false;
  bool audit_request = false;
  bool file_update_request = false;

  static MsgAttributes FromWord(uint16_t word);
  uint16_t ToWord() const;
  bool operator==(const MsgAttributes&) const = default;
};

// Capacities of the request texts; longer texts are cut to them.
inline constexpr size_t kMsgNameCapacity = 35;
inline constexpr size_t kMsgSubjectCapacity = 70;
inline constexpr size_t kMsgAddressCapacity = 40;
inline constexpr size_t kMsgReplyCapacity = 80;
inline constexpr size_t kMsgDateCapacity = 80;
inline constexpr size_t kMsgSerialCapacity = 80;
inline constexpr size_t kMsgSystemNameCapacity = 30;
inline constexpr size_t kMsgFlagsCapacity = 30;
inline constexpr size_t kMsgPrefixCapacity = 255;
inline constexpr size_t kMsgPidSuffixCapacity = 8;
inline constexpr size_t kMsgFileNameCapacity = 12;

// What a caller fills for the writer.
struct TNetmailRequest {
  std::string from_name;                  // 35
  std::string to_name;                    // 35
  std::string subject;                    // 70
  std::string from_address;               // 40, origin "zone:net/node[.point][@domain]"
  std::string to_address;                 // 40, destination
  std::string reply_to;                   // 80, REPLYTO kludge
  std::string reply_address;              // 80, REPLYADDR kludge
  std::string spare_text;                 // 51, not used by the writer
  std::string date_text;                  // 80, the header date (first 19 characters)
  std::string spare_text2;                // 80, not used by the writer
  std::string serial;                     // 80, MSGID serial; drawn when empty
  std::string from_system;                // 30, not used by the writer
  std::string to_system;                  // 30, not used by the writer
  std::array<uint16_t, 3> spare_words{};  // not used by the writer
  uint16_t attribute = 0;
  std::string flags;  // 30, FLAGS kludge
};

// Every text empty, the system names "-Unlisted-", the spare words 0 and the
// attribute 0x0181 (Private, Kill/Sent, Local).
void ClearNetmailRequest(TNetmailRequest* request);

// One Internet recipient of mail to the UUCP gateway.
inline constexpr uint16_t kRecipientFlag = 0x0040;
inline constexpr uint16_t kRecipientBcc = 0x0080;
inline constexpr size_t kRecipientNameCapacity = 35;
inline constexpr size_t kRecipientAddressCapacity = 80;

struct TInternetRecipient {
  std::string name;     // 35, display name, may be empty
  std::string address;  // 80
  uint16_t flags = kRecipientFlag;
};
using InternetRecipients = std::vector<TInternetRecipient>;

// The six texts written before the body, unchanged (a caller that wants
// lines puts CR LF into them); each at most 255 characters.
using NetmailPrefix = std::array<std::string, 6>;

struct NetmailResult {
  std::string first_name;  // "17.MSG"; empty when nothing was written
  int parts = 0;
};

// The writer's work object, created before a group of sends and disposed of
// after it.
class NetmailSender {
 public:
  // Gives the number for the next message in a folder (0: none is free).
  using MsgNumberSource = std::function<uint16_t(std::string_view directory)>;

  NetmailSender();
  // Takes message numbers from `source` instead of the folder scan.
  explicit NetmailSender(MsgNumberSource source);

  // Writes the request as one stored message into config.MailPath, or as
  // several when the body is longer than config.MaxMsgSize (0: no limit).
  // Nothing is written when a name or an address of the request is empty.
  // A body file that cannot be opened counts as none: the message then has
  // no body, tear line or Via line.
  //
  // Each message is written under a temporary name in the folder and then
  // renamed to its number in one step that refuses a taken number: a
  // mailer never sees a message half written, and when the number was
  // taken since the folder was looked at (the mailer or the gateway engine
  // wrote a message meanwhile), the next one is tried, so that no message
  // is ever overwritten. The folder is scanned for the highest number once
  // per sender and folder; later messages count on from there. I/O errors,
  // and a folder without a free number, throw DosError; the unfinished
  // message is then removed.
  NetmailResult SendNetmail(const TConfig& config, const TNetmailRequest& request,
                            const InternetRecipients& recipients, std::string_view body_file,
                            const NetmailPrefix& prefix = {}, std::string_view pid_suffix = {});

 private:
  // Takes the next number from the number source, once per folder.
  void LookAtFolder(std::string_view mail_path);
  // Puts a written message in place under the next free number.
  std::string Publish(TempFile& message, std::string_view mail_path);

  MsgNumberSource number_source_;
  bool numbered_ = false;
  std::string numbered_dir_;
  uint32_t next_number_ = 0;  // 0: no number is free
};

// The header of a stored message as read back.
struct MessageContext {
  std::array<uint8_t, TMsgHeader::kEncodedLength> raw{};  // the bytes as on disk
  TMsgHeader header;
  MsgAttributes attributes;
};

// Statuses of ReadStoredMessage.
inline constexpr uint8_t kMsgStatusRead = 0;
inline constexpr uint8_t kMsgStatusCannotOpen = 1;
inline constexpr uint8_t kMsgStatusReceived = 250;
inline constexpr uint8_t kMsgStatusSent = 251;
inline constexpr uint8_t kMsgStatusTooShort = 254;

// Reads the header of a stored message into *context. Returns 1 when the
// file cannot be opened, 254 when it is shorter than a header, otherwise
// 251 when the Sent bit is set, else 250 when the Received bit is set, else
// 0; *context is filled whenever a header was read. The file is only read,
// its attributes stay untouched.
uint8_t ReadStoredMessage(std::string_view path, MessageContext* context);

// A readable rendering of a stored message: the header fields, then the
// message text line by line (CR ends a line), with control characters shown
// as ^A and the like. Lines end with "\n"; the text stays in code page 437.
std::string DescribeStoredMessage(std::string_view path);

}  // namespace tw
