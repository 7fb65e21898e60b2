/*
 * Supplies the default attribute bytes of the application palette, the dialog's map into it, and
 * the named item lists for the colour dialog. The numbers in those lists are 1-based application
 * entries, so entry n is byte n - 1 of the string from DefaultAppPalette. The layout in the
 * header, the byte table and the item lists have to change together.
 */
#include "tui/palette.h"

namespace tw::tui {
namespace palettes {
namespace {
constexpr char kDialogBytes[] = {
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
}  // namespace
// The array has no terminating zero, so sizeof gives exactly its 32 entries.
const std::string_view kGrayDialog{kDialogBytes, sizeof kDialogBytes};
}  // namespace palettes

std::string DefaultAppPalette() {
  // The fixed size makes an extra byte a compile error, but a missing one would only shift the
  // entries after the gap and leave a zero at the end.
  static constexpr unsigned char kColours[kAppPaletteSize] = {
      // desktop
      0x71,
      // menus: normal, disabled, shortcut, selected, selected disabled, shortcut selected
      0x70, 0x78, 0x74, 0x20, 0x28, 0x24,
      // blue window
      0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00,
      // cyan window
      0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00,
      // grey window
      0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00,
      // grey dialog, entries 1 to 32
      0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70,
      0x30, 0x3F, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38,
      0x3E, 0x00,
  };
  // The length is passed because the table contains zero bytes, at which a plain C string would
  // end.
  return std::string(reinterpret_cast<const char*>(kColours), sizeof kColours);
}

std::vector<ColorItem> DesktopColorItems() { return {{"Color", 1}}; }

std::vector<ColorItem> MenuColorItems() {
  return {{"Normal", 2},   {"Disabled", 3},          {"Shortcut", 4},
          {"Selected", 5}, {"Selected disabled", 6}, {"Shortcut selected", 7}};
}

// Only the first six of a window's eight entries are offered; kCyanWindowBase gives 16 to 21.
std::vector<ColorItem> WindowColorItems(uint8_t base) {
  return {{"Frame passive", uint8_t(base + 0)},   {"Frame active", uint8_t(base + 1)},
          {"Frame icons", uint8_t(base + 2)},     {"Scroll bar page", uint8_t(base + 3)},
          {"Scroll bar icons", uint8_t(base + 4)}, {"Normal text", uint8_t(base + 5)}};
}

// Dialog entries count from 1, so with base 32 kFrameActive (2) becomes 32 + 2 - 1 = 33.
// kFramePassive and kClusterDisabled are not offered.
std::vector<ColorItem> DialogColorItems(uint8_t base) {
  // Application entry of dialog entry k.
  auto at = [base](uint8_t k) { return uint8_t(base + k - 1); };
  using namespace dpal;
  // The order does not follow the entry numbers: kClusterShortcut is 31 but stands with the other
  // cluster items.
  return {{"Frame/background", at(kFrameActive)},
          {"Frame icons", at(kFrameIcons)},
          {"Scroll bar page", at(kScrollPage)},
          {"Scroll bar icons", at(kScrollIcons)},
          {"Static text", at(kStaticText)},
          {"Label normal", at(kLabelNormal)},
          {"Label selected", at(kLabelSelected)},
          {"Label shortcut", at(kLabelShortcut)},
          {"Button normal", at(kButtonNormal)},
          {"Button default", at(kButtonDefault)},
          {"Button selected", at(kButtonSelected)},
          {"Button disabled", at(kButtonDisabled)},
          {"Button shortcut", at(kButtonShortcut)},
          {"Button shadow", at(kButtonShadow)},
          {"Cluster normal", at(kClusterNormal)},
          {"Cluster selected", at(kClusterSelected)},
          {"Cluster shortcut", at(kClusterShortcut)},
          {"Input normal", at(kInputNormal)},
          {"Input selected", at(kInputSelected)},
          {"Input arrow", at(kInputArrow)},
          {"History button", at(kHistoryButton)},
          {"History sides", at(kHistorySides)},
          {"History bar page", at(kHistoryBarPage)},
          {"History bar icons", at(kHistoryBarIcons)},
          {"List normal", at(kListNormal)},
          {"List focused", at(kListFocused)},
          {"List selected", at(kListSelected)},
          {"List divider", at(kListDivider)},
          {"Information pane", at(kInfoPane)}};
}

}  // namespace tw::tui
