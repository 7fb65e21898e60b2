/*
 * Gives each index record its byte layout and computes the checksum that CRC indexes use as key.
 * The record number stands last in every table, so its offset is also the length of the key part.
 */
#include "db/index_records.h"

#include "core/text.h"

namespace tw {
namespace {

constexpr Field kCrcIndexFields[] = {
    TW_FIELD(TCrcIndexRec, crc).At(0),
    TW_FIELD(TCrcIndexRec, record).At(4),
};
constexpr Field kAddressIndexFields[] = {
    TW_FIELD(TAddressIndexRec, node).At(0),
    TW_FIELD(TAddressIndexRec, record).At(8),
};
// The name takes a length byte and 14 characters, so the record number starts at 15 and ends the
// record at 19.
constexpr Field kNameIndexFields[] = {
    TW_FIELD(TNameIndexRec, name).At(0).Cap(14),
    TW_FIELD(TNameIndexRec, record).At(15),
};
constexpr Field kLetterIndexFields[] = {
    TW_FIELD(TLetterIndexRec, letter).At(0),
    TW_FIELD(TLetterIndexRec, record).At(1),
};
constexpr Field kFolderIndexFields[] = {
    TW_FIELD(TFolderIndexRec, area_name).At(0).Cap(51),
    TW_FIELD(TFolderIndexRec, group).At(52),
    TW_FIELD(TFolderIndexRec, read_level).At(54),
    TW_FIELD(TFolderIndexRec, record).At(56),
};
constexpr Field kListsIndexFields[] = {
    TW_FIELD(TListsIndexRec, list_crc).At(0),
    TW_FIELD(TListsIndexRec, postmaster_crc).At(4),
    TW_FIELD(TListsIndexRec, record).At(8),
};

}  // namespace

TW_DEFINE_RECORD(TCrcIndexRec, kCrcIndexFields)
TW_DEFINE_RECORD(TAddressIndexRec, kAddressIndexFields)
TW_DEFINE_RECORD(TNameIndexRec, kNameIndexFields)
TW_DEFINE_RECORD(TLetterIndexRec, kLetterIndexFields)
TW_DEFINE_RECORD(TFolderIndexRec, kFolderIndexFields)
TW_DEFINE_RECORD(TListsIndexRec, kListsIndexFields)

uint32_t IndexCrc(std::string_view text) { return Crc32Register(UpperText(text)); }

}  // namespace tw
