// A headless terminal with a script that grows as a test goes, a clock
// the test moves, and helpers to run an application's loop over it and
// read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"
#include "tui/application.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/menu.h"
#include "tui/window.h"

namespace tw::tui {

// Runs the application's loop until the input script is used up, then draws.
inline void Pump(Application& app) {
  try {
    for (;;) {
      Event e;
      app.GetEvent(e);
      app.HandleEvent(e);
    }
  } catch (const KeyScriptExhausted&) {
  }
  app.Flush();
}

class FakeTicks : public TickSource {
 public:
  uint64_t now = 1'000'000;
  uint64_t NowMs() override { return now; }
};

class TuiTest : public ::testing::Test {
 protected:
  TuiTest() : backend_({}, true), term_(screen_, backend_) {}

  // Input at the end of the script: key-script text, or events.
  void Send(std::string_view keys) {
    std::string error;
    auto ev = ParseKeyScript(keys, &error);
    ASSERT_TRUE(ev) << error;
    backend_.Append(*ev);
  }
  void Send(KeyCode code) { backend_.Append({InputEvent::OfKey(KeyEventOf(code))}); }
  void Mouse(int x, int y, uint8_t buttons) {
    backend_.Append({InputEvent::OfMouse(MouseEvent{x + 1, y + 1, buttons})});
  }
  // A press and release at screen cell (x, y), zero-based.
  void Click(int x, int y) {
    Mouse(x, y, kMouseLeft);
    Mouse(x, y, 0);
  }

  // A press at one cell, a move to another and the release there.
  void Drag(Point from, Point to) {
    Mouse(from.x, from.y, kMouseLeft);
    Mouse(to.x, to.y, kMouseLeft);
    Mouse(to.x, to.y, 0);
  }

  ScreenImage Shown() const { return ScreenImage::Of(screen_); }
  // Row y (zero-based) of the screen as UTF-8.
  std::string Row(int y) const { return Shown().Row(y + 1); }
  // `n` characters from (x, y), zero-based.
  std::string Text(int x, int y, int n) const { return Shown().Text(x + 1, y + 1, n); }
  uint8_t AttrAt(int x, int y) const { return screen_.At(x + 1, y + 1).attr; }
  uint8_t CharAt(int x, int y) const { return screen_.At(x + 1, y + 1).ch; }

  Screen screen_;
  HeadlessBackend backend_;
  Terminal term_;
  FakeTicks ticks_;
};

// An application with a File, Window and Edit menu and the default status line.
class TestApp : public Application {
 public:
  TestApp(Terminal& t, TickSource* ticks) : Application(t, ApplicationOptions{ticks, 100}) {
    CreateParts();
  }
  std::unique_ptr<MenuBar> InitMenuBar(Rect r) override {
    Menu m;
    m.Add(MenuItem::Sub("~F~ile", Menu(StandardFileItems())));
    m.Add(MenuItem::Sub("~E~dit", Menu(StandardEditItems())));
    m.Add(MenuItem::Sub("~W~indows", Menu(StandardWindowItems())));
    return std::make_unique<MenuBar>(r, std::move(m));
  }
};

}  // namespace tw::tui
