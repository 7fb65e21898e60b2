#include "tools/net.h"

#include <optional>

#include "core/address.h"
#include "core/config.h"
#include "core/console_io.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tools/cost.h"
#include "tools/net_links.h"
#include "tools/vip.h"

namespace tw {

namespace {

constexpr size_t kBodyFileCapacity = 128;
constexpr size_t kInternetUserCapacity = 128;
constexpr size_t kVipIdsCapacity = 80;

// A day count: only a whole valid 16-bit integer replaces the value.
void TakeDays(std::string_view text, int* days) {
  long long v = 0;
  if (ParseDecimal(text, &v) && v >= -32768 && v <= 32767) *days = int(v);
}

void TakeAddress(std::string_view text, std::string* address) {
  std::string a = TrimText(text);
  if (NormalizeAddress(&a)) *address = Cut(a, kAddressCapacity);
}

// Appends one FLAGS word; the text is kept trimmed between switches, so a
// word after an earlier switch's words gets its separating blank back.
void AddFlagWord(std::string* flags, std::string_view word) {
  if (!flags->empty() && flags->back() != ' ') flags->push_back(' ');
  flags->append(word);
}

void TakeMessageFlags(std::string_view text, NetOptions* o) {
  std::string v = UpperText(text);
  bool kfs = CharIn('E', v);
  for (char c : v) {
    switch (c) {
      case 'P': o->attribute |= kMsgPrivate; break;
      case 'C': o->attribute |= kMsgCrash; break;
      case 'F': o->attribute |= kMsgFileAttached; break;
      case 'K': o->attribute |= kMsgKillSent; break;
      case 'H': o->attribute |= kMsgHold; break;
      case 'D': AddFlagWord(&o->flags, "DIR "); break;
      case 'E': AddFlagWord(&o->flags, "KFS "); break;
      case 'T':
        if (!kfs) AddFlagWord(&o->flags, "TFS ");
        break;
      default: break;
    }
  }
  o->flags = Cut(TrimText(o->flags), kMsgFlagsCapacity);
}

void TakeSwitch(char letter, std::string_view value, NetOptions* o) {
  switch (letter) {
    case 'B': TakeAddress(value, &o->from_address); break;
    case 'O': o->from_name = Cut(TrimText(value), kMsgNameCapacity); break;
    case 'D':
      o->to_name = TrimText(UnderscoresToBlanks(Cut(value, kMsgNameCapacity)));
      o->to_name_given = !o->to_name.empty();
      break;
    case 'N': TakeAddress(value, &o->to_address); break;
    case 'S': o->subject = UnderscoresToBlanks(Cut(value, kMsgSubjectCapacity)); break;
    case 'T': o->body_file = Cut(value, kBodyFileCapacity); break;
    case 'U':
      o->internet_user = TrimText(UnderscoresToBlanks(Cut(value, kInternetUserCapacity)));
      break;
    case 'C':
      o->cost_mode = true;
      o->cost_user = UnderscoresToBlanks(Cut(TrimText(value), kCostUserCapacity));
      break;
    case 'Z': o->all_users = true; break;
    case 'Y': o->summary = true; break;
    case 'I': o->vip_ids = Cut(UpperText(value), kVipIdsCapacity); break;
    case 'M': o->mark = true; break;
    case 'G': o->include_processed = true; break;
    case 'A': o->no_detail = true; break;
    case 'F': TakeDays(value, &o->days_from); break;
    case 'L': TakeDays(value, &o->days_to); break;
    case 'P':
      o->postmaster = true;
      o->link_filter = Cut(UpperText(TrimText(value)), kLinkNameCapacity);
      break;
    case '#': TakeMessageFlags(value, o); break;
    default: break;
  }
}

// The full path of a file found for an attach specification. DOS paths are
// written in upper case for the mailer; a host path keeps its case, which
// the host's file system needs.
std::string AttachPath(std::string_view spec, const DirEntry& found) {
  std::string path = DirectoryOf(spec) + found.name;
  if (!IsHostPath(spec)) path = UpperText(path);
  return Cut(path, kMsgSubjectCapacity);
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// One writer call. Every message of the run gets a serial of its own: a
// receiving system takes two messages with one MSGID for a duplicate and
// drops the second (the three attaches of one -#F run, a VIP listing and
// the cost reports sent after it).
NetmailResult Send(NetmailSender& sender, const TConfig& config, TNetmailRequest* request,
                   const InternetRecipients& recipients, std::string_view body) {
  NetmailResult r = sender.SendNetmail(config, *request, recipients, body);
  request->serial = MsgidSerial();
  return r;
}

void SendMessage(NetmailSender& sender, const TConfig& config, const NetOptions& o,
                 TNetmailRequest* request) {
  InternetRecipients recipients;
  if (!o.internet_user.empty()) recipients.push_back(InternetRecipientOf(o.internet_user));
  if (!(o.attribute & kMsgFileAttached)) {
    Send(sender, config, request, recipients, o.body_file);
    return;
  }
  for (const std::string& spec : SplitAtBlanks(TrimText(request->subject))) {
    for (const DirEntry& found : FindFiles(spec)) {
      request->subject = AttachPath(spec, found);
      Send(sender, config, request, recipients, o.body_file);
    }
  }
}

void SendVipReport(NetmailSender& sender, const TConfig& config, const NetOptions& o,
                   TNetmailRequest* request, std::string_view directory) {
  request->subject = "UUCP VIP Users Report";
  std::string name = UniqueFileName(0, ".$$$", directory);
  LogLine("Sending Uucp report of users with ID in: " + o.vip_ids);
  WriteVipListing(config, name, o.vip_ids);
  Send(sender, config, request, {}, name);
  RemoveFile(name);
}

CostList BuildCostList(const TConfig& config, const NetOptions& o) {
  if (o.summary) return {TCostEntry{o.to_name, 1.0, 0}};
  if (o.cost_mode && !o.all_users)
    return {TCostEntry{o.cost_user, CostRateOfUser(config, o.cost_user), 0}};
  return CostEntriesOfAddress(config, o.to_address);
}

void SendCostReports(NetmailSender& sender, const TConfig& config, const NetOptions& o,
                     TNetmailRequest* request, std::string_view directory) {
  request->subject = "UUCP Costs for UUCP account";
  LogLine("Processing Uucp Costs. Wait...");
  CostList list = BuildCostList(config, o);
  CostReportOptions ro;
  ro.to_address = o.to_address;
  ro.days_from = o.days_from;
  ro.days_to = o.days_to;
  ro.mark = o.mark;
  ro.include_processed = o.include_processed;
  ro.no_detail = o.no_detail;
  ro.all_users = o.all_users;
  ro.summary = o.summary;
  CostMarks marks = WriteCostReports(config, &list, ro, directory);

  // The reports were made under their exact names in this run's folder:
  // looked up there by name, not through the path mapping, which would
  // list the folder for every user without a report.
  std::optional<DirectoryHandle> folder = DirectoryHandle::Open(directory);
  std::vector<uint32_t> stored;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string report = CostReportName(directory, i + 1);
    if (!folder || !folder->HasExactName(report.substr(directory.size()))) continue;
    if (!o.body_file.empty()) AppendFile(report, o.body_file, "");
    LogLine("Uucp Costs for " + list[i].user_name);
    if (!o.to_name_given) request->to_name = list[i].user_name;
    LogLine("Sending report to " + request->to_name + " (" + request->to_address + ")");
    if (!Send(sender, config, request, {}, report).first_name.empty())
      stored.insert(stored.end(), marks[i].begin(), marks[i].end());
    RemoveFile(report);
  }
  // Marked only now that every report listing them is stored complete: a
  // kill before this may send reports again, but loses none.
  CrashPoint("cost.before-mark");
  if (int error = MarkCostRecords(config, std::move(stored)); error != 0) {
    // The log could be opened for writing when the reports were made, but
    // no longer: the next marking run sends these reports again.
    LogLine("Reported mail not marked as processed: " +
            HostPath(CostLogPath(config, "TWCOST_.DAT")) + ": " + FileErrorText(error));
  }
}

}  // namespace

NetOptions ParseNetSwitches(const TConfig& config, const std::vector<std::string>& words) {
  NetOptions o;
  o.from_name = Cut(config.SysopName, kMsgNameCapacity);
  o.from_address = Cut(config.PrimaryBbsNode, kAddressCapacity);
  o.to_address = o.from_address;
  for (const std::string& w : words) {
    if (w.size() < 2 || w[0] != '-') continue;
    char letter = UpperText(w.substr(1, 1))[0];
    TakeSwitch(letter, std::string_view(w).substr(2), &o);
  }
  return o;
}

void ApplyNetDefaults(const TConfig& config, NetOptions* o) {
  if (o->summary) o->cost_mode = false;
  if (o->cost_mode) {
    if (o->to_name.empty()) o->to_name = o->cost_user;
    if (o->cost_user.empty()) o->cost_user = o->to_name;
  }
  if (o->to_name.empty()) o->to_name = "Sysop";
  if (!o->internet_user.empty() && o->to_address != config.PrimaryUucpNode &&
      o->to_address != config.SecondaryUucpNode)
    o->to_address = Cut(config.PrimaryUucpNode, kAddressCapacity);
}

TNetmailRequest MakeNetRequest(const NetOptions& o) {
  TNetmailRequest r;
  ClearNetmailRequest(&r);
  r.from_name = o.from_name;
  r.to_name = o.to_name;
  r.subject = o.subject;
  r.from_address = o.from_address;
  r.to_address = o.to_address;
  r.date_text = FtsDateText();
  r.attribute = o.attribute;
  r.flags = o.flags;
  r.serial = MsgidSerial();
  return r;
}

namespace {

// A body file that is there but no ordinary file (a FIFO, a device, a
// directory) is said so, once; a missing one stays silent. Neither is read.
void ReportSpecialBody(const std::string& name) {
  if (name.empty() || FileExists(name)) return;
  int error = 0;
  if (!File::TryOpen(name, OpenMode::kReadInput, &error) && error == kNotRegularFile)
    LogLine(HostPath(name) + ": " + FileErrorText(error));
}

}  // namespace

void RunNet(const TConfig& config, const NetOptions& o) {
  ReportSpecialBody(o.body_file);
  TNetmailRequest request = MakeNetRequest(o);
  // Every report file of this run is made here and nowhere else, so that
  // two runs never see each other's files and nothing else gets deleted.
  TempDirectory work("twnet");
  // One sender for the run: the netmail folder is scanned for the highest
  // message number once, however many messages follow.
  NetmailSender sender;

  // An empty body name names no file: a report-only run sends no empty
  // message. The name is one file, blanks and all, as the writer opens it.
  if ((o.attribute & kMsgFileAttached) || (!o.body_file.empty() && FileExists(o.body_file)))
    SendMessage(sender, config, o, &request);
  if (!o.vip_ids.empty()) SendVipReport(sender, config, o, &request, work.path());
  if (o.cost_mode || o.summary || o.all_users)
    SendCostReports(sender, config, o, &request, work.path());
  if (o.postmaster) SendPostmasterReports(config, o, work.path());
  if (!config.RescanSemaphore.empty()) WriteTextFile(config.RescanSemaphore, "");
}

}  // namespace tw
