// Message boxes of the error, warning, information and confirmation kinds
// with Yes, No, OK and Cancel buttons, and a one-line input box.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tui/commands.h"
#include "tui/geometry.h"

namespace tw::tui {

// The kind (low byte) and the buttons.
inline constexpr uint16_t mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002,
                          mfConfirmation = 0x0003;
inline constexpr uint16_t mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400,
                          mfCancelButton = 0x0800;
inline constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
                          mfOKCancel = mfOKButton | mfCancelButton;

// The text of a message with "%s" replaced by the arguments in turn ("%%"
// is "%"; a "%s" without an argument left is dropped). Only "%s" is
// replaced, so a message taken from outside cannot reach anything else.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);

// Shows the box centred on the desktop (40 x 9) and runs it; the command
// of the button pressed, cmCancel on Esc or when there is no application.
Command MessageBox(std::string_view text, uint16_t options);
Command MessageBox(uint16_t options, std::string_view format,
                   std::initializer_list<std::string_view> args);
// The same in a rectangle of the desktop.
Command MessageBoxRect(const Rect& r, std::string_view text, uint16_t options);

// A dialog with one input line; `text` is changed unless it is cancelled.
Command InputBox(std::string_view title, std::string_view label, std::string& text,
                 size_t max_len);

}  // namespace tw::tui
