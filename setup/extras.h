// The parts of twsetup beside its menu screens: the installer, the manual
// (F1 and the information menu) and the fax phone books. They register
// themselves when the program starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// A text typed in a box at (x, y) after `prompt`: at most `capacity`
// characters, `width` of them shown; nothing after ESC.
std::optional<std::string> AskText(int x, int y, std::string_view prompt, int capacity,
                                   int width);
// A path cut from the left to `room` characters, "..." in front, for a box.
std::string ShortPath(std::string_view path, size_t room);

}  // namespace tw
