/*
 * Ties the group and list-subscriber records to their stored byte offsets. The fields leave no
 * gap: in TListUser the nine reserved bytes at 162 carry the flags to 171 and the record to its
 * 173 bytes.
 */
#include "db/area_records.h"

namespace tw {

// The names follow the bits of TListUser from kNml (0x01) up to kDig (0x80).
const FlagNames kListUserFlagNames = {"NML", "CEL", "ACK", "REP", "VIP", "AFD", "FUI", "DIG"};

namespace {

constexpr Field kGroupFields[] = {
    TW_FIELD(TGroup, name).At(0).Cap(51).Label("Group Name"),
    TW_FIELD(TGroup, number).At(52).Label("Group Number").Range(1, 65535),
    TW_FIELD(TGroup, security).At(54).Label("Security"),
    TW_FIELD(TGroup, flags).At(56).Flags(&kUnnamedFlagNames).Label("Flags"),
};

constexpr Field kListUserFields[] = {
    TW_FIELD(TListUser, user_domain).At(0).Cap(80).Label("User Domain"),
    TW_FIELD(TListUser, user_name).At(81).Cap(80).Label("User Name"),
    ReservedField(162, 9),
    TW_FIELD(TListUser, flags).At(171).Flags(&kListUserFlagNames).Label("Flags"),
};

}  // namespace

TW_DEFINE_RECORD(TGroup, kGroupFields)
TW_DEFINE_RECORD(TListUser, kListUserFields)

}  // namespace tw
