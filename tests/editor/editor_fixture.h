// The editor application on a headless terminal: a scratch directory as
// the current and the configuration directory, a fixed clock, and helpers
// to find its windows and read the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/edit_app.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "tests/tui/tui_fixture.h"
#include "tui/desktop.h"
#include "tui/history.h"

namespace tw::editor {

class EditorAppTest : public tui::TuiTest {
 protected:
  EditorAppTest() {
    SetFixedClockForTesting(&now_);
    old_cwd_ = CurrentHostDirectory();
    ChangeDirectory(dir_.path());
    tui::Histories().Clear();
    app_ = std::make_unique<TextEditApp>(term_, EditorAppOptions{&ticks_, dir_.path()});
  }
  ~EditorAppTest() override {
    app_.reset();
    tui::Histories().Clear();
    ChangeDirectory(old_cwd_);
    SetFixedClockForTesting(nullptr);
  }

  void Pump() { tui::Pump(*app_); }
  void Do(tui::Command c) {
    tui::Event e = tui::Event::Command(c);
    app_->HandleEvent(e);
    app_->Flush();
  }
  std::string Path(const std::string& name) const { return dir_.path() + name; }
  void Put(const std::string& name, std::string_view bytes) { WriteFileAtomic(Path(name), bytes); }

  // The desktop's windows front to back, the hidden clipboard left out.
  std::vector<tui::View*> Visible() const {
    std::vector<tui::View*> out;
    for (tui::View* v : app_->desktop()->Windows())
      if (v->GetState(tui::sfVisible)) out.push_back(v);
    return out;
  }
  template <class T>
  T* Front() const {
    std::vector<tui::View*> v = Visible();
    return v.empty() ? nullptr : dynamic_cast<T*>(v.front());
  }
  // The screen as it was when the last event of the script was read (a
  // dialog or menu still open then).
  const ScreenImage& Last() const { return backend_.frames().back(); }
  // The zero-based row that first shows the text, or -1.
  static int RowOf(const ScreenImage& img, std::string_view text) { return img.FindRow(text) - 1; }
  int RowOf(std::string_view text) const { return RowOf(Shown(), text); }
  // The zero-based column where row y (zero-based) first shows the text,
  // or -1.
  static int ColumnOf(const ScreenImage& img, int y, std::string_view text) {
    std::string row = img.Row(y + 1);
    size_t at = row.find(text);
    if (at == std::string::npos) return -1;
    int col = 0;
    for (size_t i = 0; i < at; ++i)
      if ((uint8_t(row[i]) & 0xC0) != 0x80) ++col;
    return col;
  }
  int ColumnOf(int y, std::string_view text) const { return ColumnOf(Shown(), y, text); }
  // Whether any row of the screen shows the text (UTF-8).
  bool OnScreen(std::string_view text) const { return Shown().Contains(text); }

  // Friday, 15 March 2024, 09:05:07.
  LocalTime now_{2024, 3, 15, 9, 5, 7, 0, 5};
  TempDirectory dir_{"twedit"};
  std::string old_cwd_;
  std::unique_ptr<TextEditApp> app_;
};

}  // namespace tw::editor
