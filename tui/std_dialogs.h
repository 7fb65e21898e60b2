// The standard dialogs: the file dialog (open and save as, with wildcards,
// the directory listed and sorted, and a history of names), the
// change-directory dialog and the colour dialog on the application
// palette. File names are the host's (UTF-8); the dialogs show them in
// code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/dialog.h"
#include "tui/list_viewer.h"
#include "tui/palette.h"

namespace tw::tui {

class InputLine;
class StaticText;

// File dialog options.
inline constexpr uint16_t fdOKButton = 0x0001, fdOpenButton = 0x0002, fdReplaceButton = 0x0004,
                          fdClearButton = 0x0008, fdHelpButton = 0x0010, fdNoLoadDir = 0x0100;

// One entry of a listing.
struct FileEntry {
  std::string name;  // as on disk
  bool dir = false;
  uint64_t size = 0;
  int64_t mtime = 0;
};

// Files matching `wildcard` (sorted by name), then the directories
// (".." first, unless `dir` is the root); names starting with "." are
// left out. `dir` is a host directory ending with "/".
std::vector<FileEntry> ListDirectory(const std::string& dir, const std::string& wildcard);

// The file list: sorted entries in two columns; typing letters jumps to
// the first name that starts with them.
class FileList : public ListViewer {
 public:
  FileList(const Rect& bounds, ScrollBar* h_bar);
  void SetEntries(std::vector<FileEntry> entries);
  const std::vector<FileEntry>& entries() const { return entries_; }
  const FileEntry* Focused() const;
  std::string GetText(int item, int width) const override;
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  void HandleEvent(Event& e) override;

 private:
  std::vector<FileEntry> entries_;
  std::string prefix_;
};

class FileDialog : public Dialog {
 public:
  // `wildcard` like "*.*" or "*.TXT"; `history_id` 0: no history.
  FileDialog(std::string wildcard, std::string title, std::string input_label,
             uint16_t flags, uint8_t history_id);

  // Starts the name line with a host name (a path, a wildcard); a
  // directory with a wildcard is listed at once.
  void SetName(std::string_view name);
  // The full host path of the chosen file.
  std::string FileName() const;
  const std::string& directory() const { return dir_; }
  const std::string& wildcard() const { return wildcard_; }
  const FileList& list() const { return *list_; }

  void HandleEvent(Event& e) override;
  bool Valid(Command command) override;

 protected:
  bool EndsDialog(Command c) const override {
    return Dialog::EndsDialog(c) || c == cmFileOpen || c == cmFileReplace || c == cmFileClear;
  }

 private:
  void ReadDirectory();
  void ShowInfo();
  // The typed name as a host path.
  std::string TypedPath() const;
  std::string dir_, wildcard_;
  InputLine* name_ = nullptr;
  FileList* list_ = nullptr;
  StaticText* info_ = nullptr;
};

// Change-directory options.
inline constexpr uint16_t cdNormal = 0x0000, cdHelpButton = 0x0001;

class ChDirDialog : public Dialog {
 public:
  ChDirDialog(uint16_t flags, uint8_t history_id);
  // The directory shown (a host path ending with "/").
  const std::string& directory() const { return dir_; }
  const ListBox& tree() const { return *tree_; }
  void HandleEvent(Event& e) override;
  bool Valid(Command command) override;

 private:
  void ShowDirectory(const std::string& dir);
  std::string dir_, original_;
  std::vector<std::string> paths_;  // the directory of each tree line
  InputLine* name_ = nullptr;
  ListBox* tree_ = nullptr;
};

// The colour dialog's remembered places: the group and, for each group,
// its item. Stored as N bytes (N = 1 + groups): the group, then the items.
struct ColorIndexes {
  uint8_t group = 0;
  std::vector<uint8_t> items;
  bool used() const { return !items.empty(); }
  std::string Encode() const;
  // Takes stored bytes for `groups` groups; false (and unchanged) when
  // they do not fit.
  bool Decode(std::string_view bytes, size_t groups);
};

class ColorDialog : public Dialog {
 public:
  ColorDialog(std::string palette, std::vector<ColorGroup> groups);

  // The palette as it is being edited.
  const std::string& palette() const { return palette_; }
  void SetIndexes(const ColorIndexes& indexes);
  ColorIndexes GetIndexes() const;
  // Focused group and item, for tests and the caller.
  int group() const;
  int item() const;
  uint8_t CurrentAttr() const;

  void HandleEvent(Event& e) override;

 private:
  void FocusGroup(int g);
  void FocusEntry(int i);
  void SetColour(bool foreground, int colour);
  std::string palette_;
  std::vector<ColorGroup> groups_;
  std::vector<uint8_t> item_of_group_;
  class GroupList* groups_list_ = nullptr;
  class ItemList* items_list_ = nullptr;
  class ColorSelector* fore_ = nullptr;
  class ColorSelector* back_ = nullptr;
  class ColorSample* sample_ = nullptr;
};

}  // namespace tw::tui
