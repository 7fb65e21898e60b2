// The view tree: palettes, focus and event routing, clipping, shadows and
// repainting only what changed.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/tui/tui_fixture.h"
#include "tui/palette.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

// A view that fills itself with a letter and logs what reaches it.
class Probe : public View {
 public:
  Probe(const Rect& r, char name, std::vector<std::string>* log, uint16_t opts = ofSelectable)
      : View(r), name_(name), log_(log) {
    options |= opts;
    event_mask |= evBroadcast;
  }
  void Draw(Canvas& c) override {
    ++draws;
    c.Fill(extent(), uint8_t(name_), MapColor(1));
  }
  void HandleEvent(Event& e) override {
    View::HandleEvent(e);
    if (e.what == evNothing) return;
    std::string what = e.what == evKeyDown       ? "key"
                       : e.what == evMouseDown   ? "mouse"
                       : e.what == evBroadcast   ? "broadcast"
                       : e.what == evCommand     ? "command"
                                                 : "other";
    if (e.what == evBroadcast && (e.message.command == cmReceivedFocus ||
                                  e.message.command == cmReleasedFocus ||
                                  e.message.command == cmCommandSetChanged))
      return;
    log_->push_back(std::string(1, name_) + ":" + what);
    if (e.what == evKeyDown && e.key.ch == uint8_t(name_)) ClearEvent(e);  // takes its own letter
  }
  int draws = 0;

 private:
  char name_;
  std::vector<std::string>* log_;
};

class ViewTest : public TuiTest {};

TEST_F(ViewTest, ColourIndexesMapThroughOwnersToTheApplicationPalette) {
  TestApp app(term_, &ticks_);
  std::string pal = app.palette();
  struct Case {
    WindowPalette kind;
    uint8_t base;
  } cases[] = {{WindowPalette::kBlue, kBlueWindowBase},
               {WindowPalette::kCyan, kCyanWindowBase},
               {WindowPalette::kGray, kGrayWindowBase}};
  for (const Case& c : cases) {
    auto w = std::make_unique<Window>(Rect(0, 0, 30, 10), "w");
    w->palette = c.kind;
    View* v = w->Add(std::make_unique<View>(Rect(1, 1, 5, 2)));
    app.InsertWindow(std::move(w));
    // Window entries 6 (normal text) and 7 (selected text).
    EXPECT_EQ(v->MapColor(6), uint8_t(pal[c.base + 5 - 1]));
    EXPECT_EQ(v->MapColor(7), uint8_t(pal[c.base + 6 - 1]));
    EXPECT_EQ(v->MapColor(9), kErrorAttr);  // beyond the window palette
  }
  // Dialog entries k are application entries 31 + k.
  auto d = std::make_unique<Dialog>(Rect(0, 0, 30, 10), "d");
  View* dv = d->Add(std::make_unique<View>(Rect(1, 1, 5, 2)));
  app.desktop()->Insert(std::move(d));
  for (uint8_t k : {uint8_t(7), uint8_t(8), uint8_t(19)})
    EXPECT_EQ(dv->MapColor(k), uint8_t(pal[31 + k - 1])) << int(k);
  // A view without a palette right on the application: colour 2 is the
  // menu bar's normal colour.
  View* gadget = app.Insert(std::make_unique<View>(Rect(70, 0, 79, 1)));
  EXPECT_EQ(gadget->MapColor(2), uint8_t(pal[1]));
  EXPECT_EQ(gadget->MapColor(0), kErrorAttr);
  // The colour dialog's names point where the palette layout says.
  auto items = DialogColorItems();
  ASSERT_EQ(items.size(), 29u);
  EXPECT_EQ(items.front().name, "Frame/background");
  EXPECT_EQ(items.back().name, "Information pane");
  for (const ColorItem& i : items) {
    if (i.name == "Input selected") {
      EXPECT_EQ(i.index, 31 + 19);
    }
  }
  EXPECT_EQ(WindowColorItems(kBlueWindowBase)[5].name, "Normal text");
  EXPECT_EQ(WindowColorItems(kBlueWindowBase)[5].index, kBlueWindowBase + 5);
}

TEST_F(ViewTest, KeysGoPreProcessFocusedPostProcessAndBroadcastsToAll) {
  TestApp app(term_, &ticks_);
  std::vector<std::string> log;
  auto w = std::make_unique<Window>(Rect(0, 0, 40, 10), "w");
  Probe* a = w->Add(std::make_unique<Probe>(Rect(1, 1, 5, 2), 'a', &log));
  Probe* b = w->Add(std::make_unique<Probe>(Rect(6, 1, 10, 2), 'b', &log));
  w->Add(std::make_unique<Probe>(Rect(11, 1, 15, 2), 'p', &log, ofPreProcess));
  w->Add(std::make_unique<Probe>(Rect(16, 1, 20, 2), 'q', &log, ofPostProcess));
  Window* win = app.InsertWindow(std::move(w));
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->current(), a);  // the first selectable view inserted
  EXPECT_TRUE(a->GetState(sfFocused));

  Send("x");
  Pump(app);
  EXPECT_EQ(log, (std::vector<std::string>{"p:key", "a:key", "q:key"}));
  log.clear();
  Send("a");  // the focused view takes it: post-processing never sees it
  Pump(app);
  EXPECT_EQ(log, (std::vector<std::string>{"p:key", "a:key"}));

  log.clear();
  Send("{TAB}");
  Pump(app);
  EXPECT_EQ(win->current(), b);
  EXPECT_TRUE(b->GetState(sfFocused));
  EXPECT_FALSE(a->GetState(sfFocused));
  Send("{STAB}");
  Pump(app);
  EXPECT_EQ(win->current(), a);

  log.clear();
  Event e = Event::Broadcast(1000);
  win->HandleEvent(e);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"a:broadcast", "b:broadcast", "p:broadcast",
                                           "q:broadcast"}));

  // A disabled view gets neither keys nor the mouse.
  log.clear();
  b->SetState(sfDisabled, true);
  Point on_b = win->MakeGlobal(Point{7, 1});
  Click(on_b.x, on_b.y);
  Pump(app);
  EXPECT_TRUE(log.empty());
  b->SetState(sfDisabled, false);
  ticks_.now += 10000;  // not a double click
  Click(on_b.x, on_b.y);
  Pump(app);
  EXPECT_TRUE(log.empty());      // the first press only selects it
  EXPECT_EQ(win->current(), b);
  ticks_.now += 10000;
  Click(on_b.x, on_b.y);
  Pump(app);
  EXPECT_EQ(log, (std::vector<std::string>{"b:mouse"}));
}

TEST_F(ViewTest, MouseGoesToTheFrontMostViewUnderIt) {
  TestApp app(term_, &ticks_);
  std::vector<std::string> log;
  Window* back = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "back"));
  back->Add(std::make_unique<Probe>(Rect(1, 1, 29, 9), 'b', &log, ofSelectable | ofFirstClick));
  Window* front = app.InsertWindow(std::make_unique<Window>(Rect(10, 2, 40, 12), "front"));
  front->Add(std::make_unique<Probe>(Rect(1, 1, 29, 9), 'f', &log, ofSelectable | ofFirstClick));
  // (15, 6) on the screen is inside both; the front one takes it.
  Click(15, 6);
  Pump(app);
  EXPECT_EQ(log, (std::vector<std::string>{"f:mouse"}));
  // A press on the back window only brings it to the front.
  log.clear();
  Click(3, 4);
  Pump(app);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(app.desktop()->current(), back);
  EXPECT_EQ(app.desktop()->Front(), back);
}

TEST_F(ViewTest, ChildrenAreClippedToTheirOwnerAndWindowsToOneAnother) {
  TestApp app(term_, &ticks_);
  std::vector<std::string> log;
  auto w = std::make_unique<Window>(Rect(5, 2, 25, 8), "w");
  // A child that reaches far beyond the window.
  w->Add(std::make_unique<Probe>(Rect(1, 1, 60, 20), 'c', &log));
  app.InsertWindow(std::move(w));
  app.Flush();
  // Inside the window's frame the child shows; outside it the background.
  EXPECT_EQ(CharAt(5 + 1, 1 + 2 + 1), 'c');
  EXPECT_EQ(CharAt(5 + 19, 1 + 2 + 4), 'c');   // over the frame, which is behind it
  EXPECT_EQ(CharAt(5 + 21, 1 + 2 + 4), 0xB1);  // past the window: the desktop
  EXPECT_EQ(CharAt(40, 12), 0xB1);             // desktop background
  // The shadow: two columns right, one row below, darkened, characters kept.
  EXPECT_EQ(AttrAt(5 + 20, 1 + 2 + 1), kShadowAttr);
  EXPECT_EQ(CharAt(5 + 20, 1 + 2 + 1), 0xB1);
  EXPECT_EQ(AttrAt(5 + 3, 1 + 2 + 6), kShadowAttr);
  // A second window over it hides what it covers.
  auto w2 = std::make_unique<Window>(Rect(15, 4, 40, 10), "w2");
  w2->Add(std::make_unique<Probe>(Rect(1, 1, 24, 5), 'd', &log));
  app.InsertWindow(std::move(w2));
  app.Flush();
  EXPECT_EQ(CharAt(17, 1 + 4 + 2), 'd');
  EXPECT_EQ(CharAt(10, 1 + 2 + 2), 'c');
}

TEST_F(ViewTest, OnlyWhatChangedIsDrawnAgain) {
  TestApp app(term_, &ticks_);
  std::vector<std::string> log;
  Window* left = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "left"));
  Probe* l = left->Add(std::make_unique<Probe>(Rect(1, 1, 29, 9), 'l', &log));
  Window* right = app.InsertWindow(std::make_unique<Window>(Rect(40, 0, 70, 10), "right"));
  Probe* r = right->Add(std::make_unique<Probe>(Rect(1, 1, 29, 9), 'r', &log));
  app.Flush();
  int l0 = l->draws, r0 = r->draws;
  r->DrawView();
  app.Flush();
  EXPECT_EQ(l->draws, l0);
  EXPECT_EQ(r->draws, r0 + 1);
  // Nothing changed: nothing is drawn.
  app.Flush();
  EXPECT_EQ(r->draws, r0 + 1);
  // Moving the right window repaints where it was: the background returns.
  right->MoveTo(Point{45, 5});
  app.Flush();
  EXPECT_EQ(CharAt(41, 2), 0xB1);
  EXPECT_EQ(CharAt(45 + 2, 1 + 5 + 2), 'r');
  EXPECT_EQ(l->draws, l0);
  // Hiding a window shows what was below it.
  right->Hide();
  app.Flush();
  EXPECT_EQ(CharAt(45 + 2, 1 + 5 + 2), 0xB1);
}

TEST_F(ViewTest, CursorShowsOnlyWhereTheFocusedViewIsVisible) {
  TestApp app(term_, &ticks_);
  std::vector<std::string> log;
  Window* w = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "w"));
  Probe* p = w->Add(std::make_unique<Probe>(Rect(1, 1, 29, 9), 'p', &log));
  p->ShowCursor();
  p->SetCursor(3, 2);
  app.Flush();
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_x(), 0 + 1 + 3 + 1);
  EXPECT_EQ(screen_.cursor_y(), 1 + 1 + 2 + 1);
  p->BlockCursor();
  app.Flush();
  EXPECT_LT(screen_.cursor_start(), 6);
  // A view in front over the cursor's cell hides it.
  View* cover = app.Insert(std::make_unique<View>(Rect(0, 0, 10, 10)));
  app.Flush();
  EXPECT_FALSE(screen_.cursor_visible());
  app.Destroy(cover);
  app.Flush();
  EXPECT_TRUE(screen_.cursor_visible());
}

TEST_F(ViewTest, DisabledCommandsStayDisabledOnlyBelow256) {
  CommandSet cs;
  cs.Disable(cmSave);
  cs.Disable(Command(600));
  EXPECT_FALSE(cs.Enabled(cmSave));
  EXPECT_TRUE(cs.Enabled(Command(600)));
  EXPECT_TRUE(cs.TakeChanged());
  EXPECT_FALSE(cs.TakeChanged());
  cs.Disable(cmSave);  // no change
  EXPECT_FALSE(cs.TakeChanged());
  cs.Enable({cmSave, cmOpen});
  EXPECT_TRUE(cs.Enabled(cmSave));
  EXPECT_TRUE(cs.TakeChanged());
}

TEST_F(ViewTest, DoubleClicksNeedTheSamePlaceWithinTheInterval) {
  TestApp app(term_, &ticks_);
  struct Clicks : View {
    explicit Clicks(const Rect& r) : View(r) { options |= ofSelectable | ofFirstClick; }
    void HandleEvent(Event& e) override {
      View::HandleEvent(e);
      if (e.what == evMouseDown) seen.push_back(e.mouse.double_click);
    }
    std::vector<bool> seen;
  };
  Window* w = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "w"));
  Clicks* c = w->Add(std::make_unique<Clicks>(Rect(1, 1, 29, 9)));
  app.Flush();
  auto click_at = [&](int x, uint64_t advance) {
    ticks_.now += advance;
    Click(x, 3);
    Pump(app);
  };
  click_at(5, 1000);
  click_at(5, 100);   // within 8 ticks: a double click
  click_at(5, 100);   // a third press starts anew
  click_at(5, 1000);  // too late
  click_at(6, 100);   // another cell
  EXPECT_EQ(c->seen, (std::vector<bool>{false, true, false, false, false}));
}

}  // namespace
}  // namespace tw::tui

namespace tw::tui {
namespace {

// A backend whose script also holds waits that run out: the clock moves
// on by the time asked for and nothing comes.
class TimedBackend : public TerminalBackend {
 public:
  explicit TimedBackend(FakeTicks* ticks) : ticks_(ticks) {}
  void Add(std::optional<InputEvent> e) { script_.push_back(e); }
  void Present(const Screen&) override {}
  bool HasMouse() const override { return true; }
  std::optional<InputEvent> WaitInput(int timeout_ms) override {
    if (script_.empty()) throw KeyScriptExhausted();
    if (!script_.front()) {
      if (timeout_ms == 0) return std::nullopt;  // a poll does not use up the wait
      ticks_->now += uint64_t(timeout_ms);
      script_.pop_front();
      return std::nullopt;
    }
    std::optional<InputEvent> e = script_.front();
    script_.pop_front();
    return e;
  }

 private:
  FakeTicks* ticks_;
  std::deque<std::optional<InputEvent>> script_;
};

TEST(TimedLoopTest, AHeldButtonRepeatsAndTheIdleStepRunsWhileNothingComes) {
  FakeTicks ticks;
  Screen screen;
  TimedBackend backend(&ticks);
  Terminal term(screen, backend);
  struct IdleApp : TestApp {
    using TestApp::TestApp;
    void Idle() override {
      ++idles;
      TestApp::Idle();
    }
    int idles = 0;
  } app(term, &ticks);
  Window* w = app.InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 12), "w"));
  ScrollBar* bar = w->StandardScrollBar(true);
  bar->SetParams(0, 0, 100, 10, 1);
  app.Flush();
  Point down = bar->MakeGlobal(Point{0, bar->size().y - 1});
  backend.Add(InputEvent::OfMouse(MouseEvent{down.x + 1, down.y + 1, kMouseLeft}));
  for (int i = 0; i < 5; ++i) backend.Add(std::nullopt);
  backend.Add(InputEvent::OfMouse(MouseEvent{down.x + 1, down.y + 1, 0}));
  backend.Add(std::nullopt);
  backend.Add(std::nullopt);
  Pump(app);
  EXPECT_EQ(bar->value(), 1 + 5);  // the press, then one step for each repeat
  EXPECT_GE(app.idles, 7);         // every wait that ran out, and more
}

}  // namespace
}  // namespace tw::tui
