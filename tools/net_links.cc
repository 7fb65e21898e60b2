/*
 * Answers NET's questions about UUCP users and turns the -U text into a mail recipient. The scans
 * share one template that opens the user database for the configured nodelist ID and hands over
 * records until the visitor returns false; a database that won't open yields no records. The
 * lookup by name goes through FindUucpUser instead.
 */
#include "tools/net_links.h"

#include <functional>
#include <optional>

#include "core/address.h"
#include "core/coding.h"
#include "core/config.h"
#include "core/files.h"
#include "core/text.h"
#include "db/record_file.h"
#include "tools/net.h"
#include "tools/rfc822.h"
#include "tools/uucp_user.h"

namespace tw {

namespace {

// Calls visit for each record of TWUUCP_.DAT until it returns false.
template <class Visit>
void ForEachUucpUser(const TConfig& config, Visit visit) {
  std::string database =
      AddBackslash(config.UucpServerPath) + SetFileName("TWUUCP_.DAT", config.UucpNodelistId);
  if (auto db = RecordFileOf<TUucpUser>::Open(database))
    db->ForEach([&](size_t, const TUucpUser& user) { return visit(user); });
}

}  // namespace

void ForEachUucpUserRecord(const TConfig& config,
                           const std::function<bool(const TUucpUser&)>& visit) {
  ForEachUucpUser(config, visit);
}

double CostRateOfUser(const TConfig& config, std::string_view user_name) {
  TUucpUser user;
  if (!FindUucpUser(config.UucpNodelistId, user_name, config.UucpServerPath, &user)) return 1.0;
  return UucpUserCostRate(user);
}

CostList CostEntriesOfAddress(const TConfig& config, std::string_view address) {
  CostList list;
  ForEachUucpUser(config, [&](const TUucpUser& u) {
    // Compares text, so `address` must be spelled exactly as FormatAddress writes it. Users
    // sharing one address each get an entry.
    if (FormatAddress(u.fido_node) == address)
      list.push_back(TCostEntry{u.user_name, UucpUserCostRate(u), 0});
    return true;
  });
  return list;
}

TInternetRecipient InternetRecipientOf(std::string_view text) {
  AddressForm form = ParseAddressForm(text);
  TInternetRecipient r;
  // Name and address are cut separately, so an overlong name never shortens the address.
  r.name = Cut(form.name, kRecipientNameCapacity);
  r.address = Cut(form.address, kRecipientAddressCapacity);
  r.flags = kRecipientFlag;
  return r;
}

}  // namespace tw
