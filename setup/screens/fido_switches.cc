// The FIDO run-time options [030] and their continuation [040].
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Spreads the FIDO switches over two screens, the second reached from the Continues row through
// the id 040. Seven rows here toggle a field at once. FidoMsgServer and FidoPktServer use
// ShownOnly instead, because their help lines say they are set from the DOS command line, so the
// menu displays them without offering a change.
const ConfigScreen kFidoSwitches{
    "030",
    {
        {'0', "P~rocess Netmail Folder", "Processes the Fidonet Message base",
         edit::Switch("ProcessNetmail")},
        {'1', "Netmail-to-Netmail",
         "The system is allowed to gate Fidonet Netmail between 2 Fido networks",
         edit::Switch("NetmailToNetmail")},
        {'2', "Fido Server", "Executes incoming netmail to the FIDO Server",
         edit::Switch("FidoServer")},
        {'3', "DOS Server", "Executes incoming netmail to the DOS Server",
         edit::Switch("DosServer")},
        {'4', "Alias Server", "Execute netmail ALIAS Server", edit::Switch("AliasServer")},
        {'5', "FIDO ~MSG Server",
         "Process automatic FIDO NetMail Server. Set only via DOS command line",
         edit::ShownOnly("FidoMsgServer")},
        {'6', "FIDO PKT ~Server",
         "Process automatic FIDO EchoMail Server. Set only via DOS command line",
         edit::ShownOnly("FidoPktServer")},
        {'7', "Notify ~Error in Name", "Sends a warning for netmail with invalid user-name lengths",
         edit::Switch("NotifyErrorInName")},
        {'8', "Notif~y Not in Nodelist", "Sends a warning if destination Fido node was not found",
         edit::Switch("NotifyNotInNodelist")},
        {'9', "Continues...", "Another set of flags...", edit::Submenu("040")},
        {'A', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// The submenu row holds just the string 040, so this table does not depend on the second one being
// defined above it.
TW_REGISTER_CONFIG_SCREEN(kFidoSwitches);

// Nine switches, each on a field of its own. Three of them remove things, and they differ in what
// they remove: by the help lines, KillSent takes processed messages whatever their flags say,
// DelSent takes the attached files that went through the gateway, and DelBadNetmail takes
// corrupted messages. Keep the three apart when changing a label or a field name.
const ConfigScreen kFidoSwitchesContinued{
    "040",
    {
        {'0', "Not~ify Fido",
         "Sends a netmail receipt for netmail gated between Fido-Secondary nets",
         edit::Switch("NotifyFido")},
        {'1', "Dum~p netmail", "Processed netmail will be copied to an ASCII file",
         edit::Switch("DumpNetmail")},
        {'2', "KILL-SENT", "Processed netmail will be killed, regardless of their internal flags",
         edit::Switch("KillSent")},
        {'3', "DE~L-SENT", "File Attaches sent through the gateway will always be deleted",
         edit::Switch("DelSent")},
        {'4', "DEL ~Bad Netmail", "Corrupted netmail will be deleted",
         edit::Switch("DelBadNetmail")},
        {'5', "Aut~o Node", "Automatically recompile corrupted or missing nodelist",
         edit::Switch("AutoNode")},
        {'6', "F~ull Quote", "Use username initials when quoting messages",
         edit::Switch("FullQuote")},
        {'7', "Convert Files", "Convert Front-Door netmail file attaches to Binkley format",
         edit::Switch("ConvertFiles")},
        {'8', "I~gnore Nodelists", "Ignore the nodelists. All received netmail will be processed",
         edit::Switch("IgnoreNodelists")},
        {'9', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFidoSwitchesContinued);

}  // namespace
}  // namespace tw
