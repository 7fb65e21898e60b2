// Area Manager > Export Config [3D0]: the echomail areas written out as an
// AREAS.BBS-style file.
#include <string>

#include "core/text.h"
#include "platform/file.h"
#include "setup/areas/areas_bbs.h"
#include "setup/engine/config_screen.h"
#include "setup/ui/progress.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// "y" replaces the file; anything else keeps it.
bool ConfirmReplace(const ValuePlace& place) {
  constexpr std::string_view kText = "The file exists. Replace it? y/N";
  int x, y;
  BoxSpot(place, kText, &x, &y);
  // The last argument, false, makes no the default answer, in step with the capital N of the
  // question.
  return AskYesNo(x, y, kText, false);
}

bool ExportItem(SetupState& st, const ValuePlace& place) {
  bool modified = false;
  LineEntryResult in =
      LineEntry(false, false, kDefaultAreasBbs, 129, place.x, place.row, place.x + place.width - 1,
                place.row, kBlack, kLightGrey, modified);
  if (!in.entered) return false;
  // Trimming comes before the test for empty, so a line of blanks cancels the export too.
  std::string path = UpperText(TrimText(in.text));
  if (path.empty()) return false;
  // The default name goes ahead without a question. For another name the file is looked up first,
  // so the question comes up only when there is something to replace.
  if (path != kDefaultAreasBbs && StatPath(path) && !ConfirmReplace(place)) return false;
  ExportResult r;
  {
    // The block ends the life of the progress boxes before a failure is reported.
    ProgressBoxes boxes(30, 12);
    boxes.Show("Creating " + path);
    r = ExportAreasBbs(st.cfg, path);
  }
  if (!r.pass.ok) ShowPassFailure(r.pass.reason);
  // An export changes no setting, so each path reports no change.
  return false;
}

std::string ExportName(const SetupState&) { return std::string(kDefaultAreasBbs); }

const ConfigScreen kExportMenu{
    "3D0",
    {
        {'0', "~AREAS.BBS", "Write the echomail areas as an AREAS.BBS file",
         edit::Custom(ExportItem, ExportName)},
        {'1', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kExportMenu);

}  // namespace
}  // namespace tw
