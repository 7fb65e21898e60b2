// Palettes. A view draws with colour indexes of its own palette; each
// palette entry names an entry of the owner's palette, and so on up to
// the application, whose palette holds the attribute bytes. A view without
// a palette passes its indexes to its owner unchanged.
//
// The application palette (1-based entries):
//   1       desktop background
//   2 - 7   menus and status line: normal, disabled, shortcut, selected,
//           selected disabled, shortcut selected
//   8 - 15  blue window, 16 - 23 cyan window, 24 - 31 grey window, each:
//           frame passive, frame active, frame icons, scroll bar page,
//           scroll bar icons, normal text, selected text, reserved
//   32 - 63 grey dialog (dialog entry k is application entry 31 + k)
//
// The dialog palette (1-based entries; 1 to 5 are laid out as in a window
// so that frames and scroll bars draw alike in both):
//   1 frame passive, 2 frame active, 3 frame icons, 4 scroll bar page,
//   5 scroll bar icons, 6 static text, 7 label normal, 8 label selected,
//   9 label shortcut, 10 button normal, 11 button default, 12 button
//   selected, 13 button disabled, 14 button shortcut, 15 button shadow,
//   16 cluster normal, 17 cluster selected, 18 input normal, 19 input
//   selected, 20 input arrow, 21 history button, 22 history sides,
//   23 history bar page, 24 history bar icons, 25 list normal, 26 list
//   focused, 27 list selected, 28 list divider, 29 information pane,
//   30 cluster disabled, 31 cluster shortcut, 32 reserved
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw::tui {

// Palette strings of the layer's views (entries are bytes).
namespace palettes {
inline constexpr std::string_view kBackground{"\x01", 1};
inline constexpr std::string_view kMenu{"\x02\x03\x04\x05\x06\x07", 6};
inline constexpr std::string_view kBlueWindow{"\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8};
inline constexpr std::string_view kCyanWindow{"\x10\x11\x12\x13\x14\x15\x16\x17", 8};
inline constexpr std::string_view kGrayWindow{"\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8};
extern const std::string_view kGrayDialog;  // 32 entries: 32..63
}  // namespace palettes

// Where the window palettes start in the application palette.
inline constexpr uint8_t kBlueWindowBase = 8, kCyanWindowBase = 16, kGrayWindowBase = 24;
inline constexpr uint8_t kGrayDialogBase = 32;
inline constexpr size_t kAppPaletteSize = 63;

// Entries of the dialog palette by name.
namespace dpal {
inline constexpr uint8_t kFramePassive = 1, kFrameActive = 2, kFrameIcons = 3,
                         kScrollPage = 4, kScrollIcons = 5, kStaticText = 6,
                         kLabelNormal = 7, kLabelSelected = 8, kLabelShortcut = 9,
                         kButtonNormal = 10, kButtonDefault = 11, kButtonSelected = 12,
                         kButtonDisabled = 13, kButtonShortcut = 14, kButtonShadow = 15,
                         kClusterNormal = 16, kClusterSelected = 17, kInputNormal = 18,
                         kInputSelected = 19, kInputArrow = 20, kHistoryButton = 21,
                         kHistorySides = 22, kHistoryBarPage = 23, kHistoryBarIcons = 24,
                         kListNormal = 25, kListFocused = 26, kListSelected = 27,
                         kListDivider = 28, kInfoPane = 29, kClusterDisabled = 30,
                         kClusterShortcut = 31;
}  // namespace dpal

// The default colours of the application palette.
std::string DefaultAppPalette();

// One colour the colour dialog offers: its name and its application
// palette entry.
struct ColorItem {
  std::string name;
  uint8_t index = 0;
};

struct ColorGroup {
  std::string name;
  std::vector<ColorItem> items;
};

// The standard item lists.
std::vector<ColorItem> DesktopColorItems();
std::vector<ColorItem> MenuColorItems();
// The six window items ("Frame passive" to "Normal text") of the window
// palette starting at `base` (kBlueWindowBase, kCyanWindowBase, kGrayWindowBase).
std::vector<ColorItem> WindowColorItems(uint8_t base);
// The 29 dialog items ("Frame/background" to "Information pane").
std::vector<ColorItem> DialogColorItems(uint8_t base = kGrayDialogBase);

}  // namespace tw::tui
