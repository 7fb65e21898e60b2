// twtools NET: netmail from the command line, and the VIP, cost and
// postmaster reports mailed in the same run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/netmail.h"

namespace tw {

struct TConfig;

struct NetOptions {
  std::string from_name;      // 35
  std::string to_name;        // 35
  std::string subject;        // 70
  std::string from_address;   // 40
  std::string to_address;     // 40
  std::string body_file;      // 128
  std::string internet_user;  // 128
  std::string cost_user;      // 35
  std::string vip_ids;        // 80, upper case
  std::string link_filter;    // 14, upper case
  uint16_t attribute = kMsgPrivate | kMsgLocal;
  std::string flags;          // 30, FLAGS kludge text
  int days_from = 30;
  int days_to = 0;
  bool cost_mode = false;
  bool to_name_given = false;
  bool summary = false;
  bool all_users = false;
  bool mark = false;
  bool include_processed = false;
  bool no_detail = false;
  bool postmaster = false;
};

// Reads the switches ("-X<value>") of `words` over the defaults taken from
// the configuration. Other words are ignored.
NetOptions ParseNetSwitches(const TConfig& config, const std::vector<std::string>& words);

// The rules applied after all switches are read: -Y cancels -C, the cost
// user and the to-name stand in for each other, "Sysop" as the last resort,
// and mail for an Internet user goes to PrimaryUucpNode unless it already
// goes to one of the two gateway addresses.
void ApplyNetDefaults(const TConfig& config, NetOptions* options);

// The request that every message of the run starts from.
TNetmailRequest MakeNetRequest(const NetOptions& options);

// Runs the five steps: the message (or one per attached file), the VIP
// listing, the cost reports, the postmaster reports, and the rescan
// semaphore. Report files live in a private temporary directory.
void RunNet(const TConfig& config, const NetOptions& options);

}  // namespace tw
