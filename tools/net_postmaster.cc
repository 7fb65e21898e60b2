// Step 4 of twtools NET: each UUCP link's traffic report, mailed to the
// link's postmaster as Internet mail over UUCP.
#include <optional>
#include <string>

#include "core/config.h"
#include "core/console_io.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "db/record_file.h"
#include "db/uucp_records.h"
#include "tools/cost.h"
#include "tools/net.h"
#include "tools/net_links.h"
#include "tools/rfc822.h"
#include "tools/uucp_jobs.h"
#include "tools/uucp_route.h"

namespace tw {

namespace {

TRfcHeader PostmasterHeader(const TConfig& config, const TUucpNode& node) {
  TRfcHeader h;
  h.Clear();
  h.recipient_address = node.postmaster;
  h.from_name = config.SysopName;
  h.reply_to_name = config.SysopName;
  // Sender and reply address are the same, built on the first configured domain, so answers go to
  // this system's postmaster.
  h.from_address = "Postmast@" + config.UucpDomain[0];
  h.reply_to_address = h.from_address;
  h.organization = config.Organization;
  h.subject = "Uucp Costs for " + UpperText(node.node_name);
  h.date = RfcDateLine(config.TimeZone);
  h.message_id = NewMessageId();
  h.Fit();
  return h;
}

}  // namespace

// Walks the link records in file order and mails each report before starting the next, so only one
// report file exists at a time.
void SendPostmasterReports(const TConfig& config, const NetOptions& options,
                           std::string_view directory) {
  std::string path =
      AddBackslash(config.UucpServerPath) + SetFileName("UNODES_.DAT", config.UucpNodelistId);
  auto nodes = RecordFileOf<TUucpNode>::Open(path);
  if (!nodes) return;
  RouteList routes = LoadRouteList(config);
  for (size_t n = 0; n < nodes->count(); ++n) {
    std::optional<TUucpNode> read = nodes->Read(n);
    // A failed read ends the whole run of links; reports already mailed stay sent.
    if (!read) break;
    const TUucpNode& node = *read;
    if (node.postmaster.empty()) continue;
    // The switch parser has already upper-cased the filter, so only the node name is raised here:
    // filter "HUB1" matches a link stored as "hub1".
    if (!options.link_filter.empty() && UpperText(node.node_name) != options.link_filter) continue;

    TRfcHeader header = PostmasterHeader(config, node);
    RecipientList recipients;
    // Resolved before the report is written, so a postmaster with no usable recipient leaves no
    // file behind.
    if (ResolveRecipient(config, routes, node.postmaster, true, true, &recipients).empty())
      continue;
    LogLine(header.subject);
    std::string report =
        WriteLinkReport(config, node.node_name, options.days_from, options.days_to, directory);
    // An empty name means there is no report to mail or remove.
    if (report.empty()) continue;
    SendTextAsMail(config, header, recipients, report);
    RemoveFile(report);
  }
  nodes->file().Close();
}

}  // namespace tw
