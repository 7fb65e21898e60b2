// Dialogs and their controls: data transfer, the default button, labels,
// input lines, histories, clusters, lists, scroll bars, message boxes and
// the out-of-memory path.
#include <vector>

#include "tests/tui/tui_fixture.h"
#include "tui/controls.h"
#include "tui/history.h"
#include "tui/list_viewer.h"
#include "tui/message_box.h"
#include "tui/palette.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

class DialogTest : public TuiTest {
 protected:
  DialogTest() : app_(term_, &ticks_) { Histories().Clear(); }
  ~DialogTest() override { Histories().Clear(); }

  // A dialog of an input line (with label and history 7), check boxes,
  // radio buttons, a list, OK and Cancel.
  std::unique_ptr<Dialog> Form() {
    auto d = std::make_unique<Dialog>(Rect(10, 2, 60, 20), "Form");
    line_ = d->Add(std::make_unique<InputLine>(Rect(10, 2, 30, 3), 12));
    d->Add(std::make_unique<Label>(Rect(2, 2, 9, 3), "~N~ame", line_));
    d->Add(std::make_unique<History>(Rect(30, 2, 33, 3), line_, 7));
    checks_ = d->Add(std::make_unique<CheckBoxes>(
        Rect(2, 4, 22, 6), std::vector<std::string>{"~B~old", "~I~talic"}));
    radios_ = d->Add(std::make_unique<RadioButtons>(
        Rect(24, 4, 44, 7), std::vector<std::string>{"~L~eft", "~C~entre", "~R~ight"}));
    list_ = d->Add(std::make_unique<ListBox>(Rect(2, 8, 30, 12), 1, nullptr));
    list_->NewList({"alpha", "beta", "gamma", "delta", "epsilon", "zeta"});
    ok_ = d->Add(std::make_unique<Button>(Rect(34, 14, 44, 16), "O~K~", cmOK, bfDefault));
    cancel_ = d->Add(std::make_unique<Button>(Rect(34, 10, 44, 12), "Cancel", cmCancel, bfNormal));
    return d;
  }

  TestApp app_;
  InputLine* line_ = nullptr;
  CheckBoxes* checks_ = nullptr;
  RadioButtons* radios_ = nullptr;
  ListBox* list_ = nullptr;
  Button* ok_ = nullptr;
  Button* cancel_ = nullptr;
};

TEST_F(DialogTest, DataGoesInAndComesBackUnlessCancelled) {
  DialogData data{std::string("first"), uint32_t(1), uint32_t(1), uint32_t(3)};
  // Type a new name over the selected one, Alt+I ticks Italic, Tab to the
  // radio buttons and Down, Tab to the list and Down, Enter is OK.
  Send("Zed");
  Send(AltKey('I'));
  Send("{TAB}{DOWN}{TAB}{DOWN}{ENTER}");
  Command c = app_.ExecuteDialog(Form(), &data);
  EXPECT_EQ(c, cmOK);
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(std::get<std::string>(data[0]), "Zed");
  EXPECT_EQ(std::get<uint32_t>(data[1]), 2u | 1u);  // Bold was set, Italic now too
  EXPECT_EQ(std::get<uint32_t>(data[2]), 2u);
  EXPECT_EQ(std::get<uint32_t>(data[3]), 4u);
  // The text was kept in its history when OK was pressed.
  EXPECT_EQ(Histories().Count(7), 1u);
  EXPECT_EQ(Histories().Get(7, 0), "Zed");

  DialogData before = data;
  Send("other{ESC}");
  EXPECT_EQ(app_.ExecuteDialog(Form(), &data), cmCancel);
  EXPECT_EQ(data, before);
  // The dialogs are gone from the desktop.
  app_.CollectGarbage();
  EXPECT_TRUE(app_.desktop()->Windows().empty());
}

TEST_F(DialogTest, EnterPressesTheDefaultOrTheFocusedButton) {
  Send("{ENTER}");
  EXPECT_EQ(app_.ExecuteDialog(Form()), cmOK);
  // With Cancel focused, Enter presses Cancel and OK is not the default.
  auto d = Form();
  cancel_->Select();
  Send("{ENTER}");
  EXPECT_EQ(app_.ExecuteDialog(std::move(d)), cmCancel);
  // Space presses the focused button; a hot letter the button it names
  // when the focused control does not take letters.
  d = Form();
  ok_->Select();
  Send(" ");
  EXPECT_EQ(app_.ExecuteDialog(std::move(d)), cmOK);
  d = Form();
  checks_->Select();
  Send("k");
  EXPECT_EQ(app_.ExecuteDialog(std::move(d)), cmOK);
  // The same letter in the input line is text.
  Send("k{ESC}");
  DialogData data{std::string("x")};
  EXPECT_EQ(app_.ExecuteDialog(Form(), &data), cmCancel);
}

TEST_F(DialogTest, ButtonsThatCannotBeSelectedBroadcastAndLeaveTheFocus) {
  struct Keypad : Dialog {
    Keypad() : Dialog(Rect(0, 0, 30, 10), "Pad") {
      display = Add(std::make_unique<InputLine>(Rect(2, 2, 20, 3), 10));
      for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<Button>(Rect(2 + 5 * i, 4, 7 + 5 * i, 6),
                                          std::string(1, char('1' + i)), 900, bfBroadcast);
        b->options &= uint16_t(~ofSelectable);
        keys.push_back(Add(std::move(b)));
      }
    }
    void HandleEvent(Event& e) override {
      if (e.IsBroadcast(900)) pressed.push_back(static_cast<Button*>(e.message.info)->title());
      Dialog::HandleEvent(e);
    }
    InputLine* display;
    std::vector<Button*> keys;
    std::vector<std::string> pressed;
  };
  auto pad = std::make_unique<Keypad>();
  Keypad* p = pad.get();
  app_.desktop()->Insert(std::move(pad));
  app_.Flush();
  Point two = p->keys[1]->MakeGlobal(Point{1, 0});
  Click(two.x, two.y);
  ticks_.now += 10000;
  Point three = p->keys[2]->MakeGlobal(Point{1, 0});
  Click(three.x, three.y);
  Pump(app_);
  EXPECT_EQ(p->pressed, (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(p->current(), p->display);
}

TEST_F(DialogTest, LabelsFocusTheirControlAndLightUpWithIt) {
  auto d = Form();
  Label* label = nullptr;
  for (size_t i = 0; i < d->count(); ++i)
    if (auto* l = dynamic_cast<Label*>(d->At(i))) label = l;
  checks_->Select();
  app_.desktop()->Insert(std::move(d));
  EXPECT_FALSE(label->light());
  Send(AltKey('N'));
  Pump(app_);
  EXPECT_TRUE(line_->GetState(sfFocused));
  EXPECT_TRUE(label->light());
  Point at = label->MakeGlobal(Point{2, 0});  // past the hot letter
  EXPECT_EQ(AttrAt(at.x, at.y), app_.palette()[31 + dpal::kLabelSelected - 1]);
}

TEST_F(DialogTest, InputLinesEditScrollAndSelect) {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 40, 8), "In");
  InputLine* in = d->Add(std::make_unique<InputLine>(Rect(2, 2, 12, 3), 20));
  app_.desktop()->Insert(std::move(d));
  in->SetText("hello");
  struct Case {
    const char* keys;
    const char* text;
    int cursor;
  } cases[] = {
      {"x", "x", 1},                          // typing replaces the selected text
      {"{HOME}ab", "abx", 2},
      {"{END}{BS}", "ab", 2},
      {"{HOME}{DEL}", "b", 0},
      {"0123456789ABCDEFGHIJKLMN", nullptr, 20},  // typing stops at the maximum
  };
  for (const Case& c : cases) {
    Send(c.keys);
    Pump(app_);
    if (c.text == nullptr) {
      EXPECT_EQ(in->text().size(), 20u);
      continue;
    }
    EXPECT_EQ(in->text(), c.text) << c.keys;
    EXPECT_EQ(in->cursor_pos(), c.cursor) << c.keys;
  }
  // Longer than the line: the arrow shows there is more to the left.
  Point at = in->MakeGlobal(Point{0, 0});
  EXPECT_EQ(CharAt(at.x, at.y), 0x11);
  Send("{HOME}");
  Pump(app_);
  EXPECT_EQ(CharAt(at.x + 9, at.y), 0x10);
  // Shift+Right selects; typing replaces the selection.
  Send(kbRight | kbShiftFlag);
  Send(kbRight | kbShiftFlag);
  Pump(app_);
  EXPECT_EQ(in->sel_start(), 0);
  EXPECT_EQ(in->sel_end(), 2);
  Send("-");
  Pump(app_);
  EXPECT_EQ(in->text().substr(0, 3), "-23");
}

TEST_F(DialogTest, HistoryListsTheNewestFirstAndFillsTheLine) {
  Histories().Add(7, "one");
  Histories().Add(7, "two");
  Histories().Add(8, "other list");
  Histories().Add(7, "three");
  Histories().Add(7, "one");  // moves to the front
  EXPECT_EQ(Histories().Count(7), 3u);
  EXPECT_EQ(Histories().Get(7, 0), "one");
  EXPECT_EQ(Histories().Get(7, 2), "two");
  DialogData data{std::string("typed")};
  // Down opens the list (the typed text is recorded first and is newest),
  // Down Down Enter takes the third entry.
  Send("{DOWN}{DOWN}{DOWN}{ENTER}{ENTER}");
  EXPECT_EQ(app_.ExecuteDialog(Form(), &data), cmOK);
  EXPECT_EQ(std::get<std::string>(data[0]), "three");
  const ScreenImage& list = backend_.frames()[1];
  EXPECT_TRUE(list.Contains("typed")) << list.Dump();
  EXPECT_FALSE(list.Contains("other list"));
}

TEST_F(DialogTest, TheHistoryBufferDropsTheOldestAndRefusesDamagedBlocks) {
  HistoryList h(20);
  h.Add(1, "aaaa");  // 6 bytes
  h.Add(1, "bbbb");
  h.Add(1, "cccc");
  EXPECT_EQ(h.block().size(), 18u);
  h.Add(2, "dddd");  // the oldest goes
  EXPECT_EQ(h.Count(1), 2u);
  EXPECT_EQ(h.Get(1, 1), "bbbb");
  h.Add(1, std::string(30, 'x'));  // never fits: nothing changes
  EXPECT_EQ(h.block().size(), 18u);
  std::string good = h.block();
  HistoryList copy(20);
  EXPECT_TRUE(copy.LoadBlock(good));
  EXPECT_EQ(copy.Get(2, 0), "dddd");
  HistoryList small(10);
  EXPECT_FALSE(small.LoadBlock(good));               // longer than the buffer
  EXPECT_FALSE(copy.LoadBlock(std::string("\x01\x09" "abc", 5)));  // a record past the end
  EXPECT_EQ(copy.block(), good);
}

TEST_F(DialogTest, ClustersShowTheirMarksAndTakeSpaceArrowsAndHotKeys) {
  auto d = Form();
  Dialog* p = d.get();
  app_.desktop()->Insert(std::move(d));
  checks_->SetValue(1);
  radios_->SetValue(2);
  app_.Flush();
  Point c = checks_->MakeGlobal(Point{0, 0});
  EXPECT_EQ(Text(c.x, c.y, 11), " [X] Bold  ");
  EXPECT_EQ(Text(c.x, c.y + 1, 11), " [ ] Italic");
  Point r = radios_->MakeGlobal(Point{0, 0});
  EXPECT_EQ(Text(r.x, r.y + 2, 10), " (•) Right");
  checks_->Select();
  Send(" {DOWN} ");
  Send(AltKey('C'));
  Pump(app_);
  EXPECT_EQ(checks_->value(), 2u);
  EXPECT_EQ(radios_->value(), 1u);
  EXPECT_EQ(p->current(), radios_);
  // A disabled item is skipped and cannot be chosen.
  radios_->SetItemEnabled(2, false);
  Send("{DOWN}{DOWN}");
  Pump(app_);
  EXPECT_EQ(radios_->value(), 1u);  // Down passes over Right to Left, then to Centre
}

TEST_F(DialogTest, ListsFollowKeysScrollBarsAndDoubleClicks) {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 40, 12), "List");
  ScrollBar* bar = d->Add(std::make_unique<ScrollBar>(Rect(30, 2, 31, 6)));
  ListBox* list = d->Add(std::make_unique<ListBox>(Rect(2, 2, 30, 6), 1, bar));
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i) items.push_back("item " + std::to_string(i));
  list->NewList(items);
  std::vector<int64_t> chosen;
  Dialog* dlg = d.get();
  app_.desktop()->Insert(std::move(d));
  list->Select();
  Send("{DOWN}{DOWN}{PGDN}");
  Pump(app_);
  EXPECT_EQ(list->focused(), 2 + 4);  // a page is the four rows
  EXPECT_EQ(bar->value(), 6);
  EXPECT_EQ(list->top_item(), 3);
  // The bar moves the list.
  bar->SetValue(15);
  EXPECT_EQ(list->focused(), 15);
  EXPECT_EQ(list->top_item(), 12);
  Send(kbCtrlPgUp);
  Pump(app_);
  EXPECT_EQ(list->focused(), 0);
  // A double click on an item tells the dialog.
  struct Selected : View {
    explicit Selected(std::vector<int64_t>* out) : View(Rect(0, 0, 1, 1)), out_(out) {
      event_mask |= evBroadcast;
    }
    void HandleEvent(Event& e) override {
      if (e.IsBroadcast(cmListItemSelected)) out_->push_back(e.message.number);
    }
    std::vector<int64_t>* out_;
  };
  dlg->Add(std::make_unique<Selected>(&chosen));
  Point at = list->MakeGlobal(Point{3, 2});
  Click(at.x, at.y);
  Click(at.x, at.y);
  Pump(app_);
  EXPECT_EQ(chosen, (std::vector<int64_t>{2}));
}

TEST_F(DialogTest, ScrollBarsStepByArrowAndPageAndTellTheirOwner) {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 40, 12), "Bar");
  ScrollBar* bar = d->Add(std::make_unique<ScrollBar>(Rect(2, 2, 22, 3)));
  bar->SetParams(5, 1, 20, 10, 1);
  bar->options |= ofSelectable;
  struct Changes : View {
    Changes() : View(Rect(0, 0, 1, 1)) { event_mask |= evBroadcast; }
    void HandleEvent(Event& e) override {
      if (e.IsBroadcast(cmScrollBarChanged)) values.push_back(static_cast<ScrollBar*>(e.message.info)->value());
    }
    std::vector<int> values;
  };
  Changes* seen = d->Add(std::make_unique<Changes>());
  app_.desktop()->Insert(std::move(d));
  app_.Flush();
  Point left = bar->MakeGlobal(Point{0, 0}), right = bar->MakeGlobal(Point{19, 0});
  Click(right.x, right.y);
  ticks_.now += 10000;
  Click(left.x, left.y);
  ticks_.now += 10000;
  Point page = bar->MakeGlobal(Point{17, 0});
  Click(page.x, page.y);
  Send("{HOME}");
  Pump(app_);
  EXPECT_EQ(seen->values, (std::vector<int>{6, 5, 15, 1}));
  EXPECT_EQ(bar->IndicatorPos(), 1);
  bar->SetValue(20);
  EXPECT_EQ(bar->IndicatorPos(), 18);
  EXPECT_EQ(bar->PartAt(Point{10, 0}), ScrollBar::kPageLow);
}

TEST_F(DialogTest, MessageBoxesOfFourKindsWithFormattedText) {
  EXPECT_EQ(FormatMessage("%s has been modified. Save?", {"A.TXT"}),
            "A.TXT has been modified. Save?");
  EXPECT_EQ(FormatMessage("100%% of %s, %d kept, %s", {"x"}), "100% of x, %d kept, ");
  struct Case {
    uint16_t kind;
    const char* title;
  } kinds[] = {{mfError, "Error"}, {mfWarning, "Warning"}, {mfInformation, "Information"},
               {mfConfirmation, "Confirm"}};
  for (const Case& k : kinds) {
    Send("{ESC}");
    EXPECT_EQ(MessageBox(k.kind | mfOKButton, "Error writing file %s.", {"B.TXT"}), cmCancel);
    const ScreenImage& shown = backend_.frames().back();
    EXPECT_TRUE(shown.Contains(std::string(" ") + k.title + " ")) << shown.Dump();
    EXPECT_TRUE(shown.Contains("Error writing file B.TXT."));
    EXPECT_TRUE(shown.Contains(" OK "));
  }
  Send("{ENTER}");  // the first button is the default
  EXPECT_EQ(MessageBox("Save?", mfConfirmation | mfYesNoCancel), cmYes);
  Send("n");
  EXPECT_EQ(MessageBox("Save?", mfConfirmation | mfYesNoCancel), cmNo);
  Send("{TAB}{TAB} ");
  EXPECT_EQ(MessageBox("Save?", mfConfirmation | mfYesNoCancel), cmCancel);
  const ScreenImage& shown = backend_.frames().back();
  EXPECT_TRUE(shown.Contains(" Yes ") && shown.Contains(" No ") && shown.Contains(" Cancel "));
}

TEST_F(DialogTest, ViewsThatCannotBeMadeAreReportedAndNotInserted) {
  app_.SetLowMemory(true);
  Send("{ENTER}");
  EXPECT_EQ(app_.InsertWindow(std::make_unique<Window>(Rect(0, 0, 20, 8), "w")), nullptr);
  EXPECT_TRUE(backend_.frames().back().Contains("Not enough memory!"));
  EXPECT_TRUE(backend_.frames().back().Contains(" Error "));
  EXPECT_FALSE(app_.LowMemory());
  // A view that says it is not valid is dropped without a word.
  struct Broken : Window {
    Broken() : Window(Rect(0, 0, 20, 8), "b") {}
    bool Valid(Command c) override { return c != cmValid; }
  };
  size_t frames = backend_.frames().size();
  EXPECT_EQ(app_.InsertWindow(std::make_unique<Broken>()), nullptr);
  EXPECT_EQ(backend_.frames().size(), frames);
  EXPECT_TRUE(app_.desktop()->Windows().empty());
  // Nothing made at all.
  Send("{ENTER}");
  EXPECT_EQ(app_.InsertWindow(nullptr), nullptr);
  EXPECT_TRUE(backend_.frames().back().Contains("Not enough memory!"));
}

}  // namespace
}  // namespace tw::tui
