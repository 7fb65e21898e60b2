// The desktop file TW.DSK: the open windows (front to back), the colours,
// the colour dialog's places and the input histories, written and read by
// the two Tools commands.
//
//   22 bytes   "Tidewire Desktop File" and 0x1A
//   windows    stream objects, front-most first, the clipboard among them
//   0          the null object
//   palette    a string with a length prefix
//   N, N bytes the colour dialog's group and item places (N 0: never used)
//   count, ..  a 16-bit byte count and the history buffer
#pragma once

#include <string>
#include <string_view>

#include "tui/application.h"
#include "tui/std_dialogs.h"

namespace tw::editor {

inline constexpr std::string_view kDesktopSignature{"Tidewire Desktop File\x1A", 22};
inline constexpr const char* kDesktopFileName = "TW.DSK";

// Writes the desktop to `path` through a temporary file that replaces the
// old one only when every write succeeded. False, after an error box,
// when it could not be written (the old file is then as it was).
bool SaveDesktop(tui::Application& app, const std::string& path,
                 const tui::ColorIndexes& colors);

enum class RetrieveResult {
  kDone,
  kLowMemory,     // "Not enough memory!"
  kNotOpened,     // "Could not open " + path
  kInvalid,       // "Error: Invalid Desktop file."; nothing changed
  kCancelled,     // a window did not agree to close; nothing changed
  kReadError,     // "Error reading " + path; what was read stays
};

// Replaces the desktop's windows by those of the file, then takes its
// palette, colour places (for `color_groups` groups) and histories.
RetrieveResult RetrieveDesktop(tui::Application& app, const std::string& path,
                               tui::ColorIndexes& colors, size_t color_groups);

}  // namespace tw::editor
