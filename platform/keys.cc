/*
 * Turns terminal input, terminfo key names and written key scripts into key events of the DOS
 * kind: a character or a scan code, with a shift state. Live input enters at ReadTermKey, which
 * maps a plain character directly, but after an ESC gathers characters one at a time and decodes
 * the whole run again after each, until a key, a drop or a timeout settles it. Characters left
 * over from a broken-off sequence go back to the input source, so the next read must use that same
 * source. Scripts skip the escape decoding but share the character and function-key mappings. The
 * mouse tracker alone keeps state between calls.
 */
#include "platform/keys.h"

#include <cctype>
#include <cstdlib>

#include "platform/cp437.h"

namespace tw {
namespace {

// Scan codes per key: plain, Shift, Ctrl, Alt (0: DOS has no such key;
// Shift with the navigation keys keeps the plain code and sets the shift
// state, as the BIOS does).
struct ScanRow {
  TermKey key;
  uint8_t plain, shifted, ctrl, alt;
};

// DosKeyFor takes the first row that matches, so a second row for the same key would have no
// effect. Enter and Backspace have no row because they give characters, not scan codes.
constexpr ScanRow kScanTable[] = {
    {TermKey::kF1, 59, 84, 94, 104},    {TermKey::kF2, 60, 85, 95, 105},
    {TermKey::kF3, 61, 86, 96, 106},    {TermKey::kF4, 62, 87, 97, 107},
    {TermKey::kF5, 63, 88, 98, 108},    {TermKey::kF6, 64, 89, 99, 109},
    {TermKey::kF7, 65, 90, 100, 110},   {TermKey::kF8, 66, 91, 101, 111},
    {TermKey::kF9, 67, 92, 102, 112},   {TermKey::kF10, 68, 93, 103, 113},
    {TermKey::kF11, 133, 135, 137, 139}, {TermKey::kF12, 134, 136, 138, 140},
    {TermKey::kUp, 72, 72, 141, 152},   {TermKey::kDown, 80, 80, 145, 160},
    {TermKey::kLeft, 75, 75, 115, 155}, {TermKey::kRight, 77, 77, 116, 157},
    {TermKey::kHome, 71, 71, 119, 151}, {TermKey::kEnd, 79, 79, 117, 159},
    {TermKey::kPgUp, 73, 73, 132, 153}, {TermKey::kPgDn, 81, 81, 118, 161},
    {TermKey::kIns, 82, 82, 146, 162},  {TermKey::kDel, 83, 83, 147, 163},
    {TermKey::kBackTab, 15, 15, 148, 165},
};

// Alt-letter scan codes, 'A'..'Z'.
constexpr uint8_t kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Translates the kMod mask used for terminal keys into the kShift bits stored in a KeyEvent. A
// terminal doesn't say which Shift key was held, so Shift becomes kShiftLeft.
uint8_t ShiftBits(int mods) {
  uint8_t s = 0;
  if (mods & kModShift) s |= kShiftLeft;
  if (mods & kModCtrl) s |= kShiftCtrl;
  if (mods & kModAlt) s |= kShiftAlt;
  return s;
}

// One script name and its key, searched in both directions: ParseName goes from name to key,
// KeyName from key to name.
struct NamedKey {
  const char* name;
  KeyEvent key;
};

// Names must be written in upper case, since ParseName compares them with upper-cased input.
// Function keys and the A- and C- forms of letters are worked out in code instead.
const NamedKey kNamedKeys[] = {
    {"ESC", CharKey(27)},
    {"ENTER", CharKey(13)},
    {"TAB", CharKey(9)},
    {"BS", CharKey(8)},
    {"STAB", ExtKey(scan::kTab, kShiftLeft)},
    {"UP", ExtKey(scan::kUp)},
    {"DOWN", ExtKey(scan::kDown)},
    {"LEFT", ExtKey(scan::kLeft)},
    {"RIGHT", ExtKey(scan::kRight)},
    {"HOME", ExtKey(scan::kHome)},
    {"END", ExtKey(scan::kEnd)},
    {"PGUP", ExtKey(scan::kPgUp)},
    {"PGDN", ExtKey(scan::kPgDn)},
    {"INS", ExtKey(scan::kIns)},
    {"DEL", ExtKey(scan::kDel)},
    {"C-LEFT", ExtKey(scan::kCtrlLeft, kShiftCtrl)},
    {"C-RIGHT", ExtKey(scan::kCtrlRight, kShiftCtrl)},
    {"C-PGUP", ExtKey(scan::kCtrlPgUp, kShiftCtrl)},
    {"C-PGDN", ExtKey(scan::kCtrlPgDn, kShiftCtrl)},
    {"C-HOME", ExtKey(scan::kCtrlHome, kShiftCtrl)},
    {"C-END", ExtKey(scan::kCtrlEnd, kShiftCtrl)},
};

std::string Upper(std::string_view s) {
  std::string r(s);
  // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
  for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Decodes one UTF-8 character at text[i]; returns its length or 0.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t* out) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length. A continuation byte (0x80 to 0xBF) cannot start a character
  // and yields 0.
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for lengths 2, 3 and 4. For C3 A9,
  // 0xC3 & 0x1F is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  *out = cp;
  return n;
}

// Appends events only once the whole word has proved valid, so a false return leaves `out` as it
// was.
bool ParseMouse(const std::string& word, std::vector<InputEvent>* out) {
  // word: "CLICK x y" etc., already upper-cased.
  size_t sp = word.find(' ');
  // An unknown key name without a space ends here, which makes ParseName fail as well.
  if (sp == std::string::npos) return false;
  std::string verb = word.substr(0, sp);
  char* end = nullptr;
  const char* p = word.c_str() + sp + 1;
  long x = std::strtol(p, &end, 10);
  if (end == p) return false;
  p = end;
  long y = std::strtol(p, &end, 10);
  // Both numbers must be present with nothing after the second. Positions count from 1 on an 80 by
  // 25 screen, so "CLICK 80 25" is the last cell and "CLICK 0 5" is refused.
  if (end == p || *end != '\0' || x < 1 || x > 80 || y < 1 || y > 25) return false;
  MouseEvent m{int(x), int(y), 0};
  uint8_t button = verb == "CLICK" ? kMouseLeft : verb == "RCLICK" ? kMouseRight
                 : verb == "MCLICK" ? kMouseMiddle : 0;
  if (verb == "MOVE") {
    out->push_back(InputEvent::OfMouse(m));
    return true;
  }
  if (button == 0) return false;
  // A click is two events at the same place, the button down and then no button, so a program
  // watching for either change sees it.
  m.buttons = button;
  out->push_back(InputEvent::OfMouse(m));
  m.buttons = 0;
  out->push_back(InputEvent::OfMouse(m));
  return true;
}

// Tries the fixed names, then F1 to F12, then A- and C- with one character, and last the mouse
// words. Upper-casing first makes the names case-blind.
bool ParseName(const std::string& raw, std::vector<InputEvent>* out) {
  std::string name = Upper(raw);
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) {
      out->push_back(InputEvent::OfKey(k.key));
      return true;
    }
  }
  if (name.size() >= 2 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    // Comparing with the rebuilt name refuses "F01" and "F1X", for which atoi also returns 1.
    if (n >= 1 && n <= 12 && name == "F" + std::to_string(n)) {
      // The result is used unchecked, which relies on each function key having a nonzero plain
      // code in kScanTable. The sum also needs kF1 to kF12 to be consecutive in TermKey.
      out->push_back(InputEvent::OfKey(*DosKeyFor(TermKey(int(TermKey::kF1) + n - 1), 0)));
      return true;
    }
  }
  if (name.size() == 3 && (name[0] == 'A' || name[0] == 'C') && name[1] == '-') {
    char c = name[2];
    if (name[0] == 'A') {
      auto k = DosKeyForChar(char32_t(c), true);
      // DosKeyForChar also knows Alt with other characters, but scripts accept letters and digits
      // only: {A-X} works, {A--} is an error.
      if (!k || std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
      out->push_back(InputEvent::OfKey(*k));
      return true;
    }
    if (c >= 'A' && c <= 'Z') {
      // Control characters number the letters from 1, so {C-C} gives 'C' - 'A' + 1 = 3.
      out->push_back(InputEvent::OfKey(CharKey(uint8_t(c - 'A' + 1), kShiftCtrl)));
      return true;
    }
    return false;
  }
  return ParseMouse(name, out);
}

}  // namespace

// Enter and Backspace give characters, with Ctrl changing the character itself (13 to 10, 8 to
// 127), while Shift and Alt show only in the shift state. The other keys take their scan code from
// kScanTable.
std::optional<KeyEvent> DosKeyFor(TermKey key, int mods) {
  if (key == TermKey::kEnter) {
    if (mods & kModCtrl) return CharKey(10, ShiftBits(mods));
    return CharKey(13, ShiftBits(mods));
  }
  if (key == TermKey::kBackspace) {
    if (mods & kModCtrl) return CharKey(127, ShiftBits(mods));
    return CharKey(8, ShiftBits(mods));
  }
  for (const ScanRow& r : kScanTable) {
    if (r.key != key) continue;
    // One column is chosen even when several modifiers are held: Alt wins over Ctrl, and Ctrl over
    // Shift. F1 with Alt and Shift gives 104, while the shift state still records both.
    uint8_t code = (mods & kModAlt)    ? r.alt
                   : (mods & kModCtrl) ? r.ctrl
                   : (mods & kModShift) ? r.shifted
                                        : r.plain;
    uint8_t shift = ShiftBits(mods);
    // Back-tab is Shift-Tab by nature, so Shift is set even if the caller passed no modifiers.
    // This matches STAB in kNamedKeys.
    if (key == TermKey::kBackTab) shift |= kShiftLeft;
    if (code == 0) return std::nullopt;
    return ExtKey(code, shift);
  }
  return std::nullopt;
}

// Maps a typed character, with Alt if `alt` is set. Letters, digits, '-' and '=' become scan codes
// under Alt; the rest keep their character. Returns nothing for character 0 and for what code page
// 437 lacks.
std::optional<KeyEvent> DosKeyForChar(char32_t c, bool alt) {
  if (alt) {
    // Alt-b and Alt-B are the same DOS key, so case is folded before the table lookup: both reach
    // index 1, scan code 48.
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return ExtKey(kAltLetter[c - 'A'], kShiftAlt);
    if (c >= '1' && c <= '9') return ExtKey(uint8_t(scan::kAlt1 + (c - '1')), kShiftAlt);
    // On the keyboard row '0' follows '9', so its code is nine past that of '1'.
    if (c == '0') return ExtKey(uint8_t(scan::kAlt1 + 9), kShiftAlt);
    if (c == '-') return ExtKey(130, kShiftAlt);
    if (c == '=') return ExtKey(131, kShiftAlt);
    if (c == 27) return CharKey(27);  // ESC pressed twice
    // Other characters are mapped as if typed alone, then marked with Alt. The inner call passes
    // false, so this recurses once at most.
    auto plain = DosKeyForChar(c, false);
    if (plain) plain->shift |= kShiftAlt;
    return plain;
  }
  switch (c) {
    case 0:
      return std::nullopt;
    case 27:
      return CharKey(27);
    case 13:
      return CharKey(13);
    case 9:
      return CharKey(9);
    case 8:
    // Terminals differ in which of the two codes Backspace sends, so both become 8. Ctrl-H
    // therefore can't be told from Backspace.
    case 127:
      return CharKey(8);
    case 10:  // Ctrl-Enter
      return CharKey(10, kShiftCtrl);
    default:
      break;
  }
  // The control characters with keys of their own were taken by the switch, so what remains is a
  // Ctrl combination: 3 becomes character 3 with Ctrl set.
  if (c < 32) return CharKey(uint8_t(c), kShiftCtrl);
  if (c < 127) return CharKey(uint8_t(c));
  std::string utf8;
  AppendUtf8(utf8, c);
  std::string cp = Utf8ToCp437(utf8);
  // A '?' here stands for a character the conversion could not represent, since a real '?' has
  // already returned above. It is refused so that no false question mark is typed.
  if (cp.size() != 1 || (cp[0] == '?' && c != U'?')) return std::nullopt;
  return CharKey(uint8_t(cp[0]));
}

// Recognises the extended capability names for modified keys: a bare name such as "kLFT" means
// Shift, and a digit after it gives the xterm modifier, so "kLFT5" is Ctrl-Left. The result still
// has to go through DosKeyFor to become a DOS key.
std::optional<NamedTermKey> ParseTerminfoKeyName(std::string_view name) {
  // Shift-Tab as ESC [ Z where the description's own back-tab is another
  // sequence (the Linux console's).
  if (name == "kcbt2") return NamedTermKey{TermKey::kBackTab, kModShift};
  // The keypad's middle row and column as arrows, the way its corners are
  // Home, PgUp, End and PgDn (xterm in application mode).
  static constexpr struct {
    const char* name;
    TermKey key;
  } kKeypadArrows[] = {
      {"ka2", TermKey::kUp}, {"kb1", TermKey::kLeft}, {"kb3", TermKey::kRight},
      {"kc2", TermKey::kDown},
  };
  for (const auto& k : kKeypadArrows)
    if (name == k.name) return NamedTermKey{k.key, 0};
  struct Prefix {
    const char* text;
    TermKey key;
  };
  static const Prefix kPrefixes[] = {
      {"kLFT", TermKey::kLeft}, {"kRIT", TermKey::kRight}, {"kUP", TermKey::kUp},
      {"kDN", TermKey::kDown},  {"kHOM", TermKey::kHome},  {"kEND", TermKey::kEnd},
      {"kNXT", TermKey::kPgDn}, {"kPRV", TermKey::kPgUp},  {"kIC", TermKey::kIns},
      {"kDC", TermKey::kDel},
  };
  // No prefix in the table begins another, so the first match decides, and a bad ending can return
  // nothing at once.
  for (const Prefix& p : kPrefixes) {
    std::string_view pre(p.text);
    if (name.substr(0, pre.size()) != pre) continue;
    std::string_view rest = name.substr(pre.size());
    if (rest.empty()) return NamedTermKey{p.key, kModShift};
    // The digit less one serves directly as the kMod mask: '2' gives 1 (Shift), '3' gives 2 (Alt),
    // '5' gives 4 (Ctrl), '8' gives 7 (all three). The kMod constants must keep these values.
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8')
      return NamedTermKey{p.key, rest[0] - '1'};
    return std::nullopt;
  }
  return std::nullopt;
}

// Returns the character a numeric keypad key types, for keys whose terminfo name begins with "kp".
std::optional<char> ParseTerminfoKeypadName(std::string_view name) {
  static constexpr struct {
    const char* name;
    char ch;
  } kKeypad[] = {
      {"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'},
      {"kpDOT", '.'}, {"kpCMA", ','}, {"kpZRO", '0'},
  };
  for (const auto& k : kKeypad)
    if (name == k.name) return k.ch;
  // The digits, but not the middle key: xterm names its Begin key "kp5".
  if (name.size() == 3 && name.substr(0, 2) == "kp" && name[2] >= '0' && name[2] <= '9' &&
      name[2] != '5')
    return name[2];
  return std::nullopt;
}

namespace {

// The longest sequence waited for; a longer run is dropped.
constexpr size_t kMaxSequence = 32;

// Wraps a lookup result. A sequence that was understood but names no DOS key is reported as
// dropped, with its length, so the caller can consume it rather than type its characters.
EscapeSequence AsKey(std::optional<KeyEvent> key, size_t length) {
  EscapeSequence e;
  e.length = length;
  if (key) {
    e.status = EscapeSequence::kKey;
    e.key = *key;
  } else {
    e.status = EscapeSequence::kDropped;
  }
  return e;
}

EscapeSequence Dropped(size_t length) { return AsKey(std::nullopt, length); }

// Asks for more input, unless `have` characters have already reached the limit. Without that limit
// an endless run of parameters would keep the reader in its loop.
EscapeSequence Incomplete(size_t have) {
  if (have >= kMaxSequence) return Dropped(have);
  EscapeSequence e;
  e.status = EscapeSequence::kIncomplete;
  return e;
}

// xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ..., 9 and up Meta).
int Modifiers(int param) {
  // A missing parameter arrives as -1 and means no modifiers, the same as 1.
  if (param < 2) return 0;
  int bits = param - 1;
  // For 6 the bits are 5, Shift and Ctrl. For 9 they are 8, Meta alone, which is treated as Alt.
  return (bits & 7) | ((bits & 8) ? kModAlt : 0);
}

// Keys named by a final letter: CSI 1;m X and SS3 X.
std::optional<TermKey> LetterKey(char c) {
  switch (c) {
    case 'A': return TermKey::kUp;
    case 'B': return TermKey::kDown;
    case 'C': return TermKey::kRight;
    case 'D': return TermKey::kLeft;
    case 'H': return TermKey::kHome;
    case 'F': return TermKey::kEnd;
    case 'P': return TermKey::kF1;
    case 'Q': return TermKey::kF2;
    case 'R': return TermKey::kF3;
    case 'S': return TermKey::kF4;
    default: return std::nullopt;
  }
}

// Keys named by a number: CSI n ~ (and rxvt's CSI n ^, $, @).
std::optional<TermKey> NumberKey(int n) {
  // The numbering has gaps at 16 and 22, hence the separate ranges: 15 is F5, 17 is F6, 18 is F7.
  // The sums need the function keys to be consecutive in TermKey.
  switch (n) {
    case 1: case 7: return TermKey::kHome;
    case 2: return TermKey::kIns;
    case 3: return TermKey::kDel;
    case 4: case 8: return TermKey::kEnd;
    case 5: return TermKey::kPgUp;
    case 6: return TermKey::kPgDn;
    case 11: case 12: case 13: case 14: case 15:
      return TermKey(int(TermKey::kF1) + n - 11);
    case 17: case 18: case 19: case 20: case 21:
      return TermKey(int(TermKey::kF6) + n - 17);
    case 23: return TermKey::kF11;
    case 24: return TermKey::kF12;
    default: return std::nullopt;
  }
}

// Lets the result of LetterKey or NumberKey pass straight into DosKeyFor, carrying "no such key"
// through to AsKey.
std::optional<KeyEvent> Term(std::optional<TermKey> key, int mods) {
  if (!key) return std::nullopt;
  return DosKeyFor(*key, mods);
}

// ESC [ ...: parameters, intermediates, one final character.
EscapeSequence DecodeCsi(std::string_view s) {
  if (s.size() < 2) return Incomplete(s.size());
  // The report is "[M" and three more bytes. It must be caught before the general rule, which
  // would end the sequence at 'M' and leave those bytes to be read as typing.
  if (s[1] == 'M') return s.size() < 5 ? Incomplete(s.size()) : Dropped(5);  // X10 mouse report
  // The second '[' would also count as a final character below, leaving the letter behind as typed
  // text. "[[B" is F2.
  if (s[1] == '[') {  // the Linux console's F1..F5
    if (s.size() < 3) return Incomplete(s.size());
    char c = s[2];
    if (c >= 'A' && c <= 'E') return AsKey(DosKeyFor(TermKey(int(TermKey::kF1) + (c - 'A')), 0), 3);
    return Dropped(3);
  }
  size_t i = 1;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  std::string_view params = s.substr(1, i - 1);
  // rxvt ends its Shift forms with "$", which would be an intermediate.
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F && s[i] != '$') ++i;
  if (i == s.size()) return Incomplete(s.size());
  char final = s[i];
  size_t length = i + 1;
  if ((final < 0x40 || final > 0x7E) && final != '$')
    return Dropped(i);  // broken off: keep what follows
  // Apart from '[' and the final character, only parameters may be counted. In "[1;5C" the length
  // is 5 and there are 3 parameter characters, so the test passes.
  if (length - 2 != params.size()) return Dropped(length);  // intermediates: no key of ours

  // Parameters: up to two decimal numbers separated by ";".
  int p[2] = {-1, -1};
  size_t index = 0;
  for (char c : params) {
    if (c == ';') {
      // A second ";" would move `index` past the end of p, so the sequence is dropped before any
      // digit can be stored there.
      if (++index == 2) return Dropped(length);
      continue;
    }
    if (c < '0' || c > '9') return Dropped(length);  // private forms ("<", "?")
    int& v = p[index];
    v = (v < 0 ? 0 : v) * 10 + (c - '0');
    // Checked after each digit, so a long run of digits cannot overflow the int.
    if (v > 9999) return Dropped(length);
  }
  // For "[1;5C", p is {1, 5}: 5 gives Ctrl, 'C' gives Right, and DosKeyFor returns scan code 116
  // with Ctrl set. In "[A" both entries stay -1, giving plain Up.
  const int mods = Modifiers(p[1]);
  switch (final) {
    case '~': return AsKey(Term(NumberKey(p[0]), mods), length);
    case '^': return AsKey(Term(NumberKey(p[0]), mods | kModCtrl), length);
    case '$': return AsKey(Term(NumberKey(p[0]), mods | kModShift), length);
    case '@': return AsKey(Term(NumberKey(p[0]), mods | kModCtrl | kModShift), length);
    case 'Z': return AsKey(DosKeyFor(TermKey::kBackTab, kModShift), length);
    case 'a': case 'b': case 'c': case 'd': {  // rxvt's Shift-arrows
      static constexpr TermKey kArrows[4] = {TermKey::kUp, TermKey::kDown, TermKey::kRight,
                                             TermKey::kLeft};
      return AsKey(DosKeyFor(kArrows[final - 'a'], kModShift), length);
    }
    default:
      if (p[0] > 1) return Dropped(length);  // CSI 2 A and the like are no keys
      return AsKey(Term(LetterKey(final), mods), length);
  }
}

// ESC O ...: an optional modifier digit and one final character.
EscapeSequence DecodeSs3(std::string_view s) {
  size_t i = 1;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == s.size()) return Incomplete(s.size());
  char final = s[i];
  size_t length = i + 1;
  // Only the last digit counts as the modifier: "O5P" gives 5, so Ctrl, and 'P' makes it Ctrl-F1,
  // scan code 94.
  int mods = i > 1 ? Modifiers(s[i - 1] - '0') : 0;
  // In application mode the keypad sends 'p' to 'y' for the digits, so 'r' is '2'. These come out
  // as plain characters, whatever the modifier.
  if (final >= 'p' && final <= 'y') return AsKey(CharKey(uint8_t('0' + (final - 'p'))), length);
  switch (final) {
    case 'M': return AsKey(DosKeyFor(TermKey::kEnter, mods), length);
    case 'j': return AsKey(CharKey('*'), length);
    case 'k': return AsKey(CharKey('+'), length);
    case 'l': return AsKey(CharKey(','), length);
    case 'm': return AsKey(CharKey('-'), length);
    case 'n': return AsKey(CharKey('.'), length);
    case 'o': return AsKey(CharKey('/'), length);
    case 'X': return AsKey(CharKey('='), length);
    case 'a': case 'b': case 'c': case 'd': {  // rxvt's Ctrl-arrows
      static constexpr TermKey kArrows[4] = {TermKey::kUp, TermKey::kDown, TermKey::kRight,
                                             TermKey::kLeft};
      return AsKey(DosKeyFor(kArrows[final - 'a'], kModCtrl), length);
    }
    default:
      // The character can't end a sequence, so the length leaves it out and the caller reads it
      // again. With "O" and then ESC, that ESC can start a sequence of its own.
      if (final < 0x40 || final > 0x7E) return Dropped(i);
      return AsKey(Term(LetterKey(final), mods), length);
  }
}

}  // namespace

// Works on the characters after the ESC and keeps nothing between calls, so a caller passes the
// whole run again each time it grows. The length in the result counts from after the ESC too.
EscapeSequence DecodeEscapeSequence(std::string_view after_esc) {
  if (after_esc.empty()) return Incomplete(0);
  if (after_esc[0] == '[') return DecodeCsi(after_esc);
  if (after_esc[0] == 'O') {
    if (after_esc.size() < 2) return Incomplete(1);
    return DecodeSs3(after_esc);
  }
  return EscapeSequence{};
}

namespace {

// Tells a key from input that was consumed but means nothing.
DecodedInput KeyOrDropped(std::optional<KeyEvent> key) {
  DecodedInput d;
  d.kind = key ? DecodedInput::kKey : DecodedInput::kDropped;
  if (key) d.key = *key;
  return d;
}

// Hands on the code of a key the terminal library has already recognised, without translating it
// here.
DecodedInput LibraryKey(char32_t code) {
  DecodedInput d;
  d.kind = DecodedInput::kLibraryKey;
  d.code = code;
  return d;
}

// What an ESC comes to, with what has arrived after it.
DecodedInput AfterEscape(TermInputSource& in, int sequence_wait_ms) {
  // Asks without waiting: a terminal sends a sequence in one burst, so an ESC with nothing behind
  // it is taken as the Esc key.
  TermInput next = in.Next(0);
  if (next.kind == TermInput::kNothing) return KeyOrDropped(CharKey(27));
  // A key the library knows, typed with Alt: the key.
  if (next.kind == TermInput::kLibraryKey) return LibraryKey(next.value);
  if (next.value == 27) {
    // ESC pressed again: a key of its own, read next.
    in.PutBack(next.value);
    return KeyOrDropped(CharKey(27));
  }
  // A character beyond ASCII can't begin a sequence, so '\0' holds its place. The decoder then
  // finds no sequence, and the Alt key is made from next.value, not from `seq`.
  std::string seq(1, next.value < 128 ? char(next.value) : '\0');
  for (;;) {
    EscapeSequence d = DecodeEscapeSequence(seq);
    // ESC and a character at once: the character with Alt.
    if (d.status == EscapeSequence::kNone) return KeyOrDropped(DosKeyForChar(next.value, true));
    // The characters go back last one first, so that they are read again in their original order.
    // For "[1" followed by ESC the length is 2, and only that ESC is returned.
    if (d.status != EscapeSequence::kIncomplete) {
      // What followed a broken-off sequence is read again as input.
      for (size_t i = seq.size(); i > d.length; --i) in.PutBack(char32_t(uint8_t(seq[i - 1])));
      if (d.status == EscapeSequence::kKey) return KeyOrDropped(d.key);
      return KeyOrDropped(std::nullopt);  // a sequence of no key here: dropped, never typed
    }
    // The wait applies to each further character, not to the sequence as a whole.
    TermInput c = in.Next(sequence_wait_ms);
    if (c.kind == TermInput::kNothing) {
      // Nothing more came: ESC O alone is Alt-O; the start of any other
      // sequence is dropped.
      return KeyOrDropped(seq == "O" ? DosKeyForChar(U'O', true) : std::nullopt);
    }
    if (c.kind == TermInput::kLibraryKey) return LibraryKey(c.value);  // the sequence broke off
    // Sequences are plain ASCII, so this character is the start of something else. It is kept for
    // the next read while the unfinished sequence is dropped.
    if (c.value >= 128) {
      in.PutBack(c.value);
      return KeyOrDropped(std::nullopt);
    }
    seq.push_back(char(c.value));
  }
}

}  // namespace

// Waits up to `wait_ms` for the first character only; `sequence_wait_ms` governs the rest of an
// escape sequence. A dropped result means input was consumed without giving a key, which is not
// the same as a timeout.
DecodedInput ReadTermKey(TermInputSource& in, int wait_ms, int sequence_wait_ms) {
  TermInput first = in.Next(wait_ms);
  switch (first.kind) {
    case TermInput::kNothing: return DecodedInput{};
    case TermInput::kLibraryKey: return LibraryKey(first.value);
    case TermInput::kChar: break;
  }
  if (first.value == 27) return AfterEscape(in, sequence_wait_ms);
  return KeyOrDropped(DosKeyForChar(first.value, false));
}

std::vector<MouseEvent> MouseTracker::Feed(const MouseReport& r) {
  const uint8_t before = buttons_;
  // Releases are applied after presses, so a button named in both ends up released.
  buttons_ = uint8_t((buttons_ | r.pressed) & ~r.released);
  // A click does not enter buttons_, and other buttons stay held throughout: with left down, a
  // right click gives left and right, then left alone.
  if (r.clicked) {
    // A press now and the release right after.
    return {MouseEvent{r.x, r.y, uint8_t(before | r.clicked)}, MouseEvent{r.x, r.y, before}};
  }
  return {MouseEvent{r.x, r.y, buttons_}};
}

// Reads the script from left to right, taking names in braces and other text as typed characters.
// One bad name fails the whole script, and the events gathered so far are discarded.
std::optional<std::vector<InputEvent>> ParseKeyScript(std::string_view script,
                                                      std::string* error) {
  std::vector<InputEvent> out;
  size_t i = 0;
  while (i < script.size()) {
    unsigned char c = static_cast<unsigned char>(script[i]);
    if (c == '{') {
      // Since '{' opens a name, a literal one is written {{}. This test must come before the
      // search for '}', which would otherwise find a key called "{".
      if (script.substr(i, 3) == "{{}") {
        out.push_back(InputEvent::OfKey(CharKey('{')));
        i += 3;
        continue;
      }
      size_t close = script.find('}', i);
      // Without a closing brace the name is left empty, and the error message shows {}.
      std::string name(script.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1));
      if (close == std::string_view::npos || !ParseName(name, &out)) {
        if (error) *error = "unknown key name {" + name + "}";
        return std::nullopt;
      }
      i = close + 1;
      continue;
    }
    if (c >= 0x80) {
      char32_t cp = 0;
      size_t n = DecodeUtf8(script, i, &cp);
      if (n > 0) {
        // A valid character that has no DOS key is skipped without an error.
        if (auto k = DosKeyForChar(cp, false)) out.push_back(InputEvent::OfKey(*k));
        i += n;
        continue;
      }
      out.push_back(InputEvent::OfKey(CharKey(c)));  // a code-page-437 byte
      ++i;
      continue;
    }
    if (auto k = DosKeyForChar(c, false)) out.push_back(InputEvent::OfKey(*k));
    ++i;
  }
  return out;
}

// Gives the name of a key, trying the fixed names first. That comparison ignores the shift state,
// so character 8 is "BS" even with Ctrl held.
std::string KeyName(const KeyEvent& k) {
  for (const NamedKey& n : kNamedKeys)
    if (n.key.key == k.key) return n.name;
  if (k.extended()) {
    if (k.key.scan >= scan::kF1 && k.key.scan <= scan::kF10)
      return "F" + std::to_string(k.key.scan - scan::kF1 + 1);
    // Looks up kAltLetter in reverse: scan code 48 is found at index 1, giving "A-B".
    for (int i = 0; i < 26; ++i)
      if (kAltLetter[i] == k.key.scan) return std::string("A-") + char('A' + i);
    return "SCAN" + std::to_string(k.key.scan);
  }
  // Ctrl must be set as well, because code page 437 also has printable signs at 1 to 26. Character
  // 3 with Ctrl is "C-C"; without it, the sign itself is returned.
  if (k.key.ch >= 1 && k.key.ch <= 26 && k.ctrl()) return std::string("C-") + char('A' + k.key.ch - 1);
  return Cp437ToUtf8(std::string(1, char(k.key.ch)), true);
}

}  // namespace tw
