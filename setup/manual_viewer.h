// The screens of the manual: the text viewer (a section of TW.DOC, or the
// built-in help pages), F1 on the menus, and the information menu's items
// that show the help pages, write TWDOC.TXT and compile TW.DOC.
//
// The viewer covers the screen; Up, Down, PgUp, PgDn, Ctrl-PgUp and
// Ctrl-PgDn scroll, the mouse buttons act as Down, Up and ESC, F10 prints
// the 22 lines shown through the printer (platform/printer.h), ESC closes.
#pragma once

#include <string>
#include <vector>

namespace tw {

void ShowTextViewer(const std::vector<std::string>& lines);

// The section of a topic ("[1D2]") of the manual in `dir`; nothing when the
// manual has none.
void ShowManualTopic(const std::string& topic, const std::string& dir);

// Every line of a help group, page after page.
void ShowHelpGroup(int group);

// Makes F1 on the menus show the manual (the information menu's items
// register themselves).
void RegisterManual();

}  // namespace tw
