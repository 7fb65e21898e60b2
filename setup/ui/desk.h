// The setup program's own small files in the configuration directory:
// TWSETUP.INI (the 8-byte menu palette) and TWDESK.CFG (the mouse switch
// and the keystrokes replayed at start-up, 257 bytes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "setup/ui/setup_state.h"

namespace tw {

inline constexpr const char* kPaletteFileName = "TWSETUP.INI";

// The palette of TWSETUP.INI, or nothing when the file is missing or short.
std::optional<Palette> ReadPalette(std::string_view config_dir);
// Writes TWSETUP.INI whole; false when it cannot be written.
bool WritePalette(std::string_view config_dir, const Palette& palette);

// TWDESK.CFG, or the defaults (mouse on, no keystrokes) when it is missing
// or short.
TDeskSettings ReadDesk(std::string_view config_dir);
// Changes the given parts of TWDESK.CFG and keeps the other; a missing file
// is created with the default for the other part. False when it cannot be
// written.
bool WriteDesk(std::string_view config_dir, std::optional<bool> mouse,
               std::optional<std::string> keystrokes);

}  // namespace tw
