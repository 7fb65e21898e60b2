// Text files edited with the external editor, the pattern every screen
// uses for its text files (the routing text, the bad-user list, banners,
// the text files of the text-file screen, list files):
//
//   EditTextFile: when the file does not exist it is created holding its
//   template (possibly empty); the editor is run on it; afterwards, when
//   the file is empty, it is deleted again.
//   EditFileGroup: the editor on a file mask (`twedit` takes the mask
//   itself: it opens the first file that matches, and its Open dialog
//   starts on the mask; any other editor gets the file chosen from our own
//   pick list first). Nothing is created or deleted.
//
// The editor is ExternalEditor, looked for as a program is (a DOS name such
// as "TWEDIT.EXE" finds `twedit` along PATH or beside twsetup, never in the
// current directory). When ExternalEditor is empty no editor runs. When it
// names a program that cannot be found, the editor of the environment is
// used: $VISUAL, then $EDITOR (run by /bin/sh, so they may carry options;
// the file name is passed as an argument, never pasted into the command);
// with none of them a box says that no editor was found. The editor always
// gets the file's host path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "setup/ui/setup_state.h"

namespace tw {

struct EditorCommand {
  std::string program;   // a host path, or the text of $VISUAL / $EDITOR
  bool from_environment = false;  // $VISUAL or $EDITOR: run by /bin/sh
  bool twedit = false;            // our own editor, which takes file masks
};

// The editor to run, as described above; nothing when ExternalEditor is
// empty or no editor can be found (`*not_found` tells the two apart).
std::optional<EditorCommand> FindEditor(const TConfig& cfg, bool* not_found = nullptr);

// The text a box shows when no editor can be found.
inline constexpr const char* kNoEditorText =
    "No editor found: set External ASCII Editor, VISUAL or EDITOR. Press ESC";
inline constexpr const char* kEditorFailedText = "The editor could not be started. Press ESC";

// Runs the editor on one file or mask (a DOS or host path) with the screen
// saved around it.
void RunEditor(SetupState& state, std::string_view path);

void EditTextFile(SetupState& state, std::string_view path, std::string_view template_text);
void EditFileGroup(SetupState& state, std::string_view mask);

}  // namespace tw
