// twtools start-up and command dispatch.
#pragma once

namespace tw {

// The whole twtools program; returns the process exit code.
int ToolsMain(int argc, char** argv);

}  // namespace tw
