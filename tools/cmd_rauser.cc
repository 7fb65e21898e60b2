#include "tools/commands.h"

namespace tw {

void RauserCommand(ToolsContext& /*ctx*/) { NotAvailableYet("RAUSER"); }

}  // namespace tw
