// The changed texts kept when the editor must end without asking: the
// terminal went away (SIGHUP) or the editor was told to end (SIGTERM).
#pragma once

#include <string>
#include <vector>

#include "tui/desktop.h"

namespace tw::editor {

// How many numbered names (NAME.save.1 ...) are tried after NAME.save.
inline constexpr int kRescueNames = 99;

// Writes every changed text of the desktop's editors (the clipboard left
// out) to a new file beside its own, NAME.save, or NAME.save.1 and so on
// when that name is taken; an untitled text to twedit.save in
// `config_dir`. Where the file's directory takes no new file, the copy
// goes to `config_dir` under the same name. No existing file is touched:
// the texts' own files stay as they were last saved. Gives the files
// written.
std::vector<std::string> KeepChangedTexts(const tui::Desktop& desktop,
                                          const std::string& config_dir);

}  // namespace tw::editor
