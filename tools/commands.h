// The twtools functions. Each lives in a file of its own (cmd_*.cc); the
// dispatcher's table in dispatcher.cc names them with their help pages.
#pragma once

#include "tools/tools_context.h"

namespace tw {

void CompileCommand(ToolsContext& ctx);
void NetCommand(ToolsContext& ctx);
void TicCommand(ToolsContext& ctx);
void DumpCommand(ToolsContext& ctx);
void RauserCommand(ToolsContext& ctx);

}  // namespace tw
