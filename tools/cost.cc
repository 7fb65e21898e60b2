#include "tools/cost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/coding.h"
#include "core/config.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "db/record_file.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {

int32_t CostDayNumber(int day, int month, int year) { return year * 372 + month * 31 + day; }

bool InsideCostWindow(int32_t today, int32_t record_day, int days_from, int days_to) {
  int32_t age = today - record_day;
  return age >= days_to && age <= days_from;
}

std::string CostLogPath(const TConfig& config, std::string_view name) {
  return AddBackslash(config.UucpServerPath) + SetFileName(name, config.UucpNodelistId);
}

std::string CostReportName(std::string_view directory, size_t position) {
  return std::string(directory) + std::to_string(position) + ".COT";
}

std::string CostRealText(double v) {
  // The exact decimal digits of the value (a 6-byte real is exactly a
  // double; 60 places decide any tie at the fourth), then rounded at the
  // fourth place half away from zero, as the DOS runtime writes reals:
  // 0.03125 is 0.0313 there, where printf's rounding to even gives 0.0312.
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.60f", std::fabs(v));
  std::string digits(exact);
  size_t dot = digits.find('.');
  bool up = digits[dot + 5] >= '5';
  digits.resize(dot + 5);
  digits.erase(dot, 1);
  for (size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  if (up) digits.insert(digits.begin(), '1');
  std::string text = digits.substr(0, digits.size() - 4) + "." + digits.substr(digits.size() - 4);
  if (std::signbit(v) && v != 0) text.insert(text.begin(), '-');
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text;
}

namespace {

constexpr const char* kCrLf = "\r\n";
// Report text is written in pieces of about this size.
constexpr size_t kWriteSize = size_t(64) << 10;

int32_t TodayNumber() {
  LocalTime t = Now();
  return CostDayNumber(t.day, t.month, t.year);
}

bool RecordInside(const TCostRecord& r, int32_t today, int days_from, int days_to) {
  return InsideCostWindow(today, CostDayNumber(r.day, r.month, r.year), days_from, days_to);
}

// The text of the reports as it grows, kept in memory and written to the
// report files now and then in large pieces (the files are private to the
// run, so nobody sees them before they are complete).
class ReportTexts {
 public:
  explicit ReportTexts(std::string_view directory)
      : directory_(directory), folder_(DirectoryHandle::Open(directory)) {}
  std::string& Text(size_t position) {
    if (texts_.size() < position) texts_.resize(position);
    return texts_[position - 1].text;
  }
  bool Started(size_t position) const {
    return position <= texts_.size() && texts_[position - 1].started;
  }
  void Start(size_t position) {
    Text(position);
    texts_[position - 1].started = true;
  }
  // Writes out what has gathered when it has grown large.
  void Spill() {
    if (++calls_ % 256 != 0) return;
    size_t held = 0;
    for (const Entry& e : texts_) held += e.text.size();
    if (held > kSpillBytes) Flush();
  }
  void Flush() {
    for (size_t i = 0; i < texts_.size(); ++i) {
      Entry& e = texts_[i];
      if (!e.started || (e.text.empty() && e.made)) continue;
      std::string name = CostReportName("", i + 1);
      int error = 0;
      std::optional<File> f =
          folder_ ? folder_->MakeFile(name, e.made ? OpenMode::kAppend : OpenMode::kCreate, &error)
                  : File::TryOpen(std::string(directory_) + name,
                                  e.made ? OpenMode::kAppend : OpenMode::kCreate, &error);
      if (!f) TW_THROW_DOS(error, std::string(directory_) + name);
      f->Write(e.text);
      f->Close();
      e.made = true;
      e.text.clear();
    }
  }

 private:
  static constexpr size_t kSpillBytes = size_t(8) << 20;
  struct Entry {
    std::string text;
    bool started = false;  // the header is written
    bool made = false;     // the file exists
  };
  std::string directory_;
  std::optional<DirectoryHandle> folder_;
  std::vector<Entry> texts_;
  uint32_t calls_ = 0;
};

std::string WindowLine(int days_from, int days_to) {
  return "- Logging mail from the last " + std::to_string(days_from) + " days, excluding the last " +
         std::to_string(days_to) + " days.";
}

void AddLine(std::string* out, std::string_view line) {
  out->append(line);
  out->append(kCrLf);
}

// The four lines that describe one mail. The date and time lines are made
// again only when they change: the records of a log come day by day.
class DetailLines {
 public:
  explicit DetailLines(const TConfig& config) : zone_(config.TimeZone) {}
  void Add(std::string* out, const TCostRecord& r) {
    out->append(r.from_internet ? "Message From: " : "Message To: ");
    out->append(r.internet_address);
    out->append(kCrLf);
    uint32_t date = uint32_t(r.year) << 16 | uint32_t(r.month) << 8 | r.day;
    if (date_.empty() || date != date_key_) {
      date_key_ = date;
      date_ = "Date: " + DateText(r.day, r.month, r.year, zone_) + kCrLf;
    }
    out->append(date_);
    int64_t time = (int64_t(r.hour) * 65536 + r.minute) * 65536 + r.second;
    if (time_.empty() || time != time_key_) {
      time_key_ = time;
      time_ = "Time: " + ClockText(r.hour, r.minute, r.second, 0) + kCrLf;
    }
    out->append(time_);
    out->append("Bytes Processed: ");
    out->append(std::to_string(r.bytes));
    out->append(kCrLf);
  }

 private:
  std::string zone_;
  uint32_t date_key_ = 0;
  int64_t time_key_ = 0;
  std::string date_, time_;
};

// The report position of each user name in the list (upper-cased; the
// first node of a name counts), so that a log of a million records meets a
// list of thousands of users without searching it for every record.
class EntryIndex {
 public:
  explicit EntryIndex(const CostList& list) {
    for (size_t i = 0; i < list.size(); ++i) Add(list[i].user_name, i + 1);
  }
  size_t Find(std::string_view name) {
    auto it = positions_.find(Key(name));
    return it == positions_.end() ? 0 : it->second;
  }
  void Add(std::string_view name, size_t position) { positions_.emplace(Key(name), position); }

 private:
  // The upper-cased name, in a string that is reused from record to record.
  const std::string& Key(std::string_view name) {
    key_.assign(name);
    for (char& c : key_)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    return key_;
  }
  std::unordered_map<std::string, size_t> positions_;
  std::string key_;
};

}  // namespace

CostMarks WriteCostReports(const TConfig& config, CostList* list, const CostReportOptions& options,
                           std::string_view directory) {
  const bool mark = options.mark && !options.summary;
  CostMarks marks;
  auto log = RecordFileOf<TCostRecord>::Open(CostLogPath(config, "TWCOST_.DAT"),
                                             mark ? RecordAccess::kUpdate : RecordAccess::kRead);
  // In all-users mode the list may start empty (no UUCP user of the address
  // in the database): the users of the log then come in as they appear.
  const bool takes_records =
      options.summary ? !list->empty() : (!list->empty() || options.all_users);
  ReportTexts reports(directory);
  if (log && takes_records) {
    int32_t today = TodayNumber();
    EntryIndex index(*list);
    DetailLines details(config);
    // The log is read in large blocks; a record the engine is still
    // appending at the end is left alone.
    log->ForEach([&](size_t number, const TCostRecord& record) {
      const TCostRecord* r = &record;
      if (!options.to_address.empty() && r->address != options.to_address) return true;
      if (!RecordInside(*r, today, options.days_from, options.days_to)) return true;
      if (!options.include_processed && r->processed) return true;

      size_t position = 1;
      if (!options.summary) {
        position = index.Find(r->user_name);
        if (position == 0 && options.all_users) {
          list->push_back(TCostEntry{Cut(r->user_name, kCostUserCapacity), 1.0, 0});
          position = list->size();
          index.Add(list->back().user_name, position);
        }
        if (position == 0) return true;
      }
      TCostEntry& entry = (*list)[position - 1];
      entry.total = int32_t(uint32_t(entry.total) + uint32_t(r->bytes));

      std::string& text = reports.Text(position);
      if (!reports.Started(position)) {
        reports.Start(position);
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
        details.Add(&text, *r);
      }
      if (mark) {
        if (marks.size() < position) marks.resize(position);
        marks[position - 1].push_back(uint32_t(number));
      }
      reports.Spill();
      return true;
    });
  }
  if (log) log->file().Close();

  for (size_t i = 0; i < list->size(); ++i) {
    if (!reports.Started(i + 1)) continue;  // no record, no report
    const TCostEntry& e = (*list)[i];
    double kbyte_cost = RoundToReal6(RoundToReal6(e.rate) * RoundToReal6(config.UucpCost));
    std::string& text = reports.Text(i + 1);
    AddLine(&text, "");
    AddLine(&text, "Total amount of bytes processed: " + std::to_string(e.total));
    AddLine(&text, "");
    AddLine(&text, "Cost of every Kbyte of mail: " + CostRealText(kbyte_cost) + " " + config.Currency);
    if (config.ServerUcosts) {
      double kbytes = RoundToReal6(RoundToReal6(double(e.total)) / 1024.0);
      AddLine(&text, "Total Cost on this report: " + CostRealText(RoundToReal6(kbytes * kbyte_cost)) +
                         " " + config.Currency);
    }
  }
  reports.Flush();
  marks.resize(list->size());
  return marks;
}

int MarkCostRecords(const TConfig& config, std::vector<uint32_t> records) {
  if (records.empty()) return 0;
  // In order and once each, through a table of the record numbers.
  std::vector<bool> chosen(*std::max_element(records.begin(), records.end()) + size_t(1));
  for (uint32_t r : records) chosen[r] = true;
  records.clear();
  for (uint32_t r = 0; r < chosen.size(); ++r)
    if (chosen[r]) records.push_back(r);
  int error = 0;
  auto log = RecordFileOf<TCostRecord>::Open(CostLogPath(config, "TWCOST_.DAT"),
                                             RecordAccess::kUpdate, &error);
  if (!log) return error != 0 ? error : 2;
  constexpr size_t kLength = TCostRecord::kSize;
  static const size_t processed = TCostRecord::Layout().Find("processed")->offset;
  constexpr uint32_t kSpan = 1024;  // records of one read and write at most
  PageBuffer buf(kSpan * kLength);
  for (size_t i = 0; i < records.size();) {
    // The marks of records kSpan or fewer apart go in one piece: the span
    // is read, the processed bytes set, and the span written back at once.
    // The engine only appends to the log, so the bytes in between are
    // written back as they were just read.
    size_t j = i + 1;
    while (j < records.size() && records[j] - records[i] < kSpan) ++j;
    size_t span = size_t(records[j - 1] - records[i] + 1);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buf.data());
    size_t got = log->file().ReadRange(records[i], span, bytes);
    for (size_t k = i; k < j; ++k)
      if (records[k] - records[i] < got) bytes[(records[k] - records[i]) * kLength + processed] = 1;
    log->file().WriteRange(records[i], got, bytes);
    i = j;
  }
  log->file().Close();
  return 0;
}

std::string WriteLinkReport(const TConfig& config, std::string_view link, int days_from,
                            int days_to, std::string_view directory) {
  std::string upper = Cut(UpperText(link), kLinkNameCapacity);
  auto log = RecordFileOf<TCostRecord>::Open(CostLogPath(config, "UUCOST_.DAT"));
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

  int32_t today = TodayNumber();
  int32_t total = 0;
  DetailLines details(config);
  log->ForEach([&](size_t, const TCostRecord& r) {
    if (r.address != upper || !RecordInside(r, today, days_from, days_to)) return true;
    details.Add(&text, r);
    total = int32_t(uint32_t(total) + uint32_t(r.bytes));
    if (text.size() >= kWriteSize) {
      report->Write(text);
      text.clear();
    }
    return true;
  });
  AddLine(&text, "");
  AddLine(&text, "Total amount of bytes processed: " + std::to_string(total));
  report->Write(text);
  report->Close();
  log->file().Close();
  return name;
}

}  // namespace tw
