// Fidonet nodelists [060]: the nodelist files of both networks, the rescan
// semaphore and the mailer type.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Edits the four nodelist names, the semaphore file name and the mailer type. The mailer is stored
// as a number, which the pick list shows through MailerName; that function ignores the
// configuration and narrows the value to a byte.
std::string MailerName(const TConfig&, unsigned v) { return MailerTypeName(uint8_t(v)); }

// The semaphore row has no MustExist, unlike the program names in the Fax menu, so this table does
// not demand that the file is already there.
const ConfigScreen kFidoNodelists{
    "060",
    {
        {'0', "Fido Nodelist ~1", "Full path/name of the Main nodelist for Network 1 (Primary)",
         edit::NodelistPath("FidoNodelist1")},
        {'1', "Fido Nodelist ~2",
         "Full path/name of the secondary nodelist for Network 1 (Primary)",
         edit::NodelistPath("FidoNodelist2")},
        {'2', "S~ecd Nodelist 1", "Full path/name of the Main nodelist for Network 2 (Secondary)",
         edit::NodelistPath("SecdNodelist1")},
        {'3', "Se~cd Nodelist 2",
         "Full path/name of the secondary nodelist for Network 2 (Secondary)",
         edit::NodelistPath("SecdNodelist2")},
        {'4', "Semaphore", "Full path/name of file that forces a rescan of the netmail base",
         edit::FileName("RescanSemaphore", 128)},
        {'5', "Mailer Type", "Type of Fidonet Mailer in use",
         edit::PickList("MailerType", MailerTypePickTable, MailerName).RightOpens()},
        {'6', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFidoNodelists);

}  // namespace
}  // namespace tw
