// TW.DSK: the windows, palette, colour places and histories saved and
// brought back in order; every failure of saving and retrieving with its
// message; damaged files refused.
#include "editor/desktop_file.h"

#include "editor/calculator.h"
#include "editor/calendar.h"
#include "editor/char_map.h"
#include "editor/commands.h"
#include "platform/cp437.h"
#include "tests/editor/editor_fixture.h"
#include "tui/editor.h"
#include "tui/stream.h"

namespace tw::editor {
namespace {

class DesktopFileTest : public EditorAppTest {
 protected:
  std::string DeskPath() const { return app_->DesktopPath(); }
  std::string DeskBytes() const { return ReadWholeFile(DeskPath()).value_or("<none>"); }
  // Runs a command that shows an error box, answers it with Enter and
  // gives the box's text.
  std::string MessageOf(tui::Command c) {
    size_t before = backend_.frames().size();
    Send("{ENTER}");
    Do(c);
    if (backend_.frames().size() == before) return "<no box>";
    // The lines of the box's text, joined.
    const ScreenImage& f = Last();
    int top = RowOf(f, "═ Error ═");
    if (top < 0) return "<no error box>";
    int left = ColumnOf(f, top, "╔");
    std::string text;
    for (int y = top + 1; y < top + 6; ++y) {
      std::string line = f.Text(left + 2, y + 1, 38);
      line.erase(line.find_last_not_of(' ') + 1);
      line.erase(0, line.find_first_not_of(' '));
      if (line.empty()) continue;
      if (!text.empty()) text += ' ';
      text += line;
    }
    return text;
  }
  // A description of the desktop's windows, front to back.
  std::vector<std::string> Describe() const {
    std::vector<std::string> out;
    for (tui::View* v : app_->desktop()->Windows()) {
      std::string d = std::to_string(v->origin().x) + "," + std::to_string(v->origin().y) + " ";
      if (!v->GetState(tui::sfVisible)) d += "hidden ";
      if (auto* e = dynamic_cast<tui::EditWindow*>(v)) {
        d += e->editor() == tui::Editor::clipboard ? "clipboard" : "editor " + e->editor()->file_name();
      } else if (auto* m = dynamic_cast<MonthWindow*>(v)) {
        auto* view = dynamic_cast<MonthView*>(m->current());
        d += "calendar " + std::to_string(view->year()) + "/" + std::to_string(view->month());
      } else if (auto* c = dynamic_cast<CalculatorDialog*>(v)) {
        auto* display = dynamic_cast<CalculatorDisplay*>(c->current());
        const CalcState& s = display->state();
        d += "calculator " + std::to_string(s.status) + " " + s.number + " " + s.op + " " +
             std::to_string(s.operand);
      } else if (auto* m = dynamic_cast<CharMapWindow*>(v)) {
        auto* grid = dynamic_cast<CharGrid*>(m->current());
        d += "chars " + std::to_string(grid->Selected());
        for (size_t i = 0; i < m->count(); ++i)
          if (auto* info = dynamic_cast<CharInfoLine*>(m->At(i))) d += " " + std::to_string(info->code());
      } else {
        d += "other";
      }
      out.push_back(d);
    }
    return out;
  }
  // The bytes of a desktop file: the signature and `rest`.
  void WriteDesk(std::string_view rest) {
    WriteFileAtomic(DeskPath(), std::string(kDesktopSignature) + std::string(rest));
  }
  static std::string ObjectBytes(const tui::Streamable* o) {
    tui::MemoryStream m;
    m.WriteObject(o);
    return m.data();
  }
};

TEST_F(DesktopFileTest, SaveCloseAllAndRetrieveBringTheSameDesktopBack) {
  Put("a.txt", "first file\r\n");
  Put("b.txt", "second file\n");
  app_->OpenEditorWindow(Path("a.txt"), true);
  Do(cmShowCalendar);
  dynamic_cast<MonthView*>(Front<MonthWindow>()->current())->ShowMonth(1995, 1);
  Do(cmShowCalculator);
  Send("12+3");
  Pump();
  Do(cmShowCharMap);
  Send("A");
  Pump();
  Front<tui::Window>()->MoveTo({30, 5});
  app_->OpenEditorWindow(Path("b.txt"), true);
  Send("{DOWN}");  // the cursor is a place that comes back
  Pump();
  // Colours: the second Menus item gets another foreground.
  Send("{A-T}o{DOWN}{TAB}{DOWN}{TAB}{RIGHT}{ENTER}");
  Pump();
  tui::Histories().Add(100, "some/file.txt");
  tui::Histories().Add(10, "search text");

  std::vector<std::string> saved = Describe();
  std::string palette = app_->palette();
  std::string histories = tui::Histories().block();
  tui::ColorIndexes places = app_->color_indexes();
  size_t cursor = Front<tui::EditWindow>()->editor()->cursor();
  ASSERT_EQ(saved.size(), 6u);
  Do(cmSaveDesktop);  // no box: with no input left, one would throw
  std::string bytes = DeskBytes();
  EXPECT_EQ(bytes.substr(0, 22), std::string("Tidewire Desktop File\x1A", 22));
  // The front window first: the editor window of the layer.
  EXPECT_EQ(uint8_t(bytes[22]) | uint8_t(bytes[23]) << 8, tui::stream_id::kEditWindow);

  // Close everything and forget the rest.
  for (tui::View* v : app_->desktop()->Windows()) static_cast<tui::Window*>(v)->Close();
  app_->SetPalette(tui::DefaultAppPalette());
  tui::Histories().Clear();
  EXPECT_EQ(Visible().size(), 0u);

  Do(cmLoadDesktop);
  // The clipboard's window stayed (hidden); the others come back in order.
  std::vector<std::string> back = Describe();
  std::vector<std::string> want;
  for (const std::string& s : saved)
    if (s.find("clipboard") == std::string::npos) want.push_back(s);
  std::vector<std::string> got;
  for (const std::string& s : back)
    if (s.find("clipboard") == std::string::npos) got.push_back(s);
  EXPECT_EQ(got, want);
  EXPECT_EQ(app_->palette(), palette);
  EXPECT_EQ(tui::Histories().block(), histories);
  EXPECT_EQ(app_->color_indexes().Encode(), places.Encode());
  auto* front = Front<tui::EditWindow>();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->editor()->Text(), "second file\n");
  EXPECT_EQ(front->editor()->cursor(), cursor);
  EXPECT_TRUE(front->GetState(tui::sfSelected));
  // The calculator goes on from where it was.
  for (tui::View* v : Visible())
    if (auto* c = dynamic_cast<CalculatorDialog*>(v)) {
      c->Select();
      Send("=");
      Pump();
      EXPECT_EQ(dynamic_cast<CalculatorDisplay*>(c->current())->state().number, "15");
    }
}

TEST_F(DesktopFileTest, TheToolsAreStoredUnderTheirIdentifiersWithTheirData) {
  CalculatorDisplay display(tui::Rect(3, 2, 21, 3));
  std::string d = ObjectBytes(&display);
  EXPECT_EQ(uint8_t(d[0]) | uint8_t(d[1]) << 8, stream_id::kCalculatorDisplay);
  std::array<uint8_t, CalcState::kSize> state = CalcState().Encode();
  EXPECT_EQ(d.substr(d.size() - 25), std::string(state.begin(), state.end()));
  struct Case {
    std::unique_ptr<tui::Streamable> object;
    uint16_t id;
  };
  Case cases[] = {{std::make_unique<MonthWindow>(), stream_id::kMonthWindow},
                  {std::make_unique<MonthView>(tui::Rect(0, 0, 20, 8)), stream_id::kMonthView},
                  {std::make_unique<CharMapWindow>(), stream_id::kCharMapWindow},
                  {std::make_unique<CharGrid>(tui::Rect(0, 0, 32, 8)), stream_id::kCharGrid},
                  {std::make_unique<CharInfoLine>(tui::Rect(0, 0, 32, 1)), stream_id::kCharInfoLine},
                  {std::make_unique<CalculatorDialog>(), stream_id::kCalculatorDialog}};
  for (const Case& c : cases) {
    std::string b = ObjectBytes(c.object.get());
    EXPECT_EQ(uint8_t(b[0]) | uint8_t(b[1]) << 8, c.id);
    // Read back, it writes the same bytes.
    tui::MemoryStream in(b);
    std::unique_ptr<tui::Streamable> o = in.ReadObject();
    ASSERT_TRUE(in.ok()) << c.id;
    EXPECT_EQ(ObjectBytes(o.get()), b) << c.id;
  }
  // The month view stores year and month; the info line its code.
  MonthView month(tui::Rect(0, 0, 20, 8));
  month.ShowMonth(1995, 1);
  std::string m = ObjectBytes(&month);
  EXPECT_EQ(m.substr(m.size() - 4), std::string("\xCB\x07\x01\x00", 4));

  // What no tool can show is refused: a month 13, a grid cursor outside
  // the grid, a character code above 255.
  month.ShowMonth(1995, 13);
  CharGrid grid(tui::Rect(0, 0, 32, 8));
  grid.SetCursor(32, 0);
  CharInfoLine info(tui::Rect(0, 0, 32, 1));
  std::string code = ObjectBytes(&info);
  code[code.size() - 2] = 1;  // 256 and more
  for (const std::string& bad : {ObjectBytes(&month), ObjectBytes(&grid), code}) {
    tui::MemoryStream in(bad);
    EXPECT_EQ(in.ReadObject(), nullptr);
    EXPECT_EQ(in.status(), tui::StreamStatus::kBadData);
  }
}

TEST_F(DesktopFileTest, RetrieveReportsEachFailureAndKeepsWhatItMust) {
  Put("keep.txt", "kept");
  app_->OpenEditorWindow(Path("keep.txt"), true);
  std::vector<std::string> before = Describe();
  std::string path = Utf8ToCp437(DeskPath());

  EXPECT_EQ(MessageOf(cmLoadDesktop), "Could not open " + path);
  EXPECT_EQ(Describe(), before);

  WriteFileAtomic(DeskPath(), std::string("Tidewire Desktop File\x1B", 22) + std::string(40, '\0'));
  EXPECT_EQ(MessageOf(cmLoadDesktop), "Error: Invalid Desktop file.");
  EXPECT_EQ(Describe(), before);
  WriteFileAtomic(DeskPath(), "Tidewire");  // shorter than the signature
  EXPECT_EQ(MessageOf(cmLoadDesktop), "Error: Invalid Desktop file.");
  EXPECT_EQ(Describe(), before);

  // After the signature every fault is a read error; the windows read
  // before it stay.
  MonthWindow calendar;
  std::string good_window = ObjectBytes(&calendar);
  std::string end_of_windows("\0\0", 2);
  std::string palette = std::string(1, char(tui::kAppPaletteSize)) + tui::DefaultAppPalette();
  std::string no_places(1, '\0');
  std::string no_history("\0\0", 2);
  std::string rest = palette + no_places + no_history;
  struct Case {
    const char* what;
    std::string bytes;
    bool calendar_stays;
  } cases[] = {
      {"unknown type", good_window + std::string("\x34\x12", 2), true},
      {"not a window", std::string("\x07\x00", 2) + std::string(30, '\0'), false},
      {"cut in an object", good_window.substr(0, good_window.size() / 2), false},
      {"no end of windows", good_window, true},
      {"palette too long", end_of_windows + std::string(1, char(64)) + std::string(64, '\x1F') +
                               no_places + no_history, false},
      {"places that do not fit", end_of_windows + palette + "\x03\x01\x02\x03" + no_history, false},
      {"history too long", end_of_windows + palette + no_places + std::string("\xD0\x07", 2) +
                               std::string(2000, '\x01'), false},
      {"history cut short", end_of_windows + palette + no_places + std::string("\x10\x00", 2) + "ab",
       false},
  };
  std::string colours = app_->palette();
  for (const Case& c : cases) {
    WriteDesk(c.bytes);
    EXPECT_EQ(MessageOf(cmLoadDesktop), "Error reading " + path) << c.what;
    std::vector<std::string> now = Describe();
    bool has_calendar = false;
    for (const std::string& d : now) has_calendar |= d.find("calendar") != std::string::npos;
    EXPECT_EQ(has_calendar, c.calendar_stays) << c.what;
    EXPECT_EQ(app_->palette(), colours) << c.what;
    EXPECT_EQ(tui::Histories().block(), "") << c.what;
  }
  // A whole file with no windows is fine.
  WriteDesk(end_of_windows + rest);
  Do(cmLoadDesktop);
  EXPECT_TRUE(Visible().empty());
}

TEST_F(DesktopFileTest, CancellingASaveQuestionLeavesTheDesktopAlone) {
  Do(cmShowCalendar);
  Do(cmSaveDesktop);  // no box: with no input left, one would throw
  for (tui::View* v : app_->desktop()->Windows()) static_cast<tui::Window*>(v)->Close();
  Put("edit.txt", "text");
  app_->OpenEditorWindow(Path("edit.txt"), true);
  Send("x");
  Pump();
  std::vector<std::string> before = Describe();
  Send("{ESC}");  // "... has been modified. Save?": Cancel
  Do(cmLoadDesktop);
  EXPECT_TRUE(Last().Contains("been modified. Save?"));
  EXPECT_EQ(Describe(), before);
  EXPECT_TRUE(Front<tui::EditWindow>()->editor()->modified());
  // No: the text goes and the stored desktop comes.
  Send("n");
  Do(cmLoadDesktop);
  ASSERT_EQ(Visible().size(), 1u);
  EXPECT_NE(Front<MonthWindow>(), nullptr);
  EXPECT_EQ(ReadWholeFile(Path("edit.txt")).value_or(""), "text");
}

// A window of a type no stream knows.
class Unregistered : public tui::Window {
 public:
  Unregistered() : Window(tui::Rect(0, 0, 20, 6), "Odd") {}
};

TEST_F(DesktopFileTest, AFailedSaveLeavesTheOldFileAndSaysSo) {
  Do(cmShowCalendar);
  Do(cmSaveDesktop);  // no box: with no input left, one would throw
  std::string old = DeskBytes();
  app_->InsertWindow(std::make_unique<Unregistered>());
  EXPECT_EQ(MessageOf(cmSaveDesktop), "Could not create " + Utf8ToCp437(DeskPath()));
  EXPECT_EQ(DeskBytes(), old);
  // No temporary file is left beside it.
  EXPECT_EQ(FindFiles(dir_.path() + "*").size(), 1u);
  // A directory that does not exist.
  Send("{ENTER}");
  EXPECT_FALSE(SaveDesktop(*app_, Path("no/such/dir/TW.DSK"), tui::ColorIndexes()));
  EXPECT_TRUE(Last().Contains("Could not create"));
}

}  // namespace
}  // namespace tw::editor
