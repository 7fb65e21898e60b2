#include "tools/net_links.h"

#include <optional>

#include "core/address.h"
#include "core/coding.h"
#include "core/config.h"
#include "core/console_io.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/file.h"
#include "tools/net.h"

namespace tw {

namespace {

// The fields of a TWUUCP_.DAT record (299 bytes) that the cost list needs.
constexpr size_t kUserRecordLength = 299;

struct CostUserFields {
  TFidoAddr node;
  std::string user_name;
  double rate = 1.0;
};

CostUserFields DecodeCostUser(const uint8_t* p) {
  return CostUserFields{TFidoAddr::Decode(p), DecodeString(p + 89, 35), DecodeReal6(p + 288)};
}

template <class Visit>
void ForEachUser(const TConfig& config, Visit visit) {
  std::string database =
      AddBackslash(config.UucpServerPath) + SetFileName("TWUUCP_.DAT", config.UucpNodelistId);
  std::optional<File> db = File::TryOpen(database, OpenMode::kRead);
  if (!db) return;
  uint8_t buf[kUserRecordLength];
  for (uint64_t offset = 0;; offset += kUserRecordLength) {
    if (db->ReadAt(offset, buf, sizeof buf) < sizeof buf) break;
    if (!visit(DecodeCostUser(buf))) break;
  }
}

}  // namespace

double CostRateOfUser(const TConfig& config, std::string_view user_name) {
  std::string wanted = UpperText(Cut(user_name, kCostUserCapacity));
  double rate = 1.0;
  ForEachUser(config, [&](const CostUserFields& u) {
    if (UpperText(TrimText(u.user_name)) != wanted) return true;
    rate = u.rate;
    return false;
  });
  return rate;
}

CostList CostEntriesOfAddress(const TConfig& config, std::string_view address) {
  CostList list;
  ForEachUser(config, [&](const CostUserFields& u) {
    if (FormatAddress(u.node) == address) list.push_back(TCostEntry{u.user_name, u.rate, 0});
    return true;
  });
  return list;
}

TInternetRecipient InternetRecipientOf(std::string_view text) {
  std::string t = TrimText(text);
  std::string address, name;
  size_t lt = t.find('<');
  size_t gt = lt == std::string::npos ? lt : t.find('>', lt + 1);
  size_t lp = t.find('(');
  size_t rp = lp == std::string::npos ? lp : t.find(')', lp + 1);
  if (gt != std::string::npos) {
    address = t.substr(lt + 1, gt - lt - 1);
    for (char c : t.substr(0, lt))
      if (c != '"') name.push_back(c);
  } else if (rp != std::string::npos) {
    name = t.substr(lp + 1, rp - lp - 1);
    address = t.substr(0, lp);
  } else {
    address = t;
  }
  address = TrimText(address);
  address = address.substr(0, address.find(' '));
  TInternetRecipient r;
  r.name = Cut(TrimText(name), kRecipientNameCapacity);
  r.address = Cut(address, kRecipientAddressCapacity);
  r.flags = kRecipientFlag;
  return r;
}

void SendPostmasterReports(const TConfig& /*config*/, const NetOptions& /*options*/,
                           std::string_view /*directory*/) {
  // The UUCP job writer is not part of this build yet.
  LogLine("Postmaster reports over UUCP are not available in this build");
}

}  // namespace tw
