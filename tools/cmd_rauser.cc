#include "tools/commands.h"
#include "tools/rauser_export.h"

namespace tw {

// TWTOOLS RAUSER DestFile NodeFrom Subject UsersDir
void RauserCommand(ToolsContext& ctx) { RunRauser(ctx.cfg, ctx.args); }

}  // namespace tw
