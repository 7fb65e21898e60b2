/*
 * Edits the records of one database file as a table of items describes it, and offers the paged
 * pick list and the registry of such tables. The editor holds one decoded record and its position;
 * items and hooks change that copy, and Flush writes it back before another record is read.
 * Insertion only puts a new record in memory at a position past the end, which the next flush
 * turns into an append. While it runs, the editor gathers what kind of change took place, and at
 * the close this decides which finishing work the file gets.
 */
#include "setup/engine/db_editor.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

#include "core/runtime.h"
#include "core/text.h"
#include "db/indexes.h"
#include "db/sort.h"
#include "platform/keys.h"
#include "setup/engine/items.h"
#include "setup/ui/menu.h"
#include "setup/ui/navigation.h"
#include "setup/ui/progress.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr const char* kCounterSuffix = " Ins  Del  <  >  Home  End";
constexpr int kPanelWidth = 41;  // the value column of the record panel
constexpr int kPickX = 10, kPickY = 2;
constexpr size_t kPickWidth = 50;

// Returns the first item marked as key, or null; CheckDbEditor demands exactly one, and Insert and
// ChangeKey use the result without testing it.
const DbItem* KeyItem(const DbEditorSpec& spec) {
  for (const DbItem& it : spec.items)
    if (it.key) return &it;
  return nullptr;
}

// The field the pick list shows: pick_field, else the key's.
std::string_view PickFieldName(const DbEditorSpec& spec) {
  if (!spec.pick_field.empty()) return spec.pick_field;
  const DbItem* key = KeyItem(spec);
  return key ? key->editor.field : std::string_view();
}

// An unknown name throws instead of giving an empty reference, since it is a mistake in a table
// and not in the user's data.
FieldRef RefByName(const RecordLayout& layout, void* record, std::string_view name) {
  FieldRef r;
  r.record = record;
  std::optional<FieldSelector> sel = ParseFieldSelector(layout, name);
  if (!sel) throw std::logic_error(std::string(layout.name) + " has no field " + std::string(name));
  r.field = sel->field;
  r.entry = sel->entry;
  return r;
}

// Anything but kExact compares without regard to case; kNone never gets here because Duplicate
// returns before it.
bool KeysEqual(KeyCompare how, std::string_view a, std::string_view b) {
  return how == KeyCompare::kExact ? a == b : EqualsNoCase(a, b);
}

// "Delete? Y/n": Enter or Y confirms, N or ESC declines.
bool ConfirmDelete(int x, int y) { return AskYesNo(x, y, "Delete? Y/n", true); }

// The pick list over an open file.
std::optional<size_t> ChooseIn(const DbEditorSpec& spec, SetupState& st, RecordFile& file) {
  // One scratch record serves the whole pass: the reference points into its data, so each Decode
  // changes what FieldText returns. Every record adds a text, marked ones too, so an index in the
  // list is also the record number.
  const RecordLayout& layout = spec.record.layout();
  std::unique_ptr<EditRecord> scratch = spec.record.make();
  FieldRef ref = RefByName(layout, scratch->data(), PickFieldName(spec));
  std::vector<std::string> texts;
  texts.reserve(file.count());
  file.ForEach([&](size_t, const uint8_t* bytes) {
    scratch->Decode(bytes);
    texts.push_back(FieldText(ref));
    return true;
  });
  if (texts.empty()) return std::nullopt;
  // A string field is shown at its capacity but no wider than 50 columns, so 35 stays 35 and 80
  // becomes 50.
  int width = int(std::min<size_t>(ref.field->kind == FieldKind::kString ? ref.field->capacity
                                                                           : kAddressCapacity,
                                     kPickWidth));
  int chosen = ChooseFromPages(texts, spec.pick_title, st, kPickX, kPickY, width);
  if (chosen < 0) return std::nullopt;
  return size_t(chosen);
}

// The interactive session over one file, which hooks see through DbSession. OpenFile must have
// succeeded before anything uses file_, and current_ must exist before Read, which decodes into
// it.
class Editor final : public DbSession {
 public:
  Editor(const DbEditorSpec& spec, SetupState& st, std::string_view name)
      : spec_(spec),
        st_(st),
        db_(Database(spec.database)),
        layout_(spec.record.layout()),
        name_(name),
        rows_(RowsOf(spec.items)),
        key_(KeyItem(spec)) {
    if (!db_.status_field.empty()) status_ = layout_.Find(db_.status_field);
  }

  void Run(int x, int y) {
    if (spec_.max_row > 0) y = std::min(y, spec_.max_row);
    LabelTable t = ItemLabels(spec_.menu, spec_.items);
    menu_ = OpenMenu(st_.banner, ScreenMenuOptions(), x, y, st_.palette, t.labels, t.helps);
    if (!menu_->valid && menu_->count > 0) {
      // Asked for lower or further right than the screen holds (a menu of
      // many items opened from far down): moved up and left until it fits,
      // with its panel beside it.
      int fx = std::max(1, std::min(x, 79 - kPanelWidth - 4 - menu_->width));
      // With 12 items and a label width of 20, a menu asked for at 30, 15 moves to 14, 11: 79 - 41
      // - 4 - 20 for the column and 23 - 12 for the row. Neither goes below 1.
      int fy = std::max(1, std::min(y, 23 - menu_->count));
      CloseMenu(menu_);
      menu_ = OpenMenu(st_.banner, ScreenMenuOptions(), fx, fy, st_.palette, t.labels, t.helps);
    }
    if (!menu_->valid) {
      CloseMenu(menu_);
      return;
    }
    if (!OpenFile()) {
      CloseMenu(menu_);
      return;
    }
    items_ = MenuCount(*menu_);
    value_x_ = menu_->x + MenuWidth(*menu_) + 4;
    right_ = std::min(value_x_ + kPanelWidth, 79);
    // A blank record comes first because Read needs one to decode into, and it is what the panel
    // shows when the file is empty.
    current_ = NewRecord();
    if (file_->count() > 0) Read(0);
    Loop();
    CloseMenu(menu_);
    Close();
  }

  // DbSession
  SetupState& state() override { return st_; }
  const DatabaseSpec& database() const override { return db_; }
  const std::string& name() const override { return name_; }
  RecordFile& file() override { return *file_; }
  EditRecord& current() override { return *current_; }
  size_t position() const override { return pos_; }
  size_t count() const override { return file_->count(); }

  // The flush has to come first, as Read replaces the record in memory and unwritten changes would
  // be lost.
  bool MoveTo(size_t n) override {
    Flush();
    return Read(n);
  }
  // Asks for the current record to be written at the next flush, whereas MarkChanged asks for the
  // finishing work on the whole file at the close.
  void MarkModified() override { modified_ = true; }
  void MarkChanged() override { changed_ = true; }

  // Returns the first match in file order, leaving out the record numbered skip. It compares what
  // is on file, so changes still waiting in current_ are not seen.
  std::optional<size_t> FindRecord(std::string_view field, std::string_view text, bool no_case,
                                   std::optional<size_t> skip) override {
    std::unique_ptr<EditRecord> scratch = spec_.record.make();
    FieldRef ref = RefByName(layout_, scratch->data(), field);
    std::optional<size_t> found;
    file_->ForEach([&](size_t n, const uint8_t* bytes) {
      if (skip && n == *skip) return true;
      scratch->Decode(bytes);
      std::string t = FieldText(ref);
      if (no_case ? EqualsNoCase(t, text) : t == text) {
        found = n;
        return false;
      }
      return true;
    });
    return found;
  }

  bool RunItem(char item) override {
    size_t i = kItemChars.find(item);
    if (i == std::string_view::npos || !rows_[i + 1]) return false;
    // As between two keys of the main loop: what changed reaches the file
    // and the panel shows it.
    Flush();
    DrawPanel(*current_);
    return RunRow(int(i + 1));
  }

  // Types the key into a scratch record, so that giving up at any point leaves the current record
  // as it was. A key already on file moves to that record instead of adding a second. True means
  // that the new record is current, not yet that it is written.
  bool Insert() override {
    Flush();
    std::unique_ptr<EditRecord> scratch = NewRecord();
    FieldRef ref = Ref(*scratch, *key_);
    DrawPanel(*scratch);
    ValuePlace place = PlaceOfRow(RowOf(*key_));
    LineEntryResult in =
        TypeText(key_->editor, ref, place, spec_.insert_text ? spec_.insert_text(*this) : "");
    if (!in.entered || TrimText(in.text).empty()) return false;
    if (!StoreTyped(key_->editor, ref, in.text, st_, place)) return false;
    std::string key = FieldText(ref);
    if (std::optional<size_t> n = Duplicate(key, std::nullopt)) {
      Read(*n);
      return false;
    }
    current_ = std::move(scratch);
    // One past the last record, which makes Flush append; with 7 records on file the new one gets
    // position 7.
    pos_ = file_->count();
    modified_ = true;
    key_changed_ = true;
    if (spec_.after_insert) spec_.after_insert(*this);
    return true;
  }

  // An unknown item character gets the place of row 1, so a caller can always draw at the result.
  ValuePlace PlaceOf(char item) const override {
    size_t i = kItemChars.find(item);
    return PlaceOfRow(i == std::string_view::npos ? 1 : int(i + 1));
  }
  int panel_bottom() const override { return menu_->y + items_ + 2; }
  char current_item() const override {
    const DbItem* it = rows_[size_t(MenuCurrent(*menu_))];
    return it ? it->item : ' ';
  }

 private:
  ValuePlace PlaceOfRow(int k) const {
    return ValuePlace{value_x_, menu_->y + k, right_ - value_x_};
  }
  int RowOf(const DbItem& it) const { return int(kItemChars.find(it.item)) + 1; }

  FieldRef Ref(EditRecord& r, const DbItem& it) const {
    return ResolveField(layout_, r.data(), it.editor);
  }

  std::unique_ptr<EditRecord> NewRecord() {
    std::unique_ptr<EditRecord> r = spec_.record.make();
    if (spec_.defaults) spec_.defaults(*this, *r);
    return r;
  }

  // With directory_first a missing directory ends the attempt before OpenOrCreate is tried. Either
  // failure is silent when the database has no message for it.
  bool OpenFile() {
    std::string dir = st_.cfg.*db_.directory;
    std::string_view message = db_.directory_message;
    if (spec_.directory_first && !DirectoryExists(dir)) {
      if (!message.empty()) ErrorBox(18, 12, message);
      return false;
    }
    path_ = DatabasePath(db_, st_.cfg, name_);
    file_ = RecordFile::OpenOrCreate(path_, layout_.size);
    if (!file_) {
      if (!message.empty()) ErrorBox(18, 12, message);
      return false;
    }
    return true;
  }

  // On failure both the current record and its position stay as they were, so the two always
  // belong together.
  bool Read(size_t n) {
    std::vector<uint8_t> buf(layout_.size);
    if (!file_->Read(n, buf.data())) return false;
    current_->Decode(buf.data());
    pos_ = n;
    return true;
  }

  // The current record to the file when it changed.
  void Flush() {
    if (!modified_) return;
    // Cleared before the hook runs, so a before_write that calls a flushing method such as MoveTo
    // finds nothing to write and does not come back here.
    modified_ = false;
    if (spec_.write_only_with_key && TrimText(FieldText(Ref(*current_, *key_))).empty()) return;
    if (spec_.before_write) spec_.before_write(*this, *current_);
    std::vector<uint8_t> buf(layout_.size);
    current_->Encode(buf.data());
    if (pos_ >= file_->count())
      pos_ = file_->Append(buf.data());
    else
      file_->Write(pos_, buf.data());
    written_ = true;
    // In an editor with only_marked_changes a plain edit is written without calling for the
    // finishing work; a new record or a changed key still does.
    if (!spec_.only_marked_changes || key_changed_) changed_ = true;
    key_changed_ = false;
  }

  bool Marked(EditRecord& r) const {
    if (!status_) return false;
    return (*static_cast<const uint8_t*>(status_->entry(r.data(), 0)) & db_.deleted_bit) != 0;
  }

  // Finds another record with the same key, unless the table wants no such search or searched_key
  // turns this key down. Records marked as deleted count too, as the status is not looked at.
  std::optional<size_t> Duplicate(const std::string& key, std::optional<size_t> skip) {
    if (spec_.duplicates == KeyCompare::kNone) return std::nullopt;
    if (spec_.searched_key && !spec_.searched_key(key)) return std::nullopt;
    std::unique_ptr<EditRecord> scratch = spec_.record.make();
    FieldRef ref = Ref(*scratch, *key_);
    std::optional<size_t> found;
    file_->ForEach([&](size_t n, const uint8_t* bytes) {
      if (skip && n == *skip) return true;
      scratch->Decode(bytes);
      if (KeysEqual(spec_.duplicates, FieldText(ref), key)) {
        found = n;
        return false;
      }
      return true;
    });
    return found;
  }

  void DrawPanel(EditRecord& shown) {
    int y = menu_->y;
    DrawBox(value_x_ - 1, y, right_ + 1, y + items_ + 2, kYellow, kBlue, kBlack, false, true);
    // The last row, that of Quit, is left out because the record counter takes its place in the
    // panel.
    for (int k = 1; k < items_; ++k) {
      const DbItem* it = rows_[size_t(k)];
      ShownValue v;
      if (it && it->show)
        v.text = it->show(*this);
      else if (it && it->editor.shows_value())
        v = ShowField(it->editor, Ref(shown, *it), st_);
      WriteField(false, value_x_, y + k, right_, y + k, v.grey ? kLightGrey : kWhite, kBlue,
                 false, v.text);
    }
    size_t total = file_->count();
    // The position is shown from 1 and held to the total: position 2 of 10 gives 3/10, and an
    // empty file gives 0/0.
    size_t number = total == 0 ? 0 : std::min(pos_ + 1, total);
    std::string suffix = spec_.counter_text ? spec_.counter_text(*this) : kCounterSuffix;
    WriteField(false, value_x_, y + items_, right_, y + items_, kWhite, kRed, false,
               " " + std::to_string(number) + "/" + std::to_string(total) + " " + suffix);
    if (Marked(shown))
      WriteField(false, right_ - 8, y + 1, right_, y + 1, kWhite, kRed, false, " DELETED");
    if (!spec_.bottom_line.empty())
      WriteField(false, 1, 25, 81, 25, kWhite, kBlue, false, spec_.bottom_line);
    if (spec_.draw_extra) spec_.draw_extra(*this);
  }

  // The key is tested first because changing it needs the search for duplicates; then comes an
  // item's own function, and last the plain field editor. A change only sets modified_, and the
  // next flush writes it.
  bool RunRow(int k) {
    const DbItem* it = rows_[size_t(k)];
    if (!it || it->editor.kind == EditorKind::kQuit) return false;
    ValuePlace place = PlaceOfRow(k);
    bool changed = false;
    if (it->key)
      changed = ChangeKey(place);
    else if (it->custom)
      changed = it->custom(*this, place);
    else
      changed = EditField(it->editor, Ref(*current_, *it), st_, place);
    if (changed) modified_ = true;
    SetMenuRedraw(*menu_);
    return changed;
  }

  // Works on a clone, so a refused or abandoned entry leaves the current record untouched. If
  // another record has the key, that one is shown and false is returned, since the record now in
  // memory has not changed.
  bool ChangeKey(const ValuePlace& place) {
    std::unique_ptr<EditRecord> edited = current_->Clone();
    FieldRef ref = Ref(*edited, *key_);
    LineEntryResult in = TypeText(key_->editor, ref, place, EntryText(ref));
    if (!in.entered || TrimText(in.text).empty()) return false;
    if (!StoreTyped(key_->editor, ref, in.text, st_, place)) return false;
    std::string key = FieldText(ref);
    if (key == FieldText(Ref(*current_, *key_))) return false;
    // Leaving out the record itself lets a user alter only the case of a key: "smith" to "Smith"
    // differs from the old text, yet would match its own record in a search without case.
    if (std::optional<size_t> n = Duplicate(key, pos_)) {
      MoveTo(*n);
      return false;
    }
    current_ = std::move(edited);
    key_changed_ = true;
    return true;
  }

  // A database that marks gets the deleted bit set in the current record, which the next flush
  // writes, and is packed at the close. Otherwise the record is taken out of the file at once.
  // on_delete can still refuse after the user has confirmed.
  void Delete() {
    if (Marked(*current_)) return;
    if (!ConfirmDelete(std::min(value_x_ + 2, 60), menu_->y + 2)) return;
    if (spec_.on_delete && !spec_.on_delete(*this)) return;
    if (db_.deletion == Deletion::kMarkAndPack && status_) {
      *static_cast<uint8_t*>(status_->entry(current_->data(), 0)) |= db_.deleted_bit;
      modified_ = true;
      pack_needed_ = true;
      return;
    }
    // A change left waiting, such as one made by on_delete, must be written now: after the
    // deletion record 0 is read, and a later flush would write under that position.
    Flush();
    RewriteResult r;
    {
      ScreenGuard guard;
      MessageBox(true, std::min(value_x_ + 2, 60), menu_->y + 2, kWhite, kBlue, kYellow, kBlue,
                 kBlack, false, "Wait.....");
      // Sends the message to the screen before the deletion starts, so the user sees it during the
      // wait.
      Out().Flush();
      r = file_->Delete(pos_);
    }
    if (!r.ok)
      ShowPassFailure(ReasonName(path_) + ": " + r.reason);
    else
      changed_ = true;
    pos_ = 0;
    if (file_->count() > 0) Read(0);
  }

  void Pick() {
    if (spec_.pick_title.empty() || file_->count() == 0) return;
    // The list is read from the file, so the current record has to be there with its latest
    // changes.
    Flush();
    std::optional<size_t> n = ChooseIn(spec_, st_, *file_);
    if (!n) return;
    // When several records show the same text, the first of them is taken: with A, B, B on file,
    // choosing the last gives record 1 and not 2. The comparison heeds case.
    if (spec_.pick_first_equal) {
      std::unique_ptr<EditRecord> chosen = spec_.record.make();
      std::vector<uint8_t> buf(layout_.size);
      if (file_->Read(*n, buf.data())) {
        chosen->Decode(buf.data());
        std::string text = FieldText(RefByName(layout_, chosen->data(), PickFieldName(spec_)));
        if (std::optional<size_t> first =
                FindRecord(PickFieldName(spec_), text, false, std::nullopt))
          n = first;
      }
    }
    Read(*n);
  }

  // Ins is handled before all else, so it works on an empty file and no hook can replace it. Hooks
  // come next and can take over a moving key or Del; what follows needs at least one record.
  void Extended(uint8_t code) {
    if (code == scan::kIns) {
      Insert();
      return;
    }
    for (const DbKeyHook& h : spec_.keys) {
      if (h.scan == code) {
        h.run(*this);
        SetMenuRedraw(*menu_);
        return;
      }
    }
    size_t total = file_->count();
    if (total == 0) return;
    switch (code) {
      case scan::kHome: MoveTo(0); break;
      case scan::kEnd: MoveTo(total - 1); break;
      // Moving wraps round at both ends: with 5 records, Left at 0 goes to 4 and Right at 4 goes
      // to 0.
      case scan::kLeft: MoveTo(pos_ == 0 ? total - 1 : pos_ - 1); break;
      case scan::kRight: MoveTo(pos_ + 1 >= total ? 0 : pos_ + 1); break;
      case scan::kDel: Delete(); break;
      default:
        if (code == spec_.pick_key) Pick();
        break;
    }
    SetMenuRedraw(*menu_);
  }

  void Loop() {
    for (;;) {
      // The flush must come before the count. A first record inserted into an empty file is only
      // in memory, and with a total of 0 it would be replaced by a blank one.
      Flush();
      size_t total = file_->count();
      if (total == 0) {
        current_ = NewRecord();
        pos_ = 0;
      } else if (pos_ >= total) {
        Read(total - 1);  // the file became shorter meanwhile
      }
      DrawPanel(*current_);
      MenuChoice c = ReadMenuChoice(*menu_);
      if (c.extended) {
        Extended(c.code);
        continue;
      }
      if (c.code == 27) return;
      if (c.result == 0 || c.result == ' ') continue;
      int k = MenuCurrent(*menu_);
      const DbItem* it = rows_[size_t(k)];
      if (!it) continue;
      if (it->editor.kind == EditorKind::kQuit) return;
      // Without a record, or on one marked as deleted, only items with without_record run; an edit
      // of the blank record would otherwise be appended to the empty file.
      if ((total == 0 || Marked(*current_)) && !it->without_record) continue;
      RunRow(k);
    }
  }

  // The last change is written and the file closed before FinishDatabase works on it by name,
  // guided by the flags gathered during the session.
  void Close() {
    Flush();
    file_->Close();
    ProgressBoxes boxes;
    PassResult r = FinishDatabase(db_, st_.cfg, name_, EditorChanges{changed_, pack_needed_},
                                  [&](std::string_view text) { boxes.Show(text); });
    // Covers records written by an editor with only_marked_changes that left changed_ unset:
    // FinishDatabase was told of no change, so the indexes are built here if the table asks for
    // that after any write.
    if (r.ok && written_ && !changed_ && !pack_needed_ && spec_.index_after_any_write &&
        db_.indexed()) {
      if (!db_.index_text.empty()) boxes.Show(db_.index_text);
      r = BuildIndexes(db_, st_.cfg, name_);
    }
    boxes.Clear();
    if (!r.ok) ShowPassFailure(r.reason);
  }

  const DbEditorSpec& spec_;
  SetupState& st_;
  const DatabaseSpec& db_;
  const RecordLayout& layout_;
  std::string name_;
  ItemRows<DbItem> rows_;
  const DbItem* key_;
  const Field* status_ = nullptr;

  std::unique_ptr<MenuWindow> menu_;
  std::string path_;
  std::optional<RecordFile> file_;
  std::unique_ptr<EditRecord> current_;
  size_t pos_ = 0;
  int items_ = 0;
  int value_x_ = 0, right_ = 0;
  // modified_ speaks of the record in memory, changed_ of the file as a whole, and pack_needed_ of
  // marked records still to be removed.
  bool modified_ = false, changed_ = false, pack_needed_ = false;
  bool key_changed_ = false;  // the record waiting to be written is new or has a new key
  bool written_ = false;      // a record was written since the editor opened
};

struct Registry {
  std::deque<DbEditorSpec> owned;  // stable addresses for the life of the program
  std::vector<const DbEditorSpec*> specs;
  std::map<DatabaseId, const DbEditorSpec*> by_database;
};
Registry& Registered() {
  static Registry r;
  return r;
}

}  // namespace

// Gives the scan code of Alt with the letter, for use in a table's keys, or 0 when no key produces
// it.
uint8_t AltKey(char letter) {
  std::optional<KeyEvent> k = DosKeyForChar(char32_t(letter), true);
  return k ? k->key.scan : 0;
}

void RunDbEditor(const DbEditorSpec& spec, SetupState& state, int x, int y,
                 std::string_view name) {
  Editor(spec, state, name).Run(x, y);
}

// Opens the file without creating it. The result is empty when the file cannot be opened, has no
// records, or the user leaves the list.
std::optional<size_t> ChooseRecord(const DbEditorSpec& spec, SetupState& state,
                                   std::string_view name) {
  std::optional<RecordFile> f = RecordFile::Open(
      DatabasePath(Database(spec.database), state.cfg, name), spec.record.layout().size);
  if (!f) return std::nullopt;
  return ChooseIn(spec, state, *f);
}

// Shows the texts in pages of 20, lettered A to T, and returns the index in the whole list, or -1
// for an empty list or ESC. Letter C on the second page gives 20 + 2 = 22.
int ChooseFromPages(const std::vector<std::string>& texts, std::string_view title,
                    SetupState& state, int x, int y, int width) {
  if (texts.empty()) return -1;
  ScreenGuard guard;
  if (!title.empty())
    WriteField(false, 1, 1, 1 + int(title.size()), 1, kRed, kLightGrey, false, title);
  size_t first = 0;
  auto label = [&](int k) -> std::string {
    size_t i = first + size_t(k - 1);
    // Rows past the end of the last page get an empty label; choosing one is turned down in the
    // loop by the same test on the index.
    if (i >= texts.size()) return {};
    return std::string("~") + char('A' + k - 1) + " - " + FitText(texts[i], size_t(width), true);
  };
  LabelTable t;
  for (int k = 1; k <= 20; ++k) t.labels[size_t(k - 1)] = label(k);
  MenuOptions o;
  o.list_style = true;
  o.fixed_page = true;
  o.shadow = true;
  std::unique_ptr<MenuWindow> m = OpenFittingMenu(state, o, x, y, t);
  int chosen = -1;
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    if (!c.extended) {
      if (c.code == 27) break;
      size_t i = first + size_t(MenuCurrent(*m) - 1);
      if (c.result != 0 && c.result != ' ' && i < texts.size()) {
        chosen = int(i);
        break;
      }
      continue;
    }
    if (!m->valid) break;
    int paging = MenuPagingOffset(*m);
    size_t before = first;
    // A page is turned only if it holds something: 45 texts start pages at 0, 20 and 40, while 40
    // texts stop at 20 because 20 + 20 is not below 40.
    if (paging > 0 && first + 20 < texts.size()) first += 20;
    if (paging < 0 && first > 0) first -= 20;
    if (first != before) {
      for (int k = 1; k <= 20; ++k) SetMenuItem(*m, k, label(k));
      // Going forward lands on the first row and going back on the last, so the cursor moves on
      // through the list without a jump.
      SetMenuCurrent(*m, paging > 0 ? 1 : 20);
      SetMenuRedraw(*m);
    }
  }
  CloseMenu(m);
  return chosen;
}

// Returns the first fault found, or an empty text. The order matters: the record type is tested
// before its functions are called, and the items for being empty before the last one is looked at.
std::string CheckDbEditor(const DbEditorSpec& spec) {
  std::string where = "database editor " + std::string(spec.menu) + ": ";
  if (!spec.record.layout || !spec.record.make) return where + "no record type";
  const DatabaseSpec& db = Database(spec.database);
  // Compares addresses, so the table must use the very layout object of the database and not an
  // equal copy.
  if (&spec.record.layout() != &db.layout()) return where + "the record type is not the database's";
  if (spec.menu.size() != 2) return where + "the menu number must have two characters";
  if (spec.items.empty() || spec.items.back().editor.kind != EditorKind::kQuit)
    return where + "the last item must be Quit";
  if (std::string why = CheckItemOrder(spec.items); !why.empty()) return where + why;
  int keys = 0;
  for (const DbItem& it : spec.items) {
    if (it.without_record && (!it.custom || it.key))
      return where + "item " + it.item + ": only an item of its own may work without a record";
    // An item with its own function is neither checked against the layout nor counted as key, so
    // the key item cannot have one.
    if (it.custom) continue;
    std::string why = CheckFieldEditor(db.layout(), it.editor);
    if (!why.empty()) return where + "item " + it.item + ": " + why;
    if (it.key) {
      ++keys;
      // Insert and ChangeKey both take the key through TypeText and StoreTyped, which work on
      // typed text.
      if (!it.editor.typed_as_text()) return where + "the key must be typed as text";
      if (!db.key_field.empty() && !EqualsNoCase(it.editor.field, db.key_field))
        return where + "the key is not the database's key field " + std::string(db.key_field);
    }
  }
  if (keys != 1) return where + "there must be exactly one key item";
  if (!spec.pick_title.empty() && !db.layout().Find(PickFieldName(spec)))
    return where + "the pick list names no field of the record";
  if (db.deletion == Deletion::kMarkAndPack && !db.layout().Find(db.status_field))
    return where + "the status field is missing";
  return {};
}

const DbEditorSpec* FindDbEditor(DatabaseId database) {
  auto it = Registered().by_database.find(database);
  return it == Registered().by_database.end() ? nullptr : it->second;
}

const std::vector<const DbEditorSpec*>& RegisteredDbEditors() { return Registered().specs; }

// Takes over the table and keeps it in the deque, whose elements stay in place as more are added,
// so the pointers in the list, the map and the screen function remain valid. If two tables name
// the same database, the map keeps the first, while the list holds both.
DbEditorRegistrar::DbEditorRegistrar(std::string_view screen, DbEditorSpec spec) {
  const DbEditorSpec* kept = &Registered().owned.emplace_back(std::move(spec));
  Registered().specs.push_back(kept);
  Registered().by_database.emplace(kept->database, kept);
  ScreenRegistrar(ScreenRegistrar::kScreen, screen,
                  [kept](SetupState& st, int x, int y) { RunDbEditor(*kept, st, x, y); });
}

}  // namespace tw
