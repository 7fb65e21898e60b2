// TIC config > TIC Area Manager [1D0]: TICAREAS.DAT, the file areas of the
// TIC server, with each area's node and user lists and its three texts
// (the FileFix text, the banner and the batch file, stem + ".ECH", ".BAN"
// and ".BAT" in TicDirectory).
//
// A MAGIC area shows its name in yellow with "MAGIC" after it; the rows of
// the three texts show their paths in grey. F2 browses the files of the
// area's directory; F3 on FILES.BBS edits the area's file list.
#include "core/files.h"
#include "db/tic_areas.h"
#include "db/tic_records.h"
#include "setup/engine/db_editor.h"
#include "setup/screens/tic_groups.h"
#include "setup/ui/menu.h"
#include "setup/ui/text_files.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr uint8_t kF2 = scan::kF1 + 1, kF3 = scan::kF1 + 2;
constexpr char kNameItem = '0', kFilesBbsItem = '6';
constexpr int kListX = 8, kListY = 6;

TTicArea& AreaOf(DbSession& s) { return s.record<TTicArea>(); }

// The area's stem, or nothing (with a box saying so) when its name gives
// no file name.
std::optional<std::string> StemOf(DbSession& s) {
  std::string stem = TicAreaFileStem(AreaOf(s).area_name);
  if (stem.empty()) {
    ErrorBox(18, 12, "The area name gives no file name. Press ESC");
    return std::nullopt;
  }
  return stem;
}

bool ChooseGroup(DbSession& s, const ValuePlace&) {
  char letter = ChooseTicGroupLetter(s.cfg());
  if (letter == 0 || letter == AreaOf(s).tic_group) return false;
  AreaOf(s).tic_group = letter;
  return true;
}

std::string ShowGroup(DbSession& s) {
  char g = AreaOf(s).tic_group;
  if (g < 'A' || g > 'Z') return std::string(1, g);
  return std::string(1, g) + ": " + s.cfg().TicGroupDesc[size_t(g - 'A')];
}

// S and U: the area's node or user list.
bool OpenList(DbSession& s, DatabaseId list) {
  std::optional<std::string> stem = StemOf(s);
  if (!stem) return false;
  if (const DbEditorSpec* spec = FindDbEditor(list))
    RunDbEditor(*spec, s.state(), kListX, kListY, *stem);
  return false;
}

// X, R and H: one of the area's texts with the external editor.
bool EditAreaText(DbSession& s, TicAreaFile kind) {
  if (!StemOf(s)) return false;
  EditTextFile(s.state(), TicAreaFilePath(s.cfg().TicDirectory, AreaOf(s).area_name, kind), "");
  return false;
}

DbItem TextItem(char item, std::string_view label, std::string_view help, TicAreaFile kind) {
  return {item, label, help, FieldEditor{}, false,
          [kind](DbSession& s, const ValuePlace&) { return EditAreaText(s, kind); }};
}

// What the panel shows beyond the fields: the MAGIC name, and the paths of
// the three texts in grey.
void DrawExtra(DbSession& s) {
  if (s.count() == 0) return;
  const TTicArea& a = AreaOf(s);
  if (a.is_magic()) {
    ValuePlace p = s.PlaceOf(kNameItem);
    WriteField(false, p.x, p.row, p.x + p.width, p.row, kYellow, kBlue, false,
               a.area_name + "  MAGIC");
  }
  struct Row {
    char item;
    TicAreaFile kind;
  };
  for (Row r : {Row{'F', TicAreaFile::kFileFixText}, Row{'G', TicAreaFile::kBanner},
                Row{'H', TicAreaFile::kBatch}}) {
    ValuePlace p = s.PlaceOf(r.item);
    std::string path = TicAreaFileStem(a.area_name).empty()
                           ? std::string()
                           : TicAreaFilePath(s.cfg().TicDirectory, a.area_name, r.kind);
    WriteField(false, p.x, p.row, p.x + p.width, p.row, kLightGrey, kBlue, false, path);
  }
}

// F2: the files of the area's directory, for a look; nothing is stored.
void BrowseAreaFiles(DbSession& s) {
  if (s.count() == 0) return;
  PickFile(AreaOf(s).area_path, "*.*", false, s.PlaceOf(kNameItem).x, 2, s.state().palette);
}

// F3 on FILES.BBS: the area's file list (the field, or FILES.BBS in the
// area's directory).
void EditFilesBbs(DbSession& s) {
  if (s.count() == 0 || s.current_item() != kFilesBbsItem) return;
  const TTicArea& a = AreaOf(s);
  if (a.flags2 & TTicArea::kRaf) {
    ErrorBox(18, 12, "The RA File base browser will be available in future releases. Press ESC");
    return;
  }
  std::string path = a.files_bbs.empty() ? AddBackslash(a.area_path) + "FILES.BBS" : a.files_bbs;
  EditTextFile(s.state(), path, "");
}

DbEditorSpec TicAreas() {
  DbEditorSpec s;
  s.database = DatabaseId::kTicAreas;
  s.record = RecordTypeOf<TTicArea>();
  s.menu = "1D";
  s.items = {
      {'0', "AreaName", "Name (tag) of the TIC file area",
       edit::Text("area_name", 16).Trimmed().Upper(), true},
      {'1', "Description", "Description of the area", edit::Text("description", 80).Trimmed()},
      {'2', "Area ~Path", "Directory where the files of the area are stored",
       edit::Directory("area_path")},
      {'3', "RA Area ~Index", "Number of the area in the RA 2.00 file base",
       edit::Number("ra_area_index")},
      {'4', "TIC Main Node", "Node that sends the files of the area to this system",
       edit::Address("tic_main_node").AkaChoice().Required()},
      {'5', "Echo ~Node", "Node of the echomail area that receives the file reports",
       edit::Address("echo_node").AkaChoice().Required()},
      {'6', "FILES.~BBS", "File list of the area. Empty: FILES.BBS in the area path. F3 Edit",
       edit::FileName("files_bbs", 80).MustExist().FileError("File does not exist. Press ESC")},
      {'7', "Fi~le Desc", "Description given to files that arrive without one",
       edit::Text("file_desc", 80)},
      {'8', "Echo Area", "Echomail area for the reports of new files",
       edit::Text("echo_area", 51).Upper()},
      {'9', "Compressor", "Compression program of the area. Each key takes the next",
       edit::ArchiverCycle("compressor")},
      {'A', "TIC ~Group", "Group of the area. Type its letter", FieldEditor{}, false, ChooseGroup,
       ShowGroup},
      {'B', "Flags ~1", "General flags of the area", edit::FlagGrid("flags1")},
      {'C', "Flags ~2", "More flags of the area", edit::FlagGrid("flags2")},
      {'D', "TIC Node~s", "Systems linked to the area", FieldEditor{}, false,
       [](DbSession& s, const ValuePlace&) { return OpenList(s, DatabaseId::kTicAreaNodes); }},
      {'E', "~User downlinks", "Users who get the reports or the files of the area",
       FieldEditor{}, false,
       [](DbSession& s, const ValuePlace&) { return OpenList(s, DatabaseId::kTicAreaUsers); }},
      TextItem('F', "FileFi~x Text", "Text appended to the echomail reports of the area",
               TicAreaFile::kFileFixText),
      TextItem('G', "Banne~r Text", "Banner for the archives and file attaches of the area",
               TicAreaFile::kBanner),
      TextItem('H', "Batc~h File", "Batch file run on each file before it is sent on",
               TicAreaFile::kBatch),
      {'I', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.write_only_with_key = true;
  s.pick_title = " Choose TIC Area ";
  s.defaults = [](DbSession& s, EditRecord& r) { r.as<TTicArea>() = NewTicArea(s.cfg()); };
  s.on_delete = [](DbSession& s) {
    DeleteTicAreaFiles(s.cfg(), s.file(), s.position());
    return true;
  };
  // A new name with another stem: the area's lists and texts go with it.
  s.before_write = [](DbSession& s, EditRecord& r) {
    if (s.position() < s.count())
      MoveTicAreaFiles(s.cfg(), s.file(), s.position(), r.as<TTicArea>().area_name);
  };
  s.draw_extra = DrawExtra;
  s.keys = {{kF2, BrowseAreaFiles}, {kF3, EditFilesBbs}};
  return s;
}
TW_REGISTER_DATABASE_EDITOR("1D0", TicAreas());

}  // namespace
}  // namespace tw
