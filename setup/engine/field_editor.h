// The field editors of twsetup: what happens when the item of a
// configuration screen or of a database editor is chosen. Both engines
// (setup/engine/config_screen.h, setup/engine/db_editor.h) describe each
// item by a FieldEditor: the kind of editor, the field of the record it
// edits (named as in the record's field table, "MailPath", "SpecialUser[2]",
// "user_name"), and the rule of the kind. The engines resolve the name,
// run the editor on the item's value row and draw the value.
//
// The kinds and their rules (builders in namespace tw::edit):
//
//   Text(field, n)        text entry of n characters (0: the field's
//                         capacity); steps, in this order: Trimmed(),
//                         Strip(chars) removes every one of them,
//                         NoBlanks(), Upper(), Capitalised() (first letter
//                         of each word); an empty result becomes
//                         Fallback(text), or is not stored with
//                         KeepIfEmpty(); Only(chars) stores the result only
//                         when every character is one of them; Check(fn)
//                         may change the text further or refuse it.
//                         Secret(): the value row shows one "*" per
//                         character (typed with visible echo).
//   ArchiverCommand(f)    text 45, stored as typed.
//   PasswordHash(f)       16 characters typed with hidden echo, trimmed and
//                         stored as the one-way hash of setup/password.h;
//                         Enter without typing keeps the old value, a
//                         cleared entry stores an empty password.
//   Directory(f)          79 characters (78: room for the "\"), trimmed;
//                         a missing directory is offered for creation
//                         (AskCreateDirectory); stored upper-cased with a
//                         trailing backslash when it exists afterwards. An
//                         empty entry leaves the field as it was. Here and
//                         below, a native path ("/srv/bbs/mail") keeps its
//                         case (a directory then ends in "/").
//   ExistingDirectory(f, fallback)  the same without creation: an empty
//                         entry becomes `fallback`, a missing directory
//                         gives "Invalid directory. Press ESC".
//   NodelistPath(f)       trimmed; empty is stored; otherwise its
//                         directory must exist ("Invalid directory. Press
//                         ESC"); stored upper-cased.
//   ServerName(f)         text 8, trimmed, capitalised; a result that is
//                         not a valid DOS file name is stored empty.
//   TextFileName(f, dir)  text 12, stored upper-cased when it is a valid
//                         DOS file name (otherwise unchanged); F3 edits
//                         dir(cfg) + the name with the external editor.
//   FileGroup(mask)       shows mask(cfg) in light grey; the item's key
//                         and F3 start the external editor on the mask.
//   FileName(f, n)        trimmed, upper-cased; empty is stored; otherwise
//                         the file must exist or is created now (empty),
//                         else FileError(text) ("Invalid File name. Press
//                         ESC"). MustExist(): no creation ("File not Found!
//                         Press ESC"). F3Edits(): F3 runs the external
//                         editor on the file named (made empty when missing,
//                         never deleted: the setting names it).
//   Program(f)            trimmed; empty is stored; otherwise the program
//                         must be found (current directory, beside twsetup,
//                         PATH), else "Invalid File name. Press ESC".
//   Char(f, set)          one character, upper-cased (KeepCase() keeps
//                         it), stored only when it belongs to `set` (empty:
//                         the field table's set, or any).
//   Grade(f)              one letter or digit, stored with its case kept.
//   Number(f)             decimal entry of 5 digits (3 for byte fields);
//                         Range(min, max) (default the field's range);
//                         a refused text shows Error(text) (default
//                         "Numbers between 0 and 255. Press ESC" or "...
//                         65535 ..."), RangeError(text) for a number out of
//                         range when it differs; Silent(): no box.
//   Real(f)               the real-number field; shown 8 wide, 4 decimals.
//   Address(f)            AkaChoice(): the system's twenty addresses first
//                         (a letter takes one; ESC or an empty slot goes on
//                         to typing); typed: 40 characters, stored
//                         normalised when the address checker accepts it;
//                         Required(): empty is refused. A refused text
//                         shows "Invalid Node" blinking on the value row
//                         until ESC, or nothing with Quiet(). Works on
//                         string[40] texts and on TFidoAddr fields.
//   Switch(f)             toggle mode: "ON " / "OFF" blinks, Enter
//                         inverts, ESC ends. ShownOnly(f): Enter does not
//                         change it.
//   Cycle(f, n, names)    each choice advances 0, 1, .. n-1, 0; shown by
//                         names(cfg, value).
//   ArchiverCycle(f)      the archiver letter advances A..F, A (shown as
//                         ARC, ZIP, ARJ, LHA, ZOO, GZ, NONE).
//   FlagGrid(f, names)    the flag grid with Caption(text) ("General:"),
//                         drawn from the row below the item; FixFlags(fn)
//                         is applied afterwards, and so are the field
//                         table's checks (bit 15 cleared, DigestDays).
//   PickList(f, table, names)  the pick-list menu beside the item; the
//                         choice stores its position from 0 plus
//                         PickBase(n); ESC keeps the value.
//   TextFile(path, template)  the external-editor pattern on path(cfg)
//                         (setup/ui/text_files.h); the value row shows the
//                         file's full name in light grey. InDirectory(dir,
//                         message): nothing is made or edited unless the
//                         directory dir(cfg) exists (`message` otherwise).
//   Submenu(screen)       opens a registered screen (Right opens it too).
//   Quit()                the item that ends the screen.
//   Custom(edit, show)    an editor of the screen's own: edit(state,
//                         place) returns whether it changed something,
//                         show(state) gives the value row.
//
// RightOpens() makes Right open the item (a pick list, a submenu always).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/layout.h"
#include "setup/ui/labels.h"
#include "setup/ui/setup_state.h"

namespace tw {

enum class EditorKind : uint8_t {
  kNone,
  kSubmenu,
  kQuit,
  kText,
  kPasswordHash,
  kDirectory,
  kExistingDirectory,
  kNodelistPath,
  kServerName,
  kTextFileName,
  kFileGroup,
  kFile,
  kProgram,
  kChar,
  kGrade,
  kNumber,
  kReal,
  kAddress,
  kSwitch,
  kShownOnly,
  kCycle,
  kArchiverCycle,
  kFlags,
  kPickList,
  kTextFile,
  kCustom,
};

// Where an item's value is shown and edited: the value column, the item's
// row and the width of the value (the columns x .. x + width - 1).
struct ValuePlace {
  int x = 1;
  int row = 1;
  int width = 41;
};

// A path computed from the configuration (text files, file masks).
using ConfigPathFn = std::string (*)(const TConfig& cfg);
// The name shown for a value of a cycle or a pick list.
using ValueNameFn = std::string (*)(const TConfig& cfg, unsigned value);

struct FieldEditor {
  EditorKind kind = EditorKind::kNone;
  std::string_view field;   // the field of the record; empty for kinds without one
  std::string_view screen;  // kSubmenu: the number of the screen it opens

  // Text entry.
  uint8_t length = 0;  // characters typed; 0: the field's capacity
  bool trim = false, upper = false, capitalise = false, no_blanks = false;
  bool keep_if_empty = false;
  bool keep_case = false;
  bool secret = false;
  std::string_view strip;
  std::string_view fallback;
  std::string_view only;
  std::string_view chars;
  bool (*check)(const TConfig& cfg, std::string& text) = nullptr;

  // Numbers.
  uint16_t min = 0, max = 0;  // max 0: the field's own range
  std::string_view error;
  std::string_view range_error;
  bool silent = false;

  // Addresses.
  bool aka_choice = false;
  bool required = false;
  bool quiet = false;

  // Files.
  bool must_exist = false;
  bool f3_edits = false;
  std::string_view file_error;

  // Cycles and pick lists.
  uint8_t cycle = 0;
  LabelTable (*pick)() = nullptr;
  int8_t pick_base = 0;
  bool right_opens = false;
  ValueNameFn names = nullptr;

  // Flag grids.
  const FlagNames* flag_names = nullptr;
  std::string_view caption = "General:";
  uint16_t (*fix_flags)(uint16_t) = nullptr;

  // Text files and file groups.
  ConfigPathFn path = nullptr;
  std::string_view template_text;
  ConfigPathFn directory = nullptr;  // text files: must exist first

  // Custom editors.
  bool (*edit)(SetupState& state, const ValuePlace& place) = nullptr;
  std::string (*show)(const SetupState& state) = nullptr;

  // The rule's steps.
  constexpr FieldEditor Length(uint8_t n) const { FieldEditor e = *this; e.length = n; return e; }
  constexpr FieldEditor Trimmed() const { FieldEditor e = *this; e.trim = true; return e; }
  constexpr FieldEditor Upper() const { FieldEditor e = *this; e.upper = true; return e; }
  constexpr FieldEditor Capitalised() const { FieldEditor e = *this; e.capitalise = true; return e; }
  constexpr FieldEditor NoBlanks() const { FieldEditor e = *this; e.no_blanks = true; return e; }
  constexpr FieldEditor KeepIfEmpty() const { FieldEditor e = *this; e.keep_if_empty = true; return e; }
  constexpr FieldEditor KeepCase() const { FieldEditor e = *this; e.keep_case = true; return e; }
  constexpr FieldEditor Secret() const { FieldEditor e = *this; e.secret = true; return e; }
  constexpr FieldEditor Strip(std::string_view c) const { FieldEditor e = *this; e.strip = c; return e; }
  constexpr FieldEditor Fallback(std::string_view t) const { FieldEditor e = *this; e.fallback = t; return e; }
  constexpr FieldEditor Only(std::string_view c) const { FieldEditor e = *this; e.only = c; return e; }
  constexpr FieldEditor Check(bool (*fn)(const TConfig&, std::string&)) const {
    FieldEditor e = *this;
    e.check = fn;
    return e;
  }
  constexpr FieldEditor Range(uint16_t lo, uint16_t hi) const {
    FieldEditor e = *this;
    e.min = lo;
    e.max = hi;
    return e;
  }
  constexpr FieldEditor Error(std::string_view t) const { FieldEditor e = *this; e.error = t; return e; }
  constexpr FieldEditor RangeError(std::string_view t) const {
    FieldEditor e = *this;
    e.range_error = t;
    return e;
  }
  constexpr FieldEditor Silent() const { FieldEditor e = *this; e.silent = true; return e; }
  constexpr FieldEditor AkaChoice() const { FieldEditor e = *this; e.aka_choice = true; return e; }
  constexpr FieldEditor Required() const { FieldEditor e = *this; e.required = true; return e; }
  constexpr FieldEditor Quiet() const { FieldEditor e = *this; e.quiet = true; return e; }
  constexpr FieldEditor MustExist() const {
    FieldEditor e = *this;
    e.must_exist = true;
    if (e.file_error == kInvalidFileName) e.file_error = kFileNotFound;
    return e;
  }
  constexpr FieldEditor F3Edits() const { FieldEditor e = *this; e.f3_edits = true; return e; }
  constexpr FieldEditor FileError(std::string_view t) const {
    FieldEditor e = *this;
    e.file_error = t;
    return e;
  }
  constexpr FieldEditor InDirectory(ConfigPathFn dir, std::string_view message) const {
    FieldEditor e = *this;
    e.directory = dir;
    e.file_error = message;
    return e;
  }
  constexpr FieldEditor PickBase(int8_t n) const { FieldEditor e = *this; e.pick_base = n; return e; }
  constexpr FieldEditor RightOpens() const { FieldEditor e = *this; e.right_opens = true; return e; }
  constexpr FieldEditor Caption(std::string_view t) const { FieldEditor e = *this; e.caption = t; return e; }
  constexpr FieldEditor FixFlags(uint16_t (*fn)(uint16_t)) const {
    FieldEditor e = *this;
    e.fix_flags = fn;
    return e;
  }
  constexpr FieldEditor Names(ValueNameFn fn) const { FieldEditor e = *this; e.names = fn; return e; }

  static constexpr std::string_view kInvalidFileName = "Invalid File name. Press ESC";
  static constexpr std::string_view kFileNotFound = "File not Found! Press ESC";

  // Kinds that edit no field of the record.
  constexpr bool has_field() const {
    return kind != EditorKind::kNone && kind != EditorKind::kSubmenu &&
           kind != EditorKind::kQuit && kind != EditorKind::kFileGroup &&
           kind != EditorKind::kTextFile && kind != EditorKind::kCustom;
  }
  // Kinds whose value row shows something.
  constexpr bool shows_value() const {
    return kind != EditorKind::kNone && kind != EditorKind::kSubmenu && kind != EditorKind::kQuit;
  }
  // Kinds typed as text (the key field of a database is one of these).
  constexpr bool typed_as_text() const {
    return kind == EditorKind::kText || kind == EditorKind::kAddress ||
           kind == EditorKind::kServerName;
  }
};

namespace edit {

// Character sets of the rules.
inline constexpr std::string_view kDigitsAndLetters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr FieldEditor Make(EditorKind kind, std::string_view field) {
  FieldEditor e;
  e.kind = kind;
  e.field = field;
  return e;
}

constexpr FieldEditor Text(std::string_view field, uint8_t length = 0) {
  return Make(EditorKind::kText, field).Length(length);
}
constexpr FieldEditor ArchiverCommand(std::string_view field) { return Text(field, 45); }
constexpr FieldEditor PasswordHash(std::string_view field) {
  return Make(EditorKind::kPasswordHash, field).Length(16);
}
constexpr FieldEditor Directory(std::string_view field) {
  return Make(EditorKind::kDirectory, field).Length(79);
}
constexpr FieldEditor ExistingDirectory(std::string_view field, std::string_view fallback) {
  return Make(EditorKind::kExistingDirectory, field).Length(79).Fallback(fallback).FileError(
      "Invalid directory. Press ESC");
}
constexpr FieldEditor NodelistPath(std::string_view field) {
  return Make(EditorKind::kNodelistPath, field).Length(128);
}
constexpr FieldEditor ServerName(std::string_view field) {
  return Make(EditorKind::kServerName, field).Length(8);
}
constexpr FieldEditor TextFileName(std::string_view field, ConfigPathFn directory) {
  FieldEditor e = Make(EditorKind::kTextFileName, field).Length(12);
  e.path = directory;
  return e;
}
constexpr FieldEditor FileGroup(ConfigPathFn mask) {
  FieldEditor e = Make(EditorKind::kFileGroup, {});
  e.path = mask;
  return e;
}
constexpr FieldEditor FileName(std::string_view field, uint8_t length) {
  return Make(EditorKind::kFile, field).Length(length).FileError(FieldEditor::kInvalidFileName);
}
constexpr FieldEditor Program(std::string_view field) {
  return Make(EditorKind::kProgram, field).FileError(FieldEditor::kInvalidFileName);
}
constexpr FieldEditor Char(std::string_view field, std::string_view set = {}) {
  FieldEditor e = Make(EditorKind::kChar, field).Length(1);
  e.chars = set;
  return e;
}
constexpr FieldEditor Grade(std::string_view field) {
  return Make(EditorKind::kGrade, field).Length(1);
}
constexpr FieldEditor Number(std::string_view field) { return Make(EditorKind::kNumber, field); }
constexpr FieldEditor Real(std::string_view field) { return Make(EditorKind::kReal, field); }
constexpr FieldEditor Address(std::string_view field) {
  return Make(EditorKind::kAddress, field).Length(40);
}
constexpr FieldEditor Switch(std::string_view field) { return Make(EditorKind::kSwitch, field); }
constexpr FieldEditor ShownOnly(std::string_view field) {
  return Make(EditorKind::kShownOnly, field);
}
constexpr FieldEditor Cycle(std::string_view field, uint8_t n, ValueNameFn names) {
  FieldEditor e = Make(EditorKind::kCycle, field).Names(names);
  e.cycle = n;
  return e;
}
constexpr FieldEditor ArchiverCycle(std::string_view field) {
  return Make(EditorKind::kArchiverCycle, field);
}
constexpr FieldEditor FlagGrid(std::string_view field, const FlagNames* names = nullptr) {
  FieldEditor e = Make(EditorKind::kFlags, field);
  e.flag_names = names;
  return e;
}
constexpr FieldEditor PickList(std::string_view field, LabelTable (*table)(), ValueNameFn names) {
  FieldEditor e = Make(EditorKind::kPickList, field).Names(names);
  e.pick = table;
  return e;
}
constexpr FieldEditor TextFile(ConfigPathFn path, std::string_view template_text = {}) {
  FieldEditor e = Make(EditorKind::kTextFile, {});
  e.path = path;
  e.template_text = template_text;
  return e;
}
constexpr FieldEditor Submenu(std::string_view screen) {
  FieldEditor e = Make(EditorKind::kSubmenu, {});
  e.screen = screen;
  e.right_opens = true;
  return e;
}
constexpr FieldEditor Quit() { return Make(EditorKind::kQuit, {}); }
constexpr FieldEditor Custom(bool (*edit)(SetupState&, const ValuePlace&),
                             std::string (*show)(const SetupState&) = nullptr) {
  FieldEditor e = Make(EditorKind::kCustom, {});
  e.edit = edit;
  e.show = show;
  return e;
}

}  // namespace edit

// A path as the configuration and the databases keep it: a DOS path in
// upper case, a native path ("/srv/bbs/...") as typed; a directory ends in
// the separator of its kind (C:\TW\MAIL\ and /srv/bbs/mail/).
std::string StoredPath(std::string_view path);
std::string StoredDirectory(std::string_view path);

// One field of one record: the record, its field and the entry.
struct FieldRef {
  void* record = nullptr;
  const Field* field = nullptr;
  size_t entry = 0;

  template <class T>
  T& as() const {
    return *static_cast<T*>(field->entry(record, entry));
  }
};

// The field an editor names in a layout, or nothing with the reason.
const Field* FindEditedField(const RecordLayout& layout, const FieldEditor& editor,
                             size_t* entry, std::string* why);
// The same, as a FieldRef on `record`; throws std::logic_error with the
// reason (a table naming a field that does not exist is a programming
// error, and the tests of every registered screen find it).
FieldRef ResolveField(const RecordLayout& layout, void* record, const FieldEditor& editor);
// Why an editor cannot edit its field ("" when it can): an unknown name or
// a kind of field the editor does not handle.
std::string CheckFieldEditor(const RecordLayout& layout, const FieldEditor& editor);

// Runs the editor of an item; true when the value changed (a custom editor
// says itself). Text files, file groups and submenus change nothing here.
bool EditField(const FieldEditor& editor, const FieldRef& ref, SetupState& state,
               const ValuePlace& place);
// F3 on an item: the text-file name's file, the file group, or the file a
// file name with F3Edits() names; false when the kind has nothing for F3.
bool EditFieldFile(const FieldEditor& editor, const FieldRef& ref, SetupState& state);

// The value row of an item.
struct ShownValue {
  std::string text;
  bool grey = false;  // text files and file groups are shown in light grey
};
ShownValue ShowField(const FieldEditor& editor, const FieldRef& ref, const SetupState& state);

// The key field of a database is typed first and stored next: the text
// typed on the value row (starting from `initial`), and storing a typed
// text through the editor's rules. StoreTyped returns false when the rules
// refuse the text (the field is then as it was).
LineEntryResult TypeText(const FieldEditor& editor, const FieldRef& ref, const ValuePlace& place,
                         std::string_view initial);
bool StoreTyped(const FieldEditor& editor, const FieldRef& ref, std::string_view typed,
                SetupState& state, const ValuePlace& place);

// The text of a field as the key comparisons of the databases see it
// (texts as they are, addresses as zone:net/node[.point]).
std::string FieldText(const FieldRef& ref);
// The text an entry of the field starts from (addresses of TFidoAddr
// fields as zone:net/node.point).
std::string EntryText(const FieldRef& ref);

// The choice among the system's twenty addresses at (x, y): the index
// chosen (0 to 19), or -1 after ESC.
int ChooseAka(SetupState& state, int x, int y);

// Opens a menu at (x, y), moved up and left as far as needed to fit the
// screen.
std::unique_ptr<MenuWindow> OpenFittingMenu(const SetupState& state, const MenuOptions& options,
                                            int x, int y, const LabelTable& table);

// Where a box of `text` goes near a value (one column right, two rows
// below), kept on the screen.
void BoxSpot(const ValuePlace& place, std::string_view text, int* x, int* y);
// ErrorBox at BoxSpot.
void ErrorNear(const ValuePlace& place, std::string_view text);

}  // namespace tw
