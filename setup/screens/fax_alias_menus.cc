// The Fax menu [400] with its switches [410], and the Alias menu [440]:
// their databases and screens, and the fields of their own with their
// values beside them.
#include "core/files.h"
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Three tables describe the Fax menu, its switches and the Alias menu, with no control flow of
// their own. A row joins a selection character, a label, a help line and an editor, and the editor
// either names a configuration field or opens another screen by its id. The ids are plain strings,
// so the Run-Time Options row reaches the second table only because both say 410. The selection
// characters run 0 to 9 and then from A, so the thirteen rows of the first table end at C.
const ConfigScreen kFaxMenu{
    "400",
    {
        {'0', "Run-Time Options", "Run-Time Options", edit::Submenu("410")},
        {'1', "Edit Fax ~Users", "Edit your local VIP Fax users", edit::Submenu("420")},
        {'2', "F~ax Directory", "Fax main directory", edit::Directory("FaxDirectory")},
        {'3', "DataBase",
         "Create Fax phone book for mailing list. Type filename or ENTER for list",
         edit::Submenu("430")},
        {'4', "FAX Program", "Full Path/Name of your Send-Fax Program",
         edit::FileName("FaxProgram", 60).MustExist()},
        {'5', "Command Line", "Command sent to the Fax. Use % for the file name, @ for the phone",
         edit::Text("FaxCommandLine", 60)},
        {'6', "Ext LOG Program",
         "Full path/name for the external program that processes the FAX log",
         edit::FileName("FaxLogProgram", 60).MustExist()},
        {'7', "Max tries", "Maximum number of attempts to send a fax before cancelling it",
         edit::Number("FaxMaxTries")},
        {'8', "Phone Grid", "Use X for valid numbers and - for delimiting groups of numbers",
         edit::Text("FaxPhoneGrid", 25).Upper().Only("X-")},
        {'9', "FAX ~Nodelist ID", "Character that identifies the FAX Nodelist",
         edit::Char("FaxNodelistId", edit::kDigitsAndLetters)},
        {'A', "Local Fax ~Grade", "Grade of Fax mail sent by users not found in the VIP nodelist",
         edit::Char("LocalFaxGrade", edit::kLetters)},
        {'B', "Fax ~Banner", "Text file used as the heading of all fax mail",
         edit::TextFile([](const TConfig& c) { return AddBackslash(c.FaxDirectory) + "BANNER.FAX"; })},
        {'C', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// The macro is given only the table, since the id 400 is the table's first member. It has to stand
// after the definition it names.
TW_REGISTER_CONFIG_SCREEN(kFaxMenu);

// Eight independent switches, one field to a row. Nothing in the table ties one to another, so
// turning FaxErrorExit on leaves ProcessFaxServer as it was, and a dependency between them has to
// be handled where the fields are used.
const ConfigScreen kFaxSwitches{
    "410",
    {
        {'0', "Netmail to Fax mail", "Converts netmail to Fax messages", edit::Switch("NetmailToFax")},
        {'1', "Process Fax Server", "Tries to send all waiting Fax messages",
         edit::Switch("ProcessFaxServer")},
        {'2', "Fax ~Vip", "Users found in the FAX nodelist may send Fax messages",
         edit::Switch("FaxVip")},
        {'3', "Local ~Fax", "Send local Fax for users not found in the VIP Fax Nodelist",
         edit::Switch("LocalFax")},
        {'4', "Fax ~Receipt", "Notifies a user after receiving a Fax mail", edit::Switch("FaxReceipt")},
        {'5', "Process Fax ~Log",
         "Processes the fax log provided by the fax program used in this system",
         edit::Switch("ProcessFaxLog")},
        {'6', "Fa~X error", "If Fax is processed, TIDEWIRE will exit with the Fax errorlevel!",
         edit::Switch("FaxErrorExit")},
        {'7', "Fax Fil~es", "Netmail file attaches to the Fax gateway will be processed",
         edit::Switch("FaxFiles")},
        {'8', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFaxSwitches);

// The alias id takes one character from the same set as FaxNodelistId, digits and letters, while
// LocalFaxGrade in the Fax menu takes letters only.
const ConfigScreen kAliasMenu{
    "440",
    {
        {'0', "Alias ID", "Alias Identification",
         edit::Char("AliasNodelistId", edit::kDigitsAndLetters)},
        {'1', "Edit Aliases", "Edit Alias Database", edit::Submenu("450")},
        {'2', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kAliasMenu);

}  // namespace
}  // namespace tw
