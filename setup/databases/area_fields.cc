/*
 * Edits the fields of one message area for the screens that show them. The field editors change
 * the TFolder they are given and return whether it changed; saving it is left to the caller. Plain
 * fields pass through EditAreaField, while group, origin line and fax base combine a pick list
 * with typing. Both link lists share RunLinkList, a template that gets the text and the acceptance
 * test of its kind of link as function pointers. The rules are callbacks that may rewrite the
 * typed text.
 */
#include "setup/databases/area_fields.h"

#include <algorithm>

#include "core/coding.h"
#include "core/files.h"
#include "core/mail_address.h"
#include "core/text.h"
#include "db/area_records.h"
#include "db/databases.h"
#include "db/fido_records.h"
#include "setup/areas/area_rules.h"
#include "setup/engine/db_editor.h"
#include "setup/ui/menu.h"
#include "setup/ui/text_files.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kPickX = 10, kPickY = 2;
constexpr int kLinkWidth = 40;
constexpr int kPromptRow = 21;
constexpr const char* kLinkHelp = " INS - Insert Node    DEL - Remove Node  ENTER - Flags";

std::string GroupText(std::string_view name, uint16_t number) {
  return std::string(name) + " (" + std::to_string(number) + ")";
}

// The text typed on the prompt row; nothing after ESC.
std::optional<std::string> Prompt(std::string_view label, int length) {
  ScreenGuard guard;
  int x = 2 + int(label.size());
  WriteField(false, 1, kPromptRow, 81, kPromptRow, kWhite, kRed, false, label);
  bool modified = false;
  LineEntryResult in = LineEntry(false, false, "", length + 1, x, kPromptRow, x + length,
                                 kPromptRow, kWhite, kRed, modified);
  if (!in.entered) return std::nullopt;
  return UpperText(TrimText(in.text));
}

// A link typed on the prompt row into the first free slot.
bool AddTyped(FidoLinks& links, const std::string& text) {
  return AddLink(links, ParseAddress(text));
}
bool AddTyped(NewsLinks& links, const std::string& text) {
  return AddLink(links, std::string_view(text));
}

std::string FidoLinkText(const TFidoLink& l) { return FormatAddress(l.node); }
std::string NewsLinkText(const TNewsLink& l) { return l.node_name; }

// The own-address test runs before and after NormalizeAddress, since the rewritten text may match
// an own AKA where the typed one did not. The work is done on a copy, so the caller's text stays
// as typed.
bool AcceptFido(const TConfig& cfg, const FidoLinks& links, const std::string& typed) {
  std::string text = typed;
  if (text.empty() || IsOwnAka(cfg, text) || !NormalizeAddress(&text) || IsOwnAka(cfg, text))
    return false;
  return !FindLink(links, ParseAddress(text));
}

bool AcceptNews(const TConfig& cfg, const NewsLinks& links, const std::string& text) {
  if (text.empty() || EqualsNoCase(text, TrimText(cfg.UucpNodeName)) || !IsValidDosName(text))
    return false;
  return !FindLink(links, text);
}

// The list of one kind of link: the used slots, twenty a page.
template <class Links>
bool RunLinkList(SetupState& st, Links& links, int x, int y, std::string_view prompt, int length,
                 std::string (*text)(const typename Links::value_type&),
                 bool (*accept)(const TConfig&, const Links&, const std::string&)) {
  bool changed = false;
  // first is the position in used of the top row, and used maps list positions to slots, which
  // need not be adjacent. Row C of the second page is first 20 plus 2, so it shows
  // links[used[22]].
  size_t first = 0;
  MenuOptions o;
  o.list_style = true;
  o.fixed_page = true;
  o.shadow = true;
  std::vector<size_t> used = UsedSlots(links);
  auto labels = [&] {
    LabelTable t;
    for (int k = 1; k <= 20; ++k) {
      size_t i = first + size_t(k - 1);
      // Rows past the last link are 44 blanks, as wide as "A - " plus 40 characters; the tilde is
      // not counted.
      t.labels[size_t(k - 1)] = i < used.size()
                                    ? std::string("~") + char('A' + k - 1) + " - " +
                                          FitText(text(links[used[i]]), size_t(kLinkWidth), true)
                                    : std::string(size_t(kLinkWidth) + 4, ' ');
      t.helps[size_t(k - 1)] = kLinkHelp;
    }
    return t;
  };
  std::unique_ptr<MenuWindow> m = OpenFittingMenu(st, o, x, y, labels());
  auto refresh = [&](int current) {
    // Adding or removing a link changes which slots are used, so the list is read again first.
    // With 21 links, deleting the only one on page two leaves 20, and first goes from 20 back to 0
    // rather than show an empty page.
    used = UsedSlots(links);
    if (first >= used.size() && first >= 20) first -= 20;
    LabelTable t = labels();
    for (int k = 1; k <= 20; ++k) SetMenuItem(*m, k, t.labels[size_t(k - 1)]);
    int shown = int(used.size()) - int(first);
    // The cursor stays on a used row: deleting the last of 3 links moves it from row 3 to row 2.
    // With no links it rests on row 1.
    SetMenuCurrent(*m, std::max(1, std::min(current, shown)));
    SetMenuRedraw(*m);
  };
  WriteField(false, 1, 25, 81, 25, kYellow, kCyan, false, kLinkHelp);
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    if (!m->valid) break;
    int current = MenuCurrent(*m);
    size_t i = first + size_t(current - 1);
    if (!c.extended) {
      if (c.code == 27) break;
      if (c.result == 0 || c.result == ' ' || i >= used.size()) continue;
      // The grid edits the slot itself through this reference. Comparing with the old value means
      // that a flag switched on and off again does not count as a change.
      uint16_t& flags = links[used[i]].flags;
      uint16_t before = flags;
      bool modified = false;
      {
        ScreenGuard guard;
        WriteField(false, 1, 25, 81, 25, kWhite, kBlue, false, kFlagGridHelp);
        EditFlagGrid(std::min(m->y2 + 1, 21), "General:", kAreaLinkFlagNames, flags, modified);
      }
      changed = changed || flags != before;
      refresh(current);
      continue;
    }
    if (c.code == scan::kIns) {
      std::optional<std::string> entry = Prompt(prompt, length);
      if (entry && accept(st.cfg, links, *entry) && AddTyped(links, *entry)) {
        changed = true;
        refresh(current);
      }
    } else if (c.code == scan::kDel) {
      if (i < used.size()) {
        RemoveLink(links, used[i]);
        changed = true;
        refresh(current);
      }
    } else {
      int paging = MenuPagingOffset(*m);
      // With 45 links first goes 0, 20, 40 and stops there, as 60 is past the end. Going back
      // lands on row 20, which is in use because a page before another one is full.
      if (paging > 0 && first + 20 < used.size()) {
        first += 20;
        refresh(1);
      } else if (paging < 0 && first > 0) {
        first -= 20;
        refresh(20);
      }
    }
  }
  CloseMenu(m);
  return changed;
}

}  // namespace

bool PostMasterRule(const TConfig& cfg, std::string& text) {
  // A bare name gets the list domain before the address test, so typing the local part is enough.
  // Empty text gets no domain and is tested as it is.
  if (!text.empty() && text.find('@') == std::string::npos) text += "@" + ListDomain(cfg);
  if (!IsInternetAddress(text)) return false;
  text = UpperText(text);
  return true;
}

bool ListAddressRule(const TConfig&, std::string& text) {
  if (!IsInternetAddress(text)) return false;
  text = UpperText(text);
  return true;
}

bool FileStemRule(const TConfig&, std::string& text) {
  text = FileStem(text);
  return true;
}

bool FileServerRule(const TConfig&, std::string& text) {
  // An empty path stays empty, so a cleared field does not become a lone backslash.
  if (!text.empty()) text = AddBackslash(text);
  return true;
}

std::string AreaTypeValueName(const TConfig&, unsigned value) {
  return MessageBaseName(uint8_t(value));
}

bool EditAreaField(SetupState& st, TFolder& area, const FieldEditor& editor,
                   const ValuePlace& place) {
  return EditField(editor, ResolveField(TFolder::Layout(), &area, editor), st, place);
}

std::optional<uint16_t> ChooseGroup(SetupState& st) {
  // Both vectors grow together, so the chosen position also finds the number. Group 0 goes in
  // first without a security test and is on offer even when GROUPS.TW has no records.
  std::vector<std::string> texts{GroupText("Default Group", 0)};
  std::vector<uint16_t> numbers{0};
  for (const TGroup& g :
       ReadAllRecords<TGroup>(DatabasePath(Database(DatabaseId::kGroups), st.cfg))) {
    if (g.security > st.user.security) continue;
    texts.push_back(GroupText(g.name, g.number));
    numbers.push_back(g.number);
  }
  int chosen = ChooseFromPages(texts, "    Choose active group  ", st, kPickX, kPickY, 51);
  if (chosen < 0) return std::nullopt;
  return numbers[size_t(chosen)];
}

std::optional<size_t> ChooseArea(SetupState& st, RecordFile& areas, uint16_t group) {
  std::vector<std::string> texts;
  std::vector<size_t> numbers;
  // Only the three fields the list needs are read of each area.
  const RecordLayout& l = TFolder::Layout();
  const Field& name = *l.Find("area_name");
  const Field& group_field = *l.Find("group");
  const Field& read = *l.Find("read_level");
  areas.ForEach([&](size_t n, const uint8_t* r) {
    if (DecodeFixed16(r + group_field.offset) == group &&
        DecodeFixed16(r + read.offset) <= st.user.security) {
      texts.push_back(DecodeString(r + name.offset, name.capacity));
      numbers.push_back(n);
    }
    return true;
  });
  int chosen = ChooseFromPages(texts, "    Choose active folder  ", st, kPickX, kPickY, 51);
  if (chosen < 0) return std::nullopt;
  return numbers[size_t(chosen)];
}

bool EditAreaGroup(SetupState& st, TFolder& area, const ValuePlace& place) {
  if (std::optional<uint16_t> g = ChooseGroup(st)) {
    // Picking the group the area already has reports no change.
    bool changed = area.group != *g;
    area.group = *g;
    return changed;
  }
  return EditAreaField(st, area, area_edit::kGroup, place);
}

bool EditOriginLine(SetupState& st, TFolder& area, const ValuePlace& place) {
  // The typed line is the fallback both for ESC in the list and when no origin-line editor is
  // registered.
  if (const DbEditorSpec* origins = FindDbEditor(DatabaseId::kOriginLines)) {
    if (std::optional<TOriginLine> line = ChooseRecordOf<TOriginLine>(*origins, st)) {
      bool changed = area.origin_line != line->text;
      area.origin_line = line->text;
      return changed;
    }
  }
  return EditAreaField(st, area, area_edit::kOriginLine, place);
}

bool EditFaxBase(SetupState& st, TFolder& area, const ValuePlace& place) {
  FieldRef ref = ResolveField(TFolder::Layout(), &area, area_edit::kFaxBase);
  LineEntryResult in = TypeText(area_edit::kFaxBase, ref, place, area.fax_base);
  if (!in.entered) return false;
  std::string name = UpperText(TrimText(in.text));
  // ESC has already left above, so an empty name here was entered as such and opens the file list.
  // If nothing comes back from that list, the field becomes empty.
  if (name.empty())
    name =
        UpperText(TrimText(PickFile(st.cfg.FaxDirectory, "*.FBT", true, place.x, 3, st.palette)));
  name = Cut(name, 70);
  bool changed = name != area.fax_base;
  area.fax_base = name;
  return changed;
}

bool EditFidoLinks(SetupState& st, TFolder& area, int x, int y) {
  return RunLinkList(st, area.fido_links, x, y, " Fido node to link: ", 40, FidoLinkText,
                     AcceptFido);
}

bool EditNewsLinks(SetupState& st, TFolder& area, int x, int y) {
  return RunLinkList(st, area.news_links, x, y, " UUCP node to link: ", 14, NewsLinkText,
                     AcceptNews);
}

bool EditListFile(SetupState& st, const TFolder& area, std::string_view field) {
  const char* ext = field == "welcome_file" || field == "query_file" ? ".SRA"
                    : field == "signature"                           ? ".SIG"
                    : field == "get_paths"                           ? ".GET"
                                                                     : nullptr;
  if (!ext) return false;
  // From here on the result is true even when nothing is opened; false tells the caller that the
  // field is not one of the four.
  if (!(area.flags2 & TFolder::kLst) || !(area.flags2 & TFolder::kLoc)) return true;
  const Field* f = TFolder::Layout().Find(field);
  // A welcome file HELLO opens HELLO.SRA in AreasPath. The query file has the same extension, so
  // equal stems name the same file.
  std::string stem = UpperText(FileStem(FieldValueText(&area, *f, 0)));
  if (stem.empty()) return true;
  EditTextFile(st, AddBackslash(st.cfg.AreasPath) + stem + ext, "");
  return true;
}

void EditSubscribers(SetupState& st, const TFolder& area, int x, int y) {
  std::string base = UpperText(FileStem(area.list_userbase));
  if (!area.echo_area || area.list_area.find('@') == std::string::npos ||
      !(area.flags2 & TFolder::kLst) || !(area.flags2 & TFolder::kLoc) || base.empty())
    return;
  // The subscribers are edited in the list-user database and the area itself stays unchanged,
  // hence no result.
  if (const DbEditorSpec* users = FindDbEditor(DatabaseId::kListUsers))
    RunDbEditor(*users, st, x, y, base);
}

}  // namespace tw
