// TIC run-time options [190], directories [1A0] and RAID aliases [1C0].
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Two labels start with "TIC", so the ~ gives them N and D as selecting letters, apart from P and
// R of the other rows.
const ConfigScreen kTicSwitches{
    "190",
    {
        {'0', "Proc TIC", "Process TIC files", edit::Switch("ProcessTic")},
        {'1', "TIC ~New Files", "Process New File TIC Areas and hatch new files",
         edit::Switch("TicNewFiles")},
        {'2', "TIC ~DIFF", "Process new DIFF releases, compress and send the new files",
         edit::Switch("TicDiff")},
        {'3', "Return", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kTicSwitches);

// Other screens build paths from TicDirectory: the tagline and banner texts, the *.NTC area list
// and the DUP directory. A change here moves the place where they look.
const ConfigScreen kTicDirectories{
    "1A0",
    {
        {'0', "TIC Director~y", "Main directory of the TIC server", edit::Directory("TicDirectory")},
        {'1', "Fi~le base Path", "File base directory compatible with RA 2.00",
         edit::Directory("FileBasePath")},
        {'2', "Return", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kTicDirectories);

constexpr std::string_view kRaidHelp = "Name of a RAID user for remote maintenance of TIC server";

// One maker gives all eight aliases the same rules: at most 8 characters, upper case, trimmed. The
// field names passed in are literals, so views of them stay valid for the whole run.
FieldEditor RaidAlias(std::string_view field) { return edit::Text(field, 8).Upper().Trimmed(); }

// The label and the array index agree, but the item character is one lower: "Alias 8" is item '7'
// and edits RaidAlias[8]. Another alias would also have to move Quit from '8'.
const ConfigScreen kRaidAliases{
    "1C0",
    {
        {'0', "Alias ~1", kRaidHelp, RaidAlias("RaidAlias[1]")},
        {'1', "Alias ~2", kRaidHelp, RaidAlias("RaidAlias[2]")},
        {'2', "Alias ~3", kRaidHelp, RaidAlias("RaidAlias[3]")},
        {'3', "Alias ~4", kRaidHelp, RaidAlias("RaidAlias[4]")},
        {'4', "Alias ~5", kRaidHelp, RaidAlias("RaidAlias[5]")},
        {'5', "Alias ~6", kRaidHelp, RaidAlias("RaidAlias[6]")},
        {'6', "Alias ~7", kRaidHelp, RaidAlias("RaidAlias[7]")},
        {'7', "Alias ~8", kRaidHelp, RaidAlias("RaidAlias[8]")},
        {'8', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kRaidAliases);

}  // namespace
}  // namespace tw
