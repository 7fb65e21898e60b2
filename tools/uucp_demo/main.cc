// twuucpdemo: drives the UUCP routing and job writer of twtools from the
// command line, for the demo tour and the end-to-end tests.
//
//   twuucpdemo [--dir DIR] [--set Field=Value]... COMMAND ...
//     node NAME MAILER POSTMASTER [CNV]  add a link to UNODES_<id>.DAT
//     map DOMAIN FIDO-NODE [TEXT]        add a UUCP map to TWUMAP_<id>.DAT
//     route ADDRESS...                   show how each address is routed
//     send SUBJECT BODY ADDRESS...       mail BODY to the addresses
//     postmaster BODY [LINK]             mail BODY to every link's postmaster,
//                                        as the postmaster cost report does
//
// TW.CFG is read from --dir, else found the way every program finds it;
// --set changes a setting for this run only. Exit code 0, or 1 for a usage
// error or a mail that produced no job.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/config_fields.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "db/record_file.h"
#include "db/uucp_records.h"
#include "tools/rfc822.h"
#include "tools/uucp_jobs.h"
#include "tools/uucp_route.h"

namespace tw {
namespace {

int Usage() {
  std::cerr << "usage: twuucpdemo [--dir DIR] [--set Field=Value]... COMMAND ...\n"
               "  node NAME MAILER POSTMASTER [CNV]\n"
               "  map DOMAIN FIDO-NODE [TEXT]\n"
               "  route ADDRESS...\n"
               "  send SUBJECT BODY ADDRESS...\n"
               "  postmaster BODY [LINK]\n";
  return 1;
}

std::string DataFile(const TConfig& cfg, const char* base) {
  return AddBackslash(cfg.UucpServerPath) + SetFileName(base, cfg.UucpNodelistId);
}

void Show(const TRecipient& r) {
  std::cout << Cp437ToUtf8(r.address_text) << "  ->  link "
            << (r.link.empty() ? "(none)" : r.link) << ", mailer" << MailerName(r.mailer)
            << (r.cnv ? ", CNV" : "") << (r.undeliverable ? ", undeliverable" : "") << "\n";
}

// The header of a mail from the gateway's postmaster.
TRfcHeader PostmasterHeader(const TConfig& cfg, std::string_view subject) {
  TRfcHeader h;
  h.from_name = cfg.SysopName;
  h.reply_to_name = cfg.SysopName;
  h.from_address = "Postmast@" + cfg.UucpDomain[0];
  h.reply_to_address = h.from_address;
  h.organization = cfg.Organization;
  h.subject = std::string(subject);
  h.date = RfcDateLine(cfg.TimeZone);
  h.message_id = NewMessageId();
  h.Fit();
  return h;
}

int Run(std::vector<std::string> args) {
  std::string dir;
  std::vector<std::string> settings;
  size_t i = 0;
  while (i + 1 < args.size() && (args[i] == "--dir" || args[i] == "--set")) {
    if (args[i] == "--dir")
      dir = args[i + 1];
    else
      settings.push_back(args[i + 1]);
    i += 2;
  }
  if (i >= args.size()) return Usage();
  const std::string command = args[i];
  std::vector<std::string> rest(args.begin() + long(i) + 1, args.end());

  TConfig cfg;
  SetConfigDefaults(cfg);
  if (dir.empty()) dir = LocateConfigDir(true, ProgramFilePath());
  if (LoadConfig(AddBackslash(dir), cfg) != 0)
    std::cerr << "twuucpdemo: no TW.CFG in " << dir << ", using the defaults\n";
  for (const std::string& s : settings) {
    size_t eq = s.find('=');
    std::optional<FieldSelector> sel =
        ParseFieldSelector(eq == std::string::npos ? s : s.substr(0, eq));
    if (eq == std::string::npos || !sel || sel->whole) {
      std::cerr << "twuucpdemo: not a setting: " << s << "\n";
      return 1;
    }
    FieldSetResult set = SetFieldValue(cfg, *sel->field, sel->entry, s.substr(eq + 1));
    if (!set.ok) {
      std::cerr << "twuucpdemo: " << s << ": " << set.error << "\n";
      return 1;
    }
  }

  if (command == "node" && rest.size() >= 3) {
    TUucpNode n = TUucpNode::NewRecord(cfg.Aka[0]);
    n.node_name = Cut(rest[0], 14);
    long long mailer = 0;
    if (!ParseDecimal(rest[1], &mailer) || mailer < 0 || mailer > 255) return Usage();
    n.mailer = uint8_t(mailer);
    n.postmaster = Cut(rest[2], 80);
    if (rest.size() > 3 && UpperText(rest[3]) == "CNV") n.flags |= TUucpNode::kCnv;
    std::string path = DataFile(cfg, kUucpNodeFileName);
    if (!AppendRecord(path, n)) {
      std::cerr << "twuucpdemo: cannot write " << path << "\n";
      return 1;
    }
    std::cout << "link " << n.node_name << " (" << TrimText(MailerName(n.mailer)) << ") added to "
              << path << "\n";
    return 0;
  }
  if (command == "map" && rest.size() >= 2) {
    TUucpMap m;
    m.domain = Cut(rest[0], 14);
    m.fido_node = ParseAddress(rest[1]);
    if (rest.size() > 2) m.description = Cut(rest[2], 80);
    std::string path = DataFile(cfg, kUucpMapFileName);
    if (!AppendRecord(path, m)) {
      std::cerr << "twuucpdemo: cannot write " << path << "\n";
      return 1;
    }
    std::cout << "map " << m.domain << " added to " << path << "\n";
    return 0;
  }

  RouteList routes = LoadRouteList(cfg);
  if (command == "route" && !rest.empty()) {
    RecipientList list;
    for (const std::string& a : rest) ResolveRecipient(cfg, routes, a, true, true, &list);
    for (const TRecipient& r : list) Show(r);
    return 0;
  }
  if (command == "send" && rest.size() >= 3) {
    TRfcHeader h = PostmasterHeader(cfg, rest[0]);
    RecipientList list;
    for (size_t k = 2; k < rest.size(); ++k)
      ResolveRecipient(cfg, routes, rest[k], true, true, &list);
    for (const TRecipient& r : list) Show(r);
    return SendTextAsMail(cfg, h, list, rest[1]) ? 0 : 1;
  }
  if (command == "postmaster" && !rest.empty()) {
    std::string filter = rest.size() > 1 ? Cut(UpperText(TrimText(rest[1])), 14) : "";
    bool any = false;
    for (const TUucpNode& n : ReadAllRecords<TUucpNode>(DataFile(cfg, kUucpNodeFileName))) {
      if (n.postmaster.empty()) continue;
      if (!filter.empty() && UpperText(n.node_name) != filter) continue;
      TRfcHeader h = PostmasterHeader(cfg, "Uucp Costs for " + UpperText(n.node_name));
      h.recipient_address = n.postmaster;
      RecipientList list;
      if (ResolveRecipient(cfg, routes, n.postmaster, true, true, &list).empty()) continue;
      std::cout << h.subject << ": ";
      Show(list.front());
      any = SendTextAsMail(cfg, h, list, rest[0]) || any;
    }
    return any ? 0 : 1;
  }
  return Usage();
}

}  // namespace
}  // namespace tw

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(tw::Utf8ToCp437(argv[i]));
  try {
    return tw::Run(args);
  } catch (const tw::DosError& e) {
    std::cerr << "twuucpdemo: " << e.what() << "\n";
    return 40;
  } catch (const std::exception& e) {
    std::cerr << "twuucpdemo: " << e.what() << "\n";
    return 40;
  }
}
