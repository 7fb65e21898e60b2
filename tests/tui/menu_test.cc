// The menu bar and the status line: hot keys, shortcut keys, separators,
// grey items, the mouse.
#include <vector>

#include "tests/tui/tui_fixture.h"
#include "tui/palette.h"

namespace tw::tui {
namespace {

// A window that notes the commands that reach it.
class Listener : public Window {
 public:
  Listener() : Window(Rect(0, 5, 30, 15), "L") {}
  void HandleEvent(Event& e) override {
    if (e.what == evCommand && e.message.command != cmClose) seen.push_back(e.message.command);
    Window::HandleEvent(e);
  }
  std::vector<Command> seen;
};

class MenuTest : public TuiTest {
 protected:
  MenuTest() : app_(term_, &ticks_) {
    listener_ = static_cast<Listener*>(app_.InsertWindow(std::make_unique<Listener>()));
  }
  uint8_t Pal(int i) const { return uint8_t(app_.palette()[size_t(i - 1)]); }
  TestApp app_;
  Listener* listener_;
};

TEST_F(MenuTest, TheBarShowsTheMenusWithTheirHotLetters) {
  app_.Flush();
  EXPECT_EQ(Row(0).substr(0, 24), "  File  Edit  Windows   ");
  EXPECT_EQ(AttrAt(2, 0), Pal(4));  // "F" in the shortcut colour
  EXPECT_EQ(AttrAt(3, 0), Pal(2));
}

TEST_F(MenuTest, F10OpensTheBarAndDownTheMenuWithSeparatorAndKeyNames) {
  Send(kbF10);
  Send("{DOWN}");
  Send(kbEsc);
  Pump(app_);
  const auto& frames = backend_.frames();
  ASSERT_GE(frames.size(), 3u);
  // After F10: the first item selected, no box.
  EXPECT_EQ(frames[1].At(2, 1).attr, Pal(5));
  // After Down: the File menu box.
  const ScreenImage& box = frames[2];
  EXPECT_EQ(box.Text(1, 2, 17), "┌───────────────┐");
  EXPECT_EQ(box.Text(1, 3, 17), "│ New           │");
  EXPECT_EQ(box.Text(1, 4, 17), "│ Open...    F3 │");
  EXPECT_EQ(box.Text(1, 8, 17), "├───────────────┤");
  EXPECT_EQ(box.Text(1, 11, 17), "│ Exit    Alt-X │");
  EXPECT_EQ(box.At(4, 3).attr, Pal(5));  // the first item is selected
  EXPECT_EQ(box.At(3, 3).attr, Pal(7));  // its hot letter
  // Esc left the menus: the box is gone and nothing was chosen.
  EXPECT_FALSE(Shown().Contains("Open..."));
  EXPECT_TRUE(listener_->seen.empty());
}

TEST_F(MenuTest, AltAndAHotLetterOpenAMenuAndALetterChoosesAnItem) {
  Send(AltKey('W'));
  Send("z");  // ~Z~oom
  Pump(app_);
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmZoom}));
  EXPECT_TRUE(listener_->zoomed());
  // Arrows and Enter, and Right into the next menu.
  listener_->seen.clear();
  Send(AltKey('F'));
  Send("{RIGHT}{DOWN}{ENTER}");  // Edit: from Undo over the separator to Cut
  CurrentCommands().Enable({cmUndo, cmCut});
  Pump(app_);
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmCut}));
}

TEST_F(MenuTest, GreyItemsCannotBeChosenAndTheirKeysDoNothing) {
  View::DisableCommand(cmSave);
  Send(AltKey('F'));
  Send("{DOWN}{DOWN}{ENTER}");  // on Save, which is grey
  Send("s");
  Send(kbEsc);
  Send(kbF2);  // Save's key
  Pump(app_);
  EXPECT_TRUE(listener_->seen.empty());
  // Drawn grey: the frame of the third event shows Save selected-disabled.
  const ScreenImage& f = backend_.frames()[3];
  EXPECT_EQ(f.Text(3, 5, 4), "Save");
  EXPECT_EQ(f.At(3, 5).attr, Pal(6));
  // Enabled again, the key works and the item is drawn normally.
  View::EnableCommand(cmSave);
  Send(kbF2);
  Send(AltKey('F'));
  Send(kbEsc);
  Pump(app_);
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmSave}));
  EXPECT_EQ(backend_.frames().back().At(4, 5).attr, Pal(2));  // as the Esc came
}

TEST_F(MenuTest, ShortcutKeysGiveTheirCommands) {
  CurrentCommands().Enable({cmCut, cmCopy, cmPaste, cmClear});
  Send(kbF3);
  Send(kbShiftDel);
  Send(kbCtrlIns);
  Send(kbShiftIns);
  Send(kbCtrlDel);
  Pump(app_);
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmOpen, cmCut, cmCopy, cmPaste, cmClear}));
}

TEST_F(MenuTest, TheMouseOpensMenusAndChoosesItems) {
  Click(8, 0);  // "Edit"
  CurrentCommands().Enable(cmCopy);
  Click(9, 5);  // its "Copy" row
  Pump(app_);
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmCopy}));
  // A click outside closes the menus without a command.
  listener_->seen.clear();
  ticks_.now += 10000;
  Click(2, 0);
  ticks_.now += 10000;
  Click(60, 20);
  Pump(app_);
  EXPECT_TRUE(listener_->seen.empty());
  EXPECT_FALSE(Shown().Contains("New"));
  // Press on the bar, drag into the box, let go on an item.
  ticks_.now += 10000;
  Drag(Point{2, 0}, Point{3, 2});  // to "New"
  Pump(app_);
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmNew}));
}

TEST_F(MenuTest, TheStatusLineBindsKeysWithAndWithoutText) {
  app_.Flush();
  EXPECT_EQ(Row(24).substr(0, 12), " Alt-X Exit ");
  EXPECT_EQ(AttrAt(1, 24), Pal(4));
  // Ctrl+F5 is an item without text: Size/Move on the window.
  Send(kbCtrlF5);
  Send("{RIGHT}{ENTER}");
  Pump(app_);
  EXPECT_EQ(listener_->origin().x, 1);
  // F10 in the status line opens the menu bar.
  Send(kbF10);
  Send("{DOWN}");
  Send(kbEsc);
  Pump(app_);
  EXPECT_TRUE(backend_.frames().back().Contains("Open..."));
  // A click on an item gives its command; a grey one does nothing.
  struct QuitCatcher : Listener {};
  Click(3, 24);
  Pump(app_);
  EXPECT_EQ(listener_->seen.back(), cmQuit);
  size_t n = listener_->seen.size();
  View::DisableCommand(cmQuit);
  app_.Flush();
  Pump(app_);
  EXPECT_EQ(AttrAt(1, 24), Pal(3));
  ticks_.now += 10000;
  Click(3, 24);
  Send(kbAltX);
  Pump(app_);
  EXPECT_EQ(listener_->seen.size(), n);
}

TEST_F(MenuTest, StatusKeysWhileTheMenusAreOpenLeaveThem) {
  // F10 (the status line's cmMenu) closes the open menus and opens nothing.
  Send(kbF10);
  Send("{DOWN}");
  Send(kbF10);
  Pump(app_);
  EXPECT_FALSE(Shown().Contains("Open..."));
  EXPECT_EQ(app_.menu_bar()->selected(), -1);
  // Another status key leaves them and does its command.
  Send(AltKey('F'));
  Send(kbF5);
  Pump(app_);
  EXPECT_FALSE(Shown().Contains("Open..."));
  EXPECT_EQ(listener_->seen, (std::vector<Command>{cmZoom}));
}

TEST_F(MenuTest, KeysThatCameWhileAWindowWasDraggedAreNotLost) {
  Window* other = app_.InsertWindow(std::make_unique<Window>(Rect(40, 5, 70, 15), "O"));
  Send(kbCtrlF5);
  Send("{RIGHT}");
  Send(kbF6);  // Next window, through the status line, in the middle of the drag
  Send("{ENTER}");
  Pump(app_);
  EXPECT_EQ(other->origin().x, 41);
  EXPECT_EQ(app_.desktop()->current(), listener_);  // F6 came after the drag
}

TEST_F(MenuTest, ACommandRightOnTheBarIsChosenByMouseAndKeys) {
  struct BarApp : Application {
    BarApp(Terminal& t, TickSource* ticks) : Application(t, ApplicationOptions{ticks, 100}) {
      CreateParts();
    }
    std::unique_ptr<MenuBar> InitMenuBar(Rect r) override {
      return std::make_unique<MenuBar>(
          r, Menu({MenuItem::Sub("~F~ile", Menu(StandardFileItems())),
                   MenuItem::Item("~Z~oom", cmZoom)}));
    }
  };
  Screen s2;
  HeadlessBackend b2({}, true);
  Terminal t2(s2, b2);
  BarApp app(t2, &ticks_);
  auto* l = static_cast<Listener*>(app.InsertWindow(std::make_unique<Listener>()));
  b2.Append({InputEvent::OfMouse(MouseEvent{10, 1, kMouseLeft}),
             InputEvent::OfMouse(MouseEvent{10, 1, 0})});
  Pump(app);
  EXPECT_EQ(l->seen, (std::vector<Command>{cmZoom}));
  b2.Append({InputEvent::OfKey(KeyEventOf(AltKey('Z')))});
  Pump(app);
  EXPECT_EQ(l->seen, (std::vector<Command>{cmZoom, cmZoom}));
  b2.Append({InputEvent::OfKey(KeyEventOf(kbF10)), InputEvent::OfKey(KeyEventOf(kbRight)),
             InputEvent::OfKey(KeyEventOf(kbEnter))});
  Pump(app);
  EXPECT_EQ(l->seen, (std::vector<Command>{cmZoom, cmZoom, cmZoom}));
  EXPECT_EQ(app.menu_bar()->selected(), -1);
}

TEST_F(MenuTest, TheStatusLineFollowsTheHelpContextOfTheFocusedView) {
  // The parts are made by the class whose Init functions are to be used.
  struct HelpApp : Application {
    HelpApp(Terminal& t, TickSource* ticks) : Application(t, ApplicationOptions{ticks, 100}) {
      CreateParts();
    }
    std::unique_ptr<StatusLine> InitStatusLine(Rect r) override {
      return std::make_unique<StatusLine>(
          r, std::vector<StatusDef>{{0, 99, {{"~F1~ General", kbF1, cmHelp}}},
                                    {100, 199, {{"~F9~ Special", kbF9, cmMenu}}}});
    }
  };
  Screen s2;
  HeadlessBackend b2({}, false);
  Terminal t2(s2, b2);
  HelpApp app(t2, &ticks_);
  app.Flush();
  EXPECT_EQ(ScreenImage::Of(s2).Text(1, 25, 10), " F1 Genera");
  Window* w = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 8), "w"));
  w->help_ctx = 150;
  app.Idle();
  app.Flush();
  EXPECT_EQ(ScreenImage::Of(s2).Text(1, 25, 10), " F9 Specia");
  w->Close();
  app.CollectGarbage();
  app.Idle();
  app.Flush();
  EXPECT_EQ(ScreenImage::Of(s2).Text(1, 25, 10), " F1 Genera");
}

}  // namespace
}  // namespace tw::tui
