// TIC config > Import TICK210.CFG: the areas, node lists and main address
// of a TICK210 set-up replace the TIC server's.
#include "core/runtime.h"
#include "core/text.h"
#include "db/tic_areas.h"
#include "setup/engine/field_editor.h"
#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kPromptRow = 24;
constexpr int kBoxX = 18, kBoxY = 12;

// An error box near the middle of the screen, kept on it whatever its length.
void Error(std::string_view text) { ErrorNear(ValuePlace{kBoxX - 1, kBoxY - 2, 41}, text); }

// "Y" goes on; Enter, "N" and ESC do not.
bool ConfirmReplace() {
  return AskYesNo(kBoxX, kBoxY, "Previous config will be deleted. Continue? y/N", false);
}

void RunImport(SetupState& st, int, int) {
  std::string path;
  {
    ScreenGuard guard;
    WriteField(false, 1, kPromptRow, 81, kPromptRow, kWhite, kRed, false, " TICK210.CFG: ");
    bool modified = false;
    LineEntryResult in = LineEntry(false, false, "\\TIC\\TICK210.CFG", 129, 16, kPromptRow, 80,
                                   kPromptRow, kBlack, kLightGrey, modified);
    if (!in.entered) return;
    path = UpperText(TrimText(in.text));
  }
  if (path.empty()) return;
  if (!StatPath(path)) {
    Error("File not found! Press ESC");
    return;
  }
  if (!ConfirmReplace()) return;
  Tick210Result r;
  {
    ScreenGuard guard;
    MessageBox(true, kBoxX, kBoxY, kWhite, kBlue, kYellow, kBlue, kBlack, false, "Wait....");
    Out().Flush();
    r = ImportTick210(st.cfg, path);
  }
  switch (r.status) {
    case Tick210Status::kUnreadable:
      Error("The file cannot be read (" + r.reason + "). Press ESC");
      return;
    case Tick210Status::kNoArea:
      Error("No AREA line in the file: nothing imported. Press ESC");
      return;
    case Tick210Status::kCannotWrite:
      Error("The TIC areas cannot be written (" + r.reason + "). Press ESC");
      return;
    case Tick210Status::kImported: break;
  }
  if (r.main_node_set) st.modified = true;
  if (r.not_notified > 0)
    Error("The sysop's netmail could not be written for " +
                               std::to_string(r.not_notified) + " areas. Press ESC");
  else if (!r.reason.empty())
    Error(r.reason + ". Press ESC");
}
TW_REGISTER_ITEM("18C", RunImport);

}  // namespace
}  // namespace tw
