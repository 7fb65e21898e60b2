#include "setup/install.h"

#include <memory>
#include <string>
#include <vector>

#include "core/address.h"
#include "core/console_io.h"
#include "core/files.h"
#include "core/help.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/keys.h"
#include "setup/extras.h"
#include "setup/extras_form.h"
#include "setup/install_files.h"
#include "setup/upgrade.h"
#include "setup/ui/menu.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kFormX = 3, kFormY = 12;
constexpr int kLogoStartX = 10, kLogoStartRow = 17, kLogoEndRow = 5;
constexpr int kLogoStepMs = 80;
constexpr const char* kWelcome = "     Welcome to Tidewire!  Installation Routine.";
constexpr const char* kDefaultMainDirectory = "\\TW\\";

// The capacities of what the form edits.
constexpr int kNodeCapacity = 40;
constexpr int kSysopCapacity = 35;
constexpr int kHostCapacity = 14;
constexpr int kDomainCapacity = 60;
constexpr int kMainDirCapacity = 78;  // and its separator: the 79 of a directory

enum Item { kNode = 1, kSysop, kInternetNode, kDomain, kHost, kMainDir, kReplace, kConfirm, kProceed };

struct Form {
  std::string main_dir = kDefaultMainDirectory;
  PlaceOptions place;
  bool node_changed = false;
};

// The six rows of the product name from the title page, without its indent.
std::vector<std::string> LogoLines() {
  std::vector<std::string> title = HelpGroupLines(kHelpTitle);
  std::vector<std::string> logo;
  for (size_t i = 2; i < title.size() && logo.size() < 6; ++i)
    logo.push_back(title[i].substr(std::min<size_t>(9, title[i].size())));
  return logo;
}

// The logo slides up from row 17 to row 5, a row every 80 ms, going left,
// then right, then left again.
void SlideLogo() {
  const std::vector<std::string> logo = LogoLines();
  std::unique_ptr<SavedScreen> under = SaveScreen();
  int x = kLogoStartX;
  for (int row = kLogoStartRow; row >= kLogoEndRow; --row) {
    RestoreScreen(std::make_unique<SavedScreen>(*under));
    for (size_t i = 0; i < logo.size(); ++i)
      PutText(x, row + int(i), logo[i], Attr(kLightCyan, kBlack));
    Out().Flush();
    SleepMs(kLogoStepMs);
    x += (row >= 10 && row <= 14) ? 1 : -1;  // the next row: right on 13 to 9
  }
}

LabelTable FormTable() {
  return {{"Main Fido ~Node", "Sysop", "Internet Node", "Internet ~Domain", "UUCP Host",
           "Main Directory", "Replace", "Confirm", "Proceed"},
          {" Main Fidonet Node. Ignore if not to be used or if config already exists",
           " Sysop, system operator. Ignore if not to be used or if config already exists",
           " Internet node name. Ignore if not to be used or if config already exists",
           " Internet domain. Ignore if not to be used or if config already exists",
           " Main UUCP provider. Ignore if not to be used or if config already exists",
           " Main directory of Tidewire",
           " ON=replace existing text and help files. OFF=skip if files exist",
           " If Replace is ON, Confirm prompts for confirmation before replacing the file",
           " Accept current settings and continue with installation"}};
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

class InstallForm {
 public:
  InstallForm(SetupState& st, Form& form)
      : st_(st), form_(form), view_(st, Options(), FormTable(), [this](int i) { return Value(i); }) {}

  // True on Proceed with the main directory made, false on ESC.
  bool Run() {
    for (;;) {
      if (!view_.Open(kFormX, kFormY)) return false;
      bool proceed = Loop();
      view_.Close();
      if (!proceed) return false;
      LogLine("Creating " + form_.main_dir);
      if (!DirectoryExists(form_.main_dir)) MakeDirectoryPath(form_.main_dir);
      if (DirectoryExists(form_.main_dir)) return true;
      ErrorBox(20, 12, "Invalid Directory! Press ESC");
    }
  }

 private:
  static MenuOptions Options() {
    MenuOptions o;
    o.shadow = true;
    return o;
  }

  std::string Value(int item) const {
    const TConfig& c = st_.cfg;
    switch (item) {
      case kNode: return c.PrimaryBbsNode;
      case kSysop: return c.SysopName;
      case kInternetNode: return c.UucpNodeName;
      case kDomain: return c.UucpDomain[0];
      case kHost: return c.DefaultHost;
      case kMainDir: return form_.main_dir;
      case kReplace: return OnOff(form_.place.replace);
      case kConfirm: return OnOff(form_.place.confirm);
      default: return {};
    }
  }

  // A text typed on the item's row, trimmed; nothing after ESC.
  std::optional<std::string> Type(int item, int capacity) {
    std::optional<std::string> typed = view_.Type(item, Value(item), capacity);
    if (typed) *typed = TrimText(*typed);
    return typed;
  }

  void EditNode() {
    std::optional<std::string> typed = Type(kNode, kNodeCapacity);
    if (!typed || *typed == st_.cfg.PrimaryBbsNode) return;
    if (typed->empty() || !NormalizeAddress(&*typed)) {
      ErrorBox(view_.value_x(), view_.row(kNode) + 1, "Invalid Node");
      return;
    }
    if (*typed == st_.cfg.PrimaryBbsNode) return;
    st_.cfg.PrimaryBbsNode = *typed;
    form_.node_changed = true;
  }

  void Edit(int item) {
    TConfig& c = st_.cfg;
    std::optional<std::string> typed;
    switch (item) {
      case kNode: EditNode(); break;
      case kSysop:
        if ((typed = Type(item, kSysopCapacity)))
          c.SysopName = typed->empty() ? "Sysop" : CapitalizeWords(*typed);
        break;
      case kInternetNode:
        if ((typed = Type(item, kHostCapacity))) c.UucpNodeName = *typed;
        break;
      case kDomain:
        if ((typed = Type(item, kDomainCapacity))) {
          std::erase(*typed, '@');
          c.UucpDomain[0] = *typed;
        }
        break;
      case kHost:
        if ((typed = Type(item, kHostCapacity))) c.DefaultHost = *typed;
        break;
      case kMainDir:
        if ((typed = Type(item, kMainDirCapacity)) && !typed->empty()) {
          std::string dir = NormalizeMainDirectory(*typed);
          // A relative name grows by the current directory.
          if (dir.size() > kMainDirCapacity + 1)
            ErrorBox(view_.value_x(), view_.row(kMainDir) + 1, "Invalid Directory! Press ESC");
          else
            form_.main_dir = dir;
        }
        break;
      case kReplace: view_.Toggle(item, form_.place.replace); break;
      case kConfirm: view_.Toggle(item, form_.place.confirm); break;
      default: break;
    }
  }

  bool Loop() {
    for (;;) {
      MenuChoice c = view_.Read();
      if (c.extended) continue;
      if (c.code == 27) return false;
      if (c.result == 0 || c.result == ' ') continue;
      int item = view_.current();
      if (item == kProceed) return true;
      Edit(item);
    }
  }

  SetupState& st_;
  Form& form_;
  ValueForm view_;
};

// "Replace <target>? (Y,n)": Enter or Y replaces, N or ESC skips.
bool AskReplace(const std::string& target) {
  return AskYesNo(3, 20, "Replace " + ShortPath(target, 62) + "? (Y,n)");
}

void WaitForEnter(std::string_view text) {
  ScreenGuard guard;
  MessageBox(true, 20, 20, kWhite, kBlue, kYellow, kBlue, kBlack, false, text);
  for (;;) {
    KeyEvent k = WaitKey();
    if (!k.extended() && (k.key.ch == 13 || k.key.ch == 27)) return;
  }
}

// The configured directories under the main directory, written back into
// the configuration (one that would not fit its field stays as it was).
void PlaceDirectories(TConfig& cfg, const std::string& main) {
  for (std::string TConfig::*field : InstalledDirectoryFields()) {
    std::string placed = PlaceUnderMain(cfg.*field, main);
    if (placed.size() <= kMainDirCapacity + 1)
      cfg.*field = placed;
    else
      LogLine(cfg.*field + " stays: under " + main + " it is too long for TW.CFG");
  }
}

// A main directory that already holds a TW.CFG (an earlier installation),
// other than the one loaded, is installed on that configuration: what the
// form was given (the entries that differ from `shown`, the values the
// form started with) goes over it, and the session goes on with it, so
// that what the menus show afterwards is what the save keeps. False, after
// a box, when that TW.CFG cannot be used.
bool TakeMainDirectoryConfig(SetupState& st, const TConfig& shown, const std::string& main) {
  std::string there = main + kConfigFileName;
  if (!FileExists(there)) return true;
  if (SameFile(st.config_dir + kConfigFileName, there)) return true;
  SetupConfig existing = LoadSetupConfig(main);
  if (!existing.usable()) {
    ErrorBox(2, 12, Cut(ShortPath(there, 40) + " cannot be used. Installation stopped", 70) +
                        ". Press ESC");
    return false;
  }
  LogLine("Installing on " + there);
  const TConfig& typed = st.cfg;
  for (std::string TConfig::*field :
       {&TConfig::PrimaryBbsNode, &TConfig::SysopName, &TConfig::UucpNodeName,
        &TConfig::DefaultHost})
    if (typed.*field != shown.*field) existing.cfg.*field = typed.*field;
  if (typed.UucpDomain[0] != shown.UucpDomain[0])
    existing.cfg.UucpDomain[0] = typed.UucpDomain[0];
  st.cfg = std::move(existing.cfg);
  st.status = existing.status;
  return true;
}

}  // namespace

bool RunInstaller(SetupState& st) {
  Screen& s = Out();
  std::string named = st.args.size() > 1 ? st.args[1] : std::string();
  std::string why;
  std::optional<InstallSource> source = ChooseInstallSource(named, &why);
  if (!source) {
    ErrorBox(2, 12, Cut(why, 62) + ". Press ESC");
    return false;
  }

  SlideLogo();
  PutText(1, 11, kWelcome, Attr(kWhite, kBlack));
  s.Window(1, 13, Screen::kWidth, Screen::kHeight);
  s.SetTextAttr(Attr(kLightGrey, kBlack));
  s.GotoXY(1, 1);

  Form form;
  const TConfig shown = st.cfg;
  bool done = InstallForm(st, form).Run();
  if (done) done = TakeMainDirectoryConfig(st, shown, form.main_dir);
  if (done) {
    const std::string& main = form.main_dir;
    if (form.node_changed) ApplyMainNode(st.cfg, st.cfg.PrimaryBbsNode);
    LogLine((source->move ? "Moving the files of " : "Copying the files of ") + source->dir);
    if (!DirectoryExists(source->dir)) LogLine(source->dir + " does not exist: no files to place");
    PlaceDirectories(st.cfg, main);
    FilePlacer placer(*source, form.place, AskReplace, [](std::string_view line) { LogLine(line); });
    placer.Run(InstallSteps(st.cfg, main));
    ChangeDirectory(main);
    st.config_dir = main;
    st.modified = true;
    WaitForEnter("Installation complete. Press ENTER");
  }
  s.Window(1, 1, Screen::kWidth, Screen::kHeight);
  return done;
}

void RegisterInstaller() { SetInstaller(RunInstaller); }

}  // namespace tw
