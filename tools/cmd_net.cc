#include "tools/commands.h"

namespace tw {

void NetCommand(ToolsContext& /*ctx*/) { NotAvailableYet("NET"); }

}  // namespace tw
