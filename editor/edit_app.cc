/*
 * Ties the editor's parts into one application: it builds the menus, status line, gadgets and
 * clipboard window, then turns commands into windows and dialogs. Events go through the base
 * application first, and HandleEvent here acts on commands that are still uncleared afterwards.
 * Dialogs whose result is an object's state run through RunDialog, which lets the caller copy that
 * state before the dialog is destroyed. The start argument is kept in two parts, which later fill
 * in the Open dialog, and the colour places are shared by the colour dialog and the desktop file.
 */
#include "editor/edit_app.h"

#include <functional>

#include "editor/calculator.h"
#include "editor/calendar.h"
#include "editor/char_map.h"
#include "editor/commands.h"
#include "editor/desktop_file.h"
#include "editor/gadgets.h"
#include "editor/option_dialogs.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/editor_dialogs.h"
#include "tui/menu.h"
#include "tui/stream.h"

namespace tw::editor {
namespace {

using tui::MenuItem;

// The width of the two gadgets.
constexpr int kGadgetWidth = 9;
// The history of the Open dialog's names.
constexpr uint8_t kOpenHistory = 100;

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// A directory as the host names it, with its separator: DOS forms (a
// drive, backslashes) resolve through the platform's mapping, host paths
// stay as typed.
std::string HostDirectory(std::string_view dir) {
  // An empty directory stays empty, so a bare name remains relative; it also keeps back() below
  // from being called on an empty argument.
  if (dir.empty()) return {};
  bool dos = dir.find('\\') != std::string_view::npos ||
             (dir.size() >= 2 && dir[1] == ':' &&
              ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z')));
  std::string host = dos ? HostPath(dir) : std::string(dir);
  if (host.back() != '/') host.push_back('/');
  return host;
}

// Runs a dialog modally on the desktop; `done` sees it with its end
// command before it goes.
template <class D>
tui::Command RunDialog(tui::Application& app, std::unique_ptr<D> d,
                       const std::function<void(D&, tui::Command)>& done) {
  // When no view or desktop is available the result is cmCancel and `done` is never called, so
  // callers must start with a result that means "nothing chosen".
  std::unique_ptr<tui::View> v = app.ValidView(std::move(d));
  if (!v || !app.desktop()) return tui::cmCancel;
  tui::View* p = app.desktop()->Insert(std::move(v));
  tui::Command c = app.desktop()->ExecView(p);
  // Has to run before Destroy, as it reads the dialog's own fields; whatever it needs later must
  // be copied out.
  done(*static_cast<D*>(p), c);
  app.desktop()->Destroy(p);
  return c;
}

}  // namespace

// Ties each view class to its number in the desktop file. Changing a number would make windows in
// files already saved unreadable or of another type.
void RegisterEditorTypes() {
  tui::RegisterTuiTypes();
  tui::TypeRegistry& r = tui::TypeRegistry::Global();
  r.Register<MonthView>(stream_id::kMonthView);
  r.Register<MonthWindow>(stream_id::kMonthWindow);
  r.Register<CharGrid>(stream_id::kCharGrid);
  r.Register<CharInfoLine>(stream_id::kCharInfoLine);
  r.Register<CharMapWindow>(stream_id::kCharMapWindow);
  r.Register<CalculatorDisplay>(stream_id::kCalculatorDisplay);
  r.Register<CalculatorDialog>(stream_id::kCalculatorDialog);
}

ArgumentParts SplitArgument(std::string_view argument) {
  // The separator stays with the directory: "C:a.txt" gives "C:" and "a.txt", and "docs/" gives
  // "docs/" and an empty name. Without a separator the whole argument is the name.
  size_t cut = argument.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {{}, std::string(argument)};
  return {std::string(argument.substr(0, cut + 1)), std::string(argument.substr(cut + 1))};
}

std::string FirstMatch(std::string_view argument) {
  ArgumentParts parts = SplitArgument(argument);
  // An argument that ends in a separator names a directory only, so it opens nothing.
  if (parts.name.empty() || !IsMappablePath(argument)) return {};
  std::string dir = HostDirectory(parts.dir);
  if (!HasWildcards(parts.name))
    return FileExists(dir + parts.name) ? HostPath(dir + parts.name) : std::string();
  // Patterns with a leading dot are searched directly and the first entry found is taken; other
  // patterns use the Open dialog's listing below, where directories are passed over.
  if (parts.name[0] == '.') {
    std::vector<DirEntry> found = FindFiles(dir + parts.name);
    return found.empty() ? std::string() : found.front().host_path;
  }
  // In the order the Open dialog lists them.
  for (const tui::FileEntry& f : tui::ListDirectory(dir, parts.name))
    if (!f.dir) return HostPath(dir + f.name);
  return {};
}

// ------------------------------------------------------------- TextEditApp

TextEditApp::TextEditApp(Terminal& terminal, EditorAppOptions options)
    : Application(terminal, tui::ApplicationOptions{options.ticks, 100}),
      // Fixed now, so that a later Change dir does not move TW.DSK (the TW
      // directory may be given relative to where the editor started).
      config_dir_(HostPath(options.config_dir)) {
  // DesktopPath simply appends the file name, so the separator must be there. An empty directory
  // is left empty and gives a relative path.
  if (!config_dir_.empty() && config_dir_.back() != '/') config_dir_.push_back('/');
  CreateParts();
  RegisterEditorTypes();

  // On a screen of 80 by 25 the clock gets columns 71 to 79 of the top row. The memory gadget
  // below ends one column earlier, at 70 to 78 of the bottom row.
  tui::Rect r = extent();
  r.a.x = r.b.x - kGadgetWidth;
  r.b.y = r.a.y + 1;
  clock_ = Add(std::make_unique<TimeGadget>(r));
  r = extent();
  r.b.x -= 1;
  r.a.x = r.b.x - kGadgetWidth;
  r.a.y = r.b.y - 1;
  heap_ = Add(std::make_unique<MemoryGadget>(r, tui::EditorMemoryFree));

  // The editors enable these while one has the focus; nothing enables
  // Close all.
  tui::CurrentCommands().Disable({tui::cmCut, tui::cmCopy, tui::cmPaste, tui::cmUndo,
                                  tui::cmClear, tui::cmSave, tui::cmSaveAs, tui::cmCloseAll,
                                  tui::cmFind, tui::cmReplace, tui::cmSearchAgain});
  tui::SetEditorDialog(tui::StandardEditorDialog);

  // The clipboard is an ordinary editor in a hidden window. Other code recognises it by comparing
  // with the static Editor::clipboard, as SaveAll does.
  if (tui::EditWindow* w = OpenEditorWindow("", false)) {
    clip_window_ = w;
    tui::Editor::clipboard = w->editor();
    w->editor()->can_undo = false;
  }
}

// The dialog hook set in the constructor is global, so it is taken back when the application goes.
TextEditApp::~TextEditApp() { tui::SetEditorDialog(nullptr); }

tui::EditWindow* TextEditApp::OpenEditorWindow(std::string_view file_name, bool visible) {
  if (!desktop()) return nullptr;
  std::unique_ptr<tui::EditWindow> w =
      tui::MakeView<tui::EditWindow>(desktop()->extent(), std::string(file_name), tui::wnNoNumber);
  // Hidden before it is inserted, so it does not appear on the desktop even briefly.
  if (w && !visible) w->Hide();
  return static_cast<tui::EditWindow*>(InsertWindow(std::move(w)));
}

void TextEditApp::OpenArgument(std::string_view argument) {
  ArgumentParts parts = SplitArgument(argument);
  // Both parts are kept even when no file matches, because FileOpen offers them as its first name.
  start_dir_ = parts.dir;
  start_name_ = parts.name;
  std::string file = FirstMatch(argument);
  if (!file.empty()) OpenEditorWindow(file, true);
}

std::unique_ptr<tui::MenuBar> TextEditApp::InitMenuBar(tui::Rect r) {
  tui::Menu file({MenuItem::Item("~A~bout", cmShowAbout), MenuItem::Line()});
  file.Add(tui::StandardFileItems());
  tui::Menu search({MenuItem::Item("~F~ind...", tui::cmFind),
                    MenuItem::Item("~R~eplace...", tui::cmReplace),
                    MenuItem::Item("~S~earch again", tui::cmSearchAgain)});
  tui::Menu tools({MenuItem::Item("~C~alculator", cmShowCalculator),
                   MenuItem::Item("Ca~l~endar", cmShowCalendar),
                   MenuItem::Item("Ascii ~t~able", cmShowCharMap),
                   MenuItem::Item("~M~ouse...", cmMouseOptions),
                   MenuItem::Item("C~o~lors...", cmColorOptions),
                   MenuItem::Line(),
                   MenuItem::Item("~S~ave desktop", cmSaveDesktop),
                   MenuItem::Item("~R~etrieve desktop", cmLoadDesktop)});
  tui::Menu bar({MenuItem::Sub("~F~ile", std::move(file)),
                 MenuItem::Sub("~E~dit", tui::Menu(tui::StandardEditItems())),
                 MenuItem::Sub("~S~earch", std::move(search)),
                 MenuItem::Sub("~W~indows", tui::Menu(tui::StandardWindowItems())),
                 MenuItem::Sub("~T~ools", std::move(tools))});
  return std::make_unique<tui::MenuBar>(r, std::move(bar));
}

std::unique_ptr<tui::StatusLine> TextEditApp::InitStatusLine(tui::Rect r) {
  tui::StatusDef def;
  def.items = {{"~F2~ Save", tui::kbF2, tui::cmSave},
               {"~F3~ Open", tui::kbF3, tui::cmOpen},
               {"~Alt-F3~ Close", tui::kbAltF3, tui::cmClose},
               {"~F5~ Zoom", tui::kbF5, tui::cmZoom},
               {"~F6~ Next", tui::kbF6, tui::cmNext},
               {"~F10~ Menu", tui::kbF10, tui::cmMenu},
               {"", tui::kbCtrlF5, tui::cmResize}};
  return std::make_unique<tui::StatusLine>(r, std::vector<tui::StatusDef>{def});
}

void TextEditApp::Idle() {
  Application::Idle();
  if (clock_) clock_->Update();
  if (heap_) heap_->Update();
}

void TextEditApp::FileOpen() {
  auto d = tui::MakeView<tui::FileDialog>("*.*", "Open file", "~N~ame", tui::fdOpenButton,
                                          kOpenHistory);
  if (d) d->SetName(HostDirectory(start_dir_) + start_name_);
  std::string chosen;
  RunDialog<tui::FileDialog>(*this, std::move(d), [&](tui::FileDialog& f, tui::Command c) {
    if (c != tui::cmCancel) chosen = f.FileName();
  });
  // The window is opened after the dialog is gone; an empty name means it was cancelled or could
  // not be made.
  if (!chosen.empty()) OpenEditorWindow(chosen, true);
}

void TextEditApp::SaveAll() {
  for (tui::View* v : desktop()->Windows()) {
    auto* w = dynamic_cast<tui::EditWindow*>(v);
    // The clipboard's editor is skipped even when modified, so Save all does not ask for a name
    // for it.
    if (!w || !w->editor() || w->editor() == tui::Editor::clipboard || !w->editor()->modified())
      continue;
    if (!w->editor()->Save()) return;  // a failure or a cancelled name stops the round
  }
}

void TextEditApp::MouseOptions() {
  // Only the check box travels through the data, as bit 0. The double-click delay is changed by
  // the dialog itself through the reference it is given, and put back by it on Cancel.
  tui::DialogData data{uint32_t(mouse_options().reverse ? 1 : 0)};
  if (ExecuteDialog(tui::MakeView<MouseOptionsDialog>(mouse_options()), &data) == tui::cmCancel)
    return;
  if (!data.empty())
    if (const uint32_t* v = std::get_if<uint32_t>(&data[0])) mouse_options().reverse = (*v & 1) != 0;
}

void TextEditApp::Colors() {
  auto d = tui::MakeView<tui::ColorDialog>(palette(), EditorColorGroups());
  if (d && color_indexes_.used()) d->SetIndexes(color_indexes_);
  std::string changed;
  RunDialog<tui::ColorDialog>(*this, std::move(d), [&](tui::ColorDialog& cd, tui::Command c) {
    if (c == tui::cmCancel) return;
    // Places and palette are taken over together, and neither on Cancel. An empty `changed` then
    // tells the code below to leave the palette alone.
    color_indexes_ = cd.GetIndexes();
    changed = cd.palette();
  });
  if (!changed.empty()) SetPalette(std::move(changed));
}

void TextEditApp::HandleEvent(tui::Event& e) {
  Application::HandleEvent(e);
  if (e.what != tui::evCommand) return;
  switch (e.message.command) {
    case tui::cmNew: OpenEditorWindow("", true); break;
    case tui::cmOpen: FileOpen(); break;
    case tui::cmChangeDir:
      ExecuteDialog(tui::MakeView<tui::ChDirDialog>(tui::cdNormal, uint8_t(0)));
      break;
    case tui::cmSaveAll: SaveAll(); break;
    case cmShowCalculator: InsertWindow(tui::MakeView<CalculatorDialog>()); break;
    case cmShowCalendar: InsertWindow(tui::MakeView<MonthWindow>()); break;
    case cmShowCharMap: InsertWindow(tui::MakeView<CharMapWindow>()); break;
    case cmShowAbout: ExecuteDialog(MakeAboutBox()); break;
    case cmMouseOptions: MouseOptions(); break;
    case cmColorOptions: Colors(); break;
    case cmSaveDesktop: SaveDesktop(*this, DesktopPath(), color_indexes_); break;
    case cmLoadDesktop:
      // The number of groups goes along for decoding the stored places, so it must come from the
      // same list the colour dialog shows.
      RetrieveDesktop(*this, DesktopPath(), color_indexes_, EditorColorGroups().size());
      break;
    // Leaves without ClearEvent, so a command not listed here stays unhandled; those listed are
    // cleared below.
    default: return;
  }
  ClearEvent(e);
}

}  // namespace tw::editor
