/*
 * Parses the words after the command name, then applies defaults and runs; empty args give no
 * words.
 */
#include "tools/commands.h"
#include "tools/net.h"

namespace tw {

void NetCommand(ToolsContext& ctx) {
  std::vector<std::string> words(ctx.args.begin() + (ctx.args.empty() ? 0 : 1), ctx.args.end());
  NetOptions options = ParseNetSwitches(ctx.cfg, words);
  ApplyNetDefaults(ctx.cfg, &options);
  RunNet(ctx.cfg, options);
}

}  // namespace tw
