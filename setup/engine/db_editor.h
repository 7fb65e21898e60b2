// The database editor engine: one screen that edits every record database
// of the gateway, driven by a description of the database.
//
// A description (DbEditorSpec) names the database of db/databases.h (which
// gives the file and its naming, the record layout, the deletion scheme,
// the sort key, the indexes and the progress texts), the record type, the
// label table's number and its items. Each item is one field of the record
// with its field editor (setup/engine/field_editor.h), one item of the
// description's own (a custom editor), or Quit; exactly one item is the
// key, and it edits the database's key field. The rest are options and hooks for what a database does beyond the
// pattern (defaults of a new record, what happens before a record is
// written or deleted, keys of its own, lines under the panel).
//
//   DbEditorSpec spec;
//   spec.database = DatabaseId::kOriginLines;
//   spec.record = RecordTypeOf<TOriginLine>();
//   spec.menu = "08";
//   spec.items = {
//       {'0', "~Origin Line", "Origin line", edit::Text("text").Trimmed(), true},
//       {'1', "Quit", "Return to Previous Menu", edit::Quit()},
//   };
//   spec.duplicates = KeyCompare::kNone;
//   spec.pick_title = "    Choose Origin Line  ";
//   TW_REGISTER_DATABASE_EDITOR("080", spec);
//
// The screen: the menu of the items at the given position and, right of
// it, a panel with the value of each item on its row and, on the last row
// (Quit's), the counter " n/count  Ins  Del  <  >  Home  End" in white on
// red (" 0/0" for an empty file, which shows the defaults). A record marked
// deleted shows " DELETED" at the right of its first row.
//
// The keys: the item letters (and Enter) edit the current record (ignored
// while the file is empty or the record is marked deleted); Home, End,
// Left and Right move to the first, last, previous and next record,
// wrapping at both ends; Ins adds a record: the key is typed on its row,
// an empty entry cancels, a key equal to one in the file (by `duplicates`)
// moves to that record instead; Del deletes the current record after
// "Delete? Y/n", by the database's scheme (at once, or marked and packed
// when the editor closes); the pick key (Alt-F) chooses a record from the
// pick list; the description's own keys run their hooks. ESC and Quit end
// the editor. Changing the key of a record goes through the same duplicate
// search (the record itself not counted).
//
// Every change is written before the next key is read. On closing, the
// database is packed, sorted and indexed through db/sort.h when anything
// changed, with progress boxes, and deleted (with its indexes) when it has
// no records left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "db/databases.h"
#include "db/record_file.h"
#include "setup/engine/field_editor.h"
#include "setup/ui/setup_state.h"

namespace tw {

// A record of a database whose type the engine does not know.
class EditRecord {
 public:
  virtual ~EditRecord() = default;
  virtual void* data() = 0;
  virtual void Encode(uint8_t* dst) const = 0;
  virtual void Decode(const uint8_t* src) = 0;
  virtual std::unique_ptr<EditRecord> Clone() const = 0;
  virtual const std::type_info& type() const = 0;

  template <class R>
  R& as() {
    if (type() != typeid(R)) throw std::logic_error("a hook took a record of another type");
    return *static_cast<R*>(data());
  }
};

template <class R>
class RecordHolder final : public EditRecord {
 public:
  void* data() override { return &record_; }
  void Encode(uint8_t* dst) const override { record_.Encode(dst); }
  void Decode(const uint8_t* src) override { record_ = R::Decode(src); }
  std::unique_ptr<EditRecord> Clone() const override {
    return std::make_unique<RecordHolder<R>>(*this);
  }
  const std::type_info& type() const override { return typeid(R); }

 private:
  R record_{};
};

// How the engine makes records of a type.
struct RecordType {
  const RecordLayout& (*layout)() = nullptr;
  std::unique_ptr<EditRecord> (*make)() = nullptr;
};
template <class R>
RecordType RecordTypeOf() {
  return {&R::Layout, []() -> std::unique_ptr<EditRecord> {
            return std::make_unique<RecordHolder<R>>();
          }};
}

// The editor while it runs, for the hooks of a description.
class DbSession {
 public:
  virtual ~DbSession() = default;
  virtual SetupState& state() = 0;
  const TConfig& cfg() { return state().cfg; }
  virtual const DatabaseSpec& database() const = 0;
  // The user's name of a named database (a list, a phone book), else "".
  virtual const std::string& name() const = 0;
  virtual RecordFile& file() = 0;

  // The record shown, its number and the number of records.
  virtual EditRecord& current() = 0;
  template <class R>
  R& record() {
    return current().as<R>();
  }
  virtual size_t position() const = 0;
  virtual size_t count() const = 0;

  // Reads record n and shows it; false when there is no record n.
  virtual bool MoveTo(size_t n) = 0;
  // The current record changed: it is written before the next key.
  virtual void MarkModified() = 0;
  // The file changed behind the current record (sort and index on close).
  virtual void MarkChanged() = 0;
  // The first record whose field (named as in the layout) has the text,
  // compared without regard to case when asked; `skip` is not looked at.
  virtual std::optional<size_t> FindRecord(std::string_view field, std::string_view text,
                                           bool no_case,
                                           std::optional<size_t> skip = std::nullopt) = 0;
  // Runs an item as if its letter was pressed; true when it changed the
  // record. Insert runs Ins; true when a record was added.
  virtual bool RunItem(char item) = 0;
  virtual bool Insert() = 0;
  // The value row of an item, and the first screen row under the panel.
  virtual ValuePlace PlaceOf(char item) const = 0;
  virtual int panel_bottom() const = 0;
  // The item character of the highlighted menu item (for keys such as F3
  // that act on it).
  virtual char current_item() const = 0;
};

// An item of a database editor.
struct DbItem {
  char item;
  std::string_view label;  // with its "~"
  std::string_view help;   // without the leading blank; empty where the
                           // description has a bottom line
  FieldEditor editor;      // the field and its editor (edit::Quit() for Quit)
  bool key = false;        // the key: typed by Ins, duplicates searched
  // An editor of the description's own instead of `editor` (returns
  // whether it changed the record), and its value row.
  std::function<bool(DbSession&, const ValuePlace&)> custom = {};
  std::function<std::string(DbSession&)> show = {};
  // A custom item that edits no record (the grade of a phone book, kept in
  // a file of its own): it works while the file is empty, too.
  bool without_record = false;
};

// How keys are compared in the duplicate search.
enum class KeyCompare {
  kNoCase,  // the texts without regard to case
  kExact,   // the texts as they are
  kNone,    // no search: equal keys may coexist
};

struct DbKeyHook {
  uint8_t scan;  // the extended key
  std::function<void(DbSession&)> run;
};

struct DbEditorSpec {
  DatabaseId database = DatabaseId::kOriginLines;
  RecordType record;
  std::string_view menu;  // "42": the label table [420] .. [42L]
  std::vector<DbItem> items;  // in item order, Quit last

  KeyCompare duplicates = KeyCompare::kNoCase;
  // Keys that are never looked for among the others ("*" of the netmail
  // aliases): return false for them.
  bool (*searched_key)(std::string_view key) = nullptr;
  // A record whose key is empty is never written.
  bool write_only_with_key = false;
  // The close sorts and indexes the database when anything was written or
  // deleted. With only_marked_changes an edit of a field does not count:
  // only an insertion, a new key, a deletion and what a hook marks with
  // MarkChanged (the area editor re-sorts only for those).
  bool only_marked_changes = false;
  // With only_marked_changes: the indexes are rebuilt at the close all the
  // same when any record was written (an index may hold fields an edit
  // changes without calling for a sort, as FOLDERS.NDX holds the group and
  // read level of each area).
  bool index_after_any_write = false;
  // The directory must exist before the file is opened (its message is
  // shown otherwise); without it the message comes when the file can be
  // neither opened nor created.
  bool directory_first = false;
  // The menu opens no lower than this row (0: where it is asked to), for
  // an editor of many items with lines under its panel.
  int max_row = 0;

  // The pick list: its title, the key that opens it, the field it lists
  // (default: the key); with pick_first_equal the first record holding
  // exactly the chosen text becomes current.
  std::string_view pick_title;
  uint8_t pick_key = 33;  // Alt-F
  std::string_view pick_field;
  bool pick_first_equal = false;

  // Row 25 while the editor runs (items then have no help lines), and the
  // counter's text after the number (default " Ins  Del  <  >  Home  End").
  std::string_view bottom_line;
  std::function<std::string(DbSession&)> counter_text = {};

  // Hooks.
  std::function<void(DbSession&, EditRecord& record)> defaults = {};      // a new record
  std::function<void(DbSession&, EditRecord& record)> before_write = {};  // each write
  // After "Delete? Y/n" was confirmed, before the record goes (or is
  // marked); false keeps it.
  std::function<bool(DbSession&)> on_delete = {};
  std::function<void(DbSession&)> after_insert = {};
  // The text the key entry of Ins starts from (default: empty).
  std::function<std::string(DbSession&)> insert_text = {};
  std::function<void(DbSession&)> draw_extra = {};  // under the panel, each key
  std::vector<DbKeyHook> keys;
};

// The extended key of Alt and a letter.
uint8_t AltKey(char letter);

// Runs the editor with its menu at (x, y), moved up and left as far as the
// menu and its panel need to fit the screen; `name` for a named database.
void RunDbEditor(const DbEditorSpec& spec, SetupState& state, int x, int y,
                 std::string_view name = {});

// The pick list on its own (the area editor takes origin lines from it):
// the chosen record's number, or nothing after ESC or for an empty file.
std::optional<size_t> ChooseRecord(const DbEditorSpec& spec, SetupState& state,
                                   std::string_view name = {});
template <class R>
std::optional<R> ChooseRecordOf(const DbEditorSpec& spec, SetupState& state,
                                std::string_view name = {}) {
  std::optional<size_t> n = ChooseRecord(spec, state, name);
  if (!n) return std::nullopt;
  std::optional<RecordFileOf<R>> f =
      RecordFileOf<R>::Open(DatabasePath(Database(spec.database), state.cfg, name));
  if (!f) return std::nullopt;
  return f->Read(*n);
}

// The scrolling list of the pick lists: twenty entries a page, "A" to "T",
// " - " and the text; moving below the twentieth shows the next twenty,
// above the first the previous twenty. The index chosen, or -1 after ESC.
int ChooseFromPages(const std::vector<std::string>& texts, std::string_view title,
                    SetupState& state, int x, int y, int width);

// What is wrong with a description ("" when nothing).
std::string CheckDbEditor(const DbEditorSpec& spec);

// The descriptions registered with TW_REGISTER_DATABASE_EDITOR.
const DbEditorSpec* FindDbEditor(DatabaseId database);
const std::vector<const DbEditorSpec*>& RegisteredDbEditors();

struct DbEditorRegistrar {
  DbEditorRegistrar(std::string_view screen, DbEditorSpec spec);
};
// Registers the editor under its screen number ("420").
#define TW_REGISTER_DATABASE_EDITOR(screen, ...)                                        \
  static const ::tw::DbEditorRegistrar TW_REGISTRY_CONCAT(tw_database_editor_, __LINE__)( \
      screen, __VA_ARGS__)

}  // namespace tw
