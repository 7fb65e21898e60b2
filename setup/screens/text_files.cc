// Text Files [3E0] and its continuation [3F0]: the names of the reply
// texts in TxtPath (F3 edits one) and the groups of server files (F3 opens
// the editor on their mask).
#include "core/files.h"
#include "core/text.h"
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Lists the reply texts and the groups of server files on two linked screens. A reply row stores a
// file name and gets its directory from TxtDir, while a group row stores nothing and only builds a
// file mask. Both receive a function instead of a finished path, so the directory comes from the
// configuration passed in at the call and not from its state when the tables were built.
std::string TxtDir(const TConfig& c) { return c.TxtPath; }

// Ties a field to TxtDir, so the nineteen reply rows on both screens share one rule for where
// their files are. A reply kept elsewhere would need its own directory function.
FieldEditor Reply(std::string_view field) { return edit::TextFileName(field, TxtDir); }

// The number in a label is one step ahead of the row character: row 0 is labelled 1, row 9 is
// labelled A and row A is labelled B. The thirteen replies therefore end at label D on row C, and
// the two rows after them, which lead to 3F0 and back, carry no number.
const ConfigScreen kTextFiles{
    "3E0",
    {
        {'0', "1 - Listserv Reply",
         "Reply in response to mail sent to Lists by subscribed users - F3 Edit",
         Reply("ListservReplyText")},
        {'1', "2 - Listserver Reply",
         "Reply to unsubscribed users attempting to send mail to lists - F3 Edit",
         Reply("ListserverReplyText")},
        {'2', "3 - UUCP Fax Reply",
         "Reply to Fax requests from UUCP Users through the gateway - F3 Edit",
         Reply("UucpFaxReplyText")},
        {'3', "4 - Not in Node", "Reply to Fidonet user not found in the UUCP nodelist - F3 Edit",
         Reply("NotInNodeText")},
        {'4', "5 - Syntax UUCP", "Syntax error in inbound netmail to the UUCP gateway - F3 Edit",
         Reply("SyntaxUucpText")},
        {'5', "6 - Long Fido Name",
         "From User name is too long in gateway between Fido networks - F3 Edit",
         Reply("LongFidoNameText")},
        {'6', "7 - Node not found",
         "Destination node is not in the nodelist for the Fidonet gateway - F3 Edit",
         Reply("NodeNotFoundText")},
        {'7', "8 - UUCP Receipt", "Return receipt for Fido netmail to the Internet gateway - F3 Edit",
         Reply("UucpReceiptText")},
        {'8', "9 - Fido Receipt", "Return receipt for Fido netmail to the Fidonet gateway - F3 Edit",
         Reply("FidoReceiptText")},
        {'9', "A - Fido Footing",
         "Footing that goes in netmails through the Fidonet gateway - F3 Edit",
         Reply("FidoFootingText")},
        {'A', "B - UUCP Footing",
         "Footing that goes in netmails through the Internet gateway - F3 Edit",
         Reply("UucpFootingText")},
        {'B', "C - Error Node", "Reply to originating node not found in the nodelist - F3 Edit",
         Reply("ErrorNodeText")},
        {'C', "D - Error File", "Reply to failed requests to the TWSERVER manager - F3 Edit",
         Reply("ErrorFileText")},
        {'D', "Next Menu", "Another Set of Text Files", edit::Submenu("3F0")},
        {'E', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// The link to the second screen is the string 3F0 in row D; it must stay equal to the id of the
// table below.
TW_REGISTER_CONFIG_SCREEN(kTextFiles);

// Rows 0 to 5 are replies like those on the first screen, and rows 6 to D are file groups. A
// group's mask is a configured directory plus a fixed subdirectory and pattern: with
// FidoServerPath set to C:\FIDO, row 6 works on C:\FIDO\TXT\*.TXT. The Fido groups start from
// FidoServerPath, the UUCP ones from UucpServerPath and the fax group from FaxDirectory, so
// changing one of those fields moves every group built on it. The doubled backslashes in the
// source are single ones in the mask.
const ConfigScreen kMoreTextFiles{
    "3F0",
    {
        {'0', "1 - Fax Error", "Syntax error in inbound netmail to the FAX server - F3 Edit",
         Reply("FaxErrorText")},
        {'1', "2 - UUCP Auto reply",
         "Automatic reply message to inbound UUCP mail. (UUCP VIP users). F3 Edit",
         Reply("AutoReplyText")},
        {'2', "3 - UUCP TIC",
         "Notification of new available files in the Listserv distribution. F3 Edit",
         Reply("UucpTicText")},
        {'3', "4 - RAID Help", "RAID functions for TIC remote maintenance by downlinks. F3 Edit",
         Reply("RaidHelpText")},
        {'4', "5 - BAD UUCP", "Reply to non-VIP users when sending mail to BAD UUCP users. F3 Edit",
         Reply("BadUucpText")},
        {'5', "6 - UUCP Warning",
         "Reply to UUCP user after sending mail to a non-existing user. F3 Edit",
         Reply("UucpWarningText")},
        {'6', "7 - Fido Server", ".TXT files found in the Fido Server directory. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.FidoServerPath) + "TXT\\*.TXT"; })},
        {'7', "8 - MSG Server", ".CTL files in the Fido netmail Server. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.FidoServerPath) + "MSG\\*.CTL"; })},
        {'8', "9 - PKT Server", ".CTL files in the Fido echomail Server. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.FidoServerPath) + "PKT\\*.CTL"; })},
        {'9', "A - Listserver files", "Control files in the UUCP ListServer. F3 Edit",
         edit::FileGroup([](const TConfig& c) {
           // The one group whose subdirectory is not fixed: it is the list server's name in
           // capitals. With UucpServerPath C:\UUCP and the name listserv, the mask is
           // C:\UUCP\LISTSERV\*.*, so renaming the list server makes this row look in another
           // directory.
           return AddBackslash(c.UucpServerPath) + UpperText(c.ListserverName) + "\\*.*";
         })},
        {'A', "B - Fax file request",
         "Files available for Fax request via the FAX command of TWserver. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.FaxDirectory) + "TXT\\*.*"; })},
        {'B', "C - UUCP Request files",
         "Texts requestable by users when addressing email to the name. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.UucpServerPath) + "REQUEST\\*.*"; })},
        {'C', "D - UUCP Aliases files", "Lists of Internet destinations for automatic email CC:. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.UucpServerPath) + "ALIASES\\*.*"; })},
        {'D', "E - Fido Request files",
         "Netmail to these users is replied with a text of the same name. F3 Edit",
         edit::FileGroup([](const TConfig& c) { return AddBackslash(c.FidoServerPath) + "REQUEST\\*.*"; })},
        {'E', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// Both screens are registered separately, each under the id in its own table, and the first finds
// this one through that id and not through the variable.
TW_REGISTER_CONFIG_SCREEN(kMoreTextFiles);

}  // namespace
}  // namespace tw
