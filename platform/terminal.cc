/*
 * Connects the screen model to a backend and merges replayed keys with real input.
 * Terminal::WaitInput is the centre: it serves the replay queue first, and otherwise presents the
 * screen and asks the backend; PollKey and ReadKey loop over it until they have a key. Mouse state
 * changes as events pass through, so it is only as fresh as the last read. ScreenImage copies the
 * screen into searchable UTF-8 text, which HeadlessBackend uses to record what was shown at each
 * scripted event.
 */
#include "platform/terminal.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace tw {
namespace {

Terminal* g_terminal = nullptr;

std::string CellText(const Cell& c) {
  std::string s;
  // A zero character shows as a blank, so Dump trims such cells at the end of a row too.
  AppendUtf8(s, c.ch == 0 ? U' ' : Cp437ToUnicode(c.ch));
  return s;
}

}  // namespace

ScreenImage ScreenImage::Of(const Screen& s) {
  ScreenImage img;
  for (int y = 1; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x) img.cells[y - 1][x - 1] = s.At(x, y);
  img.cursor_x = s.cursor_x();
  img.cursor_y = s.cursor_y();
  img.cursor_visible = s.cursor_visible();
  img.cursor_start = s.cursor_start();
  return img;
}

std::string ScreenImage::Row(int y) const { return Text(1, y, Screen::kWidth); }

std::string ScreenImage::Text(int x, int y, int n) const {
  std::string s;
  // Stops at the right edge: x = 78 with n = 10 yields the three cells 78, 79 and 80.
  for (int i = 0; i < n && x + i <= Screen::kWidth; ++i) s += CellText(At(x + i, y));
  return s;
}

std::string ScreenImage::Dump() const {
  std::string out;
  for (int y = 1; y <= Screen::kHeight; ++y) {
    std::string row = Row(y);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row;
    out += '\n';
  }
  return out;
}

std::string ScreenImage::AttrRow(int y) const {
  std::string s;
  char buf[3];
  for (int x = 1; x <= Screen::kWidth; ++x) {
    std::snprintf(buf, sizeof buf, "%02X", At(x, y).attr);
    s += buf;
  }
  return s;
}

bool ScreenImage::Contains(std::string_view utf8) const { return FindRow(utf8) != 0; }

// Rows are searched one at a time, so text running over two rows is not found; an empty text
// matches row 1.
int ScreenImage::FindRow(std::string_view utf8) const {
  for (int y = 1; y <= Screen::kHeight; ++y)
    if (Row(y).find(utf8) != std::string::npos) return y;
  return 0;
}

std::vector<std::string> TooSmallMessage(int columns, int lines, const std::string& question) {
  std::vector<std::string> text = {
      "The terminal must be at least " + std::to_string(Screen::kWidth) + " x " +
          std::to_string(Screen::kHeight) + " (it is " + std::to_string(columns) + " x " +
          std::to_string(lines) + ").",
      "Please enlarge the window.",
  };
  if (question.empty()) {
    text.push_back("ESC works meanwhile: it goes back, or leaves, as on the full screen.");
  } else {
    text.push_back("");
    // The other lines are plain ASCII; only the question needs converting to UTF-8.
    text.push_back(Cp437ToUtf8(question));
    text.push_back("Meanwhile Y, N, Enter and ESC answer it as on the full screen.");
  }
  return text;
}

bool PassesWhileTooSmall(const InputEvent& ev, bool question_asked) {
  // Extended keys are refused before the switch, which looks at the character alone.
  if (ev.kind != InputEvent::kKey || ev.key.extended()) return false;
  switch (ev.key.key.ch) {
    case 27: return true;
    case 13: case 'Y': case 'y': case 'N': case 'n': return question_asked;
    default: return false;
  }
}

Terminal::Terminal(Screen& screen, TerminalBackend& backend)
    : screen_(screen), backend_(backend), previous_renderer_(screen.renderer()) {
  screen_.SetRenderer(this);
}

Terminal::~Terminal() {
  // Clears the global pointer only if it is this object, so that another terminal made current
  // stays so.
  if (g_terminal == this) g_terminal = nullptr;
  screen_.SetRenderer(previous_renderer_);
}

bool Terminal::PushKey(Key k) {
  // The test is >= because WaitMouseRelease can put a key back at the front without regard to the
  // limit.
  if (queue_.size() >= kQueueSize) return false;
  queue_.push_back(k);
  return true;
}

void Terminal::DiscardEmptyKey() {
  if (!queue_.empty() && queue_.front() == Key{0, 0}) queue_.pop_front();
}

std::optional<InputEvent> Terminal::WaitInput(int timeout_ms) {
  // A queued key is returned without presenting the screen or asking the backend, and is not
  // subject to the Ctrl-C translation below.
  if (!queue_.empty()) {
    Key k = queue_.front();
    queue_.pop_front();
    return InputEvent::OfKey(KeyEvent{k, 0});
  }
  Present();
  std::optional<InputEvent> ev = backend_.WaitInput(timeout_ms);
  if (ev && ev->kind == InputEvent::kMouse) {
    // With the mouse off, its event ends this wait with nothing, even when the timeout is
    // unlimited; callers must not take an empty result for a timeout.
    if (!mouse_active_) return std::nullopt;
    mouse_ = ev->mouse;
  }
  if (ctrl_c_as_escape_ && ev && ev->kind == InputEvent::kKey && ev->key.key == Key{3, 0})
    ev = InputEvent::OfKey(CharKey(27));
  return ev;
}

std::optional<KeyEvent> Terminal::PollKey() {
  for (;;) {
    std::optional<InputEvent> ev = WaitInput(0);
    if (!ev) return std::nullopt;
    if (ev->kind == InputEvent::kKey) return ev->key;
  }
}

KeyEvent Terminal::ReadKey() {
  for (;;) {
    std::optional<InputEvent> ev = WaitInput(-1);
    // An empty result only starts another round, which also presents the screen again.
    if (ev && ev->kind == InputEvent::kKey) return ev->key;
  }
}

bool Terminal::MouseReset() {
  mouse_ = MouseEvent{1, 1, 0};
  pointer_visible_ = false;
  return backend_.HasMouse();
}

void Terminal::SetMouseActive(bool on) {
  // A request to switch on without a mouse in the backend leaves it off, and the backend is told
  // the combined result.
  mouse_active_ = on && backend_.HasMouse();
  backend_.EnableMouse(mouse_active_);
  // No release will be seen from now on, so a button must not stay recorded as held.
  if (!mouse_active_) mouse_.buttons = 0;
}

void Terminal::WaitMouseRelease() {
  if (!mouse_active_) return;
  // Terminals that report no releases must not hang the program: give up
  // after half a second.
  for (int waited = 0; mouse_.buttons != 0 && waited < 500; waited += 50) {
    // Asks the backend directly, since WaitInput would hand out queued keys first. Every event
    // counts as 50 ms however soon it comes, so there are at most ten rounds.
    std::optional<InputEvent> ev = backend_.WaitInput(50);
    if (ev && ev->kind == InputEvent::kMouse) mouse_ = ev->mouse;
    if (ev && ev->kind == InputEvent::kKey) {
      queue_.push_front(ev->key.key);  // keep it for the next read
      break;
    }
  }
  mouse_.buttons = 0;
}

void Terminal::RunOutside(const std::function<void()>& fn) {
  backend_.Suspend();
  try {
    fn();
  } catch (...) {
    // The backend is resumed on an exception as well, but the screen is not presented then; that
    // is left to the next wait or flush.
    backend_.Resume();
    throw;
  }
  backend_.Resume();
  Present();
}

Terminal& CurrentTerminal() {
  if (g_terminal == nullptr) throw std::logic_error("no terminal");
  return *g_terminal;
}

bool HaveCurrentTerminal() { return g_terminal != nullptr; }

void SetCurrentTerminal(Terminal* t) { g_terminal = t; }

HeadlessBackend::HeadlessBackend(std::vector<InputEvent> script, bool mouse)
    : script_(script.begin(), script.end()), mouse_(mouse) {}

void HeadlessBackend::Present(const Screen& s) { shown_ = ScreenImage::Of(s); }

std::optional<InputEvent> HeadlessBackend::WaitInput(int timeout_ms) {
  if (script_.empty()) {
    // A poll may find nothing, but any longer wait could never be answered, so it throws instead
    // of hanging.
    if (timeout_ms == 0) return std::nullopt;
    throw KeyScriptExhausted();
  }
  // Both lists grow together, one entry per delivered event, which keeps their indexes equal;
  // polls that find nothing add no entry.
  frames_.push_back(shown_);
  questions_.push_back(question_);
  InputEvent ev = script_.front();
  script_.pop_front();
  return ev;
}

}  // namespace tw
