#include "tools/commands.h"

namespace tw {

void CompileCommand(ToolsContext& /*ctx*/) { NotAvailableYet("COMPILE"); }

}  // namespace tw
