// E-mail gateway [0F0]: the gateway nodes, the delimiters of Internet
// addresses, limits, the UUCP set's character, costs, the flags of non-VIP
// users, the RFC-822 header and the bad-user list.
#include "db/uucp_records.h"
#include "setup/engine/config_screen.h"
#include "setup/screens/uucp_text_files.h"

namespace tw {
namespace {

// Turns the stored header value into its text; item C hands this function to edit::Cycle together
// with the count 3. Count and cases have to agree: a fourth kind of header needs a case 3 here and
// a 4 there. The configuration argument has no name because the value alone decides the text.
std::string HeaderName(const TConfig&, unsigned v) {
  switch (v) {
    case 0: return "Full 822";
    case 1: return "Partial 822";
    case 2: return "No Header";
  }
  // Reached by a value outside 0 to 2: a stored 7, for example, still gets a text to show, and the
  // value itself is not changed here.
  return "not defined";
}

// Item 7 reaches beyond its own field: UucpBadUserFile builds the path for item D from
// UucpServerPath and UucpNodelistId, so after a change of that character item D edits a file of
// another name. Items A and B share one list of flag names, which keeps a flag under the same name
// in both grids.
const ConfigScreen kEmailGateway{
    "0F0",
    {
        {'0', "Pr~imary UUCP", "Gateway of UUCP email and Fido netmail in the Primary Net",
         edit::Address("PrimaryUucpNode").AkaChoice().Required()},
        {'1', "Secondary UUCP", "Gateway of UUCP email and Fido netmail in the Secondary Net",
         edit::Address("SecondaryUucpNode").AkaChoice()},
        {'2', "UUCP User", "Netmail sent to this user will be processed as email",
         edit::Text("UucpUserName", 12)},
        {'3', "User~name delimiter",
         "Used to separate the names of a user in the email address ( . or _ )",
         edit::Char("UsernameDelimiter", "._")},
        {'4', "Gateway delimiter",
         "Used as the gateway character when routing netmail as email ( %  &  #)",
         edit::Char("GatewayDelimiter", "#%&")},
        {'5', "UU~E Lines", "Maximum number of Uuencoded lines in a single email. 0=ignore",
         edit::Number("UueLines")},
        {'6', "Max R~MAIL Users",
         "Maximum number of users to be sent in one message, email or List",
         edit::Number("MaxRmailUsers")},
        {'7', "UUC~P Nodelist",
         "Used to identify the UUCP nodelist of VIP users for the UUCP Domain",
         edit::Char("UucpNodelistId", edit::kDigitsAndLetters)},
        {'8', "UUCP Cos~t", "UUCP Cost for every Kbyte of UUCP mail processed by a VIP UUCP user",
         edit::Real("UucpCost")},
        {'9', "Currenc~y", "Name of your currency to be used in UUCP Cost reports",
         edit::Text("Currency", 25)},
        {'A', "Local ~VIP Flags",
         "Flags assigned to local BBS users if the system treats them as UUCP VIP",
         edit::FlagGrid("LocalVipFlags", &kUucpUserFlagNames)},
        {'B', "N~on VIP Flags", "Flags assigned to non local/VIP users",
         edit::FlagGrid("NonVipFlags", &kUucpUserFlagNames)},
        {'C', "R~FC822 header",
         "How the RFC-822 information from email will be imported to netmail",
         edit::Cycle("Rfc822Header", 3, HeaderName)},
        {'D', "UUCP ~Bad users",
         "Internet destinations to whom non-VIP users are not allowed to send mail",
         UucpTextFile(UucpBadUserFile, "")},
        {'E', "Return", "Return to Previous Menu", edit::Quit()},
    }};
// Has to follow the table it names. The table is local to this file, so this line is its one link
// to the rest of the program.
TW_REGISTER_CONFIG_SCREEN(kEmailGateway);

}  // namespace
}  // namespace tw
