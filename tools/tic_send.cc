/*
 * Sends the help text and the area list as netmail to the nodes chosen on the command line.
 * ParseTicCommandLine turns the words into switches and address patterns, and SendTicNetmail runs
 * each pattern over the node table. For a match, RequestFor builds a common request, which is
 * copied and completed separately for each of the two messages. One NetmailSender and one loaded
 * area list serve the whole run.
 */
#include "tools/tic_send.h"

#include "core/address.h"
#include "core/config.h"
#include "core/console_io.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/netmail.h"
#include "core/text.h"
#include "db/record_file.h"
#include "platform/file.h"
#include "tools/tic_area_list.h"

namespace tw {
namespace {

constexpr const char* kHelpSubject = "HELP message for RAID usage";
constexpr const char* kNotifySubject = "List of Available TIC File Areas";

// The request for one node, without subject.
TNetmailRequest RequestFor(const TConfig& cfg, const TTicNode& node) {
  TNetmailRequest req;
  ClearNetmailRequest(&req);
  // Must be set before TicFlagsToAttr, which gets a pointer to it and works from the node's flags.
  req.attribute = 0x0101;
  TicFlagsToAttr(node.flags, &req.attribute, &req.flags);
  req.from_address = Cut(cfg.TicMainNode, kMsgAddressCapacity);
  req.to_address = Cut(node.address, kMsgAddressCapacity);
  // Needs both addresses in place: it may replace the sender address with one that suits the
  // destination.
  MatchAka(cfg, &req.from_address, req.to_address);
  req.date_text = FtsDateText();
  req.from_name = Cut(cfg.SysopName, kMsgNameCapacity);
  req.to_name = Cut(node.sysop, kMsgNameCapacity);
  return req;
}

bool Send(NetmailSender& sender, const TConfig& cfg, const TNetmailRequest& req,
          const std::string& body, std::string_view pid_suffix) {
  NetmailResult r = sender.SendNetmail(cfg, req, {}, body, {}, pid_suffix);
  // A result without a first name counts as not sent, and the callers' total relies on that.
  return !r.first_name.empty();
}

// Writes the node's area list into a temporary file, sends it and deletes
// the file. Nothing is sent for an empty area list.
bool SendAreaList(NetmailSender& sender, const TConfig& cfg, const TTicNode& node,
                  const std::vector<TicAreaEntry>& areas, TNetmailRequest req,
                  std::string_view pid_suffix) {
  if (areas.empty()) return false;
  std::string text;
  for (const std::string& line :
       TicAreaListLines(node, areas, cfg.TicGroupDesc,
                        [&](const TicAreaEntry& area, std::string_view address) {
                          return FindTicAreaLink(cfg.TicDirectory, area, address);
                        })) {
    text += line;
    text += "\r\n";
  }
  // A temporary file of its own, removed when sent (or left by a kill for
  // the next run's sweep of the temporary folder).
  TempFile body = TempFile::Create(TempRoot());
  body.file().Write(text);
  req.subject = kNotifySubject;
  return Send(sender, cfg, req, body.host_path(), pid_suffix);
}

}  // namespace

TicCommandLine ParseTicCommandLine(const std::vector<std::string>& words) {
  TicCommandLine cmd;
  // Only the two words after the program word can be switches, in either order and either case.
  for (size_t i = 1; i <= 2 && i < words.size(); ++i) {
    std::string w = UpperText(words[i]);
    if (w == "MAINT") cmd.maint = true;
    if (w == "NOTIFY") cmd.notify = true;
    if (w == "HELP") cmd.help = true;
  }
  cmd.send = (cmd.notify || cmd.help) && words.size() >= 3;
  if (!cmd.send) return cmd;
  size_t first = (cmd.notify && cmd.help) ? 3 : 2;
  cmd.patterns.push_back(first < words.size() ? words[first] : std::string());
  // An empty word ends the list; otherwise it would act as a pattern that matches every address.
  for (size_t i = first + 1; i < words.size() && !words[i].empty(); ++i)
    cmd.patterns.push_back(words[i]);
  return cmd;
}

bool TicPatternChooses(std::string_view pattern, std::string_view address) {
  // The asterisk is optional, as the rest is compared as a prefix either way: 2:280/1 chooses
  // 2:280/1 and 2:280/10.
  if (!pattern.empty() && pattern.back() == '*') pattern.remove_suffix(1);
  if (pattern.size() > address.size()) return false;
  return UpperText(address.substr(0, pattern.size())) == UpperText(pattern);
}

std::string FindRaidHelpText(const TConfig& cfg) {
  if (cfg.RaidHelpText.empty()) return {};
  // No separator is added here, unlike for TxtPath below. A file in the current directory wins
  // over one in TxtPath.
  std::string here = CurrentDirectory() + cfg.RaidHelpText;
  if (FileExists(here)) return here;
  if (cfg.TxtPath.empty()) return {};
  std::string in_txt = AddBackslash(cfg.TxtPath) + cfg.RaidHelpText;
  if (FileExists(in_txt)) return in_txt;
  return {};
}

// Returns the number of messages sent, not of nodes: a node can get both help and list. A node
// chosen by two patterns is served once for each.
int SendTicNetmail(const TConfig& cfg, const TicCommandLine& cmd, std::string_view pid_suffix) {
  if (!cmd.send) return 0;
  std::vector<TicAreaEntry> areas = LoadTicAreaList(cfg.TicDirectory);
  auto nodes = RecordFileOf<TTicNode>::Open(TicTablePath(cfg.TicDirectory, kTicNodesFileName));
  if (!nodes) return 0;

  // One sender for the run: the netmail folder is scanned once.
  NetmailSender sender;
  int sent = 0;
  for (const std::string& pattern : cmd.patterns) {
    for (size_t i = 0; i < nodes->count(); ++i) {
      std::optional<TTicNode> node = nodes->Read(i);
      if (!node || !TicPatternChooses(pattern, node->address)) continue;
      TNetmailRequest req = RequestFor(cfg, *node);
      // The switch alone is not enough: the node's own message flag must allow the help text, and
      // its notify flag the list.
      if (cmd.help && (node->flags & TTicNode::kMsg)) {
        std::string help_text = FindRaidHelpText(cfg);
        if (!help_text.empty()) {
          LogLine("Sending HELP to " + node->address);
          // Works on a copy, so the help subject and serial do not carry over into the list
          // message.
          TNetmailRequest help = req;
          help.subject = kHelpSubject;
          help.serial = MsgidSerial();  // each message its own MSGID
          if (Send(sender, cfg, help, help_text, pid_suffix)) ++sent;
        }
      }
      if (cmd.notify && (node->flags & TTicNode::kNfy)) {
        LogLine("Sending NOTIFY to " + node->address);
        TNetmailRequest notify = req;
        notify.serial = MsgidSerial();
        if (SendAreaList(sender, cfg, *node, areas, notify, pid_suffix)) ++sent;
      }
    }
  }
  return sent;
}

}  // namespace tw
