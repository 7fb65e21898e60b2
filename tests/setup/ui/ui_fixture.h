// A headless terminal on the program's screen for the toolkit tests, a
// fixed clock and a private working directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/runtime.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/terminal.h"

namespace tw {

// Gives each test a cleared 80 by 25 screen, a fixed time and a temporary working directory. A
// test calls Keys before the code that reads input, then checks Now for the resulting screen or
// backend_ for the frames recorded on the way.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalTime t;
    t.year = 1995, t.month = 3, t.day = 5, t.hour = 9, t.minute = 5, t.second = 7;
    t.weekday = 0;
    SetFixedClockForTesting(&t);
    dir_ = std::make_unique<TempDirectory>("twui");
    old_cwd_ = CurrentHostDirectory();
    ChangeDirectory(dir_->path());
    Screen& s = Out();
    s.SetRenderer(nullptr);
    s.Window(1, 1, 80, 25);
    s.SetTextAttr(0x07);
    s.ClrScr();
  }

  void TearDown() override {
    // term_ was built on *backend_, so it is destroyed first, and the current terminal is unset
    // before either goes.
    SetCurrentTerminal(nullptr);
    term_.reset();
    backend_.reset();
    // Go back before dir_ is released, so the process doesn't stand in a directory being removed.
    ChangeDirectory(old_cwd_);
    dir_.reset();
    SetFixedClockForTesting(nullptr);
  }

  // Starts a headless terminal that will answer with these keys.
  void Keys(std::string_view script, bool mouse = false) {
    // A test may call this several times; each call replaces terminal and backend, so frames()
    // counts from 0 again.
    SetCurrentTerminal(nullptr);
    term_.reset();
    std::string error;
    auto events = ParseKeyScript(script, &error);
    ASSERT_TRUE(events) << error;
    backend_ = std::make_unique<HeadlessBackend>(*events, mouse);
    term_ = std::make_unique<Terminal>(Out(), *backend_);
    SetCurrentTerminal(term_.get());
    if (mouse) term_->SetMouseActive(true);
  }

  ScreenImage Now() const { return ScreenImage::Of(Out()); }
  const std::string& dir() const { return dir_->path(); }

  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<Terminal> term_;
  std::unique_ptr<TempDirectory> dir_;
  std::string old_cwd_;
};

}  // namespace tw
