/*
 * Implements the file, change-directory and colour dialogs together with the lists and colour
 * views they use. Inside a dialog the parts talk by broadcasts to the owner: a list reports the
 * line with the focus, and the dialog's HandleEvent updates its name line, info pane or colours.
 * Filling a list also moves its focus and so can run that handler at once, even from a
 * constructor, which is why members and lookup tables must be ready first. Names are held in UTF-8
 * and converted to code page 437 for display; dir_ is joined directly to names, so it has to end
 * in a slash.
 */
#include "tui/std_dialogs.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tui/controls.h"
#include "tui/history.h"
#include "tui/message_box.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

std::string WithSlash(std::string d) {
  if (d.empty() || d.back() != '/') d.push_back('/');
  return d;
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string Normal(const std::string& path) {
  std::string n = std::filesystem::path(path).lexically_normal().string();
  return n.empty() ? std::string("/") : n;
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(UpperCp437(uint8_t(c)));
  return r;
}

// A file name as shown: code page 437, directories with "/".
std::string Display(const FileEntry& e) {
  return Utf8ToCp437(e.name) + (e.dir ? "/" : "");
}

}  // namespace

// Gives the files matching the wildcard first, then ".." and the directories, whatever the
// wildcard. dir is joined as it stands, so it must end in "/". Names starting with a dot are left
// out, which also drops "." and ".."; the ".." entry is then added by hand except at the root.
std::vector<FileEntry> ListDirectory(const std::string& dir, const std::string& wildcard) {
  std::vector<FileEntry> files, dirs;
  for (const DirEntry& d : FindFiles(dir + wildcard, false))
    if (d.name[0] != '.') files.push_back({d.name, false, d.size, d.mtime});
  for (const DirEntry& d : FindFiles(dir + "*", true))
    if (d.is_dir && d.name[0] != '.') dirs.push_back({d.name, true, 0, d.mtime});
  auto by_name = [](const FileEntry& a, const FileEntry& b) {
    std::string ua = Upper(a.name), ub = Upper(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  };
  std::sort(files.begin(), files.end(), by_name);
  std::sort(dirs.begin(), dirs.end(), by_name);
  if (dir != "/") dirs.insert(dirs.begin(), FileEntry{"..", true, 0, 0});
  files.insert(files.end(), dirs.begin(), dirs.end());
  return files;
}

// --------------------------------------------------------------- FileList

FileList::FileList(const Rect& bounds, ScrollBar* h_bar) : ListViewer(bounds, 2, h_bar, nullptr) {}

// Replaces the list and focuses its first entry, which broadcasts it to the owner. Pointers sent
// in earlier broadcasts point into the old entries_ and must not be used after this.
void FileList::SetEntries(std::vector<FileEntry> entries) {
  entries_ = std::move(entries);
  prefix_.clear();
  SetRange(int(entries_.size()));
  FocusItem(0);
}

const FileEntry* FileList::Focused() const {
  if (focused() < 0 || focused() >= int(entries_.size())) return nullptr;
  return &entries_[size_t(focused())];
}

std::string FileList::GetText(int item, int width) const {
  if (item < 0 || item >= int(entries_.size())) return {};
  return Display(entries_[size_t(item)]).substr(0, size_t(std::max(0, width)));
}

// Reports the entry with the focus. An empty list sends nothing, so an owner has to refresh itself
// in that case, as FileDialog::ReadDirectory does.
void FileList::FocusItem(int item) {
  ListViewer::FocusItem(item);
  if (owner() && !entries_.empty()) {
    Event e = Event::Broadcast(cmFileFocused, const_cast<FileEntry*>(Focused()));
    owner()->HandleEvent(e);
  }
}

void FileList::SelectItem(int item) {
  if (!owner() || item < 0 || item >= int(entries_.size())) return;
  Event e = Event::Broadcast(cmFileDoubleClicked, &entries_[size_t(item)]);
  owner()->HandleEvent(e);
}

void FileList::HandleEvent(Event& e) {
  if (e.what == evKeyDown && GetState(sfFocused)) {
    uint8_t ch = e.key.ch;
    if (e.key.code == kbBack && !prefix_.empty()) {
      prefix_.pop_back();
      ClearEvent(e);
      return;
    }
    if (ch > ' ' && !(e.key.shift & kShiftAlt)) {
      // Jump to the first name starting with what was typed so far.
      std::string want = Upper(prefix_ + char(ch));
      for (size_t i = 0; i < entries_.size(); ++i) {
        // The character joins the prefix only if some name matches: after R and E, with no name
        // starting REX, an X is swallowed and the prefix stays RE.
        if (Upper(Display(entries_[i])).rfind(want, 0) == 0) {
          prefix_ += char(ch);
          FocusItem(int(i));
          break;
        }
      }
      ClearEvent(e);
      return;
    }
    if (e.key.code != kbNoKey) prefix_.clear();
  }
  ListViewer::HandleEvent(e);
}

// ------------------------------------------------------------- FileDialog

FileDialog::FileDialog(std::string wildcard, std::string title, std::string input_label,
                       uint16_t flags, uint8_t history_id)
    : Dialog(Rect(15, 1, 64, 21), std::move(title)), wildcard_(std::move(wildcard)) {
  options |= ofCentered;
  name_ = Add(std::make_unique<InputLine>(Rect(3, 3, 31, 4), 255));
  name_->SetText(Utf8ToCp437(wildcard_));
  Add(std::make_unique<Label>(Rect(2, 2, 3 + HotStrWidth(input_label) + 1, 3), input_label, name_));
  if (history_id != 0) Add(std::make_unique<History>(Rect(31, 3, 34, 4), name_, history_id));
  ScrollBar* bar = Add(std::make_unique<ScrollBar>(Rect(3, 14, 34, 15)));
  list_ = Add(std::make_unique<FileList>(Rect(3, 6, 34, 14), bar));
  Add(std::make_unique<Label>(Rect(2, 5, 9, 6), "~F~iles", list_));
  struct B {
    uint16_t flag;
    const char* text;
    Command command;
  } buttons[] = {{fdOpenButton, "~O~pen", cmFileOpen},
                 {fdOKButton, "O~K~", cmOK},
                 {fdReplaceButton, "~R~eplace", cmFileReplace},
                 {fdClearButton, "~C~lear", cmFileClear}};
  // Buttons stack three rows apart from row 3, and the first one present is the default. With
  // fdOpenButton alone, Open is at row 3, Cancel at 6 and Help, if asked for, at 9.
  int y = 3;
  bool first = true;
  for (const B& b : buttons) {
    if (!(flags & b.flag)) continue;
    Add(std::make_unique<Button>(Rect(35, y, 46, y + 2), b.text, b.command,
                                 first ? bfDefault : bfNormal));
    first = false;
    y += 3;
  }
  Add(std::make_unique<Button>(Rect(35, y, 46, y + 2), "Cancel", cmCancel, bfNormal));
  if (flags & fdHelpButton)
    Add(std::make_unique<Button>(Rect(35, y + 3, 46, y + 5), "Help", cmHelp, bfNormal));
  // Must exist before ReadDirectory, since the first entry's broadcast leads to ShowInfo, which
  // writes here.
  info_ = Add(std::make_unique<StaticText>(Rect(1, 16, 48, 19), ""));
  info_->grow_mode = 0;
  dir_ = CurrentHostDirectory();
  if (!(flags & fdNoLoadDir)) ReadDirectory();
  name_->SetText(Utf8ToCp437(wildcard_));  // the listing showed its first name there
  name_->Select();
}

void FileDialog::SetName(std::string_view name) {
  name_->SetText(Utf8ToCp437(name));
  std::string typed = TypedPath();
  size_t slash = typed.rfind('/');
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so dir is empty and base is the
  // whole text.
  std::string dir = typed.substr(0, slash + 1);
  std::string base = typed.substr(slash + 1);
  // A name with a directory and a wildcard lists that directory.
  if (!dir.empty() && DirectoryExists(dir) && HasWildcards(base)) {
    dir_ = WithSlash(Normal(dir));
    wildcard_ = base;
    ReadDirectory();
    name_->SetText(Utf8ToCp437(name));  // the listing showed its first name there
  }
}

void FileDialog::ReadDirectory() {
  list_->SetEntries(ListDirectory(dir_, wildcard_));
  ShowInfo();
}

void FileDialog::ShowInfo() {
  std::string text = Utf8ToCp437(dir_) + wildcard_;
  if (const FileEntry* f = list_->Focused()) {
    text += "\n" + Display(*f);
    if (!f->dir) {
      char when[40] = "";
      std::time_t t = std::time_t(f->mtime);
      if (std::tm* tm = std::localtime(&t)) std::strftime(when, sizeof when, "%b %d, %Y  %H:%M", tm);
      text += "  " + std::to_string(f->size) + "  " + when;
    }
  }
  info_->SetText(text);
}

// Turns the line into a host path: empty gives dir_, a leading slash is taken as absolute, a
// backslash or drive letter goes through HostPath, and anything else is relative to dir_. With
// dir_ /src/, main.c becomes /src/main.c.
std::string FileDialog::TypedPath() const {
  std::string typed = name_->text();
  // The focused entry's own name, if the line shows it.
  if (const FileEntry* f = list_->Focused())
    if (typed == Display(*f)) typed = f->name + (f->dir ? "/" : "");
  std::string host = Cp437ToUtf8(typed);
  if (host.empty()) return dir_;
  if (host[0] == '/') return host;
  if (host[0] == '\\' || (host.size() >= 2 && host[1] == ':')) return HostPath(host);
  return dir_ + host;
}

std::string FileDialog::FileName() const { return Normal(TypedPath()); }

void FileDialog::HandleEvent(Event& e) {
  Dialog::HandleEvent(e);
  if (e.IsBroadcast(cmFileFocused) && e.message.info) {
    const FileEntry* f = static_cast<const FileEntry*>(e.message.info);
    if (!name_->GetState(sfFocused))
      name_->SetText(f->dir ? Display(*f) + Utf8ToCp437(wildcard_) : Display(*f));
    ShowInfo();
  } else if (e.IsBroadcast(cmFileDoubleClicked) && e.message.info) {
    const FileEntry* f = static_cast<const FileEntry*>(e.message.info);
    // f points into the list, which the cmDefault handling may refill, so the name is copied out
    // first and f is not used afterwards.
    name_->SetText(Display(*f));
    Event d = Event::Broadcast(cmDefault);
    HandleEvent(d);
    ClearEvent(e);
  }
}

// Accepts a file command only when the line names something in an existing directory; the file
// itself need not exist. A wildcard or a directory is used to browse instead: the list is reloaded
// and false keeps the dialog open.
bool FileDialog::Valid(Command command) {
  if (command == cmValid || command == cmCancel || command == cmFileClear) return true;
  if (command != cmOK && command != cmFileOpen && command != cmFileReplace)
    return Dialog::Valid(command);
  std::string path = TypedPath();
  size_t slash = path.rfind('/');
  std::string dir = path.substr(0, slash + 1), base = path.substr(slash + 1);
  if (HasWildcards(base)) {
    if (!DirectoryExists(dir)) {
      MessageBox("Invalid drive or directory", mfError | mfOKButton);
      return false;
    }
    dir_ = WithSlash(Normal(dir));
    wildcard_ = base;
    name_->SetText(Utf8ToCp437(wildcard_));
    ReadDirectory();
    return false;
  }
  // Covers both /src/ (empty base) and /src. A path ending in .. also lands here, and Normal then
  // folds /a/b/.. to /a/.
  if (base.empty() || DirectoryExists(path)) {
    if (!DirectoryExists(path)) {
      MessageBox("Invalid drive or directory", mfError | mfOKButton);
      return false;
    }
    dir_ = WithSlash(Normal(path));
    name_->SetText(Utf8ToCp437(wildcard_));
    ReadDirectory();
    return false;
  }
  if (!DirectoryExists(dir)) {
    MessageBox("Invalid drive or directory", mfError | mfOKButton);
    return false;
  }
  return true;
}

// ------------------------------------------------------------ ChDirDialog

// The directory tree tells the dialog which line has the focus.
class DirTree : public ListBox {
 public:
  DirTree(const Rect& r, ScrollBar* bar) : ListBox(r, 1, bar) {}
  void FocusItem(int item) override {
    ListBox::FocusItem(item);
    if (owner()) {
      Event e = Event::Broadcast(cmDirFocused, this, focused());
      owner()->HandleEvent(e);
    }
  }
};

ChDirDialog::ChDirDialog(uint16_t flags, uint8_t history_id)
    : Dialog(Rect(16, 2, 64, 20), "Change Directory") {
  options |= ofCentered;
  name_ = Add(std::make_unique<InputLine>(Rect(3, 3, 42, 4), 255));
  Add(std::make_unique<Label>(Rect(2, 2, 19, 3), "Directory ~n~ame", name_));
  if (history_id != 0) Add(std::make_unique<History>(Rect(42, 3, 45, 4), name_, history_id));
  ScrollBar* bar = Add(std::make_unique<ScrollBar>(Rect(32, 6, 33, 16)));
  tree_ = Add(std::make_unique<DirTree>(Rect(3, 6, 32, 16), bar));
  Add(std::make_unique<Label>(Rect(2, 5, 19, 6), "Directory ~t~ree", tree_));
  Add(std::make_unique<Button>(Rect(35, 6, 45, 8), "O~K~", cmOK, bfDefault));
  Add(std::make_unique<Button>(Rect(35, 9, 45, 11), "~C~hdir", cmDirChange, bfNormal));
  Add(std::make_unique<Button>(Rect(35, 12, 45, 14), "~R~evert", cmDirRevert, bfNormal));
  if (flags & cdHelpButton)
    Add(std::make_unique<Button>(Rect(35, 15, 45, 17), "Help", cmHelp, bfNormal));
  // Kept for Revert. Browsing only changes what the dialog shows; the process directory changes in
  // Valid on cmOK.
  original_ = CurrentHostDirectory();
  ShowDirectory(original_);
  name_->Select();
}

void ChDirDialog::ShowDirectory(const std::string& dir) {
  // dir may refer to an element of paths_, as it does when a tree line is selected, so it has to
  // be copied before paths_ is cleared.
  dir_ = WithSlash(Normal(dir));
  std::vector<std::string> lines;
  paths_.clear();
  // The way down from the root, then the directories in this one.
  std::vector<std::string> parts;
  // Starts after the leading slash and relies on the closing one, so that find succeeds for each
  // part: /usr/lib/ gives usr and lib.
  for (size_t p = 1; p < dir_.size();) {
    size_t q = dir_.find('/', p);
    parts.push_back(dir_.substr(p, q - p));
    p = q + 1;
  }
  lines.push_back("/");
  paths_.push_back("/");
  std::string at = "/";
  for (size_t i = 0; i < parts.size(); ++i) {
    at += parts[i] + "/";
    lines.push_back(std::string(i * 2 + 1, ' ') + "\xC0\xC4" + Utf8ToCp437(parts[i]));
    paths_.push_back(at);
  }
  // Taken before the subdirectories are added, so it is the line of dir_ itself: 2 for /usr/lib/.
  int current = int(lines.size()) - 1;
  std::vector<FileEntry> subs;
  for (const FileEntry& e : ListDirectory(dir_, "*"))
    if (e.dir && e.name != "..") subs.push_back(e);
  for (size_t i = 0; i < subs.size(); ++i) {
    bool last = i + 1 == subs.size();
    lines.push_back(std::string(parts.size() * 2 + 1, ' ') + (last ? "\xC0\xC4" : "\xC3\xC4") +
                    Utf8ToCp437(subs[i].name));
    paths_.push_back(dir_ + subs[i].name + "/");
  }
  // paths_ must be complete here and match lines one to one, because moving the focus broadcasts
  // cmDirFocused and the handler uses the line number as an index into it.
  tree_->NewList(std::move(lines));
  tree_->FocusItem(current);
  name_->SetText(Utf8ToCp437(dir_));
}

void ChDirDialog::HandleEvent(Event& e) {
  Dialog::HandleEvent(e);
  if (e.what == evCommand) {
    if (e.message.command == cmDirRevert) {
      ShowDirectory(original_);
      ClearEvent(e);
    } else if (e.message.command == cmDirChange) {
      std::string target = Cp437ToUtf8(name_->text());
      if (DirectoryExists(target))
        ShowDirectory(target);
      else
        MessageBox("Invalid directory", mfError | mfOKButton);
      ClearEvent(e);
    }
  } else if (e.IsBroadcast(cmDirFocused) && e.message.info == tree_) {
    // The line of the tree with the focus is the name to change to.
    if (size_t(e.message.number) < paths_.size() && !name_->GetState(sfFocused))
      name_->SetText(Utf8ToCp437(paths_[size_t(e.message.number)]));
  } else if (e.IsBroadcast(cmListItemSelected) && e.message.info == tree_) {
    // The cast turns a negative number into a huge one, so a single test rejects both ends.
    if (size_t(e.message.number) < paths_.size()) ShowDirectory(paths_[size_t(e.message.number)]);
    ClearEvent(e);
  }
}

bool ChDirDialog::Valid(Command command) {
  if (command != cmOK) return Dialog::Valid(command);
  std::string target = Cp437ToUtf8(name_->text());
  if (target.empty()) target = dir_;
  if (ChangeDirectory(target) != 0) {
    MessageBox("Invalid directory", mfError | mfOKButton);
    return false;
  }
  // Read back so that dir_ is the directory now in force, not the text typed.
  dir_ = CurrentHostDirectory();
  return true;
}

// ------------------------------------------------------------ ColorDialog

std::string ColorIndexes::Encode() const {
  // One byte for the group, then one for each group's item: group 1 with items 0, 3, 2 gives bytes
  // 1, 0, 3, 2. No items give an empty string, which Decode accepts.
  if (items.empty()) return {};
  std::string out(1, char(group));
  for (uint8_t i : items) out.push_back(char(i));
  return out;
}

bool ColorIndexes::Decode(std::string_view bytes, size_t groups) {
  if (bytes.empty()) return true;
  // Three groups need exactly 4 bytes and a group byte below 3. The checks come before any
  // assignment, so a refusal leaves the object unchanged. Item numbers are not checked here but
  // limited in SetIndexes.
  if (bytes.size() != groups + 1 || uint8_t(bytes[0]) >= groups) return false;
  group = uint8_t(bytes[0]);
  items.assign(bytes.begin() + 1, bytes.end());
  return true;
}

// The group and item lists tell the dialog about the focus.
class GroupList : public ListBox {
 public:
  GroupList(const Rect& r, ScrollBar* bar, Command notice) : ListBox(r, 1, bar), notice_(notice) {}
  void FocusItem(int item) override {
    ListBox::FocusItem(item);
    if (owner()) {
      Event e = Event::Broadcast(notice_, this, focused());
      owner()->HandleEvent(e);
    }
  }

 private:
  Command notice_;
};

class ItemList : public GroupList {
 public:
  using GroupList::GroupList;
};

// Colour cells to choose from: 16 (4 x 4) for the foreground, 8 (4 x 2)
// for the background, each 3 columns wide.
class ColorSelector : public View {
 public:
  ColorSelector(const Rect& r, bool foreground)
      : View(r), foreground_(foreground) {
    options |= ofSelectable | ofFirstClick | ofFramed;
    event_mask |= evBroadcast;
  }
  int colour() const { return colour_; }
  // Only shows the colour. It sends no broadcast, so the dialog can set the selectors from an
  // entry without writing back to the palette; Choose is the path for user input.
  void SetColour(int c) {
    colour_ = c;
    DrawView();
  }
  void Draw(Canvas& c) override {
    int n = foreground_ ? 16 : 8;
    for (int i = 0; i < n; ++i) {
      int x = (i % 4) * 3, y = i / 4;
      uint8_t a = uint8_t(foreground_ ? i : i << 4);
      for (int k = 0; k < 3; ++k) c.Put(x + k, y, foreground_ ? 0xDB : ' ', a);
      // The mark is black on the cell's own colour. On 0 and 8 that would be black on black, as
      // the low three background bits are 0, so 0x70 is used there.
      if (i == colour_) c.Put(x + 1, y, 0x08, uint8_t(i == 0 || i == 8 ? 0x70 : i << 4));
    }
  }
  void HandleEvent(Event& e) override {
    View::HandleEvent(e);
    int n = foreground_ ? 16 : 8;
    int to = -1;
    if (e.what == evMouseDown) {
      Event t = e;
      do {
        Point p = MakeLocal(t.mouse.where);
        // The point (7, 1) gives 1 * 4 + 7 / 3 = 6. Outside the cells, to keeps its last value, so
        // the choice stays when the pointer leaves.
        if (extent().Contains(p) && p.x / 3 < 4) to = std::min(n - 1, p.y * 4 + p.x / 3);
        if (to >= 0 && to != colour_) Choose(to);
      } while (MouseEvent(t, evMouseMove | evMouseAuto));
      ClearEvent(e);
      return;
    }
    if (e.what == evKeyDown && GetState(sfFocused)) {
      switch (e.key.code) {
        // Adding n before the remainder keeps it from going negative: with 16 colours, left from 0
        // gives 15 and up from 2 gives 14.
        case kbLeft: to = (colour_ + n - 1) % n; break;
        case kbRight: to = (colour_ + 1) % n; break;
        case kbUp: to = (colour_ + n - 4) % n; break;
        case kbDown: to = (colour_ + 4) % n; break;
        default: return;
      }
      Choose(to);
      ClearEvent(e);
    }
  }

 private:
  void Choose(int c) {
    SetColour(c);
    if (owner()) {
      Event e = Event::Broadcast(foreground_ ? cmColorForegroundChanged : cmColorBackgroundChanged,
                                 this, c);
      owner()->HandleEvent(e);
    }
  }
  bool foreground_;
  int colour_ = 0;
};

// The chosen attribute shown on sample text.
class ColorSample : public View {
 public:
  explicit ColorSample(const Rect& r) : View(r) {}
  uint8_t attr = 0x07;
  void Draw(Canvas& c) override {
    for (int y = 0; y < size().y; ++y) {
      DrawBuffer b(size().x);
      b.PutChar(0, ' ', attr, size().x);
      b.PutStr(1, "Text Text", attr);
      c.Line(0, y, b);
    }
  }
};

ColorDialog::ColorDialog(std::string palette, std::vector<ColorGroup> groups)
    : Dialog(Rect(9, 2, 70, 20), "Colors"), palette_(std::move(palette)), groups_(std::move(groups)) {
  options |= ofCentered;
  item_of_group_.assign(groups_.size(), 0);
  ScrollBar* gbar = Add(std::make_unique<ScrollBar>(Rect(18, 3, 19, 14)));
  groups_list_ = Add(std::make_unique<GroupList>(Rect(3, 3, 18, 14), gbar, cmColorGroupFocused));
  Add(std::make_unique<Label>(Rect(2, 2, 9, 3), "~G~roup", groups_list_));
  ScrollBar* ibar = Add(std::make_unique<ScrollBar>(Rect(39, 3, 40, 14)));
  items_list_ = Add(std::make_unique<ItemList>(Rect(21, 3, 39, 14), ibar, cmColorItemFocused));
  Add(std::make_unique<Label>(Rect(20, 2, 26, 3), "~I~tem", items_list_));
  fore_ = Add(std::make_unique<ColorSelector>(Rect(43, 3, 55, 7), true));
  Add(std::make_unique<Label>(Rect(42, 2, 55, 3), "~F~oreground", fore_));
  back_ = Add(std::make_unique<ColorSelector>(Rect(43, 9, 55, 11), false));
  Add(std::make_unique<Label>(Rect(42, 8, 55, 9), "~B~ackground", back_));
  sample_ = Add(std::make_unique<ColorSample>(Rect(43, 12, 55, 14)));
  Add(std::make_unique<Button>(Rect(37, 15, 47, 17), "O~K~", cmOK, bfDefault));
  Add(std::make_unique<Button>(Rect(48, 15, 58, 17), "Cancel", cmCancel, bfNormal));
  std::vector<std::string> names;
  for (const ColorGroup& g : groups_) names.push_back(g.name);
  // Filling the list focuses its first group, which sets off FocusGroup and FocusEntry, so the
  // lists, selectors and sample must exist by now.
  groups_list_->NewList(names);
  groups_list_->Select();
}

int ColorDialog::group() const { return groups_list_->focused(); }
int ColorDialog::item() const { return items_list_->focused(); }

uint8_t ColorDialog::CurrentAttr() const {
  int g = group(), i = item();
  if (g < 0 || g >= int(groups_.size()) || i < 0 || i >= int(groups_[size_t(g)].items.size()))
    return 0;
  uint8_t index = groups_[size_t(g)].items[size_t(i)].index;
  return index >= 1 && index <= palette_.size() ? uint8_t(palette_[index - 1]) : 0;
}

// Fills the item list for a group and returns to the row last used there. NewList leads to
// FocusEntry(0), which overwrites the remembered row; if that was 4, keep still holds 4 and
// FocusItem puts it back.
void ColorDialog::FocusGroup(int g) {
  if (g < 0 || g >= int(groups_.size())) return;
  std::vector<std::string> names;
  for (const ColorItem& i : groups_[size_t(g)].items) names.push_back(i.name);
  int keep = item_of_group_[size_t(g)];  // the new list reports its first item
  items_list_->NewList(names);
  items_list_->FocusItem(keep);
}

void ColorDialog::FocusEntry(int i) {
  int g = group();
  if (g >= 0 && g < int(item_of_group_.size()) && i >= 0) item_of_group_[size_t(g)] = uint8_t(i);
  uint8_t a = CurrentAttr();
  fore_->SetColour(a & 0x0F);
  // Three bits, as there are eight background cells: 0x1E gives foreground 14 and background 1,
  // and bit 7 is not shown.
  back_->SetColour((a >> 4) & 0x07);
  sample_->attr = a;
  sample_->DrawView();
}

void ColorDialog::SetColour(bool foreground, int colour) {
  int g = group(), i = item();
  if (g < 0 || i < 0 || i >= int(groups_[size_t(g)].items.size())) return;
  uint8_t index = groups_[size_t(g)].items[size_t(i)].index;
  if (index < 1 || index > palette_.size()) return;
  uint8_t a = uint8_t(palette_[index - 1]);
  // Replaces one half and keeps the other, with bit 7 untouched by a background change: 0x1E
  // becomes 0x17 with foreground 7, or 0x4E with background 4.
  a = foreground ? uint8_t((a & 0xF0) | (colour & 0x0F)) : uint8_t((a & 0x8F) | ((colour & 7) << 4));
  palette_[index - 1] = char(a);
  sample_->attr = a;
  sample_->DrawView();
}

void ColorDialog::SetIndexes(const ColorIndexes& x) {
  if (!x.used()) return;
  // Each stored row is limited to the last item of its group, or 0 for an empty one, since the
  // lists may have been longer when it was saved.
  for (size_t g = 0; g < item_of_group_.size() && g < x.items.size(); ++g)
    item_of_group_[g] = uint8_t(std::min<size_t>(x.items[g], groups_[g].items.empty()
                                                                 ? 0 : groups_[g].items.size() - 1));
  // Comes last, because focusing the group reads its row from item_of_group_.
  groups_list_->FocusItem(std::min<int>(x.group, int(groups_.size()) - 1));
}

ColorIndexes ColorDialog::GetIndexes() const {
  ColorIndexes x;
  x.group = uint8_t(std::max(0, group()));
  x.items = item_of_group_;
  return x;
}

// A group notice refills the items, whose own notice then updates the selectors and sample; a
// colour notice goes the other way and writes to palette_.
void ColorDialog::HandleEvent(Event& e) {
  Dialog::HandleEvent(e);
  if (e.what != evBroadcast) return;
  switch (e.message.command) {
    case cmColorGroupFocused: FocusGroup(int(e.message.number)); break;
    case cmColorItemFocused: FocusEntry(int(e.message.number)); break;
    case cmColorForegroundChanged: SetColour(true, int(e.message.number)); break;
    case cmColorBackgroundChanged: SetColour(false, int(e.message.number)); break;
    default: break;
  }
}

}  // namespace tw::tui
