// Node numbers [270]: the BBS and gateway addresses of both networks.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Offers four node addresses for editing, a BBS and a gateway for each of two networks. The
// primary pair is marked Required and the secondary pair is not, which lets a site with one
// network leave rows 2 and 3 empty. No row is derived from another.
const ConfigScreen kFidoNodeNumbers{
    "270",
    {
        {'0', "Primary ~BBS", "Node of your local Primary BBS. This node is in network/nodelist 1",
         edit::Address("PrimaryBbsNode").Required()},
        {'1', "Primary Gateway", "Primary Node for the gateway of netmail and/or echomail",
         edit::Address("PrimaryGatewayNode").Required()},
        {'2', "Secondary BBS",
         "Node of your local Secondary BBS. This node is in network/nodelist 2",
         edit::Address("SecondaryBbsNode")},
        {'3', "Secondary ~Gateway", "Secondary Node for the gateway of netmail and/or echomail",
         edit::Address("SecondaryGatewayNode")},
        {'4', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFidoNodeNumbers);

}  // namespace
}  // namespace tw
