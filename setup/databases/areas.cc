// Area Manager > Areas [330]: FOLDERS.TW, the message areas, with the
// gateway submenu [340] and its list files [540]. Areas are marked when
// deleted and packed when the editor closes; the file is sorted when an
// area was added, renamed or deleted or its gateway changed, and its four
// indexes are rebuilt whenever an area was written (FOLDERS.NDX holds the
// group and read level of each area).
#include <string>

#include "core/address.h"
#include "core/files.h"
#include "core/text.h"
#include "db/area_records.h"
#include "platform/file.h"
#include "setup/areas/area_rules.h"
#include "setup/databases/area_fields.h"
#include "setup/engine/db_editor.h"
#include "setup/engine/record_form.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr uint8_t kF2 = scan::kF1 + 1, kF3 = scan::kF1 + 2, kF4 = scan::kF1 + 3,
                  kF5 = scan::kF1 + 4, kF6 = scan::kF1 + 5;

// What the gateway submenu changes that the indexes hold.
struct GatewayKeys {
  std::string newsgroup, list_area;
  uint16_t flags = 0;

  static GatewayKeys Of(const TFolder& a) {
    // flags2 is cut down to NWS and LST, so a change of another bit, such as LOC, does not count
    // as a change of the keys.
    return {a.newsgroup, a.list_area, uint16_t(a.flags2 & (TFolder::kNws | TFolder::kLst))};
  }
  bool operator==(const GatewayKeys&) const = default;
};

// The list files submenu [540].
FormWindow ListFilesWindow() {
  // Items 0 to 3 must keep the order of kFields in RunListFiles, where F3 uses the item's position
  // as the index of the file field.
  return {"54",
          {
              {'0', "~Welcome file", "", area_edit::kWelcomeFile},
              {'1', "Q~uery file", "", area_edit::kQueryFile},
              {'2', "S~ignature", "", area_edit::kSignature},
              {'3', "~GET paths", "", area_edit::kGetPaths},
              {'4', "File ~Server", "", area_edit::kFileServer},
              {'5', "Quit", "", edit::Quit()},
          }};
}

// The gateway submenu [340]; List files and Fax Base run the two editors.
using ItemEditor = std::function<bool(const ValuePlace&)>;
FormWindow GatewayWindow(ItemEditor list_files, ItemEditor fax_base) {
  return {"34",
          {
              {'0', "Gatewa~y Area", "", area_edit::kGatewayArea},
              {'1', "~Newsgroup", "", area_edit::kNewsgroup},
              {'2', "~Distribution", "", area_edit::kDistribution},
              {'3', "List ~Area", "", area_edit::kListArea},
              {'4', "List Titl~e", "", area_edit::kListTitle},
              {'5', "~PostMaster", "", area_edit::kPostMaster},
              {'6', "Lis~t Userbase", "", area_edit::kListUserbase},
              {'7', "~List files", "", edit::Submenu("540"), std::move(list_files)},
              {'8', "Fax ~Base", "", area_edit::kFaxBase, std::move(fax_base)},
              {'9', "Fax ~Grade", "", area_edit::kFaxGrade},
              {'A', "Flags ~2", "", area_edit::kFlags2},
              {'B', "Flags ~3", "", area_edit::kFlags3},
              {'C', "Quit", "", edit::Quit()},
          }};
}

// The two submenus in the manual.
std::vector<ManualTable> GatewayTables() {
  return {{"340", FormWindowLabels(GatewayWindow({}, {}))},
          {"540", FormWindowLabels(ListFilesWindow())}};
}
TW_REGISTER_LABEL_TABLES(GatewayTables);

// The list files submenu over the area shown.
void RunListFiles(DbSession& s, int x, int y) {
  TFolder& area = s.record<TFolder>();
  RecordForm f;
  f.layout = &TFolder::Layout();
  f.record = &area;
  f.windows = {ListFilesWindow()};
  f.bottom_line = "<F3> Edit";
  f.changed = [&s] { s.MarkModified(); };
  static constexpr std::string_view kFields[] = {"welcome_file", "query_file", "signature",
                                                 "get_paths"};
  f.keys = {{kF3, [&](const FormPlace& at) {
               // Item 2 gives index 2 and so the signature. File Server and Quit lie past the four
               // names and are ignored. The callback returns false because a text file was edited,
               // not the record.
               size_t i = kItemChars.find(at.item);
               if (i < 4) EditListFile(s.state(), area, kFields[i]);
               return false;
             }}};
  RunRecordForm(f, s.state(), x, y);
}

// The gateway submenu over the area shown.
bool RunGateway(DbSession& s, const ValuePlace&) {
  TFolder& area = s.record<TFolder>();
  SetupState& st = s.state();
  // The keys are copied before the form runs, as the form edits the area in place. They are
  // compared at the end, and only a difference calls MarkChanged; a newsgroup typed and then put
  // back makes none. MarkModified covers the other edits.
  GatewayKeys before = GatewayKeys::Of(area);
  bool changed = false;
  int x = 13, y = 5;
  RecordForm f;
  f.layout = &TFolder::Layout();
  f.record = &area;
  f.windows = {GatewayWindow(
      [&](const ValuePlace&) {
        RunListFiles(s, x + 3, y + 1);
        return false;
      },
      [&](const ValuePlace& p) { return EditFaxBase(st, area, p); })};
  f.bottom_line = " <F2> ListBase <F4> UUCP links <F6> Fido links";
  f.changed = [&] {
    changed = true;
    s.MarkModified();
  };
  f.keys = {
      {kF2,
       [&](const FormPlace&) {
         EditSubscribers(st, area, x + 3, y + 1);
         return false;
       }},
      {kF4,
       [&](const FormPlace&) {
         // The UUCP list opens only for an echomail area with a newsgroup and flag NWS, while the
         // Fido list below needs just the echomail area.
         if (!area.echo_area || area.newsgroup.empty() || !(area.flags2 & TFolder::kNws))
           return false;
         return EditNewsLinks(st, area, x + 3, y + 1);
       }},
      {kF6,
       [&](const FormPlace&) {
         if (!area.echo_area) return false;
         return EditFidoLinks(st, area, x + 3, y + 1);
       }},
  };
  RunRecordForm(f, st, x, y);
  if (!(GatewayKeys::Of(area) == before)) s.MarkChanged();
  return changed;
}

// An editor of area_fields.h on the area shown.
template <bool (*Edit)(SetupState&, TFolder&, const ValuePlace&)>
bool OnArea(DbSession& s, const ValuePlace& place) {
  // The editor is a template argument, not a parameter, so each instance is a plain function with
  // the signature the item table takes.
  return Edit(s.state(), s.record<TFolder>(), place);
}

// H: a board 1 to 200 that another area has moves to that area instead.
bool EditHudsonBoard(DbSession& s, const ValuePlace& place) {
  // The number is typed into a copy, so the area shown keeps its old board when the search below
  // finds another owner.
  TFolder edited = s.record<TFolder>();
  if (!EditAreaField(s.state(), edited, area_edit::kHudsonBoard, place)) return false;
  // Board 0 is not searched for, so several areas can have it.
  if (IsHudsonBoard(edited.hudson_board)) {
    const RecordLayout& l = TFolder::Layout();
    const Field& board = *l.Find("hudson_board");
    const Field& status = *l.Find("status");
    std::optional<size_t> other;
    // Compares raw bytes without decoding whole records, skips the area itself and deleted ones,
    // and stops at the first match, as the callback then returns false. Typing 12 while record 7
    // has board 12 moves to record 7, and the area left behind keeps its number.
    s.file().ForEach([&](size_t n, const uint8_t* r) {
      if (n != s.position() && r[board.offset] == edited.hudson_board &&
          !(r[status.offset] & TFolder::kDeleted))
        other = n;
      return !other;
    });
    if (other) {
      s.MoveTo(*other);
      return false;
    }
  }
  s.record<TFolder>().hudson_board = edited.hudson_board;
  return true;
}

// Del: after the mark, the area's files may go with it.
bool AskRemoveFiles(DbSession& s) {
  TFolder& area = s.record<TFolder>();
  std::vector<std::string> files = RemovableAreaFiles(area, s.file(), s.position());
  // The answer, No by default, decides only about the files; the result is true either way.
  if (AskYesNo(30, 12, "Remove related files? y/N", false))
    for (const std::string& name : files) RemoveFile(AddBackslash(s.cfg().AreasPath) + name);
  return true;
}

// The warnings under the panel, white on green.
void DrawWarnings(DbSession& s) {
  const TFolder& a = s.record<TFolder>();
  const TConfig& cfg = s.cfg();
  std::vector<std::string> lines;
  if (a.echo_area && !a.fido_links[0].used()) lines.push_back(" Warning: No Fido downlinks");
  if ((a.flags2 & TFolder::kNws) && !a.news_links[0].used())
    lines.push_back(" Warning: No UUCP downlinks");
  if (a.flags3 & TFolder::kPkt) {
    std::string line = " Fake PKT gateway active. ";
    std::string node = TrimText(a.main_node);
    // An empty Main Node is ruled out first, as it would match a BBS node left empty in the
    // configuration. If both BBS nodes are the same, the secondary wins because it is tested
    // first.
    if (!node.empty() && node == TrimText(cfg.SecondaryBbsNode))
      line += "From: " + cfg.SecondaryGatewayNode + " To: " + cfg.SecondaryBbsNode;
    else if (!node.empty() && node == TrimText(cfg.PrimaryBbsNode))
      line += "From: " + cfg.PrimaryGatewayNode + " To: " + cfg.PrimaryBbsNode;
    else
      line += "Main Node is neither the primary nor the secondary BBS node";
    lines.push_back(Cut(line, 80));
  }
  // Below the panel's shadow; a line without a warning shows the desk.
  int row = s.panel_bottom() + 1;
  // Up to three rows are repainted even when there are fewer lines, which wipes a warning that no
  // longer holds. With the panel ending at row 22, just rows 23 and 24 are drawn, and row 25 is
  // left alone.
  for (size_t i = 0; i < 3 && row <= 24; ++i, ++row) {
    PutText(1, row, std::string(80, '\xB1'), Attr(kDarkGrey, kBlack));
    if (i < lines.size()) PutText(1, row, lines[i], Attr(kWhite, kGreen));
  }
}

// Describes the area editor as data for the generic database editor: menu, items, settings and
// callbacks. Items with a function of their own add steps that a plain field editor lacks, such as
// the search for a taken board. The callbacks get the session and reach the current area through
// its record.
DbEditorSpec Areas() {
  DbEditorSpec s;
  s.database = DatabaseId::kFolders;
  s.record = RecordTypeOf<TFolder>();
  s.menu = "33";
  s.items = {
      {'0', "Echomail Area", "", edit::Text("area_name", 51).Trimmed().Upper(), true},
      {'1', "Hudson Board", "", area_edit::kHudsonBoard, false, EditHudsonBoard},
      {'2', "Area group", "", area_edit::kGroup, false, OnArea<EditAreaGroup>},
      {'3', "Read level", "", area_edit::kReadLevel},
      {'4', "Write level", "", area_edit::kWriteLevel},
      {'5', "Sysop level", "", area_edit::kSysopLevel},
      {'6', "Base Path", "", area_edit::kBasePath},
      {'7', "Main Node", "", area_edit::kMainNode},
      {'8', "Origin Line", "", area_edit::kOriginLine, false, OnArea<EditOriginLine>},
      {'9', "Tear Line", "", area_edit::kTearLine},
      {'A', "Area T~ype", "", area_edit::kAreaType},
      {'B', "E~chomail Toss", "", area_edit::kEchoToss},
      {'C', "Echo/~Net Area", "", area_edit::kEchoNet},
      {'D', "Gateway", "", edit::Submenu("340"), false, RunGateway},
      {'E', "Quit", "", edit::Quit()},
  };
  s.max_row = 4;  // room for the warnings under the panel
  // A gateway edit asks for the sort through MarkChanged in RunGateway. The next setting covers
  // edits such as a new read level, which leave the order alone but would make FOLDERS.NDX stale.
  s.only_marked_changes = true;
  s.index_after_any_write = true;
  s.bottom_line = " <ALT-F> Browse Areas <F5> Move to gateway Area";
  s.defaults = [](DbSession& d, EditRecord& r) { r.as<TFolder>() = NewAreaFromTemplate(d.cfg()); };
  s.after_insert = [](DbSession& d) {
    TFolder& a = d.record<TFolder>();
    // Both names are derived from area_name, so this has to wait until the new area has its name.
    // The list address is cut to 80 characters, the length its field editor allows.
    if (d.cfg().NewsNameFromArea) a.newsgroup = NewsgroupOf(a.area_name);
    if (d.cfg().ListNameFromArea) a.list_area = Cut(ListAddressOf(a.area_name, d.cfg()), 80);
  };
  s.on_delete = AskRemoveFiles;
  s.draw_extra = DrawWarnings;
  s.keys = {
      {AltKey('F'),
       [](DbSession& d) {
         // An empty file has nothing to browse. ESC in the group list or in the area list leaves
         // the current area where it is.
         if (d.count() == 0) return;
         std::optional<uint16_t> group = ChooseGroup(d.state());
         if (!group) return;
         if (std::optional<size_t> n = ChooseArea(d.state(), d.file(), *group)) d.MoveTo(*n);
       }},
      {kF5,
       [](DbSession& d) {
         const std::string& gateway = d.record<TFolder>().gateway_area;
         if (gateway.empty()) return;
         // gateway_area names another area by its area_name. A name that is not found leaves the
         // position alone.
         if (std::optional<size_t> n = d.FindRecord("area_name", gateway, true)) d.MoveTo(*n);
       }},
  };
  return s;
}
TW_REGISTER_DATABASE_EDITOR("330", Areas());

}  // namespace
}  // namespace tw
