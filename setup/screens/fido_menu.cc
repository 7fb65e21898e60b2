// The FIDO menu [020]: the FIDO screens and databases, and six fields of
// its own with their values beside them.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Lays out the FIDO menu as eight rows that open other screens by id and six that edit a field in
// place. The MSGID row stores a number, and its pick list calls MsgidName to turn that number into
// text for display. The function has the signature PickList is given, so it accepts a TConfig it
// does not use, and it narrows the value to a byte before the lookup.
std::string MsgidName(const TConfig&, unsigned v) { return MsgidStandardName(uint8_t(v)); }

// The size limits do not share a unit: by their help lines, 100 in row A or C means 100 bytes, but
// 100 in row B means 100 kilobytes. A zero switches a limit off, so a range that began above 0
// would take that choice away.
const ConfigScreen kFidoMenu{
    "020",
    {
        {'0', "Run-Time Options", "Run-Time Options", edit::Submenu("030")},
        {'1', "Node Num~bers",
         "Node numbers for the gateway of netmail and echomail between networks",
         edit::Submenu("270")},
        {'2', "Direc~tories", "Directories for Fidonet servers and message base",
         edit::Submenu("280")},
        {'3', "Site ~Information", "Information about your system", edit::Submenu("050")},
        {'4', "Fidonet Nodelists", "Fidonet nodelists for Primary and secondary networks",
         edit::Submenu("060")},
        {'5', "Special ~users", "Special users for the netmail servers", edit::Submenu("070")},
        {'6', "Origin ~lines", "Origin Lines used in the system", edit::Submenu("080")},
        {'7', "Node Manager", "Fido Node Manager", edit::Submenu("090")},
        {'8', "Primary I~D", "Character to identify the System for the Fido Network",
         edit::Char("PrimaryId", edit::kDigitsAndLetters)},
        {'9', "Sec~ondary ID", "Character to identify the System for the Secondary Network",
         edit::Char("SecondaryId", edit::kDigitsAndLetters)},
        {'A', "Message size in ~PKT",
         "Maximum size in BYTES of an individual message in PKT. 0=ignore",
         edit::Number("MaxPktMsgSize")},
        {'B', "Maximum si~ze of PKT", "Maximum size in KBYTES of a PKT file. 0=ignore",
         edit::Number("MaxPktSize")},
        {'C', "MSG Size", "Maximum size in BYTES of an individual MSG netmail. 0=ignore",
         edit::Number("MaxMsgSize")},
        {'D', "MS~GID standard", "Type of MSGID used during gateway between UUCP and Fido",
         edit::PickList("MsgidStandard", MsgidPickTable, MsgidName)},
        {'E', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFidoMenu);

}  // namespace
}  // namespace tw
