/*
 * Turns a netmail request into numbered message files in the mail folder and reads stored ones
 * back. SendNetmail works out once what the parts share, then writes each part to a temporary file
 * and publishes it under a free number, opening another part while body lines remain beyond the
 * size limit. The next number stays in the sender between calls, so the folder is not looked at
 * again while the mail path stays the same. Encode and Decode share one fixed byte layout, on
 * which both functions for stored messages rely.
 */
#include "core/netmail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "core/address.h"
#include "core/coding.h"
#include "core/config.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/line_reader.h"
#include "core/text.h"
#include "core/version.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr char kKludge = '\x01';
constexpr char kCr = '\r';
constexpr const char* kPidText = "TW " TW_VERSION " ";
constexpr const char* kContinuationNotice = "* Continuation from previous message....";
constexpr const char* kContinuesNotice = "Continues in the next message  -->";
constexpr const char* kTearLine = "--- Tidewire " TW_VERSION;
constexpr const char* kViaProduct = " Tidewire " TW_VERSION " ";
constexpr size_t kViaLineLength = 80;
constexpr size_t kOutputBufferSize = size_t(64) << 10;
// Publish takes this code to mean that the number is in use and tries the next one; another
// nonzero code ends the send.
constexpr int kDosFileExists = 80;
constexpr int kDosCannotMake = 82;

// Keeps the last byte for a NUL, so a field of width 20 holds at most 19 characters, and zeroes
// the rest so that no stale bytes of dst reach the file. The width must be at least 1, since width
// - 1 would wrap at 0.
void PutText(uint8_t* dst, size_t width, std::string_view text) {
  size_t n = text.size() < width - 1 ? text.size() : width - 1;
  std::memcpy(dst, text.data(), n);
  std::memset(dst + n, 0, width - n);
}

// The view is bounded by the width, so a field filled to its last byte without a NUL does not run
// into the next one.
std::string GetText(const uint8_t* src, size_t width) {
  return CutAtNul(std::string_view(reinterpret_cast<const char*>(src), width));
}

std::string WithoutDomain(std::string_view address) {
  return std::string(address.substr(0, address.find('@')));
}

// zone:net/node of an address text, without point and domain.
std::string WithoutPoint(std::string_view address) {
  std::string a = WithoutDomain(address);
  return a.substr(0, a.find('.'));
}

// Gives a missing point and a written point 0 the same text, so KludgeLines has a single value to
// test for.
std::string PointOrZero(std::string_view address) {
  std::string point = AddrPoint(address);
  return point.empty() ? std::string("0") : point;
}

// Everything a part of the message is written from, worked out once.
struct MessageParts {
  TMsgHeader header;
  std::string orig_zone, dest_zone;
  std::string orig_address;  // with point, without domain
  std::string orig_point, dest_point;
  std::string orig_intl, dest_intl;
  std::string domain;
  std::string reply_to, reply_address;
  std::string pid;
  std::string flags;
  std::string via_line;  // without its CR
  std::string recipient_lines;
  std::string prefix;
};

// The first recipient gets "TO: " whatever its flags; kRecipientBcc is looked at from the second
// on. A recipient without a name is written as the bare address, without angle brackets.
std::string RecipientLines(const InternetRecipients& recipients) {
  std::string out;
  bool first = true;
  for (const TInternetRecipient& r : recipients) {
    std::string name = Cut(r.name, kRecipientNameCapacity);
    std::string address = Cut(r.address, kRecipientAddressCapacity);
    out += first ? "TO: " : (r.flags & kRecipientBcc) ? "BCC: " : "CC: ";
    out += name.empty() ? address : QuotedString(name) + " <" + address + ">";
    out += kCr;
    first = false;
  }
  return out;
}

MessageParts BuildParts(const TConfig& config, const TNetmailRequest& request,
                        const InternetRecipients& recipients, const NetmailPrefix& prefix,
                        std::string_view pid_suffix) {
  MessageParts m;
  // Both addresses are cut before they are parsed, so the numbers in the header, the kludge lines
  // and the Via line all come from the same text.
  std::string from = Cut(request.from_address, kMsgAddressCapacity);
  std::string to = Cut(request.to_address, kMsgAddressCapacity);
  TFidoAddr orig = ParseAddress(from);
  TFidoAddr dest = ParseAddress(to);

  TMsgHeader& h = m.header;
  h.from_name = Cut(request.from_name, kMsgNameCapacity);
  h.to_name = Cut(request.to_name, kMsgNameCapacity);
  h.subject = Cut(request.subject, kMsgSubjectCapacity);
  h.date_time = Cut(request.date_text, TMsgHeader::kDateTimeWidth - 1);
  h.times_read = 0;
  h.dest_node = uint16_t(dest.node);
  h.orig_node = uint16_t(orig.node);
  h.cost = 1;
  h.orig_net = uint16_t(orig.net);
  h.dest_net = uint16_t(dest.net);
  // Packed from the text already cut for the header, so the binary date is derived from what the
  // text field holds.
  h.date_written = PackedDate(h.date_time);
  h.date_arrived = h.date_written;
  h.reply_to = 0;
  // A message made here counts as local and not in transit, whatever the caller set in these two
  // bits; the other bits pass through.
  h.attribute = uint16_t((request.attribute | kMsgLocal) & ~kMsgInTransit);
  h.next_reply = 0;

  m.orig_zone = AddrZone(from);
  m.dest_zone = AddrZone(to);
  m.orig_address = WithoutDomain(from);
  m.orig_point = PointOrZero(from);
  m.dest_point = PointOrZero(to);
  m.orig_intl = WithoutPoint(from);
  m.dest_intl = WithoutPoint(to);
  m.domain = DomainOf(config, from);
  m.reply_to = Cut(request.reply_to, kMsgReplyCapacity);
  m.reply_address = Cut(request.reply_address, kMsgReplyCapacity);
  m.pid = std::string(kPidText) + Cut(pid_suffix, kMsgPidSuffixCapacity);
  m.flags = Cut(request.flags, kMsgFlagsCapacity);
  // The limit of 80 counts the leading \x01. The date stands last, so a long sender address costs
  // the end of the date and not the address.
  m.via_line = Cut(
      std::string(1, kKludge) + "Via " + from + kViaProduct + RfcDateLine(config.TimeZone) + " ",
      kViaLineLength);
  m.recipient_lines = RecipientLines(recipients);
  // The limit holds for each piece, not for the joined text, whose whole length later counts
  // against the size limit.
  for (const std::string& p : prefix) m.prefix += Cut(p, kMsgPrefixCapacity);
  return m;
}

// Items 1 to 9 of a message: the kludge lines and the recipient lines.
std::string KludgeLines(const MessageParts& m, std::string_view serial) {
  std::string out;
  auto kludge = [&out](std::string_view text) {
    out += kKludge;
    out += text;
    out += kCr;
  };
  // Destination first, then origin. Mail from 2:5020/1.3 to 1:100/2 gets "INTL 1:100/2 2:5020/1";
  // the points are left out there and travel in TOPT and FMPT, here "FMPT 3".
  if (m.orig_zone != m.dest_zone) kludge("INTL " + m.dest_intl + " " + m.orig_intl);
  if (m.dest_point != "0") kludge("TOPT " + m.dest_point);
  if (m.orig_point != "0") kludge("FMPT " + m.orig_point);
  std::string msgid = "MSGID: " + m.orig_address;
  if (!m.domain.empty()) msgid += "@" + m.domain;
  // The serial comes in as an argument because it changes from part to part, while everything in m
  // stays the same.
  kludge(msgid + " " + std::string(serial));
  if (!m.reply_to.empty()) kludge("REPLYTO " + m.reply_to);
  if (!m.reply_address.empty()) kludge("REPLYADDR " + m.reply_address);
  kludge("PID: " + m.pid);
  if (!m.flags.empty()) kludge("FLAGS " + m.flags);
  return out;
}

// Writes one message file through a page-aligned buffer, in whole pages
// but for the last piece (see PageBuffer).
class MessageWriter {
 public:
  // Holds only a reference, so the file must outlive the writer. There is no destructor that
  // writes: the owner must call Flush() at the end, or the last piece stays in the buffer.
  explicit MessageWriter(File& file) : file_(file), buffer_(kOutputBufferSize) {}
  void Put(std::string_view bytes) {
    while (!bytes.empty()) {
      size_t n = std::min(bytes.size(), buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, bytes.data(), n);
      used_ += n;
      bytes.remove_prefix(n);
      // Emptying a full buffer at once leaves room for at least one byte on the next pass, so the
      // loop always moves forward.
      if (used_ == buffer_.size()) Flush();
    }
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  void Flush() {
    if (used_ > 0) file_.Write(buffer_.data(), used_);
    used_ = 0;
  }

 private:
  File& file_;
  PageBuffer buffer_;
  size_t used_ = 0;
};

// The index is the bit number in the attribute word, lowest bit first; DescribeStoredMessage
// depends on this order.
const char* const kAttributeNames[16] = {
    "Private", "Crash", "Received", "Sent",    "File",   "Transit", "Orphan", "Kill/Sent",
    "Local",   "Hold",  "Reserved", "FileReq", "RetReq", "IsRet",   "Audit",  "FileUpd"};

// A text line of the message made readable: control characters as ^X.
std::string Visible(std::string_view line) {
  std::string out;
  for (char c : line) {
    // Where char is signed, bytes from 128 up would be negative and pass for control characters;
    // as unsigned they are copied unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      out += '^';
      // Adding 64 turns byte 1 into ^A and byte 0 into ^@. Byte 127 would land outside the letters
      // and is shown as ^?.
      out += u == 127 ? '?' : char(u + 64);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Hex(uint32_t v, int digits) {
  // Room for "0x", eight digits and the NUL, which is 11 bytes; a larger digit count must be
  // checked against this size.
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, unsigned(v));
  return b;
}

}  // namespace

// The offsets are the file format and must match those in Decode. The last field starts at 188 and
// takes two bytes, so dst needs 190 bytes.
void TMsgHeader::Encode(uint8_t* dst) const {
  PutText(dst + 0, kFromNameWidth, from_name);
  PutText(dst + 36, kToNameWidth, to_name);
  PutText(dst + 72, kSubjectLength + 1, subject);
  // The subject is held to kSubjectLength characters although its field is wider; this clears the
  // remainder of the field, starting at the terminating NUL.
  std::memset(dst + 72 + kSubjectLength, 0, kSubjectWidth - kSubjectLength);
  PutText(dst + 144, kDateTimeWidth, date_time);
  EncodeFixed16(dst + 164, times_read);
  EncodeFixed16(dst + 166, dest_node);
  EncodeFixed16(dst + 168, orig_node);
  EncodeFixed16(dst + 170, cost);
  EncodeFixed16(dst + 172, orig_net);
  EncodeFixed16(dst + 174, dest_net);
  EncodeFixed32(dst + 176, date_written);
  EncodeFixed32(dst + 180, date_arrived);
  EncodeFixed16(dst + 184, reply_to);
  EncodeFixed16(dst + 186, attribute);
  EncodeFixed16(dst + 188, next_reply);
}

TMsgHeader TMsgHeader::Decode(const uint8_t* src) {
  TMsgHeader h;
  h.from_name = GetText(src + 0, kFromNameWidth);
  h.to_name = GetText(src + 36, kToNameWidth);
  // Reads the full field width, so a stored subject longer than Encode would write is still taken
  // whole; encoding it again would shorten it.
  h.subject = GetText(src + 72, kSubjectWidth);
  h.date_time = GetText(src + 144, kDateTimeWidth);
  h.times_read = DecodeFixed16(src + 164);
  h.dest_node = DecodeFixed16(src + 166);
  h.orig_node = DecodeFixed16(src + 168);
  h.cost = DecodeFixed16(src + 170);
  h.orig_net = DecodeFixed16(src + 172);
  h.dest_net = DecodeFixed16(src + 174);
  h.date_written = DecodeFixed32(src + 176);
  h.date_arrived = DecodeFixed32(src + 180);
  h.reply_to = DecodeFixed16(src + 184);
  h.attribute = DecodeFixed16(src + 186);
  h.next_reply = DecodeFixed16(src + 188);
  return h;
}

// The counterpart of ToWord: a flag added to one must be added to the other, or it is lost when a
// word is unpacked and packed again.
MsgAttributes MsgAttributes::FromWord(uint16_t w) {
  MsgAttributes a;
  a.private_msg = w & kMsgPrivate;
  a.crash = w & kMsgCrash;
  a.received = w & kMsgReceived;
  a.sent = w & kMsgSent;
  a.file_attached = w & kMsgFileAttached;
  a.in_transit = w & kMsgInTransit;
  a.orphan = w & kMsgOrphan;
  a.kill_sent = w & kMsgKillSent;
  a.local = w & kMsgLocal;
  a.hold = w & kMsgHold;
  a.reserved = w & kMsgReserved;
  a.file_request = w & kMsgFileRequest;
  a.return_receipt_request = w & kMsgReturnReceiptRequest;
  a.is_return_receipt = w & kMsgIsReturnReceipt;
  a.audit_request = w & kMsgAuditRequest;
  a.file_update_request = w & kMsgFileUpdateRequest;
  return a;
}

uint16_t MsgAttributes::ToWord() const {
  uint16_t w = 0;
  if (private_msg) w |= kMsgPrivate;
  if (crash) w |= kMsgCrash;
  if (received) w |= kMsgReceived;
  if (sent) w |= kMsgSent;
  if (file_attached) w |= kMsgFileAttached;
  if (in_transit) w |= kMsgInTransit;
  if (orphan) w |= kMsgOrphan;
  if (kill_sent) w |= kMsgKillSent;
  if (local) w |= kMsgLocal;
  if (hold) w |= kMsgHold;
  if (reserved) w |= kMsgReserved;
  if (file_request) w |= kMsgFileRequest;
  if (return_receipt_request) w |= kMsgReturnReceiptRequest;
  if (is_return_receipt) w |= kMsgIsReturnReceipt;
  if (audit_request) w |= kMsgAuditRequest;
  if (file_update_request) w |= kMsgFileUpdateRequest;
  return w;
}

// The whole request is reset first, since the assignment would otherwise wipe the three values
// that differ from the defaults.
void ClearNetmailRequest(TNetmailRequest* request) {
  *request = TNetmailRequest();
  request->from_system = "-Unlisted-";
  request->to_system = "-Unlisted-";
  request->attribute = kMsgPrivate | kMsgKillSent | kMsgLocal;
}

namespace {

// The number after the highest of the folder, from one listing of its
// names; what killed runs left there (temporary files no process holds)
// is removed on the way, at no further cost when there is none.
uint16_t ScanMailFolder(std::string_view directory) {
  bool leftovers = false;
  uint16_t next = NextMsgNumber(directory, &leftovers);
  if (leftovers) RemoveStaleTempFiles(AddBackslash(directory));
  return next;
}

}  // namespace

NetmailSender::NetmailSender() : number_source_(ScanMailFolder) {}

// Takes another way of finding the next number. The source is asked once per change of mail path,
// and a result of 0 makes Publish fail as if no number were free.
NetmailSender::NetmailSender(MsgNumberSource source) : number_source_(std::move(source)) {}

void NetmailSender::LookAtFolder(std::string_view mail_path) {
  // The path is compared as text, so another spelling of the same folder leads to a new look.
  if (numbered_ && numbered_dir_ == mail_path) return;
  // Asked before the remembered path changes: if the source throws, the old path and its number
  // still belong together.
  next_number_ = number_source_(mail_path);
  numbered_dir_ = std::string(mail_path);
  numbered_ = true;
}

// Tries numbers upward from next_number_ until one can be taken. If 12 is next but someone else
// has stored a 12 meanwhile, the message becomes 13 and next_number_ is left at 14. Numbers end at
// 65535, the largest that fits the uint16_t given to MsgName.
std::string NetmailSender::Publish(TempFile& message, std::string_view mail_path) {
  std::string dir = AddBackslash(mail_path);
  CrashPoint("netmail.before-publish");
  for (; next_number_ != 0 && next_number_ <= 65535; ++next_number_) {
    std::string name = MsgName(uint16_t(next_number_));
    int rc = message.PublishAs(name);
    if (rc == 0) {
      // Moved on before returning, so the next part or the next message needs no new listing.
      ++next_number_;
      return name;
    }
    if (rc != kDosFileExists) TW_THROW_DOS(rc, dir + name);
  }
  TW_THROW_DOS(kDosCannotMake, dir + "*.MSG: no free message number");
}

NetmailResult NetmailSender::SendNetmail(const TConfig& config, const TNetmailRequest& request,
                                         const InternetRecipients& recipients,
                                         std::string_view body_file, const NetmailPrefix& prefix,
                                         std::string_view pid_suffix) {
  NetmailResult result;
  // Refused before anything is created in the folder; the caller gets the result in its initial
  // state.
  if (request.from_name.empty() || request.to_name.empty() || request.from_address.empty() ||
      request.to_address.empty()) {
    return result;
  }
  const MessageParts m = BuildParts(config, request, recipients, prefix, pid_suffix);
  uint8_t header[TMsgHeader::kEncodedLength];
  // Encoded once, because all parts carry the same header bytes, subject included.
  m.header.Encode(header);
  const std::string_view header_bytes(reinterpret_cast<const char*>(header), sizeof header);

  std::optional<LineReader> body;
  // A body file that cannot be opened is treated like none given: one part is written that ends
  // after the prefix, without tear line and Via line.
  if (!body_file.empty()) body = LineReader::Open(body_file);

  std::string serial = Cut(request.serial, kMsgSerialCapacity);
  if (serial.empty()) serial = MsgidSerial();

  const uint32_t limit = config.MaxMsgSize;
  std::string line;
  // Each part is published before the next is begun, so an exception in part 3 leaves parts 1 and
  // 2 in the folder.
  for (int part = 1;; ++part) {
    // Counts what the size limit looks at: prefix, recipient lines, the
    // continuation notice and the body lines with their CRs.
    uint32_t size = uint32_t(m.prefix.size());
    // The folder is looked at before a file of this run is in it.
    LookAtFolder(config.MailPath);
    TempFile message = TempFile::Create(AddBackslash(config.MailPath));
    MessageWriter out(message.file());
    out.Put(header_bytes);
    out.Put(KludgeLines(m, serial));
    out.Put(m.recipient_lines);
    size += uint32_t(m.recipient_lines.size());
    out.Put(m.prefix);
    if (part > 1) {
      out.Put(kContinuationNotice);
      out.Put("\r\r");
      size += uint32_t(std::strlen(kContinuationNotice) + 2);
    }
    if (body) {
      // Every part takes at least one line, even when the prefix, the
      // recipient lines and the notice alone pass the limit: otherwise
      // parts without body lines would follow one another without end.
      bool first_line = true;
      // The size is tested before a line is read, so the last line may carry a part past the
      // limit: with a limit of 1000 and 990 counted, a line of 80 characters still goes in and
      // makes 1071. A limit of 0 puts the whole body in one part.
      while (!body->eof() && (limit == 0 || size <= limit || first_line)) {
        first_line = false;
        // The reader keeps its limit of 255 here, so a body line of 300 characters is stored as
        // two lines of 255 and 45, each with its own CR.
        body->ReadLine(&line);
        // A NUL ends the message text for every reader of stored messages.
        if (line.find('\0') != std::string::npos) std::erase(line, '\0');
        line.push_back(kCr);
        out.Put(line);
        size += uint32_t(line.size());
      }
      // eof() is already true after the last line was read, so a body that just fills a part
      // neither announces a continuation nor causes an empty part.
      if (!body->eof()) {
        out.Put(kCr);
        out.Put(kContinuesNotice);
        out.Put(kCr);
      }
      out.Put(kCr);
      out.Put(kTearLine);
      out.Put(kCr);
      out.Put(m.via_line);
      out.Put(kCr);
    }
    // Must come before Publish, or the file would get its number while its tail is still in the
    // buffer.
    out.Flush();
    // Complete under its number, or not there at all.
    std::string name = Publish(message, config.MailPath);
    if (part == 1) result.first_name = name;
    result.parts = part;
    // A serial given in the request serves the first part only; later parts get fresh ones, so
    // that their MSGID lines are not copies of the first.
    serial = MsgidSerial();
    if (limit == 0 || !body || body->eof()) break;
  }
  if (body) body->Close();
  return result;
}

// Reads the header only, never the text. When the file cannot be opened or is too short, *context
// is left as it was; in the other cases it is filled, also for messages reported as sent or
// received.
uint8_t ReadStoredMessage(std::string_view path, MessageContext* context) {
  std::optional<File> file = File::TryOpen(path, OpenMode::kReadInput);
  if (!file) return kMsgStatusCannotOpen;
  if (file->Size() < TMsgHeader::kEncodedLength) return kMsgStatusTooShort;
  file->ReadExact(context->raw.data(), context->raw.size());
  file->Close();
  context->header = TMsgHeader::Decode(context->raw.data());
  context->attributes = MsgAttributes::FromWord(context->header.attribute);
  // Tested before received, so a message with both bits reports kMsgStatusSent.
  if (context->attributes.sent) return kMsgStatusSent;
  if (context->attributes.received) return kMsgStatusReceived;
  return kMsgStatusRead;
}

// Failures come back as readable text in place of the description, so the caller has no status to
// test.
std::string DescribeStoredMessage(std::string_view path) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return "Message " + std::string(path) + " cannot be opened.\n";
  if (bytes->size() < TMsgHeader::kEncodedLength) {
    return "Message " + std::string(path) + " is too short for a header (" +
           std::to_string(bytes->size()) + " bytes).\n";
  }
  const TMsgHeader h = TMsgHeader::Decode(reinterpret_cast<const uint8_t*>(bytes->data()));
  std::string attrs;
  for (int bit = 0; bit < 16; ++bit) {
    if (h.attribute & (1u << bit)) attrs += std::string(" ") + kAttributeNames[bit];
  }
  std::string out;
  out += "Message: " + std::string(path) + "\n";
  out += "From:    " + h.from_name + " (net " + std::to_string(h.orig_net) + " node " +
         std::to_string(h.orig_node) + ")\n";
  out += "To:      " + h.to_name + " (net " + std::to_string(h.dest_net) + " node " +
         std::to_string(h.dest_node) + ")\n";
  out += "Subject: " + h.subject + "\n";
  out += "Date:    " + h.date_time + " (written " + Hex(h.date_written, 8) + ", arrived " +
         Hex(h.date_arrived, 8) + ")\n";
  out += "Attr:    " + Hex(h.attribute, 4) + attrs + "\n";
  out += "Cost " + std::to_string(h.cost) + ", times read " + std::to_string(h.times_read) +
         ", reply to " + std::to_string(h.reply_to) + ", next reply " +
         std::to_string(h.next_reply) + "\n";
  out += "----\n";
  std::string_view text(*bytes);
  text.remove_prefix(TMsgHeader::kEncodedLength);
  while (!text.empty()) {
    size_t cr = text.find('\r');
    // Only CR splits lines; an LF in the text shows up as ^J. Without a further CR, substr(0,
    // npos) takes all that is left: "A\rB" gives A, B and the note below, while "A\rB\r" gives
    // just A and B.
    out += Visible(text.substr(0, cr)) + "\n";
    if (cr == std::string_view::npos) {
      out += "(no CR after the last line)\n";
      break;
    }
    text.remove_prefix(cr + 1);
  }
  return out;
}

}  // namespace tw
