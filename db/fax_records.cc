/*
 * Fixes the byte positions of the fax user and of the current and old phone book entries. Each
 * table ties struct members to offsets and labels, and the record definitions at the end bind it
 * to its type.
 */
#include "db/fax_records.h"

namespace tw {

// In bit order, as kHld (0x01) to kKil (0x08) number them.
const FlagNames kFaxUserFlagNames = {"HLD", "DIR", "CSH", "KIL"};

namespace {

// A string takes its capacity plus a length byte: user_name at 17 with 80 characters ends at 98,
// where netmail_user starts.
constexpr Field kFaxUserFields[] = {
    TW_FIELD(TFaxUser, fido_node).At(0).Label("FidoNet Node"),
    TW_FIELD(TFaxUser, session_password).At(8).Cap(8).Label("Session Pwd"),
    TW_FIELD(TFaxUser, user_name).At(17).Cap(80).Label("User Name"),
    TW_FIELD(TFaxUser, netmail_user).At(98).Label("Net or UUCP"),
    TW_FIELD(TFaxUser, grade).At(99).Label("Grade"),
    TW_FIELD(TFaxUser, flags).At(100).Flags(&kFaxUserFlagNames).Label("Flags"),
};

constexpr Field kFaxPhoneEntryFields[] = {
    TW_FIELD(TFaxPhoneEntry, name).At(0).Cap(25).Label("Name"),
    TW_FIELD(TFaxPhoneEntry, info1).At(26).Cap(80).Label("1 - Information"),
    TW_FIELD(TFaxPhoneEntry, info2).At(107).Cap(80).Label("2 - Information"),
    TW_FIELD(TFaxPhoneEntry, info3).At(188).Cap(80).Label("3 - Information"),
    TW_FIELD(TFaxPhoneEntry, voice_phone).At(269).Cap(25).Label("Voice phone"),
    TW_FIELD(TFaxPhoneEntry, fax_phone).At(295).Cap(25).Label("Fax phone"),
};

constexpr Field kOldFaxPhoneEntryFields[] = {
    TW_FIELD(TOldFaxPhoneEntry, name).At(0).Cap(25).Label("Name"),
    TW_FIELD(TOldFaxPhoneEntry, info).At(26).Cap(25).Label("Information"),
    TW_FIELD(TOldFaxPhoneEntry, fax_phone).At(52).Cap(25).Label("Fax phone"),
};

}  // namespace

TW_DEFINE_RECORD(TFaxUser, kFaxUserFields)
TW_DEFINE_RECORD(TFaxPhoneEntry, kFaxPhoneEntryFields)
TW_DEFINE_RECORD(TOldFaxPhoneEntry, kOldFaxPhoneEntryFields)

}  // namespace tw
