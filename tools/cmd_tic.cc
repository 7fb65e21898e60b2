#include "tools/commands.h"
#include "tools/tic_maint.h"
#include "tools/tic_send.h"

namespace tw {

// TWTOOLS TIC {NOTIFY|HELP|MAINT} [second word] [node patterns]
void TicCommand(ToolsContext& ctx) {
  TicCommandLine cmd = ParseTicCommandLine(ctx.args);
  if (cmd.maint) RunTicMaint(ctx.cfg);
  if (cmd.send) SendTicNetmail(ctx.cfg, cmd, ctx.pid_suffix);
}

}  // namespace tw
