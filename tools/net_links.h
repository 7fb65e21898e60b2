// What twtools NET takes from the UUCP side: the users' cost rates, the
// Internet recipient of -U, and the postmaster reports of -P.
#pragma once

#include <functional>
#include <string_view>

#include "core/netmail.h"
#include "db/uucp_records.h"
#include "tools/cost.h"

namespace tw {

struct TConfig;
struct NetOptions;

// Calls `visit` for each whole record of TWUUCP_.DAT, deleted ones too,
// until it returns false; a missing database calls it never.
void ForEachUucpUserRecord(const TConfig& config,
                           const std::function<bool(const TUucpUser&)>& visit);

// The cost rate of a UUCP user looked up by name; 1.0 when not found.
double CostRateOfUser(const TConfig& config, std::string_view user_name);

// One entry per record of TWUUCP_.DAT whose Fido address text equals
// `address`, with the record's name and rate.
CostList CostEntriesOfAddress(const TConfig& config, std::string_view address);

// The one recipient of -U: display name and address split by the usual
// address forms ("Name <user@host>", "user@host (Name)").
TInternetRecipient InternetRecipientOf(std::string_view text);

// For each UUCP link with a postmaster (only `options.link_filter` when
// given): the link's traffic report, mailed over UUCP. Report files are
// made in `directory`.
void SendPostmasterReports(const TConfig& config, const NetOptions& options,
                           std::string_view directory);

}  // namespace tw
