// Fido directories [280]: inbound mail and files, the nodelists, the
// servers and the outgoing packets.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

const ConfigScreen kFidoDirectories{
    "280",
    {
        {'0', "Mail Path", "Netmail Inbound Directory, where *.MSG files are stored",
         edit::Directory("MailPath")},
        {'1', "File Path", "Inbound files Directory", edit::Directory("FilePath")},
        {'2', "Node Path", "Nodelist Main Directory", edit::Directory("NodePath")},
        {'3', "Fido Server ~Path", "Local Servers Directory for automatic FIDO mail/file servers",
         edit::Directory("FidoServerPath")},
        {'4', "Pac~ket Path", "Directory where the system stores outgoing compressed packets",
         edit::Directory("PacketPath")},
        {'5', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFidoDirectories);

}  // namespace
}  // namespace tw
