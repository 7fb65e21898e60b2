// The translation table (UUCP menu item X): the replacement of each
// character from 128 to 255 in mail to UUCP (XlatTable). The table shows
// all 128 with their replacements; a character typed at the first prompt
// is the one to change, the one typed at the second its replacement. Keys
// reach the program as code page 437 characters, so a character typed on
// a UTF-8 terminal selects, or becomes, its code page 437 counterpart.
//
// A replacement goes into outgoing mail: control characters (below 32,
// and DEL) are refused, and ESC at the second prompt cancels the change.
#include <cstdio>

#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kTableTop = 6, kTableLeft = 3;  // inside the box (2, 5)-(77, 23)
constexpr int kColumnWidth = 9;               // " 128 Ç C "
constexpr int kChooseRow = 23, kNewRow = 24, kPromptX = 3;
constexpr std::string_view kChoosePrompt = "Choose character to change: ";
constexpr std::string_view kNewPrompt = "Choose new character      : ";

void DrawTable(const TConfig& cfg) {
  for (int code = 128; code < 256; ++code) {
    int column = (code - 128) / 16, row = (code - 128) % 16;
    char number[8];
    std::snprintf(number, sizeof number, "%4d ", code);
    std::string text = number;
    text += char(code);
    text += ' ';
    text += cfg.XlatTable[size_t(code - 128)];
    PutText(kTableLeft + column * kColumnWidth, kTableTop + row, text, Attr(kWhite, kBlue));
  }
}

void Prompt(int row, std::string_view prompt, char shown = ' ') {
  WriteField(false, kPromptX, row, kPromptX + int(prompt.size()) + 2, row, kWhite, kRed, false,
             std::string(prompt) + shown);
}

// The next plain character; extended keys are passed over.
uint8_t NextCharacter() {
  for (;;) {
    KeyEvent k = WaitKey();
    if (!k.extended()) return k.key.ch;
  }
}

bool Replaceable(uint8_t c) { return c >= 32 && c != 127; }

void RunXlatTable(SetupState& state, int, int) {
  ScreenGuard guard;
  DrawBox(2, 5, 77, 23, kYellow, kBlue, kBlack, true, true);
  for (;;) {
    DrawTable(state.cfg);
    Prompt(kChooseRow, kChoosePrompt);
    uint8_t c = NextCharacter();
    if (c == 27) return;
    if (c < 128) continue;
    uint8_t replacement;
    {
      ScreenGuard asking;  // the second prompt goes again afterwards
      Prompt(kChooseRow, kChoosePrompt, char(c));
      Prompt(kNewRow, kNewPrompt);
      do {
        replacement = NextCharacter();
      } while (replacement != 27 && !Replaceable(replacement));
    }
    if (replacement == 27) continue;
    char& entry = state.cfg.XlatTable[size_t(c - 128)];
    if (entry != char(replacement)) {
      entry = char(replacement);
      state.modified = true;
    }
  }
}

}  // namespace

TW_REGISTER_ITEM("0BB", RunXlatTable);

}  // namespace tw
