/*
 * Builds the label tables of the fixed menus and pick lists, and gives the display names of some
 * stored choices. Each table function passes a two-character menu code and its rows to
 * MakeLabelTable, which puts the item's identifier in front of every label. The pick tables and
 * the top menu are registered at the end for the manual.
 */
#include "setup/ui/labels.h"

#include "db/uucp_records.h"
#include "setup/ui/label_registry.h"

namespace tw {

// With menu "0B" and the index at which kItemChars holds '2' the result is "[0B2]". The index is
// not checked, so it must lie inside kItemChars.
std::string LabelId(std::string_view menu, int index) {
  return "[" + std::string(menu) + kItemChars[size_t(index)] + "]";
}

LabelTable MakeLabelTable(std::string_view menu, std::span<const LabelEntry> entries) {
  LabelTable t;
  // Every slot first gets its bare identifier, so an item without an entry still has a label such
  // as "[001] " and an empty help.
  for (int i = 0; i < kMenuItems; ++i) t.labels[size_t(i)] = LabelId(menu, i) + " ";
  for (const LabelEntry& e : entries) {
    // The slot comes from the item's character, not from its place in the list, so entries may
    // leave gaps; a character given twice keeps the later text.
    size_t i = kItemChars.find(e.item);
    if (i == std::string_view::npos) continue;
    t.labels[i] = LabelId(menu, int(i)) + " " + std::string(e.text);
    // The leading space is added just to a real help text, so that an empty help stays empty and
    // can be told apart.
    t.helps[i] = e.help.empty() ? std::string() : " " + std::string(e.help);
  }
  return t;
}

// Item 2 comes out as "[012] UUCP config" with the help " UUCP configuration Menu". A tilde in a
// text passes through unchanged.
LabelTable TopMenuTable() {
  return MakeLabelTable("01", {
      {'0', "Tide~wire Information", "Information about Tidewire and its on-line manual"},
      {'1', "FIDO config", "FIDO configuration Menu"},
      {'2', "UUCP config", "UUCP configuration Menu"},
      {'3', "TIC config", "Configuration of your Fidonet Files TIC Server"},
      {'4', "S~ystem", "General system configuration"},
      {'5', "Area Manage~r", "Message Areas"},
      {'6', "Text Fi~les", "Name of the text files used in the system"},
      {'7', "Fax co~nfig", "Fax Configuration"},
      {'8', "Al~ias config", "Aliases used in the system for netmail management"},
      {'9', "Chang~e user", "Change active user on the system"},
      {'A', "Color config", "Default colors for menus"},
      {'B', "DOS ~shell", "Dos Shell"},
      {'C', "E~xit", "Return to DOS"},
  });
}

// The keys jump from 0 to 4, so items 1 to 3 keep their bare identifiers.
LabelTable InformationMenuTable() {
  return MakeLabelTable("00", {
      {'0', "What is Tidewire?", "Introduction to Tidewire and to what it can do for you"},
      {'4', "TWTOOL~S.EXE", "Running TWTOOLS"},
      {'5', "TW*.~EXE", "Tidewire Main Executable programs"},
      {'6', "TWDOC.T~XT", "Create DOC source file with all help commands"},
      {'7', "TW.DOC", "Compile TWDOC.TXT as TW.DOC, which is the formatted file used by TW"},
      {'8', "Tidewire ~FAQs", "Frequently questions on how to configure all functions of Tidewire"},
      {'9', "Quit", "Return to Previous Menu"},
  });
}

// The identifiers tie rows to code elsewhere: item B becomes [0BB], the code under which
// RunXlatTable is registered. A text can change freely, but a changed item character needs the
// same change there.
LabelTable UucpMenuTable() {
  return MakeLabelTable("0B", {
      {'0', "Run-Time Options", "Run-Time Options"},
      {'1', "Direc~tories", "Directories for special servers and UUCP mail"},
      {'2', "Email Gate~way", "Netmail to Email gateway"},
      {'3', "UU~CP system", "Configuration of the UUCP system"},
      {'4', "UUCP Gr~ades", "UUCP Grades for outbound mail"},
      {'5', "Listserver config", "Listserver general switches"},
      {'6', "Node Manager", "UUCP Node manager. UUCP downlinks that exchange mail with the system"},
      {'7', "UUCP ~Maps", "Edit special UUCP subdomains for UUCP Gateway"},
      {'8', "UUCP VIP users", "Edit UUCP VIP Users, names, nodes and flags"},
      {'9', "Echo users", "Edit ECHO VIP Users, names, nodes and flags"},
      {'A', "Uucp ~special", "UUCP special users and servers"},
      {'B', "XLat Table", "Translation table of characters above ASCII 127, used for mail to UUCP"},
      {'C', "Quit", "Return to Previous Menu"},
  });
}

LabelTable TicMenuTable() {
  return MakeLabelTable("18", {
      {'0', "Run-Time Options", "Run-Time Options"},
      {'1', "Directories", "Directories"},
      {'2', "Default AREA confi~g", "Default configuration used for new TIC areas in the system"},
      {'3', "TIC Area Manager", "Create/Edit TIC file areas"},
      {'4', "Node Manager", "Node Manager for nodes in the TIC system"},
      {'5', "T~IC Groups", "TIC file groups for the system"},
      {'6', "R~AID Alias", "Aliases for TIC Area remote maintenance. TWFIX is hard-coded"},
      {'7', "FileFix Config", "FileFix configuration. Archie+ftpmail through a Fidonet network"},
      {'8', "Add ~banner", "Configuration of archive programs to add banners to TIC files"},
      {'9', "Convert archi~ve", "Configuration of archive programs to convert compression of TIC files"},
      {'A', "HATCH files", "Manually send files to TIC Areas"},
      {'B', "G~lobals", "Global options"},
      {'C', "Import TICK210.~CFG", "Import config from TICK210"},
      {'D', "Quit", "Return to Previous Menu"},
  });
}

LabelTable AreaManagerMenuTable() {
  return MakeLabelTable("32", {
      {'0', "Areas", "Edit message areas"},
      {'1', "Groups", "Edit group areas"},
      {'2', "Default Areas", "Default configuration for new areas"},
      {'3', "NetMail Folder", "Configuration of the access to the netmail folder"},
      {'4', "Glo~bal", "Change message areas within a group"},
      {'5', "Import Config", "Import from third party configuration"},
      {'6', "Export Config", "Export to third party configuration"},
      {'7', "Quit", "Return to Previous Menu"},
  });
}

// With no entries, the table consists of bare identifiers that begin with "[4F".
LabelTable FaqMenuTable() { return MakeLabelTable("4F", {}); }

LabelTable UucicoPickTable() {
  return MakeLabelTable("51", {{'0', "Waffle UUCICO", ""}, {'1', "PCBoard UUCP", ""},
                               {'2', "Kendra's UUPC", ""}});
}

LabelTable MailerTypePickTable() {
  return MakeLabelTable("52", {{'0', "Front-Door", ""}, {'1', "Binkley/Portal", ""}});
}

// Rows count from 0, whereas MessageBaseName counts from 1: row 0, Hudson, corresponds to the
// value 1.
LabelTable MessageBasePickTable() {
  return MakeLabelTable("53", {{'0', "Hudson", ""}, {'1', "JAM", ""}, {'2', "Squish", ""},
                               {'3', "SyncNet", ""}});
}

LabelTable MsgidPickTable() {
  return MakeLabelTable("55", {{'0', "FSC-0009", ""}, {'1', "German Gatebau", ""}});
}

// Here the values equal the rows of MailerTypePickTable, 0 and 1; anything higher is "Unknown".
std::string MailerTypeName(uint8_t v) {
  return v == 0 ? " Front-Door" : v == 1 ? " Binkley" : "Unknown";
}

std::string MsgidStandardName(uint8_t v) {
  return v == 0 ? " FSC-0009" : v == 1 ? " German Gate" : "Unknown";
}

std::string UucicoName(uint8_t v) { return MailerName(v); }

// Value 0 is no message base and falls to the default, as does 5 or more.
std::string MessageBaseName(uint8_t v) {
  switch (v) {
    case 1: return " Hudson";
    case 2: return " JAM";
    case 3: return " Squish";
    case 4: return "SyncNet";
    default: return "Unknown";
  }
}

// The tables of this file that no navigation menu of the tree names.
TW_REGISTER_LABEL_TABLE("010", TopMenuTable);
// The code is the menu code of the table plus a 0, "51" giving "510". It is written out by hand
// and alone decides the place in the manual, so it must follow a change of the menu code. The
// function is stored here and called later, when the manual's tables are gathered.
TW_REGISTER_LABEL_TABLE("510", UucicoPickTable);
TW_REGISTER_LABEL_TABLE("520", MailerTypePickTable);
TW_REGISTER_LABEL_TABLE("530", MessageBasePickTable);
TW_REGISTER_LABEL_TABLE("550", MsgidPickTable);

}  // namespace tw
