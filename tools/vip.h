// The listing of UUCP VIP users by their one-character IDs.
#pragma once

#include <string_view>

namespace tw {

struct TConfig;

// Creates `output_file` and lists every record of TWUUCP_.DAT whose ID
// character, upper-cased, occurs in `ids` (every record for "*"). Nothing
// is written when the file cannot be created; a missing database gives an
// empty listing.
void WriteVipListing(const TConfig& config, std::string_view output_file, std::string_view ids);

}  // namespace tw
