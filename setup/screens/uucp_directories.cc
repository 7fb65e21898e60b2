// UUCP directories [0A0]: the servers, the inbound uuencoded files and the
// UUCP spool.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

const ConfigScreen kUucpDirectories{
    "0A0",
    {
        {'0', "UUCP ~Server Path", "Local Servers Directory for automatic UUCP mail/file servers",
         edit::Directory("UucpServerPath")},
        {'1', "UU~E FilePath",
         "Directory where inbound UUEncoded files are stored for later processing",
         edit::Directory("UueFilePath")},
        {'2', "UUCP Spoo~l Path",
         "Spool Directory where your UUCP Utility stores inbound/outbound mail",
         edit::Directory("UucpSpoolPath")},
        {'3', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kUucpDirectories);

}  // namespace
}  // namespace tw
