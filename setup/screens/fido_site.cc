// Site information [050]: the sysop, the BBS and its flags.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Edits six text fields that describe the system. Only the sysop's name has extra rules: it is
// trimmed and capitalised, and an entry left blank becomes Sysop. The other five rows set nothing
// but a length, 25 or 60 characters.
const ConfigScreen kFidoSite{
    "050",
    {
        {'0', "BBS Sysop", "Name of the local Fidonet Sysop",
         edit::Text("SysopName", 35).Trimmed().Capitalised().Fallback("Sysop")},
        {'1', "BBS ~Name", "Name of your system", edit::Text("BbsName", 25)},
        {'2', "BBS ~Info1", "General information about your system", edit::Text("BbsInfo1", 60)},
        {'3', "BB~S Info2", "General information about your system", edit::Text("BbsInfo2", 60)},
        {'4', "BBS ~Phone", "The phone number of your system", edit::Text("BbsPhone", 25)},
        {'5', "BBS ~Flags", "Modem and system flags of your BBS", edit::Text("BbsFlags", 25)},
        {'6', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFidoSite);

}  // namespace
}  // namespace tw
