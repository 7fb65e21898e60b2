#include "tools/commands.h"

namespace tw {

void DumpCommand(ToolsContext& /*ctx*/) { NotAvailableYet("DUMP"); }

}  // namespace tw
