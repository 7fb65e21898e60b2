/*
 * Prints the entries of a phone book as rows of address labels and runs the screen that sets up
 * the printing. RunLabelPrinting holds one LabelSettings while its form is open, changes it only
 * with values that passed a check, and hands it to Execute. Execute ties PrintLabels to the screen
 * and the keyboard through hooks, so that PrintLabels itself draws nothing and reads no key.
 * PrintLabels sends the font first, gathers entries into rows, sends each row as the text LabelRow
 * makes of it, and finishes the job at the end.
 */
#include "setup/phone_book_labels.h"

#include <algorithm>
#include <optional>

#include "core/runtime.h"
#include "core/text.h"
#include "db/record_file.h"
#include "platform/keys.h"
#include "setup/extras.h"
#include "setup/extras_form.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/navigation.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kLinesPerLabel = 4;
constexpr int kMaxPerLine = 6;
constexpr int kMaxWidth = 255;
constexpr int kFontCapacity = 80;
constexpr int kTableRow = 5, kFormX = 3, kFormY = 14;
constexpr int kBoxX = 20, kBoxY = 10;

// The reference of ESC/P fonts shown above the settings.
constexpr const char* kFontTable[] = {
    "Character width         Chars/inch   Max chars/line  ON - Printer Font - OFF",
    " Pica standard          10                80         1B50       - 1B4D",
    " Pica expanded          5                 40         1B501B5701 - 1B4D1B5700",
    " Pica compressed        17                136        1B500F     - 1B4D12",
    " Pica comp/expanded     8.5               68         1B500F     - 1B4D12",
    " Elite standard         12                96         1B4D       - 1B50",
    " Elite expanded         6                 48         1B4D1B5701 - 1B4D5700",
    " Elite compressed       20                160        1B4D1B0F   - 1B4D1B12",
    " Elite comp/expanded    10                80         1B4D0F       1B5012",
};

// Places in the form counted from 1 in the order of LabelPrintingTable, whose own keys start at
// '0': kPerLine is entry '0' and kQuit entry '6'. An item added to one must be added at the same
// place in the other.
enum Item { kPerLine = 1, kWidth, kFont, kFirst, kLast, kExecute, kQuit };

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

const std::string& FieldOfLine(const TFaxPhoneEntry& e, int line) {
  switch (line) {
    case 0: return e.name;
    case 1: return e.info1;
    case 2: return e.info2;
    default: return e.info3;
  }
}

// A number typed into `value` when it lies in [lo, hi]; otherwise the box.
void TypeNumber(ValueForm& form, int item, int lo, int hi, std::string_view error, auto& value) {
  std::optional<std::string> typed = form.Type(item, std::to_string(value), 5);
  if (!typed) return;
  long long n = 0;
  // The range is tested on the wide number before the cast below narrows it, and a refused text
  // leaves the old value as it was.
  if (!ParseDecimal(TrimText(*typed), &n) || n < lo || n > hi) {
    ErrorBox(form.value_x(), form.row(item) + 1, error);
    return;
  }
  value = static_cast<std::remove_reference_t<decltype(value)>>(n);
}

// " Printer error. (R)etry or (A)bort?": R sends the failed output again.
bool AskRetry(const std::string& error) {
  ScreenGuard guard;
  MessageBox(true, 3, 21, kWhite, kBlue, kYellow, kBlue, kBlack, false, ShortPath(error, 72));
  MessageBox(true, kBoxX, kBoxY + 4, kWhite, kBlue, kYellow, kBlue, kBlack, false,
             " Printer error. (R)etry or (A)bort?");
  for (;;) {
    KeyEvent k = WaitKey();
    if (k.extended()) continue;
    char c = char(k.key.ch);
    if (c == 'R' || c == 'r') return true;
    if (c == 'A' || c == 'a') return false;
  }
}

void Execute(const LabelSettings& settings, std::string_view book_path) {
  ScreenGuard guard;
  MessageBox(true, kBoxX, kBoxY, kWhite, kBlue, kYellow, kBlue, kBlack, false,
             " Printing labels. ESC to quit. Wait...");
  LabelPrintHooks hooks;
  hooks.progress = [](uint32_t n) {
    WriteField(false, kBoxX, kBoxY + 2, kBoxX + 30, kBoxY + 2, kYellow, kBlue, false,
               "Printing label " + std::to_string(n));
    Out().Flush();
  };
  hooks.stop = [] {
    // Asked before each label that is due. A key other than ESC is taken and dropped, and the
    // printing goes on.
    std::optional<KeyEvent> k = PollKey();
    return k && !k->extended() && k->key.ch == 27;
  };
  hooks.retry = AskRetry;
  PrintJob job;
  PrintLabels(book_path, settings, job, hooks);
}

}  // namespace

// "1B500F" gives the three bytes 1B 50 0F, and "1B5" only 1B. All characters are checked before
// the pairs are built, so a wrong lone last one is refused too. An empty text gives an empty
// result, not a refusal.
std::optional<std::string> FontBytes(std::string_view hex) {
  std::string bytes;
  for (char c : hex)
    if (HexDigit(c) < 0) return std::nullopt;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(char(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
  return bytes;
}

// Two labels at width 65 make lines of 130 characters before the CR LF. A last row with fewer
// labels only has shorter lines; each row still takes six lines, so the labels below keep their
// place on the paper.
std::string LabelRow(const std::vector<TFaxPhoneEntry>& labels, int width) {
  std::string out;
  for (int line = 0; line < kLinesPerLabel; ++line) {
    for (const TFaxPhoneEntry& e : labels) out += FitText(FieldOfLine(e, line), size_t(width), true);
    out += "\r\n";
  }
  return out + "\r\n\r\n";
}

LabelPrintResult PrintLabels(std::string_view book_path, const LabelSettings& settings,
                             PrintJob& job, const LabelPrintHooks& hooks) {
  LabelPrintResult r;
  bool aborted = false;
  // Offers the same bytes until the job takes them or retry answers false, which sets `aborted`.
  // hooks.retry must therefore be set, while stop and progress may be left empty.
  auto send = [&](std::string_view bytes) {
    while (!job.Send(bytes)) {
      if (!hooks.retry(job.error())) {
        aborted = true;
        return false;
      }
    }
    return true;
  };
  std::string font = FontBytes(settings.font).value_or("");
  if (!font.empty() && !send(font)) {
    r.stopped = true;
    return r;
  }
  std::vector<TFaxPhoneEntry> row;
  // Counts the labels only once their row was accepted. Its result is also the answer to ForEach,
  // where false ends the reading.
  auto send_row = [&] {
    if (!send(LabelRow(row, settings.width))) return false;
    r.printed += uint32_t(row.size());
    row.clear();
    return true;
  };
  if (std::optional<RecordFileOf<TFaxPhoneEntry>> book =
          RecordFileOf<TFaxPhoneEntry>::Open(book_path)) {
    uint32_t number = 0;
    book->ForEach([&](size_t, const TFaxPhoneEntry& e) {
      // Skipped entries are counted too, as First and Last are places in the file. With First 3,
      // Last 7 and two per line, 3-4 and 5-6 go out as full rows, 7 waits in `row` for the send
      // after the loop, and entry 8 ends the reading. A First above Last prints no label.
      ++number;
      if (number < settings.first) return true;
      if (number > settings.last) return false;
      // Tested before the entry joins the row; an ESC leaves a half-filled row unsent.
      if (hooks.stop && hooks.stop()) {
        r.stopped = true;
        return false;
      }
      if (hooks.progress) hooks.progress(number);
      row.push_back(e);
      if (int(row.size()) < settings.per_line) return true;
      return send_row();
    });
  }
  if (!aborted && !r.stopped && !row.empty()) send_row();
  // What was sent is printed, unless the printer's error ended it.
  while (!aborted && !job.Finish())
    if (!hooks.retry(job.error())) aborted = true;
  if (aborted) r.stopped = true;
  return r;
}

LabelTable LabelPrintingTable() {
  return MakeLabelTable("50", {
      {'0', "Labels/line", "Labels printed side by side, 1 to 6"},
      {'1', "Width", "Width of one label in characters, 0 to 255"},
      {'2', "Printer font", "Printer codes in hexadecimal sent before the labels (table above)"},
      {'3', "F~irst Label", "Number of the first entry of the phone book to print"},
      {'4', "L~ast Label", "Number of the last entry of the phone book to print"},
      {'5', "E~xecute!", "Print the labels"},
      {'6', "Quit", "Return to Previous Menu"},
  });
}
TW_REGISTER_LABEL_TABLE("500", LabelPrintingTable);

void RunLabelPrinting(SetupState& st, std::string_view book_path) {
  LabelSettings settings;
  // An empty book gives 1 and more than 65535 entries give 65535, which keeps Last within the
  // range that can be typed.
  if (std::optional<RecordFile> book = RecordFile::Open(book_path, TFaxPhoneEntry::kSize))
    settings.last = uint32_t(std::clamp<size_t>(book->count(), 1, 65535));
  ScreenGuard guard;
  for (int i = 0; i < int(std::size(kFontTable)); ++i)
    WriteField(false, 1, kTableRow + i, 81, kTableRow + i, kWhite, kBlue, false, kFontTable[i]);
  ValueForm form(st, ScreenMenuOptions(), LabelPrintingTable(), [&](int item) -> std::string {
    switch (item) {
      case kPerLine: return std::to_string(settings.per_line);
      case kWidth: return std::to_string(settings.width);
      case kFont: return settings.font;
      case kFirst: return std::to_string(settings.first);
      case kLast: return std::to_string(settings.last);
      default: return {};
    }
  });
  if (!form.Open(kFormX, kFormY)) return;
  for (;;) {
    MenuChoice c = form.Read();
    if (c.extended) {
      if (c.code == scan::kLeft) return;
      continue;
    }
    if (c.code == 27) return;
    if (c.result == 0 || c.result == ' ') continue;
    switch (form.current()) {
      case kPerLine:
        TypeNumber(form, kPerLine, 1, kMaxPerLine, "Numbers between 1 and 6. Press ESC",
                   settings.per_line);
        break;
      case kWidth:
        TypeNumber(form, kWidth, 0, kMaxWidth, "Numbers between 0 and 255. Press ESC",
                   settings.width);
        break;
      case kFont:
        if (std::optional<std::string> typed = form.Type(kFont, settings.font, kFontCapacity)) {
          std::string font = UpperText(TrimText(*typed));
          // FontBytes serves only as the check here. An empty text passes and means that no font
          // is sent; an odd digit at the end stays in the setting but not in the bytes.
          if (FontBytes(font))
            settings.font = font;
          else
            ErrorBox(form.value_x(), form.row(kFont) + 1, "Hexadecimal digits only. Press ESC");
        }
        break;
      case kFirst:
        TypeNumber(form, kFirst, 1, 65535, "Numbers between 1 and 65535. Press ESC",
                   settings.first);
        break;
      case kLast:
        TypeNumber(form, kLast, 1, 65535, "Numbers between 1 and 65535. Press ESC",
                   settings.last);
        break;
      case kExecute: Execute(settings, book_path); break;
      case kQuit: return;
      default: break;
    }
  }
}

}  // namespace tw
