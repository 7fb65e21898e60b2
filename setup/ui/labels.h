// Label tables: the 22 labels and 22 help lines that describe a menu.
//
// A label is "[" + identifier + "] " + text, the identifier being the menu
// number (two hexadecimal digits) and the item character ("0".."9",
// "A".."L"). The text carries at most one "~" before its hot key (without
// one the first character is the hot key). A help line is stored with one
// leading blank; opening the menu puts the identifier in front of it.
// Every entry of a table is filled in: unused entries hold the identifier
// and a blank, with an empty help line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "setup/ui/menu.h"

namespace tw {

struct LabelTable {
  MenuLabels labels;
  MenuLabels helps;
};

// The item characters in order.
inline constexpr std::string_view kItemChars = "0123456789ABCDEFGHIJKL";

// "[" + menu + item character + "]" for item `index` (0 to 21).
std::string LabelId(std::string_view menu, int index);

struct LabelEntry {
  char item;              // the item character
  std::string_view text;  // the label text with its "~"
  std::string_view help;  // without the leading blank
};
// A table of menu `menu` (two digits, "0B") with the given entries.
LabelTable MakeLabelTable(std::string_view menu, std::span<const LabelEntry> entries);
inline LabelTable MakeLabelTable(std::string_view menu, std::initializer_list<LabelEntry> entries) {
  return MakeLabelTable(menu, std::span<const LabelEntry>(entries.begin(), entries.size()));
}

// Navigation menus. (The FIDO [020], System [2A0], fax [400] and alias
// [440] menus, which have values beside their items, are configuration
// screens in setup/screens/.)
LabelTable TopMenuTable();          // [010]
LabelTable InformationMenuTable();  // [000]
LabelTable UucpMenuTable();         // [0B0]
LabelTable TicMenuTable();          // [180]
LabelTable AreaManagerMenuTable();  // [320]
LabelTable FaqMenuTable();          // [4F0]: no items

// Pick lists; the chosen item's position from 0 is what is stored.
LabelTable UucicoPickTable();       // [510]
LabelTable MailerTypePickTable();   // [520]
LabelTable MessageBasePickTable();  // [530]
LabelTable MsgidPickTable();        // [550]

// The names values are shown by elsewhere.
std::string MailerTypeName(uint8_t v);
std::string MsgidStandardName(uint8_t v);
std::string UucicoName(uint8_t v);  // MailerName of db/uucp_records.h
std::string MessageBaseName(uint8_t v);

}  // namespace tw
