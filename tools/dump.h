// TWTOOLS DUMP: readable listings of a compiled nodelist (FIDO_<id>.TXT)
// and of the UUCP VIP users (UUCP<id>.TXT), written into the configuration
// directory with CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "core/config.h"
#include "db/uucp_records.h"
#include "tools/nodelist.h"

namespace tw {

// Lists compiled nodelist 1 (or 2 when `secondary`) in index order; the
// long form adds each node's system, location, phone, speed and flags and
// wraps the list in FIDO_<id>.HED and FIDO_<id>.FOT from NodePath.
void DumpNodelist(const TConfig& cfg, std::string_view config_dir, bool secondary,
                  bool long_form);

// Lists the users of TWUUCP_.DAT (set UucpNodelistId) whose user ID is one
// of `ids`, or every user when `ids` is empty.
void DumpUucpUsers(const TConfig& cfg, std::string_view config_dir, std::string_view ids);

// The listing lines of one node, each followed by CR LF.
void AppendNodeListing(std::string* out, const TNodeIndexRec& rec, std::string_view line,
                       bool long_form);

// The listing lines of one user, each followed by CR LF.
void AppendUucpUserListing(std::string* out, const TUucpUser& user);

}  // namespace tw
