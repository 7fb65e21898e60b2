/*
 * Edits and shows one field of a record by the rules of its FieldEditor. ResolveField binds a
 * description to a field of a record, and the FieldRef it returns is what the other functions read
 * and write through. EditField branches on the editor's kind: texts go through TypeText and then
 * StoreText, which checks them before it stores anything, while numbers, flags, switches and pick
 * lists have functions of their own. It takes a snapshot of the value first and compares
 * afterwards, so that its result tells whether the record changed, not merely whether an entry was
 * accepted. ShowField makes the text for the panel from the same field and rules.
 */
#include "setup/engine/field_editor.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/address.h"
#include "core/coding.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/runner.h"
#include "setup/password.h"
#include "setup/ui/menu.h"
#include "setup/ui/text_files.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

using K = FieldKind;
using E = EditorKind;

// Entry fields: black on light grey, so that what is being typed stands
// out from the values around it.
constexpr int kEntryColour = kBlack, kEntryBackground = kLightGrey;

// The kinds GetInt and SetInt handle. Fits relies on it for numbers, cycles and pick lists, so a
// kind added here needs a case in both of them.
bool IsInteger(K k) {
  return k == K::kByte || k == K::kWord || k == K::kFlags16 || k == K::kInteger ||
         k == K::kLongint || k == K::kLongword;
}

// Widens to long long, which holds the full range of both kLongint and kLongword, so callers
// compare and count without regard to sign or size.
long long GetInt(const FieldRef& r) {
  switch (r.field->kind) {
    case K::kByte: return r.as<uint8_t>();
    case K::kWord:
    case K::kFlags16: return r.as<uint16_t>();
    case K::kInteger: return r.as<int16_t>();
    case K::kLongint: return r.as<int32_t>();
    case K::kLongword: return r.as<uint32_t>();
    default: return 0;
  }
}

// The casts do not check the range: 256 stored in a kByte becomes 0. The caller must have limited
// the value first, as EditNumber does.
void SetInt(const FieldRef& r, long long v) {
  switch (r.field->kind) {
    case K::kByte: r.as<uint8_t>() = uint8_t(v); break;
    case K::kWord:
    case K::kFlags16: r.as<uint16_t>() = uint16_t(v); break;
    case K::kInteger: r.as<int16_t>() = int16_t(v); break;
    case K::kLongint: r.as<int32_t>() = int32_t(v); break;
    case K::kLongword: r.as<uint32_t>() = uint32_t(v); break;
    default: break;
  }
}

// The limits an entry gets when its editor sets none; the default case serves kWord and kFlags16.
void IntRange(const Field& f, long long* lo, long long* hi) {
  switch (f.kind) {
    case K::kByte: *lo = 0, *hi = 255; break;
    case K::kInteger: *lo = -32768, *hi = 32767; break;
    case K::kLongint: *lo = INT32_MIN, *hi = INT32_MAX; break;
    case K::kLongword: *lo = 0, *hi = UINT32_MAX; break;
    default: *lo = 0, *hi = 65535; break;
  }
}

// Which kinds of field each editor works on.
bool Fits(E kind, K field) {
  // The edit functions read the field as a fixed C++ type, so this table is what keeps as<T>()
  // from being used on a field of another type. Kinds that edit no field fall to the default and
  // are refused.
  switch (kind) {
    case E::kText:
    case E::kPasswordHash:
    case E::kDirectory:
    case E::kExistingDirectory:
    case E::kNodelistPath:
    case E::kServerName:
    case E::kTextFileName:
    case E::kFile:
    case E::kProgram: return field == K::kString;
    case E::kChar:
    case E::kGrade:
    case E::kArchiverCycle: return field == K::kChar;
    case E::kNumber:
    case E::kCycle:
    case E::kPickList: return IsInteger(field);
    case E::kFlags: return field == K::kFlags16 || field == K::kWord || field == K::kByte;
    case E::kReal: return field == K::kReal;
    case E::kAddress: return field == K::kString || field == K::kAddress;
    case E::kSwitch:
    case E::kShownOnly: return field == K::kBool;
    default: return false;
  }
}

// Any kind that is neither string nor address counts as one character, which gives EditChar an
// entry of length 1.
int StringCapacity(const FieldRef& r) {
  if (r.field->kind == K::kString) return r.field->capacity;
  if (r.field->kind == K::kAddress) return int(kAddressCapacity);
  return 1;
}

// Characters an entry takes: never more than the field holds (one less
// where a backslash is added).
int EntryLength(const FieldEditor& e, const FieldRef& r) {
  // With a capacity of 60 and no length set, a text takes 60 characters and a directory 59, as
  // StoredDirectory may add a slash. A length above the capacity is cut down to it.
  int cap = StringCapacity(r);
  int n = e.length ? std::min<int>(e.length, cap) : cap;
  if (e.kind == E::kDirectory || e.kind == E::kExistingDirectory) n = std::min(n, cap - 1);
  return std::max(n, 1);
}

std::string Stars(size_t n) { return std::string(n, '*'); }

// The point is written even when it is 0, as in "2:5/10.0". Four ints of up to 11 characters,
// three separators and the closing zero make exactly 48.
std::string AddressText(const TFidoAddr& a) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d:%d/%d.%d", a.zone, a.net, a.node, a.point);
  return buf;
}

// The text an entry starts from, and what Snapshot compares for every kind but reals.
std::string CurrentText(const FieldRef& r) {
  if (r.field->kind == K::kAddress) return AddressText(r.as<TFidoAddr>());
  if (r.field->kind == K::kString) return r.as<std::string>();
  return FieldValueText(r.record, *r.field, r.entry);
}

// The std::string in memory has no limit of its own, so the cut to the field's capacity is made
// here; store strings through this function.
void SetString(const FieldRef& r, std::string_view v) {
  r.as<std::string>() = Cut(v, size_t(r.field->capacity));
}

// The text steps of a rule; nothing when the rule refuses the text.
std::optional<std::string> ApplySteps(const FieldEditor& e, std::string s, const TConfig& cfg) {
  // The order matters: blanks and stripped characters go first, so that an entry made only of them
  // counts as empty below. With "-" in strip and only digits allowed, "12-3" is accepted as "123".
  if (e.trim) s = TrimText(s);
  if (!e.strip.empty())
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return CharIn(c, e.strip); }),
            s.end());
  if (e.no_blanks) s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  if (e.upper) s = UpperText(s);
  if (e.capitalise) s = CapitalizeWords(s);
  // keep_if_empty wins over a fallback. The fallback is put in after the case steps, so it is
  // stored as written in the description, but it must still pass `only` and `check`.
  if (s.empty()) {
    if (e.keep_if_empty) return std::nullopt;
    if (!e.fallback.empty()) s = std::string(e.fallback);
  }
  if (!e.only.empty())
    for (char c : s)
      if (!CharIn(c, e.only)) return std::nullopt;
  if (e.check && !e.check(cfg, s)) return std::nullopt;
  return s;
}

void WaitEsc() {
  for (;;)
    if (WaitKey().key.ch == 27) return;
}

// "Invalid Node" blinking on the value row until ESC.
void ShowInvalidNode(const ValuePlace& place) {
  WriteField(false, place.x, place.row, place.x + place.width, place.row, kWhite, kBlue, true,
             "Invalid Node");
  WaitEsc();
}

// An empty text is accepted unless the address is required. With `quiet` the refusal is the same,
// only without the message.
bool StoreAddress(const FieldEditor& e, const FieldRef& r, std::string text,
                  const ValuePlace& place) {
  // NormalizeAddress rewrites the text in place, so both branches below store the normalized form
  // and not what was typed.
  text = TrimText(text);
  bool ok = text.empty() ? !e.required : NormalizeAddress(&text);
  if (!ok) {
    if (!e.quiet) ShowInvalidNode(place);
    return false;
  }
  if (r.field->kind == K::kAddress)
    r.as<TFidoAddr>() = ParseAddress(text);
  else
    SetString(r, text);
  return true;
}

// True means that the text was accepted, not that the value differs. Wherever it returns false the
// field still holds its old value.
bool StoreText(const FieldEditor& e, const FieldRef& r, std::string_view typed, SetupState& st,
               const ValuePlace& place) {
  std::string t(typed);
  const TConfig& cfg = st.cfg;
  switch (e.kind) {
    case E::kAddress: return StoreAddress(e, r, t, place);
    // A name that is not a valid DOS name empties the field and still counts as accepted, unlike
    // kTextFileName, which refuses it and keeps the old name.
    case E::kServerName: {
      std::string name = CapitalizeWords(TrimText(t));
      SetString(r, IsValidDosName(name) ? name : std::string());
      return true;
    }
    case E::kTextFileName: {
      std::string name = TrimText(t);
      if (!IsValidDosName(name)) return false;
      SetString(r, UpperText(name));
      return true;
    }
    case E::kDirectory:
    case E::kExistingDirectory: {
      std::string dir = TrimText(t);
      // An empty entry is refused for kDirectory, while kExistingDirectory takes the fallback and
      // checks it like a typed one.
      if (dir.empty()) {
        if (e.kind == E::kDirectory) return false;
        dir = std::string(e.fallback);
      }
      int bx, by;
      BoxSpot(place, "Directory does not exist. Create? Y/n", &bx, &by);
      // Only kDirectory offers to create what is missing. The other kind just looks, and so needs
      // the error message below.
      bool exists = e.kind == E::kDirectory ? AskCreateDirectory(bx, by, dir)
                                            : DirectoryExists(dir);
      if (!exists) {
        if (e.kind == E::kExistingDirectory) ErrorNear(place, e.file_error);
        return false;
      }
      SetString(r, StoredDirectory(dir));
      return true;
    }
    case E::kNodelistPath: {
      std::string path = TrimText(t);
      // Only the directory part has to exist; the file itself is not looked for. An empty path
      // clears the field without a check.
      if (!path.empty() && !DirectoryExists(DirectoryOf(path))) {
        ErrorNear(place, "Invalid directory. Press ESC");
        return false;
      }
      SetString(r, StoredPath(path));
      return true;
    }
    case E::kFile: {
      // A file made now gets the name kept, the one programs make it under.
      std::string path = StoredPath(TrimText(t));
      if (!path.empty()) {
        std::optional<DirEntry> entry = StatPath(path);
        // An existing entry is fine unless it is a directory. A missing one is created empty,
        // unless must_exist forbids it; then, or when the creation fails, the error is shown.
        bool ok = entry ? !entry->is_dir : !e.must_exist && WriteTextFile(path, "");
        if (!ok) {
          ErrorNear(place, e.file_error);
          return false;
        }
      }
      SetString(r, path);
      return true;
    }
    case E::kProgram: {
      std::string name = TrimText(t);
      // The search only proves that the program can be found; the name is stored as typed, not the
      // path it was found under.
      if (!name.empty() && FindProgram(name).empty()) {
        ErrorNear(place, e.file_error);
        return false;
      }
      SetString(r, name);
      return true;
    }
    default: {
      std::optional<std::string> v = ApplySteps(e, t, cfg);
      if (!v) return false;
      SetString(r, *v);
      return true;
    }
  }
}

// Only the first character counts. ESC and an empty entry leave the field alone, so a character
// cannot be cleared here.
bool EditChar(const FieldEditor& e, const FieldRef& r, const ValuePlace& place) {
  LineEntryResult in = TypeText(e, r, place, CurrentText(r));
  if (!in.entered || in.text.empty()) return false;
  char c = in.text[0];
  // Grades keep their case: "a" and "A" are stored as different grades.
  if (e.kind == E::kGrade) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  } else {
    // Upper-casing comes before the set is searched, so a set of capitals accepts small letters
    // too. The editor's own set replaces the field's; with neither, any character is taken.
    if (!e.keep_case) c = UpperText(std::string(1, c))[0];
    std::string_view set = !e.chars.empty() ? e.chars : r.field->chars;
    if (!set.empty() && !CharIn(c, set)) return false;
  }
  r.as<char>() = c;
  return true;
}

bool EditNumber(const FieldEditor& e, const FieldRef& r, const ValuePlace& place) {
  long long lo = 0, hi = 0;
  IntRange(*r.field, &lo, &hi);
  // Either limit being set replaces both, so a description has to give the pair: a min of 1 with
  // max left at 0 would refuse every number. Both at 0 means the range of the field's type.
  if (e.max != 0 || e.min != 0) lo = e.min, hi = e.max;
  int digits = r.field->kind == K::kByte ? 3 : r.field->kind == K::kLongint ? 11 : 5;
  bool modified = false;
  LineEntryResult in =
      LineEntry(false, false, std::to_string(GetInt(r)), digits + 1, place.x, place.row,
                place.x + place.width - 1, place.row, kEntryColour, kEntryBackground, modified);
  if (!in.entered) return false;
  long long n = 0;
  bool number = ParseDecimal(TrimText(in.text), &n);
  // range_error serves only a number outside the limits. A text that is no number gets `error`,
  // and so does a number when there is no range_error; the built-in texts come last.
  if (!number || n < lo || n > hi) {
    if (!e.silent) {
      std::string text;
      if (number && !e.range_error.empty())
        text = std::string(e.range_error);
      else if (!e.error.empty())
        text = std::string(e.error);
      else
        text = r.field->kind == K::kByte ? "Numbers between 0 and 255. Press ESC"
                                          : "Numbers between 0 and 65535. Press ESC";
      ErrorNear(place, text);
    }
    return false;
  }
  SetInt(r, n);
  return true;
}

// The toggle mode: the value blinks, Enter inverts it (not when it is only
// shown), ESC ends.
void ToggleMode(bool shown_only, const FieldRef& r, const ValuePlace& place) {
  // A reference into the record: each Enter changes the field at once, and ESC ends the mode
  // without undoing it. Two presses restore the old value, which EditField then reports as no
  // change.
  bool& v = r.as<bool>();
  for (;;) {
    WriteField(false, place.x, place.row, place.x + place.width, place.row, kWhite, kBlue, true,
               v ? "ON " : "OFF");
    KeyEvent k = WaitKey();
    if (k.extended()) continue;
    if (k.key.ch == 27) return;
    if (k.key.ch == 13 && !shown_only) v = !v;
  }
}

bool EditFlags(const FieldEditor& e, const FieldRef& r, const ValuePlace& place) {
  // The editor's names come before the field's; the unnamed table stands in so that the grid
  // always has names to work with.
  const FlagNames* names = e.flag_names ? e.flag_names
                           : r.field->flag_names ? r.field->flag_names
                                                 : &kUnnamedFlagNames;
  uint16_t value = uint16_t(r.field->kind == K::kByte ? r.as<uint8_t>() : r.as<uint16_t>());
  // The grid goes below the value or, where it would pass row 24, above it: a value on row 20 puts
  // it on 21, one on row 21 puts it on 18.
  int row = place.row + 1;
  if (row + 3 > 24) row = std::max(1, place.row - 3);
  bool modified = false;
  {
    ScreenGuard guard;
    WriteField(false, 1, 25, 81, 25, kWhite, kBlue, false, kFlagGridHelp);
    EditFlagGrid(row, e.caption, *names, value, modified);
  }
  // Corrections to the chosen bits: kClearBit15 turns 0x8001 into 0x0001, and with kDigestDays bit
  // 0 excludes all others, so 0x0015 becomes 1. The editor's own fix_flags runs last and has the
  // final say.
  if (r.field->check == FieldCheck::kClearBit15) value &= 0x7FFF;
  if (r.field->check == FieldCheck::kDigestDays && (value & 1)) value = 1;
  if (e.fix_flags) value = e.fix_flags(value);
  if (r.field->kind == K::kByte)
    r.as<uint8_t>() = uint8_t(value);
  else
    r.as<uint16_t>() = value;
  // True even when nothing was switched; EditField compares the values to find out.
  return true;
}

bool EditPickList(const FieldEditor& e, const FieldRef& r, SetupState& st,
                  const ValuePlace& place) {
  MenuOptions o;
  o.shadow = true;
  std::unique_ptr<MenuWindow> m = OpenFittingMenu(st, o, place.x, place.row, e.pick());
  bool stored = false;
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    if (c.extended) {
      // Left closes the list like ESC, with nothing stored. Other extended keys are ignored.
      if (c.code == scan::kLeft) break;
      continue;
    }
    if (c.code == 27) break;
    if (c.result == 0 || c.result == ' ') continue;
    // The menu counts its entries from 1, so the third entry stores 2 with a pick_base of 0, and 3
    // with a pick_base of 1.
    SetInt(r, MenuCurrent(*m) - 1 + e.pick_base);
    stored = true;
    break;
  }
  CloseMenu(m);
  return stored;
}

bool EditAddress(const FieldEditor& e, const FieldRef& r, SetupState& st,
                 const ValuePlace& place) {
  // The list of own addresses comes first. Leaving it, or choosing an entry that is blank, falls
  // through to typing an address by hand.
  if (e.aka_choice) {
    int i = ChooseAka(st, place.x, 2);
    if (i >= 0 && !TrimText(st.cfg.Aka[size_t(i)]).empty()) {
      std::string aka = TrimText(st.cfg.Aka[size_t(i)]);
      if (r.field->kind == K::kAddress)
        r.as<TFidoAddr>() = ParseAddress(aka);
      else
        SetString(r, aka);
      return true;
    }
  }
  LineEntryResult in = TypeText(e, r, place, CurrentText(r));
  if (!in.entered) return false;
  return StoreAddress(e, r, in.text, place);
}

bool EditPassword(const FieldEditor& e, const FieldRef& r, const ValuePlace& place) {
  bool modified = false;
  // The entry starts empty because the field holds only a hash, which cannot be turned back into a
  // password to edit.
  LineEntryResult in =
      LineEntry(false, true, "", EntryLength(e, r) + 1, place.x, place.row,
                place.x + place.width - 1, place.row, kEntryColour, kEntryBackground, modified);
  // Enter on the untouched field keeps the password; a cleared one removes it.
  bool store = in.entered && (in.touched || modified);
  if (store) SetString(r, HashPassword(in.text));
  // The typed password is wiped on every path, ESC included, and only after HashPassword has read
  // it.
  WipeText(in.text);
  return store;
}

// The value as a text that tells whether it changed.
std::string Snapshot(const FieldRef& r) {
  // Reals are compared by their bytes, so a change too small to show in a formatted text still
  // counts.
  if (r.field->kind == K::kReal) {
    double d = r.as<double>();
    return std::string(reinterpret_cast<const char*>(&d), sizeof d);
  }
  return CurrentText(r);
}

}  // namespace

// Native names are case-sensitive: a file that a program makes later under
// an upper-cased name (the rescan semaphore, the log) would be another
// file than the one the sysop named.
std::string StoredPath(std::string_view path) {
  return IsHostPath(path) ? std::string(path) : UpperText(path);
}

// A host path keeps its case and gets a "/" only when it ends in neither kind of slash; any other
// path is upper-cased with a closing backslash.
std::string StoredDirectory(std::string_view path) {
  if (!IsHostPath(path)) return UpperText(AddBackslash(path));
  std::string dir(path);
  if (dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
  return dir;
}

// On failure the result is null and *why holds the reason; *entry is set only on success. A field
// with several entries must be named with one of them, since an editor works on a single value.
const Field* FindEditedField(const RecordLayout& layout, const FieldEditor& editor,
                             size_t* entry, std::string* why) {
  std::optional<FieldSelector> sel = ParseFieldSelector(layout, editor.field);
  if (!sel) {
    *why = std::string(layout.name) + " has no field " + std::string(editor.field);
    return nullptr;
  }
  if (sel->whole) {
    *why = std::string(editor.field) + " of " + std::string(layout.name) +
           " has entries: name one of them";
    return nullptr;
  }
  if (!Fits(editor.kind, sel->field->kind)) {
    *why = std::string(editor.field) + " of " + std::string(layout.name) +
           " is not a field this editor can edit";
    return nullptr;
  }
  *entry = sel->entry;
  return sel->field;
}

// An editor without a field gives a FieldRef whose field is null, usable only with the kinds
// EditField and ShowField handle before they touch it. A wrong description throws, with the same
// text CheckFieldEditor returns. The result points into the record and must not outlive it.
FieldRef ResolveField(const RecordLayout& layout, void* record, const FieldEditor& editor) {
  FieldRef r;
  r.record = record;
  if (!editor.has_field()) return r;
  std::string why;
  r.field = FindEditedField(layout, editor, &r.entry, &why);
  if (!r.field) throw std::logic_error(why);
  return r;
}

// First checks what the kind itself needs, as EditField calls or counts with these members without
// testing them; then that the field exists and suits the editor. An empty string means no
// complaint.
std::string CheckFieldEditor(const RecordLayout& layout, const FieldEditor& editor) {
  switch (editor.kind) {
    case E::kSubmenu:
      return editor.screen.empty() ? "a submenu item names no screen" : std::string();
    case E::kTextFile:
    case E::kFileGroup: return editor.path ? std::string() : "a text file item has no path";
    case E::kCustom: return editor.edit ? std::string() : "a custom item has no editor";
    case E::kPickList:
      if (!editor.pick) return "a pick list item has no table";
      break;
    case E::kCycle:
      // With fewer than two values the step in EditField could only ever write 0.
      if (editor.cycle < 2) return "a cycle item has fewer than two values";
      break;
    case E::kTextFileName:
      if (!editor.path) return "a text-file name item has no directory";
      break;
    default: break;
  }
  if (!editor.has_field()) return {};
  size_t entry = 0;
  std::string why;
  return FindEditedField(layout, editor, &entry, &why) ? std::string() : why;
}

// Only types: nothing is checked or stored, and the caller must look at `entered` before using the
// text. The initial text is cut to the entry's length.
LineEntryResult TypeText(const FieldEditor& editor, const FieldRef& ref, const ValuePlace& place,
                         std::string_view initial) {
  bool modified = false;
  int n = EntryLength(editor, ref);
  return LineEntry(false, false, Cut(initial, size_t(n)), n + 1, place.x, place.row,
                   place.x + place.width - 1, place.row, kEntryColour, kEntryBackground,
                   modified);
}

// Applies the rules of the editor to a text that was typed separately, with the same messages and
// the same meaning of the result as StoreText.
bool StoreTyped(const FieldEditor& editor, const FieldRef& ref, std::string_view typed,
                SetupState& state, const ValuePlace& place) {
  return StoreText(editor, ref, typed, state, place);
}

// Formats every kind through FieldValueText, whereas EntryText below gives strings and addresses
// in the form in which they are typed.
std::string FieldText(const FieldRef& ref) {
  return FieldValueText(ref.record, *ref.field, ref.entry);
}

std::string EntryText(const FieldRef& ref) { return CurrentText(ref); }

bool EditField(const FieldEditor& e, const FieldRef& r, SetupState& st, const ValuePlace& place) {
  // These kinds are dealt with before the snapshot because they may have no field to read. Text
  // files and groups return false: they may change files, but not the record.
  switch (e.kind) {
    case E::kNone:
    case E::kSubmenu:
    case E::kQuit: return false;
    case E::kCustom: return e.edit(st, place);
    case E::kTextFile:
      if (e.directory && !DirectoryExists(e.directory(st.cfg))) {
        ErrorNear(place, e.file_error);
        return false;
      }
      EditTextFile(st, e.path(st.cfg), e.template_text);
      return false;
    case E::kFileGroup:
      EditFileGroup(st, e.path(st.cfg));
      return false;
    default: break;
  }
  std::string before = Snapshot(r);
  bool stored = false;
  switch (e.kind) {
    case E::kPasswordHash: stored = EditPassword(e, r, place); break;
    case E::kChar:
    case E::kGrade: stored = EditChar(e, r, place); break;
    case E::kNumber: stored = EditNumber(e, r, place); break;
    case E::kReal: {
      double v = r.as<double>();
      RealInput(place.x, place.row, v, kEntryColour, kEntryBackground, false);
      // The rounding comes before the comparison at the end, so a typed value that rounds to the
      // stored one does not count as a change.
      r.as<double>() = RoundToReal6(v);
      stored = true;
      break;
    }
    case E::kAddress: stored = EditAddress(e, r, st, place); break;
    case E::kSwitch:
    case E::kShownOnly:
      ToggleMode(e.kind == E::kShownOnly, r, place);
      stored = true;
      break;
    case E::kCycle: {
      long long v = GetInt(r);
      // With a cycle of 3 the value runs 0, 1, 2, 0. A value outside the cycle, such as 7 or -1,
      // starts again at 0.
      SetInt(r, v >= e.cycle - 1 || v < 0 ? 0 : v + 1);
      stored = true;
      break;
    }
    case E::kArchiverCycle:
      ArchiverName(r.as<char>(), true);
      stored = true;
      break;
    case E::kFlags: stored = EditFlags(e, r, place); break;
    case E::kPickList: stored = EditPickList(e, r, st, place); break;
    default: {
      LineEntryResult in = TypeText(e, r, place, CurrentText(r));
      stored = in.entered && StoreText(e, r, in.text, st, place);
      break;
    }
  }
  // A new password counts as a change whenever it was stored, even if the field's text came out
  // the same.
  if (e.kind == E::kPasswordHash) return stored;
  return stored && Snapshot(r) != before;
}

// True means that the item is of a kind with a file to edit, even if the name is empty or the file
// could not be made; false leaves the key to the caller.
bool EditFieldFile(const FieldEditor& e, const FieldRef& r, SetupState& st) {
  if (e.kind == E::kFileGroup) {
    EditFileGroup(st, e.path(st.cfg));
    return true;
  }
  if (e.kind == E::kFile && e.f3_edits) {
    std::string path = TrimText(r.as<std::string>());
    if (path.empty()) return true;
    // A missing file is created empty before the editor opens it, so a path that cannot be written
    // is reported here.
    if (!StatPath(path) && !WriteTextFile(path, "")) {
      ErrorBox(18, 12, e.file_error);
      return true;
    }
    RunEditor(st, path);
    return true;
  }
  if (e.kind != E::kTextFileName) return false;
  std::string name = TrimText(r.as<std::string>());
  if (name.empty()) return true;
  // For this kind `path` gives the directory and the field only the name, while for kTextFile
  // `path` gives the whole file.
  EditTextFile(st, AddBackslash(e.path(st.cfg)) + name, "");
  return true;
}

ShownValue ShowField(const FieldEditor& e, const FieldRef& r, const SetupState& st) {
  // As in EditField, the kinds that may have no field return before `r` is read.
  switch (e.kind) {
    case E::kNone:
    case E::kSubmenu:
    case E::kQuit: return {};
    case E::kCustom: return {e.show ? e.show(st) : std::string(), false};
    case E::kTextFile:
    case E::kFileGroup: return {e.path(st.cfg), true};
    default: break;
  }
  switch (e.kind) {
    // One star for each character of the stored hash, so the row does not show how long the
    // password is.
    case E::kPasswordHash: return {Stars(r.as<std::string>().size())};
    case E::kReal: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%8.4f", r.as<double>());
      return {buf};
    }
    case E::kAddress: return {CurrentText(r)};
    // "ON " is padded to the width of "OFF" so that it covers the longer word when drawn over it.
    case E::kSwitch:
    case E::kShownOnly: return {r.as<bool>() ? "ON " : "OFF"};
    case E::kCycle:
    case E::kPickList:
      return {e.names ? e.names(st.cfg, unsigned(GetInt(r))) : std::to_string(GetInt(r))};
    case E::kArchiverCycle: {
      char letter = r.as<char>();
      return {ArchiverName(letter, false)};
    }
    case E::kFlags: {
      const FlagNames* names = e.flag_names ? e.flag_names : r.field->flag_names;
      uint16_t v = uint16_t(r.field->kind == K::kByte ? r.as<uint8_t>() : r.as<uint16_t>());
      std::string out;
      // Lists the names of the set bits that can be selected, parted by blanks: 0x0005 shows the
      // names of bits 0 and 2. Set bits without a selectable name are left out, and without a
      // table the text is empty.
      for (int bit = 0; bit < 16 && names; ++bit) {
        std::string_view name = (*names)[size_t(bit)];
        if ((v >> bit & 1) && FlagSelectable(name)) out += (out.empty() ? "" : " ") + std::string(name);
      }
      return {out};
    }
    default: {
      std::string text = CurrentText(r);
      return {e.secret ? Stars(text.size()) : text};
    }
  }
}

// The result is an index into cfg.Aka, with 0 for the main node; callers must test for a negative
// one, which means that nothing was chosen.
int ChooseAka(SetupState& state, int x, int y) {
  std::vector<std::string> names;
  for (size_t i = 0; i < kAkaCount; ++i) {
    std::string label = i == 0 ? "Main Node" : "AKA " + std::to_string(i);
    names.push_back(FitText(label, 10, true) + state.cfg.Aka[i]);
  }
  // The list's frame: the labels ("A - " and the name) with a blank each
  // side, the scroll column and the frame lines, and the shadow beyond.
  int width = 50;
  // This comes to 60 columns, so x is held between 1 and 20: a list asked for at column 35 opens
  // at 20.
  int frame = 4 + width + 2 + 4;
  x = std::clamp(x, 1, 80 - frame);
  return PickFromList(names, x, std::min(y, 3), state.palette, true, width, nullptr);
}

std::unique_ptr<MenuWindow> OpenFittingMenu(const SetupState& state, const MenuOptions& options,
                                            int x, int y, const LabelTable& table) {
  std::unique_ptr<MenuWindow> m =
      OpenMenu("", options, x, y, state.palette, table.labels, table.helps);
  // The first try also measures the menu. When it does not fit, its width and count give the
  // nearest place that does: 30 wide at x 60 moves to 48, and 10 items at y 20 move to 13. An
  // empty menu is returned as it is, since moving cannot help it.
  if (m->valid || m->count == 0) return m;
  int extra = options.list_style ? 2 : 0;
  int nx = std::max(1, std::min(x, 78 - m->width - extra));
  int ny = std::max(1, std::min(y, 23 - m->count));
  // The failed window is released before the second one opens.
  m.reset();
  return OpenMenu("", options, nx, ny, state.palette, table.labels, table.helps);
}

void BoxSpot(const ValuePlace& place, std::string_view text, int* x, int* y) {
  // The box goes one column right of and two rows below the value, pulled back to fit the screen.
  // The 37 characters of the create question allow x up to 40, so a value at column 45, row 10
  // puts the box at 40, 12.
  int len = int(text.size());
  *x = std::max(2, std::min(place.x + 1, 80 - len - 3));
  *y = std::max(2, std::min(place.row + 2, 22));
}

void ErrorNear(const ValuePlace& place, std::string_view text) {
  int x, y;
  BoxSpot(place, text, &x, &y);
  ErrorBox(x, y, text);
}

}  // namespace tw
