/*
 * Writes time-stamped lines and status boxes to the screen that Out() returns, and waits for a key
 * with a time limit.
 */
#include "core/console_io.h"

#include "core/dates.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/keyboard.h"

namespace tw {

void LogLine(std::string_view text) {
  Screen& s = Out();
  s.Write(TimeText() + "  ");
  s.WriteLn(text);
}

bool WaitKey(int seconds) {
  // Pending output has to be on the screen before the wait blocks.
  Out().Flush();
  std::optional<Key> k = ReadConsoleKey(seconds * 1000);
  return k && k->ch == 27;
}

void StatusBar(bool clear, int x1, int y1, int x2, int y2, int colour, int background,
               bool blink, std::string_view text) {
  Screen& s = Out();
  WindowRect saved = s.window();
  int cx = s.cursor_x(), cy = s.cursor_y();
  uint8_t attr = s.text_attr();
  s.Window(x1, y1, x2, y2);
  s.TextColor(colour | (blink ? 128 : 0));
  s.TextBackground(background);
  if (clear) s.ClrScr();
  s.GotoXY(1, 1);
  // Written cell by cell so that a box that ends at column 80 does not wrap.
  std::string line = FitText(text, size_t(x2 - x1 + 1), true);
  // Put takes screen coordinates, and only row y1 gets text, even in a taller box.
  for (size_t i = 0; i < line.size(); ++i)
    s.Put(x1 + int(i), y1, Cell{uint8_t(line[i]), s.text_attr()});
  s.Window(saved.x1, saved.y1, saved.x2, saved.y2);
  // The saved cursor is in screen coordinates, but GotoXY counts from the window corner: column 7
  // in a window starting at 5 becomes 3.
  s.GotoXY(cx - saved.x1 + 1, cy - saved.y1 + 1);
  s.SetTextAttr(attr);
}

}  // namespace tw
