// The version of the tool set.
//
// TW_VERSION is set by the build from the CMake project version (the
// `project(Tidewire VERSION ...)` line of the top CMakeLists.txt), so that one
// line changes it in every program, file and text that carries it: banners,
// closing lines, tear and Via lines, PID kludges, X-Mailer headers, the
// Version field of TW.CFG, the man pages and the Debian package.
#pragma once

#include <string_view>

#ifndef TW_VERSION
#error "TW_VERSION comes from the build: link the target tw_program_info"
#endif

namespace tw {

inline constexpr const char* kVersion = TW_VERSION;
static_assert(std::string_view(TW_VERSION).size() <= 5,
              "TW.CFG keeps the version in a string[5]");

}  // namespace tw
