// Area Manager > Groups [360]: GROUPS.TW, the groups of message areas.
// Group 0 is the default group and has no record; a new group takes the
// next number no other group has.
#include <unordered_set>

#include "core/coding.h"
#include "db/area_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

constexpr std::string_view kNumberError = "Numbers between 1 and 65535. Press ESC";

// The number of records plus one, or the next one after it no group has.
uint16_t NextFreeNumber(DbSession& s) {
  const Field& number = *TGroup::Layout().Find("number");
  std::unordered_set<uint16_t> used;
  s.file().ForEach([&](size_t, const uint8_t* r) {
    used.insert(DecodeFixed16(r + number.offset));
    return true;
  });
  uint32_t n = uint32_t(s.count() % 65535) + 1;
  for (size_t tries = 0; tries < 65535 && used.count(uint16_t(n)); ++tries)
    n = n == 65535 ? 1 : n + 1;
  return uint16_t(n);
}

// N: a number another group has moves to that group instead.
bool EditGroupNumber(DbSession& s, const ValuePlace& place) {
  TGroup edited = s.record<TGroup>();
  FieldEditor e = edit::Number("number").Range(1, 65535).Error(kNumberError);
  if (!EditField(e, ResolveField(TGroup::Layout(), &edited, e), s.state(), place)) return false;
  if (std::optional<size_t> other =
          s.FindRecord("number", std::to_string(edited.number), false, s.position())) {
    s.MoveTo(*other);
    return false;
  }
  s.record<TGroup>().number = edited.number;
  return true;
}

DbEditorSpec Groups() {
  DbEditorSpec s;
  s.database = DatabaseId::kGroups;
  s.record = RecordTypeOf<TGroup>();
  s.menu = "36";
  s.items = {
      {'0', "Group N~ame", "Name of the group", edit::Text("name", 51).Trimmed(), true},
      {'1', "Group ~Number", "Number of the group, 1 to 65535. Areas of group 0 are in no group",
       edit::Number("number"), false, EditGroupNumber},
      {'2', "~Security", "Security level a user needs to see the group",
       edit::Number("security").Error(kNumberError)},
      {'3', "Fla~gs", "Flags of the group", edit::FlagGrid("flags")},
      {'4', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.defaults = [](DbSession& d, EditRecord& r) {
    TGroup g;
    g.number = NextFreeNumber(d);
    r.as<TGroup>() = g;
  };
  s.pick_title = "    Choose active group  ";
  return s;
}
TW_REGISTER_DATABASE_EDITOR("360", Groups());

}  // namespace
}  // namespace tw
