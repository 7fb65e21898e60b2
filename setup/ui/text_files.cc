/*
 * Finds the external editor and runs it on a text file or a file mask with the full-screen display
 * set aside. EditTextFile and EditFileGroup both end in RunEditor, which looks the editor up anew,
 * leaves the terminal while it runs and brings the screen back. Failures are told in boxes that
 * wait for ESC; no result reaches the caller.
 */
#include "setup/ui/text_files.h"

#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/runner.h"
#include "platform/terminal.h"
#include "setup/ui/menu.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kBoxX = 8, kBoxY = 12;

bool IsTwedit(const std::string& host_path) {
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is compared.
  std::string base = LowerText(host_path.substr(host_path.rfind('/') + 1));
  return base == "twedit" || base == "twedit.exe";
}

// Splits a mask into its directory (with the separator) and its name.
void SplitMask(std::string_view mask, std::string* dir, std::string* name) {
  // "C:\TXT\*.BBS" gives "C:\TXT\" and "*.BBS"; "C:*.BBS" is cut after the colon.
  size_t cut = mask.find_last_of("\\/:");
  *dir = cut == std::string_view::npos ? std::string() : std::string(mask.substr(0, cut + 1));
  *name = std::string(mask.substr(cut == std::string_view::npos ? 0 : cut + 1));
}

}  // namespace

std::optional<EditorCommand> FindEditor(const TConfig& cfg, bool* not_found) {
  if (not_found) *not_found = false;
  std::string name = TrimText(cfg.ExternalEditor);
  if (name.empty()) return std::nullopt;
  std::string found = FindProgram(name);
  if (!found.empty()) return EditorCommand{found, false, IsTwedit(found)};
  for (const char* var : {"VISUAL", "EDITOR"}) {
    // Not passed to FindProgram, since the text may carry options after the name.
    std::string v = TrimText(GetEnv(var).value_or(""));
    if (!v.empty()) return EditorCommand{v, true, false};
  }
  if (not_found) *not_found = true;
  return std::nullopt;
}

namespace {

// The editor, or nothing, having said so when none was found.
std::optional<EditorCommand> EditorOrSay(const TConfig& cfg) {
  bool not_found = false;
  std::optional<EditorCommand> editor = FindEditor(cfg, &not_found);
  if (!editor && not_found) ErrorBox(kBoxX, kBoxY, kNoEditorText);
  return editor;
}

}  // namespace

void RunEditor(SetupState& state, std::string_view path) {
  std::optional<EditorCommand> editor = EditorOrSay(state.cfg);
  if (!editor) return;
  std::string host = HostPath(path);
  RunProgramResult result;
  {
    // The guard's block ends before the failure box below, so that box is drawn over the restored
    // screen.
    ScreenGuard guard;
    Screen& s = Out();
    CursorOn();
    s.Window(1, 1, Screen::kWidth, Screen::kHeight);
    s.TextColor(kWhite);
    s.TextBackground(kBlack);
    s.ClrScr();
    CurrentTerminal().RunOutside([&] {
      // The second "sh" becomes $0, which puts the path in $1: with EDITOR set to "vi -R" the
      // shell runs vi -R "$1".
      if (editor->from_environment) {
        // As other programs run $VISUAL: by the shell, the file as "$1".
        result = RunInteractiveProgram(false, state.cfg.SwapEms, state.cfg.SwapPath, "/bin/sh",
                                       {"-c", editor->program + " \"$1\"", "sh", host});
      } else {
        result = RunInteractiveProgram(state.cfg.UseCommandCom, state.cfg.SwapEms,
                                       state.cfg.SwapPath, editor->program, {host});
      }
    });
    CursorOff();
  }
  if (!result.ran) ErrorBox(kBoxX, kBoxY, kEditorFailedText);
}

void EditTextFile(SetupState& state, std::string_view path, std::string_view template_text) {
  std::optional<DirEntry> entry = StatPath(path);
  if (entry && entry->is_dir) {
    ErrorBox(kBoxX, kBoxY, "Invalid File name. Press ESC");
    return;
  }
  if (!entry && !WriteTextFile(path, template_text)) {
    ErrorBox(kBoxX, kBoxY, "Invalid File name. Press ESC");
    return;
  }
  RunEditor(state, path);
  // Checked even when no editor ran, so a file just created from an empty template does not stay
  // behind; a file that was empty before goes too.
  if (std::optional<DirEntry> after = StatPath(path); after && !after->is_dir && after->size == 0)
    RemoveFile(path);
}

void EditFileGroup(SetupState& state, std::string_view mask) {
  // Looked up here so that a missing editor is reported before a file is picked.
  std::optional<EditorCommand> editor = EditorOrSay(state.cfg);
  if (!editor) return;
  if (editor->twedit) {
    RunEditor(state, mask);
    return;
  }
  std::string dir, name;
  SplitMask(mask, &dir, &name);
  std::string chosen = PickFile(dir, name, false, 10, 2, state.palette);
  if (chosen.empty()) {
    // An empty choice while files do match the mask ends without a word; the box is for a mask
    // that matches none.
    if (FindFiles(mask).empty()) ErrorBox(kBoxX, kBoxY, "No file matches " + name + ". Press ESC");
    return;
  }
  RunEditor(state, dir + chosen);
}

}  // namespace tw
