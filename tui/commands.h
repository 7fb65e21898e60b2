// Command numbers of the windowing layer. Commands below 256 can be
// disabled (menu items, status keys and buttons of a disabled command are
// grey and do nothing); those from 256 on are always enabled. A program
// takes its own numbers from the ranges the layer leaves free: 60 to 255
// for commands that can be disabled, 900 and above for the others (the
// layer uses 256 to 899).
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace tw::tui {

using Command = uint16_t;

// Asked of views before something happens (Valid).
inline constexpr Command cmValid = 0;

// Can be disabled.
inline constexpr Command cmQuit = 1, cmClose = 2, cmZoom = 3, cmResize = 4, cmNext = 5,
                         cmPrev = 6, cmTile = 7, cmCascade = 8, cmCloseAll = 9, cmMenu = 10,
                         cmHelp = 11;
inline constexpr Command cmOK = 12, cmCancel = 13, cmYes = 14, cmNo = 15, cmDefault = 16;
inline constexpr Command cmNew = 20, cmOpen = 21, cmSave = 22, cmSaveAs = 23, cmSaveAll = 24,
                         cmChangeDir = 25, cmDosShell = 26;
inline constexpr Command cmUndo = 30, cmCut = 31, cmCopy = 32, cmPaste = 33, cmClear = 34;
inline constexpr Command cmFind = 40, cmReplace = 41, cmSearchAgain = 42;
// Buttons of the standard dialogs.
inline constexpr Command cmFileOpen = 50, cmFileReplace = 51, cmFileClear = 52,
                         cmDirChange = 53, cmDirRevert = 54;

// Always enabled: broadcasts and notices between views.
inline constexpr Command cmCommandSetChanged = 300, cmReceivedFocus = 301,
                         cmReleasedFocus = 302, cmScrollBarChanged = 303,
                         cmScrollBarClicked = 304, cmSelectWindowNum = 305,
                         cmListItemSelected = 306, cmRecordHistory = 307, cmGrabDefault = 308,
                         cmReleaseDefault = 309, cmUpdateTitle = 310, cmFileFocused = 311,
                         cmFileDoubleClicked = 312, cmDirFocused = 313,
                         cmColorGroupFocused = 320, cmColorItemFocused = 321,
                         cmColorForegroundChanged = 322, cmColorBackgroundChanged = 323,
                         cmColorSet = 324;

// The commands that are disabled; the set of a program lives in
// CurrentCommands().
class CommandSet {
 public:
  bool Enabled(Command c) const { return c >= 256 || !disabled_[c]; }
  void Enable(Command c);
  void Disable(Command c);
  void Enable(std::initializer_list<Command> cs) { for (Command c : cs) Enable(c); }
  void Disable(std::initializer_list<Command> cs) { for (Command c : cs) Disable(c); }
  // Set when the set changed since the last TakeChanged.
  bool TakeChanged() {
    bool c = changed_;
    changed_ = false;
    return c;
  }
  // Takes the disabled commands of another set (marked as a change when
  // they differ).
  void Assign(const CommandSet& o) {
    if (o.disabled_ != disabled_) changed_ = true;
    disabled_ = o.disabled_;
  }
  void Reset() {
    disabled_.reset();
    changed_ = true;
  }

 private:
  std::bitset<256> disabled_;
  bool changed_ = false;
};

CommandSet& CurrentCommands();

}  // namespace tw::tui
