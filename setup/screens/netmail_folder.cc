// Area Manager > NetMail Folder [4E0]: the levels a user needs to read,
// write and manage the netmail folder.
#include "setup/databases/area_fields.h"
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

const ConfigScreen kNetmailFolder{
    "4E0",
    {
        {'0', "Read level", "Minimum level required to read a netmail",
         edit::Number("NetmailReadLevel").Error(kLevelError)},
        {'1', "Write level", "Minimum level required to write a netmail",
         edit::Number("NetmailWriteLevel").Error(kLevelError)},
        {'2', "Sysop level", "Minimum level required to have sysop privilege",
         edit::Number("NetmailSysopLevel").Error(kLevelError)},
        {'3', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kNetmailFolder);

}  // namespace
}  // namespace tw
