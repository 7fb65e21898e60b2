/*
 * Turns the UUCP node, map and echo user records into fixed byte layouts and back, and reads,
 * encodes and appends files of them. The three templates work with a record type that has
 * kEncodedLength, Decode and EncodeTo, and treat a file as such records one after the other
 * without a header. EncodeRecords only builds the bytes of a whole file, while AppendRecord writes
 * to the disk itself.
 */
#include "setup/records/uucp_records.h"

#include <optional>

#include "core/coding.h"
#include "platform/file.h"

namespace tw {

const std::array<const char*, 16> kUucpNodeFlagNames = {
    "HLD", "DIR", "CSH", "KIL", "AFX", "BAT", "CUN", "STR",
    "ZIP", "GTW", "OUT", "BNK", "BAG", "CNV", "LOK", "OFF"};
// The empty names keep "OFF" at index 15, the place it has in the node's table.
const std::array<const char*, 16> kUucpMapFlagNames = {
    "HLD", "DIR", "CSH", "KIL", "ECH", "UUP", "OUT", "UAS",
    "BAD", "",    "",    "",    "",    "",    "",    "OFF"};

// The known names begin with a space and "Unknown" does not, which matters when the result is
// compared or aligned.
std::string MailerName(uint8_t mailer) {
  switch (mailer) {
    case kMailerWaffle: return " Waffle";
    case kMailerPcbUucp: return " PCB Uucp";
    case kMailerUupc: return " UUPC";
  }
  return "Unknown";
}

std::string CompressorName(char letter) {
  static const char* const kNames[] = {"ARC", "ZIP", "ARJ", "LHA", "ZOO", "GZ"};
  // The letter is the index: 'B' less 'A' is 1, "ZIP". Lower-case letters and others outside 'A'
  // to 'F' give "NONE", and a new name in the array needs the upper limit moved as well.
  if (letter >= 'A' && letter <= 'F') return kNames[letter - 'A'];
  return "NONE";
}

TUucpNode TUucpNode::NewRecord(std::string_view main_aka) {
  TUucpNode n;
  n.fido_sysop = "Sysop";
  // Cut to the 40 characters that EncodeTo gives the field; a shorter address is taken whole.
  n.local_fido_node = std::string(main_aka.substr(0, 40));
  // In CompressorName 'F' is "GZ" and 'B' is "ZIP".
  n.news_compressor = 'F';
  n.file_compressor = 'B';
  n.flags = 0x00F0;
  n.mailer = kMailerWaffle;
  return n;
}

void TUucpNode::EncodeTo(uint8_t* dst) const {
  EncodeString(dst + kNodeNameOffset, 14, node_name);
  EncodeString(dst + kPostmasterOffset, 80, postmaster);
  EncodeString(dst + kFidoSysopOffset, 35, fido_sysop);
  EncodeString(dst + kLocalFidoNodeOffset, 40, local_fido_node);
  EncodeString(dst + kAltRouteOffset, 40, alternative_route);
  EncodeString(dst + kInboundFileOffset, 8, inbound_file);
  EncodeString(dst + kOutboundFileOffset, 8, outbound_file);
  EncodeString(dst + kAreaFixPasswordOffset, 16, areafix_password);
  EncodeString(dst + kZipPasswordOffset, 16, zip_password);
  dst[kNewsCompressorOffset] = uint8_t(news_compressor);
  dst[kFileCompressorOffset] = uint8_t(file_compressor);
  EncodeFixed16(dst + kFlagsOffset, flags);
  dst[kMailerOffset] = mailer;
  // Decode does not read this field, so a rewritten record gets zero here whatever it held before.
  // AppendRecord's buffer starts uninitialised, so the field has to be written.
  EncodeFixed16(dst + kReservedOffset, 0);
}

TUucpNode TUucpNode::Decode(const uint8_t* src) {
  TUucpNode n;
  n.node_name = DecodeString(src + kNodeNameOffset, 14);
  n.postmaster = DecodeString(src + kPostmasterOffset, 80);
  n.fido_sysop = DecodeString(src + kFidoSysopOffset, 35);
  n.local_fido_node = DecodeString(src + kLocalFidoNodeOffset, 40);
  n.alternative_route = DecodeString(src + kAltRouteOffset, 40);
  n.inbound_file = DecodeString(src + kInboundFileOffset, 8);
  n.outbound_file = DecodeString(src + kOutboundFileOffset, 8);
  n.areafix_password = DecodeString(src + kAreaFixPasswordOffset, 16);
  n.zip_password = DecodeString(src + kZipPasswordOffset, 16);
  n.news_compressor = char(src[kNewsCompressorOffset]);
  n.file_compressor = char(src[kFileCompressorOffset]);
  n.flags = DecodeFixed16(src + kFlagsOffset);
  n.mailer = src[kMailerOffset];
  return n;
}

void TUucpMap::EncodeTo(uint8_t* dst) const {
  fido_node.Encode(dst + kFidoNodeOffset);
  EncodeString(dst + kDomainOffset, 14, domain);
  EncodeString(dst + kDescriptionOffset, 80, description);
  EncodeFixed16(dst + kFlagsOffset, flags);
}

TUucpMap TUucpMap::Decode(const uint8_t* src) {
  TUucpMap m;
  m.fido_node = TFidoAddr::Decode(src + kFidoNodeOffset);
  m.domain = DecodeString(src + kDomainOffset, 14);
  m.description = DecodeString(src + kDescriptionOffset, 80);
  m.flags = DecodeFixed16(src + kFlagsOffset);
  return m;
}

void TEchoUser::EncodeTo(uint8_t* dst) const {
  fido_node.Encode(dst + kFidoNodeOffset);
  EncodeString(dst + kUucpUserOffset, 80, uucp_user);
  EncodeString(dst + kUserNameOffset, 35, user_name);
  EncodeFixed16(dst + kFlagsOffset, flags);
}

TEchoUser TEchoUser::Decode(const uint8_t* src) {
  TEchoUser e;
  e.fido_node = TFidoAddr::Decode(src + kFidoNodeOffset);
  e.uucp_user = DecodeString(src + kUucpUserOffset, 80);
  e.user_name = DecodeString(src + kUserNameOffset, 35);
  e.flags = DecodeFixed16(src + kFlagsOffset);
  return e;
}

template <class Record>
std::vector<Record> ReadRecordFile(std::string_view path) {
  std::vector<Record> out;
  std::optional<File> f = File::TryOpen(path, OpenMode::kRead);
  // A file that does not open gives the same empty list as an empty one.
  if (!f) return out;
  uint8_t buf[Record::kEncodedLength];
  for (uint64_t offset = 0;; offset += Record::kEncodedLength) {
    // A short read is the end: a file of two and a half records gives two.
    if (f->ReadAt(offset, buf, sizeof buf) != sizeof buf) break;
    out.push_back(Record::Decode(buf));
  }
  return out;
}

template <class Record>
std::string EncodeRecords(const std::vector<Record>& records) {
  // Made at its full size first, so record i goes straight to i times the length. No records give
  // an empty string.
  std::string out(records.size() * Record::kEncodedLength, '\0');
  for (size_t i = 0; i < records.size(); ++i)
    records[i].EncodeTo(reinterpret_cast<uint8_t*>(out.data()) + i * Record::kEncodedLength);
  return out;
}

template <class Record>
bool AppendRecord(std::string_view path, const Record& record) {
  std::optional<File> f = File::TryOpen(path, OpenMode::kAppend);
  // False tells the caller that the file did not open and nothing was written.
  if (!f) return false;
  uint8_t buf[Record::kEncodedLength];
  record.EncodeTo(buf);
  f->Write(buf, sizeof buf);
  f->Close();
  return true;
}

// The template bodies are in this file, so a new record type needs its own three instantiations
// here, or code that uses it elsewhere fails to link.
template std::vector<TUucpNode> ReadRecordFile<TUucpNode>(std::string_view);
template std::vector<TUucpMap> ReadRecordFile<TUucpMap>(std::string_view);
template std::vector<TEchoUser> ReadRecordFile<TEchoUser>(std::string_view);
template std::string EncodeRecords<TUucpNode>(const std::vector<TUucpNode>&);
template std::string EncodeRecords<TUucpMap>(const std::vector<TUucpMap>&);
template std::string EncodeRecords<TEchoUser>(const std::vector<TEchoUser>&);
template bool AppendRecord<TUucpNode>(std::string_view, const TUucpNode&);
template bool AppendRecord<TUucpMap>(std::string_view, const TUucpMap&);
template bool AppendRecord<TEchoUser>(std::string_view, const TEchoUser&);

}  // namespace tw
