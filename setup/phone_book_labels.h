// Address labels of a fax phone book on a dot-matrix printer: the label
// printing screen [500] and the printing itself.
//
// A row of labels is printed as four lines (name and the three information
// lines of each label side by side, each field cut to the label width and
// padded to it) and two empty lines; the printer font, hexadecimal digit
// pairs of ESC/P codes, goes first. Rows are built at their full width (6
// labels of up to 255 characters), never cut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/fax_records.h"
#include "platform/printer.h"
#include "setup/ui/labels.h"
#include "setup/ui/setup_state.h"

namespace tw {

// The settings of the screen, kept while it is open.
struct LabelSettings {
  int per_line = 2;            // 1 to 6
  int width = 65;              // 0 to 255
  std::string font = "1B500F";
  uint32_t first = 1;          // 1 to 65535
  uint32_t last = 1;           // 1 to 65535; the screen starts with the count
};

// The bytes of a font text, two hexadecimal digits each from the left (a
// lone last digit is left out); nothing when it holds anything but
// hexadecimal digits.
std::optional<std::string> FontBytes(std::string_view hex);

// The printed lines of one row of labels, CR LF each.
std::string LabelRow(const std::vector<TFaxPhoneEntry>& labels, int width);

// What the printing asks its caller.
struct LabelPrintHooks {
  std::function<void(uint32_t label)> progress;  // "Printing label " and the number
  std::function<bool()> stop;                     // ESC was pressed
  // The printer refused output: true to send it again, false to stop.
  std::function<bool(const std::string& error)> retry;
};

struct LabelPrintResult {
  uint32_t printed = 0;  // labels sent
  bool stopped = false;  // by ESC or after a printer error
};

// Prints the labels First to Last of the book (numbered from 1 in file
// order). What was sent before a stop is printed; the book is only read.
LabelPrintResult PrintLabels(std::string_view book_path, const LabelSettings& settings,
                             PrintJob& job, const LabelPrintHooks& hooks);

// The label table of the screen [500].
LabelTable LabelPrintingTable();

// The screen, for the book at `book_path`.
void RunLabelPrinting(SetupState& state, std::string_view book_path);

}  // namespace tw
