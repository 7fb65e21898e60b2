// The standard editor dialogs: the Find and Replace dialogs and the
// answer of every editor question with the standard message boxes.
#pragma once

#include <memory>

#include "tui/dialog.h"
#include "tui/editor.h"

namespace tw::tui {

// History lists of the find and the replace texts.
inline constexpr uint8_t kFindHistory = 10, kReplaceHistory = 11;
// The history of the Save file as dialog's names.
inline constexpr uint8_t kSaveAsHistory = 101;

// "Find": the text (data: string) and the options (data: the check boxes
// "~C~ase sensitive", "~W~hole words only" as efCaseSensitive and
// efWholeWordsOnly).
std::unique_ptr<Dialog> MakeFindDialog();
// "Replace": text, new text and the options efCaseSensitive,
// efWholeWordsOnly, efPromptOnReplace and efReplaceAll.
std::unique_ptr<Dialog> MakeReplaceDialog();

// Answers the editor dialog with the standard messages and dialogs.
Command StandardEditorDialog(EditorDialog kind, EditorDialogArgs& args);

}  // namespace tw::tui
