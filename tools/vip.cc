/*
 * Writes a plain text listing of the user records picked by ID. The walk over the database hands
 * each record to a callback, which formats the chosen ones as text blocks and counts them for the
 * closing total.
 */
#include "tools/vip.h"

#include <optional>
#include <string>

#include "core/address.h"
#include "core/config.h"
#include "core/text.h"
#include "platform/file.h"
#include "db/uucp_records.h"
#include "tools/net_links.h"

namespace tw {

namespace {

void AddLine(std::string* out, std::string_view line) {
  out->append(line);
  out->append("\r\n");
}

std::string UserText(const TUucpUser& u) {
  std::string out;
  AddLine(&out, "");
  AddLine(&out, std::string(31, '-'));
  AddLine(&out, "User Name : " + u.user_name);
  AddLine(&out, "User Node : " + FormatAddress(u.fido_node));
  AddLine(&out, "User Email: " + u.uucp_user);
  if (!u.info1.empty()) AddLine(&out, "Info      : " + u.info1);
  if (!u.info2.empty()) AddLine(&out, "Info      : " + u.info2);
  AddLine(&out, "");
  std::string status = "Netmail status:";
  if (u.flags & TUucpUser::kHld) status += " Hold";
  if (u.flags & TUucpUser::kDir) status += " Direct";
  if (u.flags & TUucpUser::kCsh) status += " Crash";
  if (u.flags & TUucpUser::kKil) status += " Kill";
  AddLine(&out, status);
  AddLine(&out, "");
  AddLine(&out, (u.flags & TUucpUser::kEch) ? "Echomail gateway active" : "Echomail gateway inactive");
  // This flag works the other way round from its two neighbours: when set, it means disabled.
  AddLine(&out, (u.flags & TUucpUser::kUup) ? "UUCP Gateway disabled" : "UUCP gateway enabled");
  AddLine(&out, (u.flags & TUucpUser::kOut) ? "Auto reply active" : "Auto reply inactive");
  return out;
}

}  // namespace

void WriteVipListing(const TConfig& config, std::string_view output_file, std::string_view ids) {
  std::optional<File> out = File::TryOpen(output_file, OpenMode::kCreate);
  if (!out) return;
  bool every = ids == "*";
  int count = 0;
  ForEachUucpUserRecord(config, [&](const TUucpUser& u) {
    // The ID is upper-cased but the list is not, so a lower-case letter in ids matches nothing. A
    // record with a zero ID appears only in the listing for "*".
    char id = UpperText(std::string(1, u.user_id))[0];
    if (every || (id != 0 && ids.find(id) != std::string_view::npos)) {
      out->Write(UserText(u));
      ++count;
    }
    return true;
  });
  // The total counts the records listed, not those read, and is written even when it is zero.
  std::string tail;
  AddLine(&tail, "");
  AddLine(&tail, "Total: " + std::to_string(count) + " user(s)");
  out->Write(tail);
  out->Close();
}

}  // namespace tw
