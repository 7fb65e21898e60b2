/*
 * Shows lines of text in a full-screen viewer and connects it to the F1 key and the information
 * menu. A topic is looked up in the index, its section is read and the lines go to TextViewer,
 * which loops between drawing and input until ESC. Built-in help groups take the same path without
 * touching the manual's files. The items that write the source and compile it ask first, then run
 * their work under a progress box and show an error only when the work returns a text. The source
 * has to exist before compiling can succeed.
 */
#include "setup/manual_viewer.h"

#include <cstdio>
#include <string_view>

#include "core/help.h"
#include "core/runtime.h"
#include "core/scroll_buffer.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "setup/extras.h"
#include "setup/manual.h"
#include "setup/ui/menu.h"
#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kTextRows = 22;
constexpr int kTextWidth = 78;            // columns 2 to 79
constexpr size_t kMaxSectionLines = 65535;  // as many as a section counts
constexpr int kBoxX = 12, kBoxY = 16;
constexpr const char* kStatusText = "Press ESC to Exit or F10 to print this help screen";

// Four digits are a minimum: 7 gives "0007", while 12345 keeps its five digits.
std::string FourDigits(size_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%04zu", n);
  return b;
}

// Holds a reference to the caller's lines, not a copy, so they must outlive the viewer.
// ShowTextViewer keeps to this by running it within a single expression.
class TextViewer {
 public:
  explicit TextViewer(const std::vector<std::string>& lines) : lines_(lines) {
    view_.SetWidth(kTextWidth);
    view_.SetHeight(kTextRows);
    for (const std::string& line : lines) view_.lines().Append(line);
  }

  void Run() {
    ScreenGuard guard;
    DrawBox(1, 1, 81, 25, kYellow, kBlue, kBlack, true, false);
    for (;;) {
      Draw();
      std::optional<InputEvent> ev = CurrentTerminal().WaitInput(-1);
      if (!ev) continue;
      Key key = ev->key.key;
      // Buttons are turned into the keys they stand for, so one path below handles both kinds of
      // input. Mouse events without a known button are skipped before they reach the key handling.
      if (ev->kind == InputEvent::kMouse) {
        uint8_t b = ev->mouse.buttons;
        if (b & kMouseLeft) key = Key{0, scan::kDown};
        else if (b & kMouseRight) key = Key{0, scan::kUp};
        else if (b & kMouseMiddle) key = Key{27, 0};
        else continue;
      }
      if (key.ch == 27) return;
      // F10 is an extended key, so ch must be 0 before the scan code means anything.
      if (key.ch == 0 && key.scan == scan::kF10)
        Print();
      else
        view_.HandleKey(key);
    }
  }

 private:
  void Draw() {
    Screen& s = Out();
    // The window and attribute are saved and put back, since the status row below is placed in
    // coordinates of the full screen.
    WindowRect w = s.window();
    uint8_t attr = s.text_attr();
    // Columns 2 to 79 and rows 2 to 23, just inside the box frame.
    s.Window(2, 2, 1 + kTextWidth, 1 + kTextRows);
    s.TextBackground(kBlue);
    view_.Draw(s, kYellow);
    s.Window(w.x1, w.y1, w.x2, w.y2);
    s.SetTextAttr(attr);

    size_t count = view_.lines().size();
    size_t top = count == 0 ? 0 : size_t(view_.top());
    std::string row = " " + FourDigits(top) + "/" + FourDigits(count) + " - " + kStatusText;
    // Padding to 75 leaves room for the five characters of the arrows, which makes a row of 80.
    // Counters of five digits still fit, as the text before the padding is 63 characters with
    // four-digit ones.
    row.resize(75, ' ');
    // The top line counts from 1, so the last visible line is top + 21. With top 1, a text of 22
    // lines shows no down arrow and one of 23 does.
    bool below = view_.top() + kTextRows - 1 < int(count);
    bool above = view_.top() > 1;
    row += std::string(" ") + (below ? '\x19' : ' ') + ' ' + (above ? '\x18' : ' ') + ' ';
    PutText(1, 25, row, Attr(kYellow, kCyan));
  }

  // The lines shown, on the printer.
  void Print() {
    std::vector<std::string> shown;
    for (int i = 0; i < kTextRows; ++i) {
      // The top line counts from 1 and the vector from 0. The bound check leaves out rows past the
      // end, so a short text prints only its own lines.
      size_t n = size_t(view_.top() - 1 + i);
      if (n < lines_.size()) shown.push_back(lines_[n]);
    }
    ScreenGuard guard;
    MessageBox(true, 30, 11, kWhite, kBlue, kYellow, kBlue, kBlack, false, "Printing. Wait ....");
    // Flushed so that the message is on the screen before printing blocks the program.
    Out().Flush();
    std::string error;
    if (!PrintBytes(HelpPrintout(shown), &error)) {
      MessageBox(true, 4, 14, kWhite, kBlue, kYellow, kBlue, kBlack, false,
                 "Printer error. Aborting");
      MessageBox(true, 4, 17, kWhite, kBlue, kYellow, kBlue, kBlack, false, ShortPath(error, 72));
    }
    MessageBox(true, 35, 20, kWhite, kBlue, kYellow, kBlue, kBlack, false, "Press ESC");
    for (;;) {
      KeyEvent k = WaitKey();
      if (!k.extended() && k.key.ch == 27) return;
    }
  }

  const std::vector<std::string>& lines_;
  ScrollBuffer view_;
};

// "Create PATH ? (Y/n)".
bool AskCreate(const std::string& path) {
  return AskYesNo(kBoxX, kBoxY, "Create " + ShortPath(path, 56) + " ? (Y/n)");
}

// "Creating PATH ......" while `work` runs; its error, if any, in a box.
void WhileCreating(const std::string& path, const std::function<std::string()>& work) {
  std::string why;
  {
    ScreenGuard guard;
    MessageBox(true, kBoxX, kBoxY, kWhite, kBlue, kYellow, kBlue, kBlack, false,
               "Creating " + ShortPath(path, 56) + " ......");
    Out().Flush();
    why = work();
  }
  if (!why.empty()) ErrorBox(2, kBoxY, ShortPath(why, 63) + ". Press ESC");
}

void WriteSourceItem(SetupState& st) {
  // The names are joined without a separator, so config_dir must already end with one.
  std::string path = st.config_dir + kManualSourceFileName;
  if (!AskCreate(path)) return;
  WhileCreating(path, [&] {
    std::string why = WriteManualSource(path, ManualSourceText(AllLabelTables()));
    // An empty text means success to WhileCreating, so the prefix is added only to a real error.
    return why.empty() ? why : "Cannot write " + path + ": " + why;
  });
}

void CompileItem(SetupState& st) {
  std::string path = st.config_dir + kManualFileName;
  if (!AskCreate(path)) return;
  WhileCreating(path, [&] {
    CompileResult r = CompileManual(st.config_dir + kManualSourceFileName, st.config_dir);
    return r.error;
  });
}

ScreenFn HelpGroupItem(int group) {
  // The group is captured by value because the function is called long after HelpGroupItem has
  // returned.
  return [group](SetupState&, int, int) { ShowHelpGroup(group); };
}

}  // namespace

void ShowTextViewer(const std::vector<std::string>& lines) { TextViewer(lines).Run(); }

void ShowManualTopic(const std::string& topic, const std::string& dir) {
  // The directory needs its trailing separator here. A topic without a section, or a missing
  // index, gives position 0 and F1 then opens nothing.
  size_t position = FindManualSection(dir + kManualIndexFileName, topic);
  if (position == 0) return;
  ShowTextViewer(ReadManualSection(dir, position, kMaxSectionLines));
}

void ShowHelpGroup(int group) { ShowTextViewer(HelpGroupLines(group)); }

void RegisterManual() { SetManualViewer(ShowManualTopic); }

// The information menu's items.
TW_REGISTER_ITEM("000", HelpGroupItem(kHelpDescription));
TW_REGISTER_ITEM("004", HelpGroupItem(kHelpRunningTools));
TW_REGISTER_ITEM("005", HelpGroupItem(kHelpPrograms));
TW_REGISTER_ITEM("006", [](SetupState& st, int, int) { WriteSourceItem(st); });
TW_REGISTER_ITEM("007", [](SetupState& st, int, int) { CompileItem(st); });

}  // namespace tw
