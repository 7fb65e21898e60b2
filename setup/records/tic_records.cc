/*
 * Turns the TIC records into fixed byte layouts and back, and builds the paths of the files that
 * belong to a TIC area. Each Encode writes at offsets counted from the start of the record and its
 * Decode reads the same ones, so the two must change together. NewTicArea fills a fresh record
 * from the configuration. For paths, TicAreaFilePath joins the stem and the extension and leaves
 * the directory to TicTablePath.
 */
#include "setup/records/tic_records.h"

#include "core/coding.h"
#include "core/config.h"
#include "core/files.h"
#include "core/text.h"

namespace tw {

// A string field takes one byte more than its capacity: area_name of 16 fills bytes 0 to 16, so
// description starts at 17, and 17 + 81 is 98. With flags2 at 480 the record ends at 482 bytes,
// which `dst` must have room for.
void TTicArea::Encode(uint8_t* dst) const {
  EncodeString(dst + 0, 16, area_name);
  EncodeString(dst + 17, 80, description);
  EncodeString(dst + 98, 79, area_path);
  EncodeString(dst + 178, 40, tic_main_node);
  EncodeString(dst + 219, 40, echo_node);
  EncodeString(dst + 260, 80, files_bbs);
  dst[341] = uint8_t(compressor);
  EncodeFixed16(dst + 342, ra_area_index);
  EncodeString(dst + 344, 80, file_desc);
  EncodeString(dst + 425, 51, echo_area);
  dst[477] = uint8_t(tic_group);
  EncodeFixed16(dst + 478, flags1);
  EncodeFixed16(dst + 480, flags2);
}

TTicArea TTicArea::Decode(const uint8_t* src) {
  TTicArea a;
  a.area_name = DecodeString(src + 0, 16);
  a.description = DecodeString(src + 17, 80);
  a.area_path = DecodeString(src + 98, 79);
  a.tic_main_node = DecodeString(src + 178, 40);
  a.echo_node = DecodeString(src + 219, 40);
  a.files_bbs = DecodeString(src + 260, 80);
  a.compressor = char(src[341]);
  a.ra_area_index = DecodeFixed16(src + 342);
  a.file_desc = DecodeString(src + 344, 80);
  a.echo_area = DecodeString(src + 425, 51);
  a.tic_group = char(src[477]);
  a.flags1 = DecodeFixed16(src + 478);
  a.flags2 = DecodeFixed16(src + 480);
  return a;
}

void TTicAreaNode::Encode(uint8_t* dst) const {
  EncodeString(dst + 0, 40, address);
  EncodeFixed16(dst + 41, flags);
  // `reserved` is carried through Decode and Encode, so a rewritten record keeps the value it was
  // read with.
  EncodeFixed16(dst + 43, reserved);
}

TTicAreaNode TTicAreaNode::Decode(const uint8_t* src) {
  TTicAreaNode n;
  n.address = DecodeString(src + 0, 40);
  n.flags = DecodeFixed16(src + 41);
  n.reserved = DecodeFixed16(src + 43);
  return n;
}

void TTicAreaUser::Encode(uint8_t* dst) const {
  EncodeString(dst + 0, 35, user_name);
  EncodeString(dst + 36, 40, address);
  EncodeFixed16(dst + 77, flags);
  EncodeFixed16(dst + 79, reserved);
}

TTicAreaUser TTicAreaUser::Decode(const uint8_t* src) {
  TTicAreaUser u;
  u.user_name = DecodeString(src + 0, 35);
  u.address = DecodeString(src + 36, 40);
  u.flags = DecodeFixed16(src + 77);
  u.reserved = DecodeFixed16(src + 79);
  return u;
}

void TTicNode::Encode(uint8_t* dst) const {
  EncodeString(dst + 0, 40, address);
  EncodeString(dst + 41, 35, sysop);
  EncodeString(dst + 77, 8, tic_password);
  EncodeString(dst + 86, 8, raid_password);
  // One byte per group from 95 on; flags follow at 121, so there is room for 26 groups, and a
  // larger kTicGroupCount would run into them.
  for (size_t g = 0; g < kTicGroupCount; ++g) EncodeBool(dst + 95 + g, groups[g]);
  EncodeFixed16(dst + 121, flags);
  EncodeFixed16(dst + 123, reserved);
}

TTicNode TTicNode::Decode(const uint8_t* src) {
  TTicNode n;
  n.address = DecodeString(src + 0, 40);
  n.sysop = DecodeString(src + 41, 35);
  n.tic_password = DecodeString(src + 77, 8);
  n.raid_password = DecodeString(src + 86, 8);
  for (size_t g = 0; g < kTicGroupCount; ++g) n.groups[g] = DecodeBool(src + 95 + g);
  n.flags = DecodeFixed16(src + 121);
  n.reserved = DecodeFixed16(src + 123);
  return n;
}

void TFileFixEntry::Encode(uint8_t* dst) const {
  // The address has the first 8 bytes; files_bbs takes 13 more, which puts description at 21.
  node.Encode(dst + 0);
  EncodeString(dst + 8, 12, files_bbs);
  EncodeString(dst + 21, 80, description);
  EncodeFixed16(dst + 102, flags);
}

TFileFixEntry TFileFixEntry::Decode(const uint8_t* src) {
  TFileFixEntry e;
  e.node = TFidoAddr::Decode(src + 0);
  e.files_bbs = DecodeString(src + 8, 12);
  e.description = DecodeString(src + 21, 80);
  e.flags = DecodeFixed16(src + 102);
  return e;
}

TTicArea NewTicArea(const TConfig& cfg) {
  TTicArea a;
  // The limits here and below are the capacities TTicArea::Encode gives the same fields.
  a.area_path = Cut(cfg.TicDirectory, 79);
  a.tic_main_node = Cut(cfg.TicMainNode, 40);
  a.echo_node = Cut(cfg.TicEchoNode, 40);
  a.echo_area = Cut(cfg.DefaultTicEcho, 51);
  a.tic_group = 'A';
  a.flags1 = cfg.TicAreaFlags1;
  a.flags2 = cfg.TicAreaFlags2;
  return a;
}

std::string TicAreaFileStem(std::string_view area_name) {
  return UpperText(FileStem(area_name));
}

const char* TicAreaFileExtension(TicAreaFile kind) {
  switch (kind) {
    case TicAreaFile::kNodes: return ".NTC";
    case TicAreaFile::kUsers: return ".UTC";
    case TicAreaFile::kFileFixText: return ".ECH";
    case TicAreaFile::kBanner: return ".BAN";
    case TicAreaFile::kBatch: return ".BAT";
  }
  // Reached only by a value outside the enumeration. Without a default case, compilers can point
  // out a kind that was added but not handled.
  return "";
}

std::string TicTablePath(std::string_view tic_directory, std::string_view file_name) {
  return AddBackslash(tic_directory) + std::string(file_name);
}

// For an area named "utils", kNodes gives UTILS.NTC in the TIC directory.
std::string TicAreaFilePath(std::string_view tic_directory, std::string_view area_name,
                            TicAreaFile kind) {
  return TicTablePath(tic_directory, TicAreaFileStem(area_name) + TicAreaFileExtension(kind));
}

}  // namespace tw
