// Looking up a UUCP VIP user (TWUUCP_.DAT) by name through its name index
// TWUUCP_.NDX.
#pragma once

#include <string_view>

#include "db/uucp_records.h"

namespace tw {

// Looks `user_name` up in the user database of set `set_id` in `directory`
// (UucpServerPath). The name is cut to 35 characters and compared without
// regard to case with each record whose index hash matches, the record's
// name trimmed of blanks. Returns true and fills *record when found. A
// missing or unreadable file, or an index entry that points past the end
// of the database, is not an error: the user is simply not found.
bool FindUucpUser(char set_id, std::string_view user_name, std::string_view directory,
                  TUucpUser* record);

// The cost rate of a user record.
inline double UucpUserCostRate(const TUucpUser& record) { return record.cost_rate; }

}  // namespace tw
