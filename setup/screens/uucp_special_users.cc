// UUCP special users [170]: the listserver, the UUCP AreaFix and the local
// UUCP servers.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// The one recipe for the ten server names of rows 2 to B, so a change here reaches all of them. It
// asks for upper case, which the two names in rows 0 and 1 do not.
constexpr FieldEditor SpecialUser(std::string_view field) {
  return edit::Text(field, 12).Upper().Trimmed();
}

constexpr std::string_view kSpecialHelp = "Name of UUCP Special User, local server";

// The array index runs one behind the row key: key 2 edits UucpSpecialUser[1] and key B, the
// twelfth row, edits UucpSpecialUser[10], whose label ends in A. Rows 0 and 1 name a fallback
// text; the server rows have none.
const ConfigScreen kUucpSpecialUsers{
    "170",
    {
        {'0', "Listserver", "Listserver used to manage local list conferences",
         edit::Text("ListserverName", 14).Trimmed().Fallback("Listserv")},
        {'1', "Uucp AreaFix",
         "AreaFix used by remote UUCP downlinks to activate/deactivate NewsGroups",
         edit::Text("UucpAreaFixName", 14).Trimmed().Fallback("AreaFix")},
        {'2', "UUCP ~1", kSpecialHelp, SpecialUser("UucpSpecialUser[1]")},
        {'3', "UUCP ~2", kSpecialHelp, SpecialUser("UucpSpecialUser[2]")},
        {'4', "UUCP ~3", kSpecialHelp, SpecialUser("UucpSpecialUser[3]")},
        {'5', "UUCP ~4", kSpecialHelp, SpecialUser("UucpSpecialUser[4]")},
        {'6', "UUCP ~5", kSpecialHelp, SpecialUser("UucpSpecialUser[5]")},
        {'7', "UUCP ~6", kSpecialHelp, SpecialUser("UucpSpecialUser[6]")},
        {'8', "UUCP ~7", kSpecialHelp, SpecialUser("UucpSpecialUser[7]")},
        {'9', "UUCP ~8", kSpecialHelp, SpecialUser("UucpSpecialUser[8]")},
        {'A', "UUCP ~9", kSpecialHelp, SpecialUser("UucpSpecialUser[9]")},
        {'B', "UUCP ~A", kSpecialHelp, SpecialUser("UucpSpecialUser[10]")},
        {'C', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kUucpSpecialUsers);

}  // namespace
}  // namespace tw
