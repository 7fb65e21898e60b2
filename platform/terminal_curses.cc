#include "platform/terminal_curses.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/cp437.h"
#include "platform/file.h"

// term.h defines macros named like capabilities; none is used below.
#undef lines
#undef columns
#undef cursor_visible

namespace tw {
namespace {

// DOS colour numbers to the terminal's (ANSI order).
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What the signal handler writes to leave full-screen mode: prepared while
// the terminal is opened, because a handler may only call write().
char g_restore[512];
size_t g_restore_len = 0;
termios g_shell_termios;
bool g_have_termios = false;
volatile sig_atomic_t g_active = 0;
CursesBackend* g_open_backend = nullptr;

constexpr char kMouseModesOff[] = "\033[?1000l\033[?1002l\033[?1003l\033[?1006l";
// Button-event tracking: motion is reported while a button is held. Set
// after the library's own mode (normal tracking), it takes that one's place.
constexpr char kMouseDragsOn[] = "\033[?1002h";

// How long the rest of an escape sequence may take to arrive after its
// first characters (the library has waited ESCDELAY for the first).
constexpr int kSequenceWaitMs = 50;

// Sends a capability string now. putp alone leaves it in the output buffer
// until the library next has screen output to flush, which for a cursor
// shape may be the end of the program.
void SendNow(const std::string& s) {
  if (s.empty()) return;
  putp(s.c_str());
  std::fflush(stdout);
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction g_old_actions[sizeof kSignals / sizeof kSignals[0]];

// SIGHUP or SIGTERM, noted for the next wait for input (hangup_throws).
volatile sig_atomic_t g_hangup = 0;

void NoteHangup(int sig) { g_hangup = sig; }

void RestoreFromSignal(int sig) {
  if (g_active) {
    g_active = 0;
    ssize_t ignored = ::write(STDOUT_FILENO, g_restore, g_restore_len);
    (void)ignored;
    if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_termios);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Whether the terminal of standard input has hung up.
bool TerminalGone() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void AppendCap(const char* name, std::string& out) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s != nullptr && s != reinterpret_cast<char*>(-1)) out += s;
}

// The escape string of a parameterised capability, or empty.
std::string CapWithParam(const char* name, int p) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  char* r = tiparm(s, p);
  return r ? std::string(r) : std::string();
}

void AtExitRestore() {
  if (g_open_backend) g_open_backend->Close();
}

bool EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs && std::strcmp(cs, "UTF-8") == 0) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") || std::setlocale(LC_CTYPE, "C.utf8") ||
      std::setlocale(LC_CTYPE, "en_US.UTF-8"))
    return true;
  return false;
}

std::map<int, NamedTermKey>& ExtendedKeys() {
  static std::map<int, NamedTermKey> keys;
  return keys;
}

// Keypad keys the description names beyond the standard ones, by code:
// the character each types.
std::map<int, char>& KeypadKeys() {
  static std::map<int, char> keys;
  return keys;
}

// The library's input: get_wch with a wait, unget_wch.
class CursesInput : public TermInputSource {
 public:
  TermInput Next(int wait_ms) override {
    timeout(wait_ms < 0 ? -1 : wait_ms);
    wint_t c = 0;
    switch (get_wch(&c)) {
      case OK: return TermInput{TermInput::kChar, char32_t(c)};
      case KEY_CODE_YES: return TermInput{TermInput::kLibraryKey, char32_t(c)};
      default: return TermInput{};
    }
  }
  void PutBack(char32_t c) override { unget_wch(wchar_t(c)); }
};

}  // namespace

std::string NeedsTerminalText(const CursesOptions& options) {
  std::string name = options.program_name;
  if (name.empty()) {
    std::string exe = ProgramFilePath();
    name = exe.substr(exe.rfind('/') + 1);
  }
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name + " needs a terminal.";
}

std::unique_ptr<CursesBackend> CursesBackend::Open(std::string* error,
                                                   const CursesOptions& options) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    if (error) *error = NeedsTerminalText(options);
    return nullptr;
  }
  if (g_open_backend != nullptr) {
    if (error) *error = "the terminal is already in use";
    return nullptr;
  }
  std::unique_ptr<CursesBackend> b(new CursesBackend(options));
  if (!b->Init(error)) return nullptr;
  return b;
}

bool CursesBackend::Init(std::string* error) {
  EnsureUtf8Locale();
  g_have_termios = ::tcgetattr(STDIN_FILENO, &g_shell_termios) == 0;
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(50);
  const char* term = std::getenv("TERM");
  const std::string term_text = "TERM=" + std::string(term ? term : "");
  // The description first, on its own: a terminal that is not known, or
  // one that cannot place the cursor (dumb, a printing terminal, which
  // would show the screens as a stream of garbage), is refused before the
  // screen is touched.
  int setup_error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK) {
    if (error) *error = "The terminal type is not known (" + term_text + ").";
    return false;
  }
  char* cup = tigetstr(const_cast<char*>("cup"));
  const bool places_cursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!places_cursor) {
    if (error) *error = "The terminal cannot place the cursor (" + term_text + ").";
    return false;
  }
  SCREEN* scr = newterm(nullptr, stdout, stdin);
  if (scr == nullptr) {
    if (error) *error = "The terminal type is not known (" + term_text + ").";
    return false;
  }
  set_term(scr);
  screen_ = scr;
  open_ = true;
  g_open_backend = this;
  if (options_.raw_keys)
    raw();
  else
    cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  curs_set(0);

  if (has_colors()) {
    start_color();
    colours_ = true;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    colours16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    if (colours16_) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(short(1 + bg * 16 + fg), short(fg < 8 ? kAnsi[fg] : kAnsi[fg - 8] + 8),
                    kAnsi[bg]);
    } else {
      int pairs = COLOR_PAIRS;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg) {
          int p = 1 + bg * 8 + fg;
          if (p < pairs) init_pair(short(p), kAnsi[fg], kAnsi[bg]);
        }
    }
  }

  // Keys the terminal description names beyond the standard ones
  // (Ctrl-Left as "kLFT5" and so on) get codes of their own.
  ExtendedKeys().clear();
  KeypadKeys().clear();
  for (int code = KEY_MAX + 1; code < 2048; ++code) {
    const char* name = keyname(code);
    if (name == nullptr) continue;
    if (auto k = ParseTerminfoKeyName(name)) ExtendedKeys()[code] = *k;
    if (auto c = ParseTerminfoKeypadName(name)) KeypadKeys()[code] = *c;
  }

  mmask_t want = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                 BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON1_CLICKED | BUTTON2_CLICKED |
                 BUTTON3_CLICKED | REPORT_MOUSE_POSITION;
  mmask_t got = mousemask(want, nullptr);
  has_mouse_ = got != 0 && has_mouse();
  mousemask(0, nullptr);
  mouseinterval(0);

  // What leaving full-screen mode takes, for the signal handler.
  std::string restore;
  AppendCap("sgr0", restore);
  AppendCap("cnorm", restore);
  restore += CapWithParam("Ss", 0);
  restore += CapWithParam("XM", 0);
  // Whatever the description says (many have no XM, and then the library
  // uses the xterm modes anyway), every mouse mode a terminal may have been
  // put in is switched off again: normal, button-event, any-event, SGR.
  if (has_mouse_) restore += kMouseModesOff;
  AppendCap("rmcup", restore);
  AppendCap("rmkx", restore);
  g_restore_len = restore.size() < sizeof g_restore ? restore.size() : sizeof g_restore;
  std::memcpy(g_restore, restore.data(), g_restore_len);

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = RestoreFromSignal;
  sigemptyset(&sa.sa_mask);
  // Also a signal ignored at start: a full-screen program whose terminal
  // has gone has nothing left to do (its reads would return at once, for
  // ever), so it leaves, restoring what it can. The program that keeps its
  // work on a hangup is told at its next wait for input; without SA_RESTART
  // that wait ends at once.
  struct sigaction note;
  std::memset(&note, 0, sizeof note);
  note.sa_handler = NoteHangup;
  sigemptyset(&note.sa_mask);
  g_hangup = 0;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    bool ends = kSignals[i] == SIGHUP || kSignals[i] == SIGTERM;
    ::sigaction(kSignals[i], options_.hangup_throws && ends ? &note : &sa, &g_old_actions[i]);
  }
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(AtExitRestore);
    at_exit_registered = true;
  }
  g_active = 1;
  last_ = std::make_unique<Screen>();
  full_redraw_ = true;
  return true;
}

CursesBackend::~CursesBackend() { Close(); }

void CursesBackend::Close() {
  if (!open_) return;
  g_active = 0;
  if (!suspended_) {
    if (mouse_on_) mousemask(0, nullptr);
    if (has_mouse_) SendNow(kMouseModesOff);
    SendNow(CapWithParam("Ss", 0));
    curs_set(1);
    endwin();
  }
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  open_ = false;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    ::sigaction(kSignals[i], &g_old_actions[i], nullptr);
  if (g_open_backend == this) g_open_backend = nullptr;
  std::fflush(stdout);
}

bool CursesBackend::SizeOk() const { return LINES >= Screen::kHeight && COLS >= Screen::kWidth; }

void CursesBackend::ShowTooSmall() {
  attrset(colours_ ? COLOR_PAIR(colours16_ ? 1 + 15 : 1 + 7) : A_NORMAL);
  erase();
  // Lines longer than the terminal is wide go on in the rows below.
  int row = 0;
  for (const std::string& line : TooSmallMessage(COLS, LINES, question_)) {
    if (row >= LINES) break;
    mvaddstr(row, 0, line.c_str());
    int chars = 0;
    for (char c : line) chars += (uint8_t(c) & 0xC0) != 0x80;
    row += COLS > 0 ? std::max(1, (chars + COLS - 1) / COLS) : 1;
  }
  curs_set(0);
  refresh();
  full_redraw_ = true;
}

void CursesBackend::SetCursor(const Screen& s) {
  if (!s.cursor_visible()) {
    curs_set(0);
    return;
  }
  // Start line 6 is the normal underline cursor; a higher cursor (the
  // insert cursor, start line 4) shows as a block where the terminal can.
  int style = s.cursor_start() < 6 ? 2 : 4;
  if (style != cursor_style_) {
    SendNow(CapWithParam("Ss", style));
    cursor_style_ = style;
  }
  curs_set(s.cursor_start() < 6 ? 2 : 1);
  move(s.cursor_y() - 1, s.cursor_x() - 1);
}

void CursesBackend::Present(const Screen& s) {
  if (!open_ || suspended_) return;
  if (!SizeOk()) {
    ShowTooSmall();
    return;
  }
  if (full_redraw_) {
    clearok(curscr, TRUE);
  }
  for (int y = 1; y <= Screen::kHeight; ++y) {
    for (int x = 1; x <= Screen::kWidth; ++x) {
      const Cell& c = s.At(x, y);
      if (!full_redraw_ && last_->At(x, y) == c) continue;
      int fg = c.attr & 0x0F, bg = (c.attr >> 4) & 0x07;
      attr_t a = A_NORMAL;
      short pair = 0;
      if (colours_) {
        if (colours16_) {
          pair = short(1 + bg * 16 + fg);
        } else {
          pair = short(1 + bg * 8 + (fg & 7));
          if (pair >= COLOR_PAIRS) pair = 0;
          if (fg >= 8) a |= A_BOLD;
        }
      } else {
        if (bg != 0) a |= A_REVERSE;
        if (fg >= 8) a |= A_BOLD;
      }
      if (c.attr & 0x80) a |= A_BLINK;
      wchar_t wc[2] = {wchar_t(c.ch == 0 ? U' ' : Cp437ToUnicode(c.ch)), 0};
      cchar_t cc;
      setcchar(&cc, wc, a, pair, nullptr);
      mvadd_wch(y - 1, x - 1, &cc);
      last_->Put(x, y, c);
    }
  }
  full_redraw_ = false;
  SetCursor(s);
  refresh();
}

void CursesBackend::EnableMouse(bool on) {
  if (!has_mouse_ || !open_) return;
  mmask_t want = on ? (BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                       BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON1_CLICKED | BUTTON2_CLICKED |
                       BUTTON3_CLICKED | REPORT_MOUSE_POSITION)
                    : 0;
  mousemask(want, nullptr);
  if (on && options_.mouse_drags) SendNow(kMouseDragsOn);
  if (!on) SendNow(kMouseModesOff);
  mouse_on_ = on;
  mouse_.Reset();
}

void CursesBackend::SetQuestion(const std::string& text) {
  question_ = text;
  if (open_ && !suspended_ && !SizeOk()) ShowTooSmall();
}

void CursesBackend::Bell() {
  if (open_ && !suspended_) beep();
}

void CursesBackend::Suspend() {
  if (!open_ || suspended_) return;
  def_prog_mode();
  if (mouse_on_) mousemask(0, nullptr);
  if (has_mouse_) SendNow(kMouseModesOff);
  SendNow(CapWithParam("Ss", 0));
  curs_set(1);
  endwin();
  std::fflush(stdout);
  suspended_ = true;
  g_active = 0;
}

void CursesBackend::Resume() {
  if (!open_ || !suspended_) return;
  reset_prog_mode();
  if (mouse_on_) EnableMouse(true);
  suspended_ = false;
  g_active = 1;
  cursor_style_ = -1;
  full_redraw_ = true;
}

std::optional<InputEvent> CursesBackend::DecodeMouse() {
  MEVENT ev;
  if (getmouse(&ev) != OK) return std::nullopt;
  int x = ev.x + 1, y = ev.y + 1;
  if (x < 1 || x > Screen::kWidth || y < 1 || y > Screen::kHeight) return std::nullopt;
  const mmask_t b = ev.bstate;
  auto bits = [b](mmask_t left, mmask_t middle, mmask_t right) {
    return uint8_t((b & left ? kMouseLeft : 0) | (b & right ? kMouseRight : 0) |
                   (b & middle ? kMouseMiddle : 0));
  };
  MouseReport r;
  r.x = x;
  r.y = y;
  r.pressed = bits(BUTTON1_PRESSED, BUTTON2_PRESSED, BUTTON3_PRESSED);
  r.released = bits(BUTTON1_RELEASED, BUTTON2_RELEASED, BUTTON3_RELEASED);
  r.clicked = bits(BUTTON1_CLICKED, BUTTON2_CLICKED, BUTTON3_CLICKED);
  std::vector<MouseEvent> events = mouse_.Feed(r);
  if (events.size() > 1) pending_ = InputEvent::OfMouse(events[1]);
  return InputEvent::OfMouse(events[0]);
}

std::optional<InputEvent> CursesBackend::DecodeLibraryKey(int c) {
  auto ext = [](TermKey k, int mods) -> std::optional<InputEvent> {
    auto d = DosKeyFor(k, mods);
    return d ? std::optional<InputEvent>(InputEvent::OfKey(*d)) : std::nullopt;
  };
  if (c >= KEY_F(1) && c <= KEY_F(60)) {
    int n = c - KEY_F(0);
    int group = (n - 1) / 12, f = (n - 1) % 12;
    static constexpr int kGroupMods[5] = {0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt};
    return ext(TermKey(int(TermKey::kF1) + f), kGroupMods[group]);
  }
  switch (c) {
    case KEY_UP: return ext(TermKey::kUp, 0);
    case KEY_DOWN: return ext(TermKey::kDown, 0);
    case KEY_LEFT: return ext(TermKey::kLeft, 0);
    case KEY_RIGHT: return ext(TermKey::kRight, 0);
    // Find and Select sit where Home and End are on the keyboards of the
    // VT220 family, whose descriptions name ESC [ 1 ~ and ESC [ 4 ~ so.
    case KEY_HOME: case KEY_A1: case KEY_FIND: return ext(TermKey::kHome, 0);
    case KEY_END: case KEY_C1: case KEY_LL: case KEY_SELECT: return ext(TermKey::kEnd, 0);
    case KEY_PPAGE: case KEY_A3: return ext(TermKey::kPgUp, 0);
    case KEY_NPAGE: case KEY_C3: return ext(TermKey::kPgDn, 0);
    case KEY_IC: return ext(TermKey::kIns, 0);
    case KEY_DC: return ext(TermKey::kDel, 0);
    case KEY_BTAB: return ext(TermKey::kBackTab, kModShift);
    case KEY_BACKSPACE: return ext(TermKey::kBackspace, 0);
    case KEY_ENTER: return ext(TermKey::kEnter, 0);
    case KEY_SLEFT: return ext(TermKey::kLeft, kModShift);
    case KEY_SRIGHT: return ext(TermKey::kRight, kModShift);
    case KEY_SR: return ext(TermKey::kUp, kModShift);
    case KEY_SF: return ext(TermKey::kDown, kModShift);
    case KEY_SHOME: return ext(TermKey::kHome, kModShift);
    case KEY_SEND: return ext(TermKey::kEnd, kModShift);
    case KEY_SPREVIOUS: return ext(TermKey::kPgUp, kModShift);
    case KEY_SNEXT: return ext(TermKey::kPgDn, kModShift);
    case KEY_SIC: return ext(TermKey::kIns, kModShift);
    case KEY_SDC: return ext(TermKey::kDel, kModShift);
    case KEY_MOUSE: return DecodeMouse();
    case KEY_RESIZE:
      full_redraw_ = true;
      return std::nullopt;
    default: break;
  }
  auto it = ExtendedKeys().find(c);
  if (it != ExtendedKeys().end()) return ext(it->second.key, it->second.mods);
  auto pad = KeypadKeys().find(c);
  if (pad != KeypadKeys().end()) return InputEvent::OfKey(CharKey(uint8_t(pad->second)));
  return std::nullopt;
}

TerminalHangup::TerminalHangup(int signal)
    : std::runtime_error(signal == SIGHUP ? "the terminal went away" : "told to end"),
      signal_(signal) {}

void TerminalHangup::EndBySignal() const {
  ::signal(signal_, SIG_DFL);
  ::raise(signal_);
  std::_Exit(128 + signal_);
}

std::optional<InputEvent> CursesBackend::WaitInput(int timeout_ms) {
  if (g_hangup) throw TerminalHangup(g_hangup);
  if (!open_ || suspended_) return std::nullopt;
  if (pending_) {
    std::optional<InputEvent> ev = pending_;
    pending_.reset();
    return ev;
  }
  // Keys that decode to nothing (a resize, an unknown sequence) do not end
  // the wait early unless the time is up.
  CursesInput input;
  for (int rounds = 0; rounds < 64; ++rounds) {
    DecodedInput d = ReadTermKey(input, timeout_ms, kSequenceWaitMs);
    // A terminal that went away without this process being told (a child
    // in the terminal's foreground took the hangup) reads as nothing at
    // once, for ever: it counts as the hangup it is.
    if (d.kind == DecodedInput::kTimeout && TerminalGone()) ::raise(SIGHUP);
    if (g_hangup) throw TerminalHangup(g_hangup);
    if (d.kind == DecodedInput::kTimeout) return std::nullopt;
    std::optional<InputEvent> ev;
    if (d.kind == DecodedInput::kKey) ev = InputEvent::OfKey(d.key);
    if (d.kind == DecodedInput::kLibraryKey) {
      ev = DecodeLibraryKey(int(d.code));
      if (d.code == KEY_RESIZE) {
        if (!SizeOk()) ShowTooSmall();
        return std::nullopt;  // the caller presents the screen again
      }
    }
    if (!SizeOk()) {
      // While the message is shown, keys are dropped except ESC and the
      // answers of a question, so that a window that cannot be enlarged
      // can still be left and a question answered.
      if (ev && PassesWhileTooSmall(*ev, !question_.empty())) return ev;
      continue;
    }
    if (ev) return ev;
    if (timeout_ms == 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tw
