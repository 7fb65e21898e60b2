// The UUCP run-time options [0C0] and their two continuations [0D0] and
// [0E0].
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// First of three screens chained by their codes: item D opens "0D0", and item C there opens "0E0".
// The string is the whole link, so a target may be defined further down, but a code that changes
// has to change in the Submenu call as well. Off does not always mean that nothing happens: with
// item 5 off the inbound packets are killed instead of dumped. Item 7 works together with [0F0],
// where LocalVipFlags holds the flags given to local users who are treated as VIP.
const ConfigScreen kUucpSwitches{
    "0C0",
    {
        {'0', "Toss UUCP mail", "Toss received UUCP mail into the system",
         edit::Switch("TossUucp")},
        {'1', "Netmail-to-~Email", "The system is allowed to gate Fidonet mail as UUCP email",
         edit::Switch("NetmailToEmail")},
        {'2', "Fido-to-UUCP files",
         "The system is allowed to send file attaches as UUencoded files via UUCP",
         edit::Switch("FidoToUucpFiles")},
        {'3', "UUE files to ~VIP",
         "Uuencoded files are converted to VIP users without using ECHO database",
         edit::Switch("UueFilesToVip")},
        {'4', "Process Listserver",
         "Processes mail to the UUCP Listserver and List files in distribution",
         edit::Switch("ProcessListserver")},
        {'5', "Dump UUCP bundle", "Dumps the UUCP inbound packets in an ASCII file. OFF=Kill",
         edit::Switch("DumpUucpBundle")},
        {'6', "UUCP VIP", "Only VIP users from the UUCP nodelist may send netmail to Internet",
         edit::Switch("UucpVipOnly")},
        {'7', "Local VIP", "Local users are automatically considered VIP UUCP users",
         edit::Switch("LocalVip")},
        {'8', "Purge ~Re:", "Remove Re: of Subject lines from UUCP inbound mail",
         edit::Switch("PurgeRe")},
        {'9', "Notif~y UUCP", "Sends a netmail receipt for netmail gated from Fido to UUCP",
         edit::Switch("NotifyUucp")},
        {'A', "Notify Err~or UUCP", "Sends a warning for netmail with wrong UUCP syntax",
         edit::Switch("NotifyErrorUucp")},
        {'B', "Include UUCP mail",
         "Includes the original message in the return reply for bad mail to UUCP",
         edit::Switch("IncludeUucpMail")},
        {'C', "Bad UUCP Reply",
         "Reply to non-VIP UUCP users after mail sent to users from the BAD List",
         edit::Switch("BadUucpReply")},
        {'D', "Continues...", "Another set of flags", edit::Submenu("0D0")},
        {'E', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// Each of the three screens needs a registration of its own, since a Submenu call carries just the
// code and not the table.
TW_REGISTER_CONFIG_SCREEN(kUucpSwitches);

// Middle of the chain, entered from item D of [0C0]. It has twelve switches where the first screen
// has thirteen, so its last two rows are C and D, not D and E; a switch added ahead of them moves
// both keys. Item 5 chooses between two sources of an identifier: on makes a new MSGID, off takes
// the MESSAGE-ID of the mail. Items 6 and 7 decide what is counted as cost, while the price per
// Kbyte and the name of the currency are fields of [0F0].
const ConfigScreen kUucpSwitchesContinued{
    "0D0",
    {
        {'0', "Bang ~Style",
         "Bang Path style of mail or Internet naming convention for outgoing mail",
         edit::Switch("BangStyle")},
        {'1', "CC: ~Vip Only", "Only UUCP VIP users may send netmail to UUCP with carbon copies",
         edit::Switch("CcVipOnly")},
        {'2', "7 ~Bits", "Mail to UUCP will have the 7th bit reset and become plain ASCII",
         edit::Switch("SevenBits")},
        {'3', "UUCP notification", "UUCP mail to users not found in the system will be notified",
         edit::Switch("UucpNotification")},
        {'4', "Not to PostMasters",
         "UUCP mail to users will not be notified if it comes from a postmaster",
         edit::Switch("NotToPostmasters")},
        {'5', "New ~MSGID", "Create New MSGID for UUCP inbound mail. OFF uses the MESSAGE-ID",
         edit::Switch("NewMsgid")},
        {'6', "Log Costs", "Process logging of UUCP costs for the email<>netmail gateway",
         edit::Switch("LogCosts")},
        {'7', "AREA Costs", "Include Lists and newsgroups in the UUCP Costs database",
         edit::Switch("AreaCosts")},
        {'8', "To: UUCP", "Look for a valid UUCP destination in the To: field of netmail",
         edit::Switch("ToUucp")},
        {'9', "From: UUCP", "Use the address of Internet sender in the From: field of netmail",
         edit::Switch("FromUucp")},
        {'A', "True ~Gateway", "Execute UUCP gateway using true domain system",
         edit::Switch("TrueGateway")},
        {'B', "No PKT ~Origin",
         "Origin+Tearline of echomail will be removed when converted to UUCP",
         edit::Switch("NoPktOrigin")},
        {'C', "Continues...", "Another set of flags", edit::Submenu("0E0")},
        {'D', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// Puts "0D0" within reach of the Submenu call in the first screen; without it that code would have
// no table from this file.
TW_REGISTER_CONFIG_SCREEN(kUucpSwitchesContinued);

// End of the chain: eleven switches and no further Submenu, so item B leads back. Switches are
// bound to their fields by name and not by position, which means that a row can move to another
// key without touching the stored value, though the key that users know changes with it. Items 9
// and A cover opposite directions, netmail to RFC822 and RFC822 to netmail, and are set
// independently of each other.
const ConfigScreen kUucpSwitchesLast{
    "0E0",
    {
        {'0', "TWServer ~UCOSTS",
         "ON=requests to the TWServer UCOSTS command will include costs in $$",
         edit::Switch("ServerUcosts")},
        {'1', "Process News",
         "Process and toss inbound newsgroups as PKT. OFF=ignore news in spool path",
         edit::Switch("ProcessNews")},
        {'2', "Notify BAD News", "Send notification to the sysop of bad inbound Newsgroup message",
         edit::Switch("NotifyBadNews")},
        {'3', "Toss bad news", "Do not discard inbound bad newsgroup but send it to PKT",
         edit::Switch("TossBadNews")},
        {'4', "List => PKT", "ON=System converts remote Lists to PKT. OFF=Faster Email processing",
         edit::Switch("ListToPkt")},
        {'5', "Scan VIP Users",
         "ON=VIP users and their email will be used when converting PKT to UUCP",
         edit::Switch("ScanVipUsers")},
        {'6', "Fast News",
         "ON=Fast newsgroup tossing. Size of news limited by RAM, no UUCP downlinks",
         edit::Switch("FastNews")},
        {'7', "To~ggle UUCP machines",
         "ON=During toss/scan of mail, TW will look for hosts connected to the LAN",
         edit::Switch("ToggleUucpMachines")},
        {'8', "Alias UUCP Fidolist",
         "ON=TW will check every netmail against the Fido nodelists for UUCP alias",
         edit::Switch("AliasUucpFidolist")},
        {'9', "Netmail ~info to RFC822",
         "ON=Netmail VIA information will be copied into RFC822 during gateway",
         edit::Switch("NetmailInfoToRfc822")},
        {'A', "RFC822 info to Netmail",
         "ON=UUCP mail will have all Received: lines converted to ^AVIA in netmail",
         edit::Switch("Rfc822InfoToNetmail")},
        {'B', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// The same pairing as above: the code "0E0" in the table must stay equal to the one that item C of
// [0D0] opens.
TW_REGISTER_CONFIG_SCREEN(kUucpSwitchesLast);

}  // namespace
}  // namespace tw
