// The editor's own command numbers and stream type identifiers. Commands
// below 256 can be disabled; 900 and up are notices that always pass.
#pragma once

#include <cstdint>

#include "tui/commands.h"

namespace tw::editor {

using tui::Command;

inline constexpr Command cmCalcKey = 100;         // a calculator button (broadcast)
inline constexpr Command cmShowCalculator = 101;  // Tools: open a calculator
inline constexpr Command cmCharSelected = 910;    // the character map's cell changed
inline constexpr Command cmShowAbout = 1002;
inline constexpr Command cmShowCalendar = 1004;
inline constexpr Command cmShowCharMap = 1005;
inline constexpr Command cmMouseOptions = 1007;
inline constexpr Command cmColorOptions = 1008;
inline constexpr Command cmSaveDesktop = 1010;
inline constexpr Command cmLoadDesktop = 1011;

// Types the desktop file holds besides the windowing layer's own.
namespace stream_id {
inline constexpr uint16_t kMonthView = 10020, kMonthWindow = 10021, kCharGrid = 10030,
                          kCharInfoLine = 10031, kCharMapWindow = 10032,
                          kCalculatorDisplay = 10040, kCalculatorDialog = 10041;
}  // namespace stream_id

// Registers the layer's types and the editor's (once is enough).
void RegisterEditorTypes();

}  // namespace tw::editor
