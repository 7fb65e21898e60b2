/*
 * Builds and runs the message boxes and the one-line input box on the current application's
 * desktop. The formatting overload fills in the text, the plain one centres a 40 by 9 rectangle,
 * and the rectangle form builds the dialog, so message calls end up in one place. Without a
 * current application nothing is shown and cmCancel comes back.
 */
#include "tui/message_box.h"

#include <memory>
#include <vector>

#include "tui/application.h"
#include "tui/controls.h"
#include "tui/desktop.h"
#include "tui/dialog.h"

namespace tw::tui {
namespace {

// Indexed by the low byte of the options, so the order has to follow mfWarning to mfConfirmation.
constexpr const char* kTitles[4] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonSpec {
  uint16_t flag;
  const char* text;
  Command command;
};
// Table order is the order on screen, and the first button present becomes the default: Yes for
// mfYesNoCancel, OK for mfOKCancel.
constexpr ButtonSpec kButtons[] = {{mfYesButton, "~Y~es", cmYes},
                                   {mfNoButton, "~N~o", cmNo},
                                   {mfOKButton, "O~K~", cmOK},
                                   {mfCancelButton, "Cancel", cmCancel}};

Rect DesktopExtent(Application& a) {
  return a.desktop() ? a.desktop()->extent() : a.extent();
}

}  // namespace

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') {
        // Arguments are copied in without being scanned again, so a %s inside an argument stays as
        // text.
        if (arg != args.end()) out += *arg++;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    // A % at the very end or before some other character also gets here and is kept as it is.
    out += format[i];
  }
  return out;
}

Command MessageBoxRect(const Rect& r, std::string_view text, uint16_t options) {
  Application* a = Application::Current();
  if (!a) return cmCancel;
  auto d = std::make_unique<Dialog>(r, kTitles[(options & 0xFF) < 4 ? options & 0xFF : 0]);
  int W = r.width(), H = r.height();
  d->Add(std::make_unique<StaticText>(Rect(3, 2, W - 2, H - 3), std::string(text)));
  std::vector<std::unique_ptr<Button>> buttons;
  for (const ButtonSpec& b : kButtons) {
    if (!(options & b.flag)) continue;
    uint8_t flags = buttons.empty() ? bfDefault : bfNormal;
    buttons.push_back(std::make_unique<Button>(Rect(0, 0, 10, 2), b.text, b.command, flags));
  }
  // Buttons are 10 wide with gaps of 2: three need 34 columns, so in a box 40 wide the first
  // starts at column 3 and the next at 15.
  int total = int(buttons.size()) * 10 + (buttons.empty() ? 0 : int(buttons.size() - 1) * 2);
  int x = (W - total) / 2;
  for (auto& b : buttons) {
    b->MoveTo(Point{x, H - 3});
    x += 12;
    d->Add(std::move(b));
  }
  return a->ExecuteDialog(std::move(d));
}

Command MessageBox(std::string_view text, uint16_t options) {
  Application* a = Application::Current();
  if (!a) return cmCancel;
  Rect ext = DesktopExtent(*a);
  int W = 40, H = 9;
  Rect r((ext.width() - W) / 2, (ext.height() - H) / 2, 0, 0);
  r.b = r.a + Point{W, H};
  return MessageBoxRect(r, text, options);
}

Command MessageBox(uint16_t options, std::string_view format,
                   std::initializer_list<std::string_view> args) {
  return MessageBox(FormatMessage(format, args), options);
}

Command InputBox(std::string_view title, std::string_view label, std::string& text,
                 size_t max_len) {
  Application* a = Application::Current();
  if (!a) return cmCancel;
  Rect ext = DesktopExtent(*a);
  int W = 60, H = 8;
  Rect r((ext.width() - W) / 2, (ext.height() - H) / 2, 0, 0);
  r.b = r.a + Point{W, H};
  auto d = std::make_unique<Dialog>(r, std::string(title));
  int lw = HotStrWidth(label) + 2;
  auto* line = d->Add(std::make_unique<InputLine>(Rect(4 + lw, 2, W - 3, 3), max_len));
  d->Add(std::make_unique<Label>(Rect(2, 2, 3 + lw, 3), std::string(label), line));
  d->Add(std::make_unique<Button>(Rect(W - 24, H - 3, W - 14, H - 1), "O~K~", cmOK, bfDefault));
  d->Add(std::make_unique<Button>(Rect(W - 12, H - 3, W - 2, H - 1), "Cancel", cmCancel,
                                  bfNormal));
  // The one entry carries the text into the dialog and the edited line back out; text itself is
  // untouched until the result is known.
  DialogData data{text};
  Command c = a->ExecuteDialog(std::move(d), &data);
  if (c != cmCancel && !data.empty())
    if (const std::string* t = std::get_if<std::string>(&data[0])) text = *t;
  return c;
}

}  // namespace tw::tui
