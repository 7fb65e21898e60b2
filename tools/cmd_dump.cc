// TWTOOLS DUMP -N1 | -N2 [L] | -U[IDs]: only the second word chooses.
#include "tools/commands.h"
#include "tools/dump.h"

namespace tw {

void DumpCommand(ToolsContext& ctx) {
  std::string what = ctx.Upper(1);
  bool long_form = ctx.Upper(2) == "L";
  if (what == "-N1") {
    DumpNodelist(ctx.cfg, ctx.config_dir, false, long_form);
  } else if (what == "-N2") {
    DumpNodelist(ctx.cfg, ctx.config_dir, true, long_form);
  } else if (what.compare(0, 2, "-U") == 0) {
    DumpUucpUsers(ctx.cfg, ctx.config_dir, std::string_view(what).substr(2));
  }
}

}  // namespace tw
