#include "setup/ui/index_requests.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/text.h"
#include "db/index_requests.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kBoxX = 10, kBoxY = 10;
constexpr size_t kLineWidth = 74;

// The reason, one part per line, and "Press ESC", in a box until ESC.
void ShowFailure(std::string_view reason) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    size_t cut = reason.find("; ", start);
    lines.push_back(FitText(reason.substr(start, cut - start), kLineWidth, false));
    if (cut == std::string_view::npos) break;
    start = cut + 2;
  }
  lines.push_back("Press ESC");
  size_t width = 0;
  for (const std::string& l : lines) width = std::max(width, l.size());
  int x = std::max(3, int(80 - width) / 2), y = kBoxY;
  ScreenGuard guard;
  DrawBox(x - 1, y - 1, x + int(width) + 3, y + int(lines.size()) + 1, kYellow, kBlue, kBlack,
          true, true);
  for (size_t i = 0; i < lines.size(); ++i)
    WriteField(true, x, y + int(i), x + int(width) + 1, y + int(i), kWhite, kBlue, false,
               lines[i]);
  for (;;) {
    KeyEvent k = WaitKey();
    if (k.key.ch == 27) break;
  }
}

}  // namespace

void ProcessIndexRequests(SetupState& state) {
  IndexRequestReport report;
  {
    std::optional<ScreenGuard> box;
    report = ProcessIndexRequests(state.cfg, [&](std::string_view text) {
      box.reset();
      box.emplace();
      MessageBox(true, kBoxX, kBoxY, kWhite, kBlue, kYellow, kBlue, kBlack, false, text);
      Out().Flush();
    });
  }
  auto log = [&](const std::string& line) {
    ShowStatus(false, 6, line, 1, state.cfg.LogType, state.cfg.LogFile, false);
  };
  for (const std::string& line : report.refused) log(line);
  for (const std::string& line : report.failures) {
    log(line);
    ShowFailure(line);
  }
}

}  // namespace tw
