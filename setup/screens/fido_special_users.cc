// Special users [070]: the names of the netmail servers.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Edits the names that mark netmail as meant for a server. The ARCmail row spells out its own
// rules, 35 characters, trimmed, with ARCmail as the fallback, while the other ten share the
// ServerName editor.
const ConfigScreen kFidoSpecialUsers{
    "070",
    {
        {'0', "ARCmail", "Name of local echomail user. This is created by your echomail utility",
         edit::Text("ArcmailName", 35).Trimmed().Fallback("ARCmail")},
        {'1', "FileFi~x", "FileFix echomail/netmail server. FileFix searches for files",
         edit::ServerName("FileFixName")},
        {'2', "Fax user", "Fax server. NetMail to this user will be sent to the fax manager",
         edit::ServerName("FaxUserName")},
        {'3', "DOS server", "Shell to DOS remote maintenance", edit::ServerName("DosServerName")},
        {'4', "TW server", "Netmail server", edit::ServerName("ServerName")},
        {'5', "Fido A~reaFix", "Echomail AreaFixing", edit::ServerName("AreaFixName")},
        {'6', "Special user ~1", "Fidonet special server", edit::ServerName("SpecialUser[1]")},
        {'7', "Special user ~2", "Fidonet special server", edit::ServerName("SpecialUser[2]")},
        {'8', "Special user ~3", "Fidonet special server", edit::ServerName("SpecialUser[3]")},
        {'9', "Special user ~4", "Fidonet special server", edit::ServerName("SpecialUser[4]")},
        {'A', "Special user ~5", "Fidonet special server", edit::ServerName("SpecialUser[5]")},
        {'B', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// The indexes inside the SpecialUser names count from 1 and do not match the row characters: row 6
// edits SpecialUser[1] and row A edits SpecialUser[5]. Moving a row therefore must not change its
// index.
TW_REGISTER_CONFIG_SCREEN(kFidoSpecialUsers);

}  // namespace
}  // namespace tw
