// TWTOOLS COMPILE -N1 -N2: compiles nodelist 1 and/or 2, in the order given.
#include <memory>
#include <new>

#include "core/console_io.h"
#include "tools/commands.h"
#include "tools/nodelist.h"

namespace tw {
namespace {

// A failed compile is only logged, so a later nodelist in the same command still gets its turn.
void CompileOne(const TConfig& cfg, bool secondary) {
  const std::string& address = secondary ? cfg.SecondaryBbsNode : cfg.PrimaryBbsNode;
  LogLine("Compiling: Nodelist for " + address);
  std::unique_ptr<NodelistCompiler> work;
  try {
    // The try covers this allocation alone; a bad_alloc thrown inside CompileNodelist would pass
    // on to the caller.
    work = std::make_unique<NodelistCompiler>();
  } catch (const std::bad_alloc&) {
    return;  // no memory for the work object: skipped
  }
  int result = secondary ? CompileNodelist(cfg.SecondaryId, address, cfg.NodePath,
                                           cfg.SecdNodelist1, cfg.SecdNodelist2, *work)
                         : CompileNodelist(cfg.PrimaryId, address, cfg.NodePath,
                                           cfg.FidoNodelist1, cfg.FidoNodelist2, *work);
  if (result != kCompileOk) LogLine("Error compiling nodelist for " + address);
}

}  // namespace

void CompileCommand(ToolsContext& ctx) {
  std::string first = ctx.Upper(1);
  // Any other first word ends the command, even when -N1 or -N2 follows it.
  if (first != "-N1" && first != "-N2") return;
  // Starts again at the first word: "-N2 X -N1" compiles 2, skips X, then compiles 1; a repeated
  // switch compiles again.
  for (size_t i = 1; i < ctx.count(); ++i) {
    std::string word = ctx.Upper(i);
    if (word == "-N1") CompileOne(ctx.cfg, false);
    else if (word == "-N2") CompileOne(ctx.cfg, true);
  }
}

}  // namespace tw
