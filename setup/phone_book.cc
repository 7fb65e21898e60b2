// Fax config > DataBase [430]: the fax phone books of FaxDirectory, a book N
// being N.FBF (its entries) and N.FBT (its fax grade). The editor is the
// database editor with the book's own keys:
//   G      the book's fax grade, "A" to "Z", kept in N.FBT
//   Alt-F  the pick list of the names
//   F6     automatic insertion: after a new name the other items follow
//          one after the other, then the next insertion; cancelling an
//          insertion ends it
//   F8     import from a text file (setup/phone_book_text.h), which must
//          be read whole before it replaces the book
//   F9     export into a text file, asking before one is replaced
//   F5     address labels (setup/phone_book_labels.h)
// Neither import nor export takes the book's own files.
#include "setup/phone_book.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "db/databases.h"
#include "db/fax_records.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/keys.h"
#include "setup/engine/db_editor.h"
#include "setup/engine/items.h"
#include "setup/extras.h"
#include "setup/phone_book_labels.h"
#include "setup/phone_book_text.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/menu.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr const char* kBottomLine =
    " <ALT-F> Browse <F8> Import <F9> Export <F5> Print labels <F6> Auto INS";
constexpr uint8_t kF5 = scan::kF1 + 4, kF6 = scan::kF1 + 5, kF8 = scan::kF1 + 7,
                  kF9 = scan::kF1 + 8;
constexpr int kPathCapacity = 128;
constexpr int kPickRow = 2;  // the list of twenty books fits from here
// The name is asked for beside the fax menu's DataBase item.
constexpr int kPromptDx = 18, kPromptDy = 4;
constexpr int kPathShown = 50;

// The items typed after the name in an automatic insertion.
constexpr char kAfterName[] = {'2', '3', '4', '5', '6'};

// F6, for the editor that runs (one at a time).
bool g_auto_insert = false;
bool g_auto_running = false;

std::string GradePath(const TConfig& cfg, std::string_view name) {
  std::string book = DatabasePath(Database(DatabaseId::kPhoneBook), cfg, name);
  return book.substr(0, book.size() - std::string_view(kPhoneBookExtension).size()) +
         kPhoneBookGradeExtension;
}

std::string Grade(DbSession& s) {
  std::optional<std::string> grade = ReadWholeFile(GradePath(s.cfg(), s.name()));
  return grade && !grade->empty() ? grade->substr(0, 1) : "A";
}

bool EditGrade(DbSession& s, const ValuePlace& place) {
  bool changed = false;
  LineEntryResult in = LineEntry(false, false, Grade(s), 2, place.x, place.row,
                                 place.x + place.width - 1, place.row, kWhite, kBlue, changed);
  std::string grade = UpperText(TrimText(in.text));
  if (!in.entered || grade.size() != 1 || grade[0] < 'A' || grade[0] > 'Z') return false;
  try {
    WriteFileAtomic(GradePath(s.cfg(), s.name()), grade);
  } catch (const DosError& e) {
    ErrorBox(place.x, place.row + 1, "The grade cannot be kept: " + FileErrorText(e.code()) + ". ESC");
  }
  return false;  // the grade is the book's, not the entry's
}

// One of the book's own files, which import and export never take.
bool IsBookFile(DbSession& s, std::string_view path) {
  return SameFile(path, s.file().path()) || SameFile(path, GradePath(s.cfg(), s.name()));
}

// The path typed after `prompt` under the panel; nothing when left empty.
std::optional<std::string> AskPath(DbSession& s, std::string_view prompt) {
  int row = std::min(s.panel_bottom() + 1, 22);
  std::optional<std::string> typed = AskText(3, row, prompt, kPathCapacity, kPathShown);
  if (!typed || TrimText(*typed).empty()) return std::nullopt;
  return TrimText(*typed);
}

// An error box under the panel; `why` (the system's reason, for a sysop who
// must mend it) stands on the line below the box while it is shown.
void Refuse(DbSession& s, std::string_view text, std::string_view why = {}) {
  int row = std::min(s.panel_bottom() + 1, 22);
  ScreenGuard guard;
  if (!why.empty()) PutText(3, row + 3, ShortPath(why, 74), Attr(kYellow, kBlue));
  ErrorBox(3, row, ShortPath(text, 74));
}

void Import(DbSession& s) {
  std::optional<std::string> path = AskPath(s, "Import from: ");
  if (!path) return;
  if (!StatPath(*path)) return Refuse(s, "File does not exist. ESC");
  if (IsBookFile(s, *path)) return Refuse(s, "That is the phone book itself. ESC");
  s.MoveTo(s.position());  // the entry shown is written first
  ImportResult r;
  {
    ScreenGuard guard;
    MessageBox(true, 20, 12, kWhite, kBlue, kYellow, kBlue, kBlack, false, "Wait.....");
    Out().Flush();
    r = ImportPhoneBook(*path, s.file());
  }
  if (!r.ok) return Refuse(s, r.error + ". The book was not changed. ESC");
  s.MarkChanged();
  s.MoveTo(0);
}

void Export(DbSession& s) {
  std::optional<std::string> path = AskPath(s, "Export to: ");
  if (!path) return;
  if (IsBookFile(s, *path)) return Refuse(s, "That is the phone book itself. ESC");
  if (std::optional<DirEntry> there = StatPath(*path)) {
    if (there->is_dir) return Refuse(s, "Error creating file. ESC");
    int row = std::min(s.panel_bottom() + 1, 22);
    if (!AskYesNo(3, row, ShortPath(*path, 50) + " exists. Replace it? (Y/n)")) return;
  }
  s.MoveTo(s.position());
  if (std::string why = ExportPhoneBook(s.file(), *path); !why.empty())
    Refuse(s, "Error creating file. ESC", why);
}

void PrintBookLabels(DbSession& s) {
  s.MoveTo(s.position());
  RunLabelPrinting(s.state(), s.file().path());
}

// After a new name, with F6 on: the other items, then the next name.
void AutoInsert(DbSession& s) {
  if (!g_auto_insert || g_auto_running) return;
  g_auto_running = true;
  do {
    for (char item : kAfterName) s.RunItem(item);
  } while (s.Insert());
  g_auto_insert = false;
  g_auto_running = false;
}

void ShowName(DbSession& s) {
  ValuePlace first = s.PlaceOf('0');
  MessageBox(false, first.x, first.row - 3, kWhite, kBlue, kYellow, kBlue, kBlack, false,
             " " + s.name() + " ");
}

DbEditorSpec PhoneBook() {
  DbEditorSpec s;
  s.database = DatabaseId::kPhoneBook;
  s.record = RecordTypeOf<TFaxPhoneEntry>();
  s.menu = "43";
  s.items = {
      {'0', "Fax ~Grade", "", FieldEditor{}, false, EditGrade, Grade, true},
      {'1', "~Name", "", edit::Text("name", 25).Trimmed().Capitalised(), true},
      {'2', "1 - Information", "", edit::Text("info1", 80).Trimmed()},
      {'3', "2 - Information", "", edit::Text("info2", 80).Trimmed()},
      {'4', "3 - Information", "", edit::Text("info3", 80).Trimmed()},
      {'5', "~Voice phone", "", edit::Text("voice_phone", 25).Trimmed().Upper()},
      {'6', "Fax ~phone", "", edit::Text("fax_phone", 25).Trimmed().Upper()},
      {'7', "Quit", "", edit::Quit()},
  };
  s.pick_title = "    Choose FAX  ";
  s.directory_first = true;
  s.bottom_line = kBottomLine;
  s.counter_text = [](DbSession&) {
    return std::string(" Ins Del <  > Home End") + (g_auto_insert ? " (INS ON)" : " (INS OFF)");
  };
  s.after_insert = AutoInsert;
  s.draw_extra = ShowName;
  s.keys = {
      {kF5, PrintBookLabels},
      {kF6, [](DbSession&) { g_auto_insert = !g_auto_insert; }},
      {kF8, Import},
      {kF9, Export},
  };
  return s;
}

const DbEditorSpec& PhoneBookSpec() {
  static const DbEditorSpec spec = PhoneBook();
  return spec;
}

LabelTable PhoneBookTable() { return ItemLabels(PhoneBookSpec().menu, PhoneBookSpec().items); }
TW_REGISTER_LABEL_TABLE("430", PhoneBookTable);

// The item DataBase: a book's name typed, or chosen among the books, then
// its editor.
void OpenPhoneBook(SetupState& st, int x, int y) {
  if (!DirectoryExists(st.cfg.FaxDirectory)) {
    ErrorBox(18, 12, "Invalid Fax directory. Press ESC");
    return;
  }
  std::optional<std::string> typed = AskText(x + kPromptDx, y + kPromptDy, "Phone book: ", 8, 9);
  if (!typed) return;
  std::string name = UpperText(TrimText(*typed));
  if (name.empty())
    name = UpperText(PickFile(st.cfg.FaxDirectory, std::string("*") + kPhoneBookGradeExtension,
                              true, x, kPickRow, st.palette));
  if (name.empty()) return;
  if (!IsValidDosName(name) || name.find('.') != std::string::npos || name.size() > 8) {
    ErrorBox(18, 12, "Invalid File name. Press ESC");
    return;
  }
  std::string grade = GradePath(st.cfg, name);
  try {
    if (!FileExists(grade)) WriteFileAtomic(grade, "A");
  } catch (const DosError& e) {
    ErrorBox(4, 12, ShortPath(grade, 40) + ": " + FileErrorText(e.code()) + ". Press ESC");
    return;
  }
  g_auto_insert = false;
  RunDbEditor(PhoneBookSpec(), st, x, y, name);
}
TW_REGISTER_SCREEN("430", OpenPhoneBook);

}  // namespace

const DbEditorSpec& FaxPhoneBookSpec() { return PhoneBookSpec(); }

}  // namespace tw
