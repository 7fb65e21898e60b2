// The engine's cost logs from outside: TWCOST_.DAT through the cost and VIP
// reports (the first byte chooses the report's switches), UUCOST_.DAT
// through a link's traffic report.
#include "core/config.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/cost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  if (size == 0) return 0;
  static TConfig cfg = [] {
    TConfig c;
    SetConfigDefaults(c);
    c.UucpServerPath = fuzz::Scratch();
    c.UucpNodelistId = '1';
    return c;
  }();
  const uint8_t switches = data[0];
  std::string_view log = fuzz::AsText(data + 1, size - 1);
  fuzz::PutScratchFile("TWCOST_1.DAT", log);
  fuzz::PutScratchFile("UUCOST_1.DAT", log);
  const std::string reports = fuzz::Scratch() + "REPORTS/";
  MakeDirectory(reports);

  CostReportOptions options;
  options.all_users = switches & 1;
  options.summary = switches & 2;
  options.no_detail = switches & 4;
  options.include_processed = switches & 8;
  options.days_from = (switches & 16) ? 100000 : 30;
  options.to_address = (switches & 32) ? "2:250/1" : "";
  CostList list;
  if (switches & 64) list.push_back(TCostEntry{"Jane Sysop", 1.5, 0});
  WriteCostReports(cfg, &list, options, reports);
  WriteLinkReport(cfg, "UPLINK", 100000, 0, reports);
  for (const DirEntry& e : FindFiles(reports + "*")) RemoveFile(e.host_path);
  return 0;
}
