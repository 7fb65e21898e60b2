// Windows on the desktop: frames, closing, zoom, moving and sizing by
// keyboard and mouse, window order, tile and cascade, grow modes.
#include <vector>

#include "tests/tui/tui_fixture.h"
#include "tui/palette.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

class DesktopTest : public TuiTest {
 protected:
  DesktopTest() : app_(term_, &ticks_) {}
  Window* Open(Rect r, std::string title, int number = wnNoNumber) {
    auto w = std::make_unique<Window>(r, std::move(title), number);
    w->options |= ofTileable;
    return app_.InsertWindow(std::move(w));
  }
  // Screen position of a point of the desktop.
  static Point OnScreen(Point p) { return p + Point{0, 1}; }
  TestApp app_;
};

// A window whose views do not agree to close.
class Stubborn : public View {
 public:
  Stubborn() : View(Rect(1, 1, 2, 2)) {}
  bool Valid(Command c) override { return c != cmClose && c != cmQuit; }
};

TEST_F(DesktopTest, TheFrameShowsTitleNumberAndIconsOfTheActiveWindow) {
  Window* back = Open(Rect(0, 0, 30, 8), "Back", 1);
  Window* w = Open(Rect(10, 5, 40, 15), "Notes", 3);
  app_.Flush();
  std::string top = Text(10, 6, 30);
  EXPECT_EQ(top, "╔═[■]══════ Notes ═════3═[↑]═╗");
  EXPECT_EQ(Text(10, 6 + 9, 30), "╚═══════════════════════════─┘");
  EXPECT_EQ(AttrAt(13, 6), app_.palette()[kBlueWindowBase + 2 - 1]);  // the icon colour
  // The passive window: single lines, no icons.
  EXPECT_EQ(Text(0, 1, 10), "┌─────────");
  EXPECT_TRUE(w->GetState(sfActive));
  EXPECT_FALSE(back->GetState(sfActive));
  // Window commands follow whether a window is selected.
  EXPECT_TRUE(View::CommandEnabled(cmClose));
  w->Close();
  back->Close();
  app_.CollectGarbage();
  EXPECT_FALSE(View::CommandEnabled(cmClose));
  EXPECT_FALSE(View::CommandEnabled(cmZoom));
}

TEST_F(DesktopTest, AltF3ClosesTheActiveWindowWhenItsViewsAgree) {
  Window* a = Open(Rect(0, 0, 30, 8), "A");
  Window* b = Open(Rect(5, 2, 35, 10), "B");
  b->Add(std::make_unique<Stubborn>());
  Send(kbAltF3);
  Pump(app_);
  EXPECT_EQ(app_.desktop()->Windows().size(), 2u);  // B refused
  EXPECT_FALSE(app_.desktop()->Valid(cmClose));      // so does the whole desktop
  a->Select();
  Send(kbAltF3);
  Pump(app_);
  EXPECT_EQ(app_.desktop()->Windows(), std::vector<View*>{b});
  // The close icon of the remaining (active) window; it still refuses.
  Point icon = OnScreen(b->origin() + Point{3, 0});
  Click(icon.x, icon.y);
  Pump(app_);
  EXPECT_EQ(app_.desktop()->Windows().size(), 1u);
}

TEST_F(DesktopTest, F5ZoomsToTheDesktopAndBack) {
  Window* w = Open(Rect(10, 3, 40, 13), "Z");
  Send(kbF5);
  Pump(app_);
  EXPECT_EQ(w->bounds(), app_.desktop()->extent());
  EXPECT_EQ(Text(80 - 5, 1, 3), "[↕]");
  Send(kbF5);
  Pump(app_);
  EXPECT_EQ(w->bounds(), Rect(10, 3, 40, 13));
  // A window made as large as the desktop stays so (it has no smaller size
  // to go back to).
  Window* full = Open(app_.desktop()->extent(), "Full");
  Send(kbF5);
  Pump(app_);
  EXPECT_EQ(full->bounds(), app_.desktop()->extent());
}

TEST_F(DesktopTest, CtrlF5MovesAndSizesWithTheKeysAndEscPutsItBack) {
  Window* w = Open(Rect(10, 3, 40, 13), "M");
  Send(kbCtrlF5);
  Send("{RIGHT}{RIGHT}{DOWN}");
  Send(kbRight | kbShiftFlag);  // Shift+Right grows
  Send(kbDown | kbShiftFlag);
  Send("{ENTER}");
  Pump(app_);
  EXPECT_EQ(w->bounds(), Rect(12, 4, 43, 15));
  Send(kbCtrlF5);
  Send("{LEFT}{LEFT}{UP}{ESC}");
  Pump(app_);
  EXPECT_EQ(w->bounds(), Rect(12, 4, 43, 15));
  // Sizes stop at the smallest window; the top never leaves the desktop.
  Send(kbCtrlF5);
  for (int i = 0; i < 40; ++i) {
    Send(kbLeft | kbShiftFlag);
    Send(kbUp | kbShiftFlag);
  }
  Send("{PGUP}{ENTER}");
  Pump(app_);
  EXPECT_EQ(w->size(), kMinWindowSize);
  EXPECT_EQ(w->origin().y, 0);
}

TEST_F(DesktopTest, TheMouseMovesByTheTitleAndSizesByTheCorner) {
  Window* w = Open(Rect(10, 3, 40, 13), "D");
  Point title = OnScreen(Point{20, 3});
  Drag(title, title + Point{5, 2});
  Pump(app_);
  EXPECT_EQ(w->bounds(), Rect(15, 5, 45, 15));
  ticks_.now += 10000;
  Point corner = OnScreen(Point{44, 14});
  Drag(corner, corner + Point{3, 1});
  Pump(app_);
  EXPECT_EQ(w->bounds(), Rect(15, 5, 48, 16));
  // A dragged window keeps a part on the desktop.
  ticks_.now += 10000;
  Drag(OnScreen(Point{20, 5}), Point{79, 24});
  Pump(app_);
  EXPECT_TRUE(app_.desktop()->extent().Intersects(w->bounds()));
}

TEST_F(DesktopTest, NextPreviousAndAltNumberChooseTheWindow) {
  Window* a = Open(Rect(0, 0, 30, 8), "A", 1);
  Window* b = Open(Rect(2, 2, 32, 10), "B", 2);
  Window* c = Open(Rect(4, 4, 34, 12), "C", 3);
  auto order = [&] { return app_.desktop()->Windows(); };  // front to back
  EXPECT_EQ(order(), (std::vector<View*>{c, b, a}));
  Send(kbF6);  // the back-most comes to the front
  Pump(app_);
  EXPECT_EQ(order(), (std::vector<View*>{a, c, b}));
  Send(kbF6);
  Pump(app_);
  EXPECT_EQ(order(), (std::vector<View*>{b, a, c}));
  Send(kbShiftF6);  // the front one goes to the back
  Pump(app_);
  EXPECT_EQ(order(), (std::vector<View*>{a, c, b}));
  EXPECT_EQ(app_.desktop()->current(), a);
  Send(AltKey('2'));
  Pump(app_);
  EXPECT_EQ(app_.desktop()->current(), b);
  EXPECT_EQ(order().front(), b);
}

TEST_F(DesktopTest, TileAndCascadeFillTheDesktop) {
  Window* a = Open(Rect(0, 0, 20, 8), "A");
  Window* b = Open(Rect(0, 0, 20, 8), "B");
  Window* c = Open(Rect(0, 0, 20, 8), "C");
  Rect d = app_.desktop()->extent();  // 80 x 23
  app_.desktop()->Tile(d);
  // Front-most (C) at the top left; two columns, the second with two rows.
  EXPECT_EQ(c->bounds(), Rect(0, 0, 40, 23));
  EXPECT_EQ(b->bounds(), Rect(40, 0, 80, 11));
  EXPECT_EQ(a->bounds(), Rect(40, 11, 80, 23));
  app_.desktop()->Cascade(d);
  EXPECT_EQ(a->bounds(), Rect(0, 0, 80, 23));
  EXPECT_EQ(b->bounds(), Rect(1, 1, 80, 23));
  EXPECT_EQ(c->bounds(), Rect(2, 2, 80, 23));
  // Through the commands, too.
  Send(AltKey('W'));
  Send("T");
  Pump(app_);
  EXPECT_EQ(c->bounds(), Rect(0, 0, 40, 23));

  // Windows that cannot get their smallest size: nothing moves.
  struct Counting : Desktop {
    using Desktop::Desktop;
    void TileError() override { ++errors; }
    int errors = 0;
  } desk(Rect(0, 0, 30, 10));
  std::vector<Window*> wins;
  for (int i = 0; i < 5; ++i) {
    auto w = std::make_unique<Window>(Rect(0, 0, 20, 8), "w");
    w->options |= ofTileable;
    wins.push_back(desk.Add(std::move(w)));
  }
  desk.Tile(desk.extent());
  EXPECT_EQ(desk.errors, 1);
  EXPECT_EQ(wins[0]->bounds(), Rect(0, 0, 20, 8));
}

TEST_F(DesktopTest, GrowModesKeepChildrenAtTheirEdges) {
  Window* w = Open(Rect(0, 0, 30, 10), "G");
  ScrollBar* v = w->StandardScrollBar(true);
  ScrollBar* h = w->StandardScrollBar(false);
  EXPECT_EQ(v->bounds(), Rect(29, 1, 30, 9));
  EXPECT_EQ(h->bounds(), Rect(2, 9, 28, 10));
  w->Locate(Rect(0, 0, 50, 20));
  EXPECT_EQ(v->bounds(), Rect(49, 1, 50, 19));
  EXPECT_EQ(h->bounds(), Rect(2, 19, 48, 20));
  EXPECT_EQ(w->frame()->bounds(), Rect(0, 0, 50, 20));
  // Relative growth: a window at the right half stays there.
  auto inner = std::make_unique<View>(Rect(25, 5, 50, 10));
  inner->grow_mode = gfGrowAll | gfGrowRel;
  View* in = w->Add(std::move(inner));
  w->Locate(Rect(0, 0, 25, 10));
  EXPECT_EQ(in->bounds(), Rect(13, 3, 25, 5));
}

TEST_F(DesktopTest, ExitAsksEveryWindow) {
  Window* w = Open(Rect(0, 0, 30, 8), "A");
  w->Add(std::make_unique<Stubborn>());
  EXPECT_FALSE(app_.Valid(cmQuit));
  w->Close();  // refused as well
  EXPECT_EQ(app_.desktop()->Windows().size(), 1u);
  app_.desktop()->Destroy(w);
  EXPECT_TRUE(app_.Valid(cmQuit));
  Send(kbAltX);
  app_.Run();  // ends: everything agrees
  SUCCEED();
}

TEST_F(DesktopTest, AModalDialogGivesTheActiveWindowBackAsItWas) {
  Window* back = Open(Rect(0, 0, 30, 8), "Back");
  Window* w = Open(Rect(10, 5, 40, 15), "Notes");
  Send("{ESC}");
  EXPECT_EQ(app_.ExecuteDialog(std::make_unique<Dialog>(Rect(20, 3, 50, 12), "Ask")), cmCancel);
  app_.CollectGarbage();
  app_.Flush();
  EXPECT_EQ(app_.desktop()->current(), w);
  EXPECT_TRUE(w->GetState(sfSelected));
  EXPECT_TRUE(w->GetState(sfActive));
  EXPECT_FALSE(back->GetState(sfSelected));
  EXPECT_EQ(Text(10, 6, 5), "╔═[■]");  // drawn active again
  EXPECT_TRUE(View::CommandEnabled(cmClose));
  EXPECT_TRUE(View::CommandEnabled(cmZoom));
}

}  // namespace
}  // namespace tw::tui
