// The setup program's form toolkit on the 80 x 25 screen: cursor, keys,
// fields, boxes, message boxes, the line and number inputs, the flag and
// letter grids, saved screens, the directory prompt and the mouse.
// Coordinates are 1-based (column, row) and absolute; colours are the DOS
// numbers 0 to 15 (as a background only the low three bits count).
//
// Everything draws on the program's screen (Out()) and reads keys from the
// current terminal (CurrentTerminal()); the program's start-up sets both.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/layout.h"
#include "platform/colour.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace tw {

// Cursor shapes: the normal cursor (scan lines 6 to 7), hidden, and one
// whose start line is 6 - n (the insert cursor takes n = 2).
void CursorOn();
void CursorOff();
void CursorSize(int n);

// A key if one is ready, without waiting.
std::optional<KeyEvent> PollKey();
// Waits for a key.
KeyEvent WaitKey();
// Waits for the answer to the Y/n question on the screen (its text given):
// a terminal too small for the screen shows the question meanwhile and
// lets its answers through.
KeyEvent WaitAnswer(std::string_view question);

// Writes `text` padded with blanks and cut to x2 - x1 characters at
// (x1, y1), filling columns x1 to x2 - 1. With clear_right the columns
// x2 - 1 and x2 of rows y1 to y2 are cleared first in the background.
void WriteField(bool clear_right, int x1, int y1, int x2, int y2, int colour, int background,
                bool blink, std::string_view text);

// Writes characters at (x, y) in the attribute, clipped at the screen edge.
void PutText(int x, int y, std::string_view text, uint8_t attr);

// The date and time at the right end of row 1, white on blue.
std::string ClockText();
void ShowClock();

// A single-line frame on columns x1..x2-1 and rows y1..y2-1, with the
// shadow in column x2 and row y2 when asked.
void DrawBox(int x1, int y1, int x2, int y2, int colour, int background, int shadow_colour,
             bool clear_inside, bool shadow);

// A boxed one-line message at (x, y); it stays until the screen is restored.
void MessageBox(bool shadow, int x, int y, int text_colour, int text_background,
                int frame_colour, int frame_background, int shadow_colour, bool blink,
                std::string_view text);

// The standard input-error box: white on blue, blinking, until ESC.
void ErrorBox(int x, int y, std::string_view text);

// The whole screen with window, cursor and attribute.
struct SavedScreen {
  std::array<std::array<Cell, Screen::kWidth>, Screen::kHeight> cells;
  WindowRect window;
  int cursor_x = 1, cursor_y = 1;
  uint8_t attr = 0x07;
};
std::unique_ptr<SavedScreen> SaveScreen();
void RestoreScreen(std::unique_ptr<SavedScreen> saved);
// Saves on construction, restores on destruction.
class ScreenGuard {
 public:
  ScreenGuard() : saved_(SaveScreen()) {}
  ~ScreenGuard() { RestoreScreen(std::move(saved_)); }
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  std::unique_ptr<SavedScreen> saved_;
};

// The one-line text input in the rectangle (x1, y1)-(x2, y2). `n` is the
// capacity plus one (the last cell never takes a character). Returns the
// new text on Enter, the old one on ESC or when nothing was touched.
std::string LineInput(bool enter_marks_changed, bool masked, std::string_view text, int n,
                      int x1, int y1, int x2, int y2, int colour, int background,
                      bool& modified);
// The same, telling how the input ended: `entered` (Enter, not ESC) and
// `touched` (a key changed the buffer or moved the cursor, so `text` is
// the buffer and not the text passed in).
struct LineEntryResult {
  std::string text;
  bool entered = false;
  bool touched = false;
};
LineEntryResult LineEntry(bool enter_marks_changed, bool masked, std::string_view text, int n,
                          int x1, int y1, int x2, int y2, int colour, int background,
                          bool& modified);

// The 16-column number input at (x, y): `value` changes on Enter when the
// text is a number.
void RealInput(int x, int y, double& value, int colour, int background, bool blink);
// The conversion RealInput uses (digits, ".", "e"); nothing when the text
// is not a number.
std::optional<double> ParseRealText(std::string_view text);

// Names of the 16 bits of a flag word (FlagNames, as the record layouts
// give them); empty or " - " cannot be chosen.
bool FlagSelectable(std::string_view name);

// The flag grid from `row` to row + 3; `cursor` (1 to 16, 0 none) blinks.
void DrawFlagGrid(int row, std::string_view caption, const FlagNames& names, uint16_t value,
                  int cursor = 0, int colour = kWhite, int background = kBrown);
void EditFlagGrid(int row, std::string_view caption, const FlagNames& names, uint16_t& value,
                  bool& modified, int colour = kWhite, int background = kBrown);
// The text the callers put on row 25 while a flag grid is edited.
inline constexpr const char* kFlagGridHelp =
    " ESC   TAB (move between flags)  ENTER (toggle, White=active)";

// The letter grid A to Z.
using LetterSet = std::array<bool, 26>;
void DrawLetterGrid(int row, std::string_view caption, const LetterSet& letters, int cursor = 0,
                    int colour = kWhite, int background = kBrown);
void EditLetterGrid(int row, std::string_view caption, LetterSet& letters, bool& modified,
                    int colour = kWhite, int background = kBrown);

// A question in a message box at (x, y), answered with Y or N (either
// case); Enter gives the answer the text shows in upper case ("Y/n": yes,
// "y/N": no), ESC no. Other keys are ignored. In a terminal too small for
// the screen the question is shown with the size message and answered the
// same way.
bool AskYesNo(int x, int y, std::string_view text, bool enter_is_yes = true);

// Whether the directory exists, offering to create it when it does not.
bool AskCreateDirectory(int x, int y, std::string_view directory);

// The archiver name of a letter; with `advance` the letter first moves on
// (A to F, then A again).
std::string ArchiverName(char& letter, bool advance);

// The mouse: true when there is one (the pointer is then at 1, 1).
bool MouseReset();
void MouseShow();
void MouseHide();
struct MouseButtonState {
  bool left = false, right = false, middle = false;
};
MouseButtonState MouseButtons();
void MousePosition(int& x, int& y);
bool MouseActive();

}  // namespace tw
