#include "setup/ui/setup_app.h"


#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/config.h"
#include "core/console_io.h"
#include "core/files.h"
#include "core/version.h"
#include "platform/cp437.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "setup/ui/desk.h"
#include "setup/ui/index_requests.h"
#include "setup/ui/labels.h"
#include "setup/ui/login.h"
#include "setup/ui/navigation.h"
#include "setup/ui/text_files.h"
#include "platform/terminal_curses.h"
#include "setup/ui/toolkit.h"
#include "setup/upgrade.h"

namespace tw {
namespace {

constexpr int kTopX = 4, kTopY = 4;
constexpr int kDosShellItem = 12;  // [01B]

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperString(std::string s) {
  for (char& c : s) c = UpperChar(c);
  return s;
}

// Full-screen mode for the length of the menus: the terminal attached to
// the program's screen, and, on leaving (also through an error), the
// backend closed and the screen model cleared so that nothing of the menus
// is printed by the line console that takes over again.
class FullScreen {
 public:
  FullScreen(Screen& screen, TerminalBackend& backend)
      : screen_(screen), backend_(backend), term_(std::make_unique<Terminal>(screen, backend)) {
    SetCurrentTerminal(term_.get());
  }
  ~FullScreen() { Leave(); }
  FullScreen(const FullScreen&) = delete;
  FullScreen& operator=(const FullScreen&) = delete;

  Terminal& term() { return *term_; }

  void Leave() {
    if (!term_) return;
    backend_.Close();
    screen_.Window(1, 1, Screen::kWidth, Screen::kHeight);
    screen_.SetTextAttr(0x07);
    screen_.ClrScr();
    SetCurrentTerminal(nullptr);
    term_.reset();
  }

 private:
  Screen& screen_;
  TerminalBackend& backend_;
  std::unique_ptr<Terminal> term_;
};

enum class SaveAnswer { kLeave, kCancel, kNotSaved };

SaveAnswer SaveDialogue(SetupState& st) {
  ScreenGuard guard;
  constexpr std::string_view kQuestion = "Do you want to save? Y/n";
  MessageBox(true, 28, 10, kWhite, kBlue, kYellow, kBlue, kBlack, false, kQuestion);
  for (;;) {
    KeyEvent k = WaitAnswer(kQuestion);
    if (k.extended()) continue;
    char c = UpperChar(char(k.key.ch));
    if (c == 13 || c == 'Y')
      return SaveConfig(st.config_dir, st.cfg, st.status) ? SaveAnswer::kLeave
                                                           : SaveAnswer::kNotSaved;
    if (c == 'N') return SaveAnswer::kLeave;
    if (c == 27) return SaveAnswer::kCancel;
  }
}

void DrawDesk() {
  Screen& s = Out();
  for (int y = 5; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x) s.Put(x, y, Cell{0xB1, Attr(kDarkGrey, kBlack)});
}

// The colour screen [460], whose palette the program takes at once.
void ColourScreen(SetupState& st, MenuWindow& top, int x, int y) {
  OpenScreen(st, "460", x, y);
  SetMenuPalette(top, st.palette);
  WritePalette(st.config_dir, st.palette);
}

// Returns false when the user asked to save and TW.CFG could not be written.
bool MainLoop(SetupState& st) {
  LabelTable t = TopMenuTable();
  std::unique_ptr<MenuWindow> top =
      OpenMenu(st.banner, ScreenMenuOptions(), kTopX, kTopY, st.palette, t.labels, t.helps);
  st.top_x = kTopX;
  st.top_y = kTopY;
  bool saved = true;
  for (;;) {
    MenuChoice c = ReadMenuChoice(*top);
    CheckConfigDirs(st.cfg, st.status);
    int current = MenuCurrent(*top);
    bool esc = false;
    char key = 0;
    if (c.extended) {
      if (c.code == scan::kRight && current != kDosShellItem)
        key = UpperChar(MenuHotKey(*top, current));
    } else if (c.code == 27) {
      esc = true;
    } else {
      key = UpperChar(c.result);
    }
    if (!st.may_configure() && !esc && key != 'E' && key != 'W' && key != 'X') continue;
    int x = top->x + 3, y = top->y;
    bool opened = true;
    auto screen = std::find_if(TopMenuScreens().begin(), TopMenuScreens().end(),
                               [&](const TopMenuScreen& t) { return t.key == key; });
    if (screen != TopMenuScreens().end() && screen->id == "460")
      ColourScreen(st, *top, x + screen->dx, y + screen->dy);
    else if (screen != TopMenuScreens().end())
      OpenScreen(st, screen->id, x + screen->dx, y + screen->dy);
    else if (key == 'E')
      RunLogin(st);
    else if (key == 'S')
      ShellToDos(st);
    else
      opened = false;
    if (opened) SetMenuRedraw(*top);
    if (esc || key == 'X') {
      SaveAnswer answer = st.modified ? SaveDialogue(st) : SaveAnswer::kLeave;
      if (answer == SaveAnswer::kCancel) continue;
      saved = answer != SaveAnswer::kNotSaved;
      break;
    }
  }
  CloseMenu(top);
  return saved;
}

// A TW.CFG that the defaults must not replace (an old one that could not
// be upgraded, or one that could not be kept as TW.OLD): said in a box and
// on the console, and the program ends without saving.
ProgramEnd EndUnsaved(FullScreen& fs, const std::string& why) {
  ErrorBox(14, 12, "TW.CFG cannot be replaced safely. Nothing was saved. Press ESC");
  fs.Leave();
  LogLine(why);
  CursorOn();
  return ProgramEnd{kExitConfigError, true};
}

// Why the configuration as loaded must not be saved over, or empty.
std::string ConfigAtRisk(const SetupState& st, ConfigLoad load, const std::string& last_note) {
  if (load == ConfigLoad::kUpgradeFailed)
    return last_note.empty() ? "The old configuration could not be upgraded." : last_note;
  if (load == ConfigLoad::kUnusable) return KeepUnusableConfig(st.config_dir);
  return {};
}

ProgramEnd EndSequence(SetupState& st, FullScreen& fs, bool saved = true) {
  fs.Leave();
  Screen& s = Out();
  s.Window(1, 1, Screen::kWidth, Screen::kHeight);
  s.TextColor(kWhite);
  s.TextBackground(kBlack);
  s.GotoXY(1, Screen::kHeight);
  s.WriteLn();
  if (!saved) {
    ShowStatus(true, 6, "TW.CFG not saved: cannot write " + HostPath(st.config_dir + kConfigFileName),
               0, 0, "", true);
  }
  st.status = 0;
  if (FileExists(st.config_dir + kConfigFileName)) {
    CheckConfigDirs(st.cfg, st.status);
    ReportConfigDirs(st.cfg, st.status);
  }
  CursorOn();
  return ProgramEnd{0, false};
}

}  // namespace

ProgramEnd SetupMain(const std::vector<std::string>& args, TerminalBackend& backend,
                     const std::string& program_path) {
  Screen& s = Out();
  FullScreen fs(s, backend);
  fs.term().SetCtrlCAsEscape(true);
  SetupState st;
  st.args = args;
  st.program_dir = DirectoryOf(program_path);
  SetMenuProgramDir(st.program_dir);

  // 1. A black screen with the banner, no cursor.
  CursorOff();
  s.Window(1, 1, Screen::kWidth, Screen::kHeight);
  s.TextColor(kWhite);
  s.TextBackground(kBlack);
  s.ClrScr();
  ShowBanner("");

  // 2. Defaults.
  st.palette = kDefaultPalette;
  SetConfigDefaults(st.cfg);
  st.status = 255;
  st.modified = false;
  st.banner = kBannerTitle;

  // An old TW.CFG is upgraded while it is loaded (its lines on the screen).
  std::string last_note;
  ScopedConfigUpgrade upgrade([&last_note](std::string_view text) {
    LogLine(text);
    last_note = std::string(text);
  });

  // 3 and 4. Where the configuration is.
  std::string arg = args.empty() ? std::string() : UpperString(args[0]);
  bool install = arg == "INSTALL";
  if (install) {
    std::string dir = GetEnv("TW").value_or("");
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    st.config_dir = dir;
    ConfigLoad load = LoadConfigForSetup(st.config_dir, st.cfg, st.modified, st.status);
    if (std::string why = ConfigAtRisk(st, load, last_note); !why.empty())
      return EndUnsaved(fs, why);
    const InstallerFn* installer = FindInstaller();
    if (!installer) throw std::logic_error("no installer");
    if (!(*installer)(st)) return EndSequence(st, fs);
    if (!FileExists(st.config_dir + kConfigFileName)) SaveConfig(st.config_dir, st.cfg, st.status);
  } else {
    st.config_dir = arg == "/N" ? std::string() : LocateConfigDir(true, program_path);
  }

  // 5 and 6. Palette and configuration.
  if (std::optional<Palette> p = ReadPalette(st.config_dir)) st.palette = *p;
  if (!install) {
    ConfigLoad load = LoadConfigForSetup(st.config_dir, st.cfg, st.modified, st.status);
    if (std::string why = ConfigAtRisk(st, load, last_note); !why.empty())
      return EndUnsaved(fs, why);
  }

  // 7. Sort and index requests.
  ProcessIndexRequests(st);

  // 8. The desk.
  DrawDesk();

  // 9. Mouse and desk settings.
  bool has_mouse = MouseReset();
  st.desk = ReadDesk(st.config_dir);
  st.mouse = has_mouse && st.desk.mouse;
  fs.term().SetMouseActive(st.mouse);
  if (st.mouse) MouseShow();

  // 10. The user check, unless the configuration is new.
  SetDefaultUser(st);
  if (!st.modified && !RunLogin(st)) {
    fs.Leave();
    CursorOn();
    s.Window(1, 1, Screen::kWidth, Screen::kHeight);
    s.GotoXY(1, Screen::kHeight);
    return ProgramEnd{kExitAccessDenied, true};
  }

  // 11. Leftover temporary files, replayed keys, the top menu.
  DeleteFiles(AddBackslash(st.cfg.FidoServerPath) + "*.$$$", true);
  for (char c : st.desk.keystrokes) fs.term().PushKey(Key{uint8_t(c), 0});

  // 12. The main loop, then the end. F1 finds the manual beside TW.CFG.
  SetMenuProgramDir(st.config_dir);
  bool saved = MainLoop(st);
  return EndSequence(st, fs, saved);
}

int RunSetupProgram(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return RunProgramFrame([&]() -> ProgramEnd {
    std::string error;
    // The menus read the mouse buttons as a DOS program polls them: a drag
    // would count as clicks.
    CursesOptions options;
    options.mouse_drags = false;
    // Ctrl-C is a key (read as ESC), never the end of the program with the
    // changes of the session lost.
    options.raw_keys = true;
    std::unique_ptr<CursesBackend> backend = CursesBackend::Open(&error, options);
    if (!backend) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return ProgramEnd{1, false};
    }
    return SetupMain(args, *backend, ProgramFilePath());
  });
}

SetupSessionResult RunSetupSession(const SetupSessionOptions& options) {
  SetupSessionResult result;
  std::string error;
  std::optional<std::vector<InputEvent>> script = ParseKeyScript(options.keys, &error);
  if (!script) {
    result.error = error;
    return result;
  }
  HeadlessBackend backend(*script, options.mouse);
  Screen& s = Out();
  StreamRenderer capture(ConsoleMode::kPlain, nullptr, &result.console);
  ScreenRenderer* previous = s.renderer();
  s.SetRenderer(nullptr);
  s.Window(1, 1, Screen::kWidth, Screen::kHeight);
  s.SetTextAttr(0x07);
  s.ClrScr();
  s.SetRenderer(&capture);
  std::string program = options.program_path.empty() ? CurrentHostDirectory() + "TWSETUP"
                                                     : options.program_path;
  try {
    ProgramEnd end = SetupMain(options.args, backend, program);
    result.exit_code = end.exit_code;
    result.keys_left_over = backend.remaining() > 0;
  } catch (const KeyScriptExhausted&) {
    result.script_exhausted = true;
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  s.Finish();
  s.SetRenderer(previous);
  result.screen = backend.shown();
  result.frames = backend.frames();
  result.questions = backend.questions();
  return result;
}

namespace {

// The shell's name (a host name) as a box on one row can show it.
std::string ShortShellName(const std::string& shell) {
  constexpr size_t kRoom = 40;
  std::string name = Utf8ToCp437(shell);
  return name.size() <= kRoom ? name : "..." + name.substr(name.size() - (kRoom - 3));
}

}  // namespace

void ShellToDos(SetupState& state) {
  ScreenGuard guard;
  Screen& s = Out();
  s.Window(1, 1, Screen::kWidth, Screen::kHeight);
  s.TextColor(kWhite);
  s.TextBackground(kBlack);
  s.ClrScr();
  const char* kText = "Tidewire " TW_VERSION " - Type EXIT to Return.....";
  s.Write(kText);
  CursorOn();
  std::string shell = GetEnv("COMSPEC").value_or("");
  if (shell.empty()) shell = GetEnv("SHELL").value_or("");
  if (shell.empty()) shell = "/bin/sh";
  bool ran = false;
  CurrentTerminal().RunOutside([&] {
    if (StdoutIsTerminal()) {
      std::printf("%s\n", kText);
      std::fflush(stdout);
    }
    ran = RunInteractiveProgram(false, state.cfg.SwapEms, state.cfg.SwapPath, shell, {}).ran;
  });
  CursorOff();
  // Otherwise the screen only flickers (a COMSPEC naming a DOS program).
  if (!ran) ErrorBox(14, 12, "Could not run the shell " + ShortShellName(shell) + ". Press ESC");
}

}  // namespace tw
