#include "tools/commands.h"

namespace tw {

void TicCommand(ToolsContext& /*ctx*/) { NotAvailableYet("TIC"); }

}  // namespace tw
