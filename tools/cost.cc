#include "tools/cost.h"

#include <cstdio>
#include <optional>

#include "core/coding.h"
#include "core/config.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "db/record_file.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace tw {

int32_t CostDayNumber(int day, int month, int year) { return year * 372 + month * 31 + day; }

bool InsideCostWindow(int32_t today, int32_t record_day, int days_from, int days_to) {
  int32_t age = today - record_day;
  return age >= days_to && age <= days_from;
}

std::string CostReportName(std::string_view directory, size_t position) {
  return std::string(directory) + std::to_string(position) + ".COT";
}

std::string CostRealText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%8.4f", v);
  return buf;
}

namespace {

constexpr const char* kCrLf = "\r\n";

int32_t TodayNumber() {
  LocalTime t = Now();
  return CostDayNumber(t.day, t.month, t.year);
}

bool RecordInside(const TCostRecord& r, int32_t today, int days_from, int days_to) {
  return InsideCostWindow(today, CostDayNumber(r.day, r.month, r.year), days_from, days_to);
}

std::string LogPath(const TConfig& config, std::string_view name) {
  return AddBackslash(config.UucpServerPath) + SetFileName(name, config.UucpNodelistId);
}

std::string WindowLine(int days_from, int days_to) {
  return "- Logging mail from the last " + std::to_string(days_from) + " days, excluding the last " +
         std::to_string(days_to) + " days.";
}

void AddLine(std::string* out, std::string_view line) {
  out->append(line);
  out->append(kCrLf);
}

void AddDetailLines(std::string* out, const TCostRecord& r, const TConfig& config) {
  AddLine(out, (r.from_internet ? "Message From: " : "Message To: ") + r.internet_address);
  AddLine(out, "Date: " + DateText(r.day, r.month, r.year, config.TimeZone));
  AddLine(out, "Time: " + ClockText(r.hour, r.minute, r.second, 0));
  AddLine(out, "Bytes Processed: " + std::to_string(r.bytes));
}

TCostEntry* FindEntry(CostList* list, std::string_view name) {
  for (TCostEntry& e : *list)
    if (EqualsNoCase(e.user_name, name)) return &e;
  return nullptr;
}

}  // namespace

void WriteCostReports(const TConfig& config, CostList* list, const CostReportOptions& options,
                      std::string_view directory) {
  bool mark = options.mark && !options.summary;
  auto log = RecordFileOf<TCostRecord>::Open(LogPath(config, "TWCOST_.DAT"),
                                             mark ? RecordAccess::kUpdate : RecordAccess::kRead);
  // In all-users mode the list may start empty (no UUCP user of the address
  // in the database): the users of the log then come in as they appear.
  const bool takes_records =
      options.summary ? !list->empty() : (!list->empty() || options.all_users);
  if (log && takes_records) {
    int32_t today = TodayNumber();
    for (uint64_t index = 0;; ++index) {
      std::optional<TCostRecord> r = log->Read(index);
      if (!r) break;
      if (!options.to_address.empty() && r->address != options.to_address) continue;
      if (!RecordInside(*r, today, options.days_from, options.days_to)) continue;
      if (!options.include_processed && r->processed) continue;

      size_t position = 0;
      if (options.summary) {
        position = 1;
      } else {
        TCostEntry* e = FindEntry(list, r->user_name);
        if (!e && options.all_users) {
          list->push_back(TCostEntry{Cut(r->user_name, kCostUserCapacity), 1.0, 0});
          e = &list->back();
        }
        if (!e) continue;
        position = size_t(e - list->data()) + 1;
      }
      TCostEntry& entry = (*list)[position - 1];
      entry.total = int32_t(uint32_t(entry.total) + uint32_t(r->bytes));

      std::string name = CostReportName(directory, position);
      std::string text;
      if (!FileExists(name)) {
        AddLine(&text, options.summary
                           ? "Total UUCP Costs for system " + options.to_address
                           : "Internet Costs for " + entry.user_name + ", " + options.to_address);
        AddLine(&text, "");
        AddLine(&text, "- Processing Date: " + RfcDateLine(config.TimeZone));
        AddLine(&text, WindowLine(options.days_from, options.days_to));
        AddLine(&text, options.include_processed
                           ? "- Processed and not processed mail will be included"
                           : "- Only mail not previously processed will be included");
        AddLine(&text, options.mark ? "- Logged mail will be marked as Processed"
                                    : "- Logged mail will not be marked as Processed");
        AddLine(&text, "");
      }
      if (!options.summary && !options.no_detail) {
        AddLine(&text, "");
        AddDetailLines(&text, *r, config);
      }
      File report = File::Open(name, OpenMode::kAppend);
      report.Write(text);
      report.Close();
      if (mark) {
        // Only the one byte: the engine may be appending to the log.
        static const size_t processed = TCostRecord::Layout().Find("processed")->offset;
        uint8_t one = 1;
        log->file().WritePart(index, processed, &one, 1);
      }
    }
  }
  if (log) log->file().Close();

  for (size_t i = 0; i < list->size(); ++i) {
    std::string name = CostReportName(directory, i + 1);
    if (!FileExists(name)) continue;
    const TCostEntry& e = (*list)[i];
    double kbyte_cost = RoundToReal6(RoundToReal6(e.rate) * RoundToReal6(config.UucpCost));
    std::string text;
    AddLine(&text, "");
    AddLine(&text, "Total amount of bytes processed: " + std::to_string(e.total));
    AddLine(&text, "");
    AddLine(&text, "Cost of every Kbyte of mail: " + CostRealText(kbyte_cost) + " " + config.Currency);
    if (config.ServerUcosts) {
      double kbytes = RoundToReal6(RoundToReal6(double(e.total)) / 1024.0);
      AddLine(&text, "Total Cost on this report: " + CostRealText(RoundToReal6(kbytes * kbyte_cost)) +
                         " " + config.Currency);
    }
    File report = File::Open(name, OpenMode::kAppend);
    report.Write(text);
    report.Close();
  }
}

std::string WriteLinkReport(const TConfig& config, std::string_view link, int days_from,
                            int days_to, std::string_view directory) {
  std::string upper = Cut(UpperText(link), kLinkNameCapacity);
  auto log = RecordFileOf<TCostRecord>::Open(LogPath(config, "UUCOST_.DAT"));
  if (!log) return {};
  std::string name = UniqueFileName(0, ".$$$", directory);
  std::optional<File> report = File::TryOpen(name, OpenMode::kCreate);
  if (!report) return name;

  std::string text;
  AddLine(&text, "Total UUCP Costs for system " + upper);
  AddLine(&text, "");
  AddLine(&text, "- Processing Date: " + RfcDateLine(config.TimeZone));
  AddLine(&text, WindowLine(days_from, days_to));
  AddLine(&text, "- Processed and not processed mail will be included");
  AddLine(&text, "- Logged mail will not be marked as Processed");
  AddLine(&text, "");
  report->Write(text);

  int32_t today = TodayNumber();
  int32_t total = 0;
  for (uint64_t index = 0;; ++index) {
    std::optional<TCostRecord> r = log->Read(index);
    if (!r) break;
    if (r->address != upper || !RecordInside(*r, today, days_from, days_to)) continue;
    text.clear();
    AddDetailLines(&text, *r, config);
    report->Write(text);
    total = int32_t(uint32_t(total) + uint32_t(r->bytes));
  }
  text.clear();
  AddLine(&text, "");
  AddLine(&text, "Total amount of bytes processed: " + std::to_string(total));
  report->Write(text);
  report->Close();
  log->file().Close();
  return name;
}

}  // namespace tw
