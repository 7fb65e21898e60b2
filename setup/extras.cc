/*
 * Registers the installer and the manual while static objects are constructed, and offers two
 * helpers for boxes: one reads a typed line, the other shortens a path from the left.
 */
#include "setup/extras.h"

#include "platform/keys.h"
#include "setup/install.h"
#include "setup/manual_viewer.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

struct Registration {
  Registration() {
    RegisterInstaller();
    RegisterManual();
  }
};
const Registration kRegistration;

}  // namespace

std::optional<std::string> AskText(int x, int y, std::string_view prompt, int capacity,
                                   int width) {
  ScreenGuard guard;
  const int field_x = x + int(prompt.size());
  DrawBox(x - 1, y - 1, field_x + width + 2, y + 2, kYellow, kBlue, kBlack, true, true);
  PutText(x, y, prompt, Attr(kWhite, kBlue));
  bool changed = false;
  LineEntryResult in = LineEntry(false, false, "", capacity + 1, field_x, y, field_x + width, y,
                                 kWhite, kBlue, changed);
  if (!in.entered) return std::nullopt;
  return in.text;
}

std::string ShortPath(std::string_view path, size_t room) {
  // Below 4 the dots would leave no character of the path, so it comes back uncut.
  if (path.size() <= room || room < 4) return std::string(path);
  return "..." + std::string(path.substr(path.size() - (room - 3)));
}

}  // namespace tw
