// The gateway engine's cost logs (TWCOST_.DAT per Fido user, UUCOST_.DAT per
// UUCP link) and the plain-text reports made from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct TConfig;

// One record of either cost log, 177 bytes, little-endian:
//
//   offset width field
//        0    36 user_name         string[35]; not used in UUCOST_.DAT
//       36    41 address           string[40]; the Fido address text, or the
//                                  UUCP link name (upper case) in UUCOST_.DAT
//       77    81 internet_address  string[80]
//      158     4 bytes             signed
//      162     2 day
//      164     2 month             1-12
//      166     2 year              four digits
//      168     2 hour              signed
//      170     2 minute            signed
//      172     2 second            signed
//      174     1 reserved
//      175     1 from_internet     bool: mail came from internet_address
//      176     1 processed         bool: covered by a marking report
struct TCostRecord {
  static constexpr size_t kEncodedLength = 177;
  static constexpr size_t kProcessedOffset = 176;

  std::string user_name;
  std::string address;
  std::string internet_address;
  int32_t bytes = 0;
  uint16_t day = 0;
  uint16_t month = 0;
  uint16_t year = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  uint8_t reserved = 0;
  bool from_internet = false;
  bool processed = false;

  void Encode(uint8_t* dst) const;
  static TCostRecord Decode(const uint8_t* src);
  bool operator==(const TCostRecord&) const = default;
};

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
// nodes in all-users mode. Nothing is marked here: with `mark` (and not in
// summary mode) the result holds, per node, the records its report lists,
// for MarkCostRecords once that report has been stored, so that a run
// killed or failing on the way may send a report again but never leaves a
// record marked whose report was lost. A record cut short at the end of
// the log (the engine still appending) is left alone.
CostMarks WriteCostReports(const TConfig& config, CostList* list, const CostReportOptions& options,
                           std::string_view directory);

// Sets the processed mark of the given records of TWCOST_.DAT; nothing
// else of the log changes.
void MarkCostRecords(const TConfig& config, std::vector<uint32_t> records);

// Writes the traffic report of one UUCP link from UUCOST_.DAT into a new
// file in `directory` and returns its name; empty when the log cannot be
// opened.
std::string WriteLinkReport(const TConfig& config, std::string_view link, int days_from,
                            int days_to, std::string_view directory);

// A real as written in the reports: width 8, 4 decimals ("  1.0000").
std::string CostRealText(double v);

}  // namespace tw
