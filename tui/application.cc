/*
 * Runs the root of the view tree: it turns terminal input into events, repaints what has changed
 * and carries out the general commands. Views report damaged rectangles, which pile up until the
 * input loop flushes them just before it waits, so many changes cost one repaint. Mouse reports
 * are compared with the stored button and position state to form press, release, move,
 * double-click and repeat events. Dialogs run nested inside the same loop.
 */
#include "tui/application.h"

#include <chrono>
#include <cstdio>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file.h"
#include "platform/runner.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/menu.h"
#include "tui/message_box.h"
#include "tui/palette.h"
#include "tui/window.h"

namespace tw::tui {
namespace {

Application* g_current = nullptr;

// A steady clock keeps double-click and repeat timing unaffected when the system time is changed.
class SteadyTicks : public TickSource {
 public:
  uint64_t NowMs() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

// More damaged rectangles than this are merged into one.
constexpr size_t kMaxDamage = 24;

}  // namespace

Application* Application::Current() { return g_current; }

Application::Application(Terminal& terminal, ApplicationOptions options)
    : Group(Rect(0, 0, Screen::kWidth, Screen::kHeight)),
      term_(terminal),
      idle_ms_(options.idle_ms),
      palette_(DefaultAppPalette()) {
  if (options.ticks) {
    ticks_ = options.ticks;
  } else {
    own_ticks_ = std::make_unique<SteadyTicks>();
    ticks_ = own_ticks_.get();
  }
  // Applications nest: the destructor makes the former one current again, so they are to be
  // destroyed in reverse order of construction.
  previous_app_ = g_current;
  g_current = this;
  CurrentCommands().Reset();
  SetState(sfSelected | sfFocused | sfActive, true);
  Screen& s = term_.screen();
  s.Window(1, 1, Screen::kWidth, Screen::kHeight);
  s.SetCursorShape(0x20, 0);
  term_.SetMouseActive(term_.backend().HasMouse());
  modal_ = this;
  RedrawAll();
}

Application::~Application() {
  // Children first, while the application is still the current one.
  while (count() > 0) Remove(Front());
  graveyard_.clear();
  if (g_current == this) g_current = previous_app_;
}

void Application::CreateParts() {
  if (parts_made_) return;
  parts_made_ = true;
  Rect r = extent();
  std::unique_ptr<StatusLine> status = InitStatusLine(Rect(r.a.x, r.b.y - 1, r.b.x, r.b.y));
  std::unique_ptr<MenuBar> menu = InitMenuBar(Rect(r.a.x, r.a.y, r.b.x, r.a.y + 1));
  // The bars are created first because the desktop gets only the rows they leave, yet they are
  // added after it. A bar factory that returns null gives its row to the desktop.
  int top = menu ? 1 : 0, bottom = status ? 1 : 0;
  std::unique_ptr<Desktop> desk = InitDesktop(Rect(r.a.x, r.a.y + top, r.b.x, r.b.y - bottom));
  if (desk) desktop_ = Add(std::move(desk));
  if (status) status_line_ = Add(std::move(status));
  if (menu) menu_bar_ = Add(std::move(menu));
  if (status_line_) status_line_->Update();
}

std::unique_ptr<MenuBar> Application::InitMenuBar(Rect r) {
  return std::make_unique<MenuBar>(r, Menu());
}

std::unique_ptr<StatusLine> Application::InitStatusLine(Rect r) {
  // The items without text show nothing and only tie a key to a command.
  StatusDef def;
  def.items = {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"", kbF10, cmMenu},
               {"", kbAltF3, cmClose},           {"", kbF5, cmZoom},
               {"", kbCtrlF5, cmResize},         {"", kbF6, cmNext},
               {"", kbShiftF6, cmPrev}};
  return std::make_unique<StatusLine>(r, std::vector<StatusDef>{def});
}

std::unique_ptr<Desktop> Application::InitDesktop(Rect r) {
  return std::make_unique<Desktop>(r);
}

void Application::Run() {
  CreateParts();
  SetState(sfModal, true);
  modal_ = this;
  Execute();
  SetState(sfModal, false);
}

// Keeps the list short: a rectangle already covered is dropped, and a new one replaces those it
// covers. Beyond kMaxDamage all are merged into their union, which may repaint more than needed
// but misses nothing.
void Application::Invalidate(const Rect& global) {
  Rect r = global.Intersect(extent());
  if (r.Empty()) return;
  for (const Rect& d : damage_)
    if (d.Contains(r)) return;
  std::erase_if(damage_, [&](const Rect& d) { return r.Contains(d); });
  damage_.push_back(r);
  if (damage_.size() > kMaxDamage) {
    Rect u;
    for (const Rect& d : damage_) u = u.Union(d);
    damage_.assign(1, u);
  }
}

void Application::Flush() {
  // Drawing can lead back here; the inner call returns and leaves its damage to the loop already
  // running.
  if (painting_) return;
  painting_ = true;
  // Drawing may mark more (a view that moves its scroll bars): repeat a
  // few times, then leave the rest for the next round.
  for (int round = 0; round < 4 && !damage_.empty(); ++round) {
    std::vector<Rect> todo;
    // The list is emptied before drawing, so damage marked by Draw goes into the next round and
    // does not disturb this iteration.
    todo.swap(damage_);
    for (const Rect& r : todo) {
      Canvas c(screen(), r);
      Draw(c);
    }
  }
  painting_ = false;
  PlaceCursor();
}

// Follows the chain of current views down to the innermost one, then climbs back up, turning its
// cursor position into screen coordinates. The cursor is hidden if an owner clips that point or a
// visible view in front covers it.
void Application::PlaceCursor() {
  Screen& s = screen();
  View* v = this;
  while (auto* g = dynamic_cast<Group*>(v)) {
    if (!g->current()) break;
    v = g->current();
  }
  bool show = v && v != this && v->GetState(sfCursorVis) && v->GetState(sfFocused) &&
              v->extent().Contains(v->cursor()) && v->Exposed();
  Point p = v ? v->cursor() : Point{};
  for (View* cur = v; show && cur->owner(); cur = cur->owner()) {
    Group* o = cur->owner();
    p += cur->origin();
    if (!o->extent().Contains(p)) show = false;
    for (View* f = cur->PrevView(); show && f; f = f->PrevView())
      if (f->GetState(sfVisible) && f->bounds().Contains(p)) show = false;
  }
  if (!show) {
    // Bit 0x20 in the start line is the BIOS convention for no cursor.
    s.SetCursorShape(0x20, 0);
    return;
  }
  // The screen counts from 1, the views from 0.
  s.GotoXY(p.x + 1, p.y + 1);
  if (v->GetState(sfCursorIns))
    s.SetCursorShape(0, 7);
  else
    s.SetCursorShape(6, 7);
}

void Application::TellCommandChanges() {
  if (!CurrentCommands().TakeChanged()) return;
  Event e = Event::Broadcast(cmCommandSetChanged);
  Group::HandleEvent(e);
}

bool Application::EventAvail() {
  if (!pending_.empty()) return true;
  Event e;
  if (!ReadInput(e)) return false;
  pending_.push_back(e);
  return true;
}

// While a button is held, the wait ends in time for the next repeat event. The comparison keeps
// the unsigned difference from wrapping once that time has passed.
int Application::WaitTimeout() {
  if (buttons_ == 0) return idle_ms_;
  uint64_t now = ticks_->NowMs();
  return next_auto_ms_ > now ? int(next_auto_ms_ - now) : 0;
}

// Returns false for a mouse report that changes neither buttons nor position; the caller then
// reads on.
bool Application::Translate(const InputEvent& in, Event& e) {
  if (in.kind == InputEvent::kKey) {
    e = Event::Key(in.key);
    return true;
  }
  uint8_t b = in.mouse.buttons;
  // The buttons are swapped before the comparison with buttons_, which holds swapped values too.
  if (mouse_.reverse) {
    uint8_t l = b & kMouseLeft, r = b & kMouseRight;
    b = uint8_t((b & ~(kMouseLeft | kMouseRight)) | (l ? kMouseRight : 0) | (r ? kMouseLeft : 0));
  }
  Point where{in.mouse.x - 1, in.mouse.y - 1};
  // If the left button (bit 1) is down and the right (bit 2) joins it, b is 3, so pressed is 2 and
  // released is 0.
  uint8_t pressed = b & ~buttons_, released = buttons_ & ~b;
  uint64_t now = ticks_->NowMs();
  bool ok = true;
  if (pressed) {
    // A press that was itself a double click cannot start another, so three quick clicks give
    // single, double, single.
    bool dbl = !down_was_double_ && pressed == down_buttons_ && where == down_where_ &&
               now - down_ms_ <= uint64_t(mouse_.double_delay) * kTickMs;
    e = Event::Mouse(evMouseDown, where, b, dbl);
    down_was_double_ = dbl;
    down_buttons_ = pressed;
    down_where_ = where;
    down_ms_ = now;
    next_auto_ms_ = now + uint64_t(mouse_.repeat_delay) * kTickMs;
  } else if (released) {
    e = Event::Mouse(evMouseUp, where, b);
  } else if (where != where_) {
    e = Event::Mouse(evMouseMove, where, b);
  } else {
    ok = false;
  }
  buttons_ = b;
  where_ = where;
  return ok;
}

bool Application::ReadInput(Event& e) {
  for (;;) {
    TellCommandChanges();
    Flush();
    // Waiting input is taken first without delay; Idle runs only when there is none. Command
    // changes are told before each flush so that the redraws they cause appear at once.
    std::optional<InputEvent> in = term_.WaitInput(0);
    if (!in) {
      Idle();
      TellCommandChanges();
      Flush();
      in = term_.WaitInput(WaitTimeout());
    }
    if (in) {
      if (Translate(*in, e)) return true;
      continue;
    }
    // The wait can also end without input. With a button held and its time reached, that becomes a
    // repeat event, and the next one is due a tick later.
    if (buttons_ != 0 && ticks_->NowMs() >= next_auto_ms_) {
      next_auto_ms_ = ticks_->NowMs() + kTickMs;
      e = Event::Mouse(evMouseAuto, where_, buttons_);
      return true;
    }
  }
}

void Application::GetEvent(Event& e) {
  // Collection waits until no dialog is running, since code further up the stack may still be
  // using removed views.
  if (modal_ == this) CollectGarbage();
  if (!pending_.empty()) {
    e = pending_.front();
    pending_.pop_front();
  } else {
    ReadInput(e);
  }
  // The status line sees keys and presses on itself first, also while a
  // dialog runs.
  if (status_line_ && status_line_->GetState(sfVisible) &&
      (e.what == evKeyDown ||
       (e.what == evMouseDown && status_line_->MouseInView(e.mouse.where))))
    status_line_->HandleEvent(e);
}

void Application::Idle() {
  if (status_line_) status_line_->Update();
}

void Application::OutOfMemory() {
  low_memory_ = false;
  MessageBox("Not enough memory!", mfError | mfOKButton);
}

std::unique_ptr<View> Application::ValidView(std::unique_ptr<View> v) {
  if (!v || LowMemory()) {
    // The view is released before the message box needs memory of its own.
    v.reset();
    OutOfMemory();
    return nullptr;
  }
  if (!v->Valid(cmValid)) return nullptr;
  return v;
}

Window* Application::InsertWindow(std::unique_ptr<Window> w) {
  std::unique_ptr<View> v = ValidView(std::move(w));
  if (!v || !desktop_) return nullptr;
  // The plain pointer is taken before the move, which leaves v empty. Without a desktop the window
  // is destroyed on return.
  Window* p = static_cast<Window*>(v.get());
  desktop_->Insert(std::move(v));
  return p;
}

Command Application::ExecuteDialog(std::unique_ptr<Dialog> d, DialogData* data) {
  std::unique_ptr<View> v = ValidView(std::move(d));
  if (!v) return cmCancel;
  Group* host = desktop_ ? static_cast<Group*>(desktop_) : this;
  View* p = host->Insert(std::move(v));
  // The data goes in after the insertion and comes out before Destroy, which ends the life of p.
  // On cmCancel the caller's data stays untouched.
  if (data) {
    DataReader r(*data);
    p->SetData(r);
  }
  Command c = host->ExecView(p);
  if (data && c != cmCancel) {
    data->clear();
    p->GetData(*data);
  }
  host->Destroy(p);
  return c;
}

void Application::DosShell() {
  std::string shell = GetEnv("COMSPEC").value_or("");
  if (shell.empty()) shell = GetEnv("SHELL").value_or("");
  if (shell.empty()) shell = "/bin/sh";
  RunResult r;
  term_.RunOutside([&] {
    if (StdoutIsTerminal()) {
      std::fputs("Type EXIT to return...\n", stdout);
      std::fflush(stdout);
    }
    RunOptions opts;
    opts.interactive = true;
    r = RunProgram(shell, {}, opts);
  });
  // The program has written over the screen, so everything is redrawn before a message box may
  // appear.
  RedrawAll();
  // Otherwise the screen only flickers: a COMSPEC naming a DOS program.
  if (r.error != 0)
    MessageBox(mfError | mfOKButton, "Could not run the shell %s.", {Utf8ToCp437(shell)});
}

void Application::SetPalette(std::string p) {
  if (p.size() > kAppPaletteSize) p.resize(kAppPaletteSize);
  palette_ = std::move(p);
  RedrawAll();
}

bool Application::ReadPalette(Stream& s) {
  std::string p = s.ReadString(kAppPaletteSize);
  if (!s.ok()) return false;
  // An empty stored palette counts as a successful read and leaves the present one in place.
  if (!p.empty()) SetPalette(std::move(p));
  return true;
}

void Application::HandleEvent(Event& e) {
  if (e.what == evKeyDown) {
    char c = AltKeyChar(e.key.code);
    if (c >= '1' && c <= '9') {
      Event b = Event::Broadcast(cmSelectWindowNum, nullptr, c - '0');
      if (desktop_) desktop_->HandleEvent(b);
      // A cleared broadcast means that a window took the number. Otherwise the key goes on to the
      // normal handling, where a menu may use it.
      if (b.what == evNothing) {
        ClearEvent(e);
        return;
      }
    }
  }
  Group::HandleEvent(e);
  // Only commands that no view has consumed get this far, so a view can handle any of them
  // differently.
  if (e.what != evCommand) return;
  Rect r = desktop_ ? desktop_->extent() : Rect();
  switch (e.message.command) {
    case cmQuit:
      EndModal(cmQuit);
      ClearEvent(e);
      break;
    case cmTile:
      if (desktop_) desktop_->Tile(r);
      ClearEvent(e);
      break;
    case cmCascade:
      if (desktop_) desktop_->Cascade(r);
      ClearEvent(e);
      break;
    case cmDosShell:
      DosShell();
      ClearEvent(e);
      break;
    default:
      break;
  }
}

}  // namespace tw::tui
