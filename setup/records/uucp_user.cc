/*
 * Turns UUCP VIP user records and the records of their name index into file bytes and back. Each
 * decoder reads the offsets its encoder writes, so the two must change together. The name hash
 * fills the key of an index record, and the set character picks the pair of files.
 */
#include "setup/records/uucp_user.h"

#include <cstring>

#include "core/coding.h"
#include "core/files.h"
#include "core/text.h"

namespace tw {

const std::array<std::string_view, 16> kUucpUserFlagNames = {
    "HLD", "DIR", "CSH", "KIL", "ECH", "UUP", "OUT", "UAS",
    "BAD", "",    "",    "",    "",    "",    "",    "OFF"};

// A string field takes one byte more than its capacity, so the fields join without gaps: 8 + 81 =
// 89, 89 + 36 = 125, and the status byte at 298 ends the 299 bytes.
void TUucpUser::EncodeTo(uint8_t* dst) const {
  fido_node.Encode(dst + 0);
  EncodeString(dst + 8, kUucpUserCapacity, uucp_user);
  EncodeString(dst + 89, kUserNameCapacity, user_name);
  dst[125] = uint8_t(user_id);
  EncodeString(dst + 126, kInfoCapacity, info1);
  EncodeString(dst + 207, kInfoCapacity, info2);
  EncodeReal6(dst + 288, cost_rate);
  EncodeFixed16(dst + 294, flags);
  EncodeFixed16(dst + 296, reserved);
  dst[298] = status;
}

void TUucpUser::DecodeFrom(const uint8_t* src) {
  fido_node = TFidoAddr::Decode(src + 0);
  uucp_user = DecodeString(src + 8, kUucpUserCapacity);
  user_name = DecodeString(src + 89, kUserNameCapacity);
  user_id = char(src[125]);
  info1 = DecodeString(src + 126, kInfoCapacity);
  info2 = DecodeString(src + 207, kInfoCapacity);
  cost_rate = DecodeReal6(src + 288);
  flags = DecodeFixed16(src + 294);
  reserved = DecodeFixed16(src + 296);
  status = src[298];
}

void TUucpUserIndexRec::EncodeTo(uint8_t* dst) const {
  EncodeFixed32(dst + 0, hash);
  EncodeFixed32(dst + 4, uint32_t(record));
}

void TUucpUserIndexRec::DecodeFrom(const uint8_t* src) {
  hash = DecodeFixed32(src + 0);
  record = DecodeInt32(src + 4);
}

// Names that differ only in case get the same hash. Different names can share one too, so a match
// still needs the names compared.
uint32_t UucpUserNameHash(std::string_view user_name) {
  return Crc32Register(UpperText(user_name));
}

std::string UucpUserFileName(char set_id) { return SetFileName(kUucpUserFileName, set_id); }

std::string UucpUserIndexFileName(char set_id) {
  return SetFileName(kUucpUserIndexFileName, set_id);
}

}  // namespace tw
