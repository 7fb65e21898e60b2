// The gateway engine's cost logs (TWCOST_.DAT per Fido user, UUCOST_.DAT per
// UUCP link) and the plain-text reports made from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/cost_record.h"

namespace tw {

struct TConfig;

// The date arithmetic of the cost logs: year * 372 + month * 31 + day. No
// calendar is involved, so 28 February and 1 March are 4 apart.
int32_t CostDayNumber(int day, int month, int year);

// days_to <= today - record_day <= days_from.
bool InsideCostWindow(int32_t today, int32_t record_day, int days_from, int days_to);

// One node of the cost list; its 1-based position is its report number.
struct TCostEntry {
  std::string user_name;  // 35
  double rate = 1.0;      // held in 6-byte-real precision
  int32_t total = 0;      // bytes counted into the report
};
using CostList = std::vector<TCostEntry>;

inline constexpr size_t kCostUserCapacity = 35;
inline constexpr size_t kLinkNameCapacity = 14;

struct CostReportOptions {
  std::string to_address;  // empty: every record
  int days_from = 30;
  int days_to = 0;
  bool mark = false;
  bool include_processed = false;
  bool no_detail = false;
  bool all_users = false;
  bool summary = false;
};

// "<directory><position>.COT".
std::string CostReportName(std::string_view directory, size_t position);

// For each node of the cost list, the record numbers (from 0) of
// TWCOST_.DAT that its report lists and that a marking run is to mark.
using CostMarks = std::vector<std::vector<uint32_t>>;

// Reads TWCOST_.DAT and writes one report per list node that received a
// record into `directory` (which should be private to the run), appending
// nodes in all-users mode. With `mark` the log must open for writing, or
// there are no reports (as a run that could not mark them would send them
// again and again). Nothing is marked here: with `mark` (and not in
// summary mode) the result holds, per node, the records its report lists,
// for MarkCostRecords once that report has been stored, so that a run
// killed or failing on the way may send a report again but never leaves a
// record marked whose report was lost. A record cut short at the end of
// the log (the engine still appending) is left alone.
CostMarks WriteCostReports(const TConfig& config, CostList* list, const CostReportOptions& options,
                           std::string_view directory);

// Sets the processed mark of the given records of TWCOST_.DAT; nothing
// else of the log changes. Returns 0, or the DOS code of opening the log
// for writing when it could not be (nothing is marked then).
[[nodiscard]] int MarkCostRecords(const TConfig& config, std::vector<uint32_t> records);

// The path of a cost log of the configured set ("TWCOST_.DAT" gives
// UucpServerPath\TWCOST_1.DAT).
std::string CostLogPath(const TConfig& config, std::string_view name);

// Writes the traffic report of one UUCP link from UUCOST_.DAT into a new
// file in `directory` and returns its name; empty when the log cannot be
// opened.
std::string WriteLinkReport(const TConfig& config, std::string_view link, int days_from,
                            int days_to, std::string_view directory);

// A real as written in the reports: width 8, 4 decimals ("  1.0000").
std::string CostRealText(double v);

}  // namespace tw
