// TIC config > HATCH files [250]: a file put into a TIC area by hand. The
// sysop names the area, the file, its description, directory, MAGIC name
// and release moment; "Send File!" leaves a hatch token for the gateway
// engine in the TIC server's hold directory (db/hatch_token.h). F3 and F4
// edit the area's FILES.BBS and its list of duplicates.
//
// The form lives only while the screen is open; a send clears it.
#include <algorithm>

#include "core/crc32.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "db/hatch_token.h"
#include "db/tic_areas.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/labels.h"
#include "setup/ui/menu.h"
#include "setup/ui/navigation.h"
#include "setup/ui/setup_state.h"
#include "setup/ui/text_files.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// The scan codes of the function keys are consecutive, so F3 and F4 are counted from F1.
constexpr uint8_t kF3 = scan::kF1 + 2, kF4 = scan::kF1 + 3;
constexpr int kSendRow = 8;
constexpr uint8_t kReadyMark = 223;

LabelTable HatchLabels() {
  return MakeLabelTable(
      "25", {{'0', "~Area Name", "TIC Area the file goes to. ENTER alone for a list"},
             {'1', "File ~Name", "Name of the file to send. ENTER alone for a list"},
             {'2', "~File Description", "Description of the file"},
             {'3', "~Directory", "Directory that holds the file"},
             {'4', "~MAGIC name", "MAGIC name the file may be requested by"},
             {'5', "~Release date", "Day/Month/Year the file is released. Empty: now"},
             {'6', "Release ~Time", "HH:MM:SS the file is released. Empty: now"},
             {'7', "~Send File!", "Leave the file for the TIC server"},
             {'8', "~Quit", "Return to Previous Menu"}});
}
TW_REGISTER_LABEL_TABLE("250", HatchLabels);

// The numbers are the longest text each entry accepts, except that the directory is typed with at
// most 78 characters and gains its backslash afterwards.
struct HatchForm {
  std::string area;       // 16
  std::string file;       // 12
  std::string desc;       // 80
  std::string directory;  // 79, upper case, with its backslash
  std::string magic;      // 16
  std::string date;       // 8
  std::string time;       // 8
  TTicArea record;        // the area last found
  // Cleared by a failed lookup, while area and record keep their last good values. It is what
  // stops a send after such a failure.
  bool found = false;
};

// A date whose whole day fits the token's 32 bits.
bool DateFits(std::string_view date) {
  // Both ends of the day are tried because a day can begin inside the limit and end beyond it. The
  // text is validated first, so ReleaseSeconds sees only real dates.
  return IsValidDateText(date) && ReleaseSeconds(date, "00:00:00") &&
         ReleaseSeconds(date, "23:59:59");
}

class HatchScreen {
 public:
  // Keeps a reference, so the state must outlive the screen.
  explicit HatchScreen(SetupState& st) : st_(st) {}

  void Run(int x, int y) {
    LabelTable t = HatchLabels();
    menu_ = OpenMenu(st_.banner, ScreenMenuOptions(), x, y, st_.palette, t.labels, t.helps);
    if (!menu_->valid) {
      CloseMenu(menu_);
      return;
    }
    // The values start to the right of the menu, wherever it was opened; Draw, Entry and Error all
    // place themselves by v_ and top_, so these are set before the first pass of the loop.
    v_ = menu_->x + MenuWidth(*menu_) + 4;
    top_ = menu_->y;
    WriteField(false, 2, 24, 44, 24, kWhite, kRed, false,
               " F3 - Edit FILES.BBS  F4 - Edit FILES.DUP ");
    DrawBox(v_ - 1, top_, v_ + 42, top_ + 10, kYellow, kBlue, kBlack, false, true);
    bool redraw = true;
    for (;;) {
      if (redraw) Draw();
      MenuChoice c = ReadMenuChoice(*menu_);
      if (c.extended) {
        redraw = false;
        // Tests the area name against the record rather than the found flag, so the keys still
        // serve the last area after a failed lookup. On an empty form they do nothing.
        if (!f_.area.empty() && EqualsNoCase(f_.area, f_.record.area_name)) {
          if (c.code == kF3) EditAreaList(FilesBbsPath());
          if (c.code == kF4) EditAreaList(DupPath());
        }
        continue;
      }
      if (c.code == 27) break;
      redraw = true;
      // Upper-cased so that one set of letters serves both cases in Dispatch, which ignores those
      // it does not know.
      char key = UpperText(std::string(1, c.result))[0];
      if (key == 'Q') break;
      Dispatch(key);
      SetMenuRedraw(*menu_);
    }
    CloseMenu(menu_);
  }

 private:
  int RowOf(int item) const { return top_ + item; }  // item 1 .. 7

  // Directory and name are joined as they are, so the directory must end in a backslash or be
  // empty, which means the current directory.
  bool Ready() const {
    return f_.found && !f_.file.empty() && FileExists(f_.directory + f_.file);
  }

  void Draw() {
    // The order must match the menu's items: values[i] is drawn on the row of item i + 1.
    const std::string* values[] = {&f_.area, &f_.file, &f_.desc, &f_.directory,
                                   &f_.magic, &f_.date, &f_.time};
    for (int i = 0; i < 7; ++i)
      WriteField(false, v_, RowOf(i + 1), v_ + 41, RowOf(i + 1), kWhite, kBlue, false,
                 *values[i]);
    // Kept for Dispatch, so that "Send File!" answers exactly when its mark is on the screen.
    ready_ = Ready();
    WriteField(false, v_, RowOf(kSendRow), v_ + 41, RowOf(kSendRow), kWhite, kBlue, ready_,
               ready_ ? std::string(1, char(kReadyMark)) : std::string());
  }

  // The entry on an item's row; nothing after ESC.
  std::optional<std::string> Entry(int item, const std::string& value, int length, bool upper) {
    // LineEntry asks for this flag, but it is not read: the entered flag alone decides whether the
    // text is taken.
    bool modified = false;
    CursorOn();
    LineEntryResult in = LineEntry(false, false, value, length + 1, v_, RowOf(item), v_ + 40,
                                   RowOf(item), kWhite, kBlue, modified);
    CursorOff();
    // ESC must differ from an empty entry, which callers use to clear a value or to open a list.
    // Blanks alone count as empty after the trim.
    if (!in.entered) return std::nullopt;
    std::string text = TrimText(in.text);
    return upper ? UpperText(text) : text;
  }

  // At V + 3 below the item's row, moved left when the text needs it.
  void Error(int item, std::string_view text) {
    // A text of 50 characters may start at column 27 at most (80 - 50 - 3), so with v_ at 30 the
    // box moves from 33 to 27. Column 2 is the limit on the left for longer texts.
    int x = std::max(2, std::min(v_ + 3, 80 - int(text.size()) - 3));
    ErrorBox(x, RowOf(item) + 1, text);
  }

  void Dispatch(char key) {
    switch (key) {
      case 'A': ChooseArea(); break;
      case 'N': ChooseFile(); break;
      case 'F':
        if (auto t = Entry(3, f_.desc, 80, false)) f_.desc = *t;
        break;
      case 'D': ChooseDirectory(); break;
      case 'M':
        if (auto t = Entry(5, f_.magic, 16, true)) f_.magic = *t;
        break;
      case 'R':
        // A date that fails the test is dropped without a message and the old one stays; an empty
        // entry clears it.
        if (auto t = Entry(6, f_.date, 8, true); t && (t->empty() || DateFits(*t))) f_.date = *t;
        break;
      case 'T':
        if (auto t = Entry(7, f_.time, 8, true); t && (t->empty() || IsValidTimeText(*t)))
          f_.time = *t;
        break;
      case 'S':
        if (ready_) Send();
        break;
      default: break;
    }
  }

  // Finding an area also replaces the MAGIC name and the directory with the area's own, so changes
  // to those two have to be typed after the area. File, description and release moment are kept.
  void ChooseArea() {
    std::optional<std::string> text = Entry(1, f_.area, 16, true);
    if (!text) return;
    if (text->empty()) {
      *text = PickFile(st_.cfg.TicDirectory, "*.NTC", true, v_, 2, st_.palette);
      if (text->empty()) return;
    }
    // A picked NEWS.NTC becomes NEWS. Without a dot, find gives npos and substr takes the whole
    // text.
    std::string name = text->substr(0, text->find('.'));
    TicAreaFound found = FindTicArea(st_.cfg, name, TicAreaMatch::kStem);
    if (found.status != TicLookup::kFound) {
      f_.found = false;
      Error(1, "TIC Area not found! Press ESC");
      return;
    }
    f_.found = true;
    f_.record = found.area;
    // The full name from the record replaces what was typed, as the lookup goes by stem.
    f_.area = found.area.area_name;
    f_.magic = found.area.is_magic() ? found.area.area_name : std::string();
    f_.directory = found.area.area_path;
  }

  // An empty entry opens a list of the form's directory; if that gives nothing either, the file
  // name is cleared and the send mark goes out.
  void ChooseFile() {
    std::optional<std::string> text = Entry(2, f_.file, 12, true);
    if (!text) return;
    if (text->empty()) *text = PickFile(f_.directory, "*.*", false, v_, 2, st_.palette);
    if (!text->empty() && !IsValidDosName(*text)) {
      Error(2, "Invalid file name. Press ESC");
      return;
    }
    f_.file = UpperText(*text);
  }

  void ChooseDirectory() {
    // 78 characters leave room for the backslash within the field's 79.
    std::optional<std::string> text = Entry(4, f_.directory, 78, true);
    if (!text) return;
    if (text->empty()) {
      f_.directory.clear();
    } else if (DirectoryExists(*text)) {
      f_.directory = AddBackslash(*text);
    } else {
      Error(4, "Directory not found!. Press ESC");
    }
  }

  // Works out the release moment and the checksum before anything is written, so either failure
  // leaves no token and keeps the form for correction.
  void Send() {
    std::string file = f_.directory + f_.file;
    // Checked again although DateFits passed the date, since a time may have been entered with no
    // date.
    std::optional<std::string> release = ReleaseSeconds(f_.date, f_.time);
    if (!release) {
      Error(6, "The release moment is past the year 2037. Press ESC");
      return;
    }
    int code = 0;
    // This reads the file itself, and so catches one that vanished or became unreadable after the
    // mark was drawn.
    std::optional<std::string> crc = FileCrc32Hex(file, &code);
    if (!crc) {
      Error(2, "The file cannot be read (" + FileErrorText(code) + "). Press ESC");
      return;
    }
    HatchToken token =
        MakeHatchToken(f_.record, f_.file, f_.directory, f_.magic, f_.desc, *release, *crc);
    HatchWriteResult written;
    {
      ScreenGuard guard;
      MessageBox(true, v_ + 3, RowOf(kSendRow), kWhite, kBlue, kYellow, kBlue, kBlack, true,
                 "Wait!");
      // Flushed before the write so that the message is visible while the token is being made.
      Out().Flush();
      written = WriteHatchToken(HatchHoldDirectory(st_.cfg), HatchTokenText(token));
    }
    if (!written.ok) return;  // no token could be made: the form stays as it is
    // The cleared form has no area found, so pressing S again cannot send the same file twice.
    f_ = HatchForm{};
  }

  // The area's own list path wins when it has one; otherwise the list is FILES.BBS in the area's
  // directory.
  std::string FilesBbsPath() const {
    const TTicArea& a = f_.record;
    return a.files_bbs.empty() ? AddBackslash(a.area_path) + "FILES.BBS" : a.files_bbs;
  }
  // With the TIC directory C:\TIC, area NEWS gives C:\TIC\DUP\NEWS.DUP. The area name is first
  // made into a DOS name, as it may not be one.
  std::string DupPath() const {
    return AddBackslash(st_.cfg.TicDirectory) + "DUP\\" + BaseName(MakeDosName(f_.record.area_name)) +
           ".DUP";
  }
  void EditAreaList(const std::string& path) {
    MakeDirectoryPath(DirectoryOf(path));  // the DUP directory may not be there yet
    EditTextFile(st_, path, "");
    SetMenuRedraw(*menu_);
  }

  SetupState& st_;
  std::unique_ptr<MenuWindow> menu_;
  HatchForm f_;
  int v_ = 0, top_ = 0;
  bool ready_ = false;  // as last drawn
};

// Opened by the TIC menu eight rows below its top.
TW_REGISTER_SCREEN("250", [](SetupState& st, int x, int y) { HatchScreen(st).Run(x, y + 8); });

}  // namespace
}  // namespace tw
