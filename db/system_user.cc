/*
 * Gives the 57-byte user record its byte layout and field labels, from which the record macro
 * makes its coding methods.
 */
#include "db/system_user.h"

namespace tw {

const FlagNames kSystemUserFlagNames = {"HLD", "DIR", "CSH", "KIL", "SUP"};

namespace {

// A text takes one byte more than its capacity: 36 + 17 puts security at 53.
constexpr Field kSystemUserFields[] = {
    TW_FIELD(TSystemUser, user_name).At(0).Cap(35).Label("User Name"),
    TW_FIELD(TSystemUser, password).At(36).Cap(16).Label("Password"),
    TW_FIELD(TSystemUser, security).At(53).Label("Security"),
    TW_FIELD(TSystemUser, flags).At(55).Flags(&kSystemUserFlagNames).Label("User Flags"),
};

}  // namespace

TW_DEFINE_RECORD(TSystemUser, kSystemUserFields)

}  // namespace tw
