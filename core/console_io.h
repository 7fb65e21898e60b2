// Screen and keyboard routines of the line-oriented programs.
#pragma once

#include <string_view>

namespace tw {

// Writes the time, two blanks and the text as one screen line.
void LogLine(std::string_view text);

// Waits at most `seconds` for a key; true when it was ESC. A timeout, or no
// terminal to read from, counts as Enter.
bool WaitKey(int seconds);

// Writes `text`, padded with blanks to the box width, into the box x1..x2,
// y1..y2 in the given colours, then restores the window, the cursor and the
// colours. With `clear` the box is cleared first.
void StatusBar(bool clear, int x1, int y1, int x2, int y2, int colour, int background,
               bool blink, std::string_view text);

}  // namespace tw
