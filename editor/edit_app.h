// The editor application: the menus and status line, the file commands,
// the clipboard, the desk tools and their windows, the options dialogs,
// the two gadgets and the desktop file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "tui/application.h"
#include "tui/editor.h"
#include "tui/std_dialogs.h"

namespace tw::editor {

class MemoryGadget;
class TimeGadget;

struct EditorAppOptions {
  tui::TickSource* ticks = nullptr;  // null: the steady clock
  // The directory of TW.CFG, where TW.DSK lives (with its separator; DOS
  // or host form, relative to the current directory or absolute).
  std::string config_dir;
};

// The directory part of a command-line argument (up to its last "\", "/"
// or drive colon) and the rest, both with the letters as typed.
struct ArgumentParts {
  std::string dir, name;
};
ArgumentParts SplitArgument(std::string_view argument);

// The file a command-line argument opens as a host path: the file it
// names, or the first file in name order that its wildcards match (names
// starting with "." only when the pattern does). Empty when nothing does.
std::string FirstMatch(std::string_view argument);

class TextEditApp : public tui::Application {
 public:
  TextEditApp(Terminal& terminal, EditorAppOptions options);
  ~TextEditApp() override;

  // The start-up's argument: StartDir and StartName, and the file it
  // names (the first match of its wildcards) opened. Nothing is said when
  // it names nothing.
  void OpenArgument(std::string_view argument);

  // A new editor window over the whole desktop for the file (an empty
  // name: an untitled one), hidden unless `visible`; null when it could
  // not be made.
  tui::EditWindow* OpenEditorWindow(std::string_view file_name, bool visible);

  std::unique_ptr<tui::MenuBar> InitMenuBar(tui::Rect r) override;
  std::unique_ptr<tui::StatusLine> InitStatusLine(tui::Rect r) override;
  void HandleEvent(tui::Event& e) override;
  void Idle() override;

  std::string DesktopPath() const { return config_dir_ + "TW.DSK"; }

  TimeGadget* clock() const { return clock_; }
  MemoryGadget* heap() const { return heap_; }
  tui::EditWindow* clip_window() const { return clip_window_; }
  const std::string& start_dir() const { return start_dir_; }
  const std::string& start_name() const { return start_name_; }
  // The configuration directory as an absolute host path with its "/".
  const std::string& config_dir() const { return config_dir_; }
  const tui::ColorIndexes& color_indexes() const { return color_indexes_; }

 private:
  void FileOpen();
  void SaveAll();
  void MouseOptions();
  void Colors();

  TimeGadget* clock_ = nullptr;
  MemoryGadget* heap_ = nullptr;
  tui::EditWindow* clip_window_ = nullptr;
  std::string start_dir_, start_name_;
  std::string config_dir_;
  tui::ColorIndexes color_indexes_;
};

}  // namespace tw::editor
