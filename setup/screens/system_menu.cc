// The System menu [2A0]: the system's screens and databases, and eight
// fields of its own with their values beside them, two of which live in
// TWDESK.CFG (the keystrokes replayed at start-up and the mouse switch)
// and are written there at once.
#include "core/text.h"
#include "platform/terminal.h"
#include "setup/engine/config_screen.h"
#include "setup/ui/desk.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// Defines the System menu and the directory, DOS and archiver screens below it. Most rows bind a
// configuration field by name, but the keystroke and mouse rows have custom editors that change
// st.desk and pass it to WriteDesk. Both update st.desk before writing, so after a failed write
// the user sees an error while the new value stays in memory. Both return false even after a
// change, because a true result would report a changed configuration.
bool EditKeystrokes(SetupState& st, const ValuePlace& place) {
  bool modified = false;
  LineEntryResult in = LineEntry(false, false, st.desk.keystrokes, 256, place.x, place.row,
                                 place.x + place.width - 1, place.row, kBlack, kLightGrey,
                                 modified);
  // Leaving the line without confirming it keeps the old keystrokes.
  if (!in.entered) return false;
  std::string keys = TrimText(in.text);
  // Compared after trimming, so an entry that only gained blanks at its ends does not cause a
  // write. An entry of nothing but blanks becomes empty and clears the stored keys.
  if (keys == st.desk.keystrokes) return false;
  st.desk.keystrokes = keys;
  // The nullopt stands in the mouse switch's place, as this call has only the keystrokes to save;
  // ToggleMouse does the reverse.
  if (!WriteDesk(st.config_dir, std::nullopt, keys))
    ErrorNear(place, "TWDESK.CFG cannot be written. Press ESC");
  return false;  // the desk file changed, not the configuration
}
std::string ShowKeystrokes(const SetupState& st) { return st.desk.keystrokes; }

// Works in three steps: flip the wanted setting, save it, then apply it to the running session.
// The last step happens even if saving failed.
bool ToggleMouse(SetupState& st, const ValuePlace& place) {
  st.desk.mouse = !st.desk.mouse;
  if (!WriteDesk(st.config_dir, st.desk.mouse, std::nullopt))
    ErrorNear(place, "TWDESK.CFG cannot be written. Press ESC");
  MouseHide();
  // The wanted setting and the working state are separate. With the switch off, MouseReset is not
  // called at all; with it on, st.mouse still becomes false if the reset fails, and the pointer is
  // then not shown again.
  st.mouse = st.desk.mouse && MouseReset();
  // The terminal is told the working state rather than the wanted one, and only when there is a
  // current terminal to tell.
  if (HaveCurrentTerminal()) CurrentTerminal().SetMouseActive(st.mouse);
  if (st.mouse) MouseShow();
  return false;
}
// Shows the wanted setting, so it can read ON while st.mouse is false. The blank after ON makes
// both texts three characters wide, enough to cover an earlier OFF.
std::string ShowMouse(const SetupState& st) { return st.desk.mouse ? "ON " : "OFF"; }

// Submenu rows reach two kinds of screen by the same means: 2B0 and 2E0 are tables, while 2A4 and
// 2A5 are functions that run twin windows. The log type is held to 0, 1 or 2, the three values its
// help line explains, and an entry such as 3 gets the range message.
const ConfigScreen kSystemMenu{
    "2A0",
    {
        {'0', "Di~rectories", "Directories", edit::Submenu("290")},
        {'1', "Node Numbers", "Node Numbers", edit::Submenu("2B0")},
        {'2', "Users", "Users who have access to the system", edit::Submenu("2C0")},
        {'3', "Aliases", "Destination Alias for the netmail folder", edit::Submenu("2D0")},
        {'4', "A~KA Match", "Aka Matching", edit::Submenu("2A4")},
        {'5', "Domain ~Match", "Domain Matching", edit::Submenu("2A5")},
        {'6', "Al~l Nodelists", "List of all Nodelist IDs of your system", edit::Submenu("2E0")},
        {'7', "Decompression", "Programs and switches used to decompress mail bundles",
         edit::Submenu("2F0")},
        {'8', "Compression", "Programs and switches used to compress mail bundles",
         edit::Submenu("300")},
        {'9', "External DOS", "Shell to DOS configuration", edit::Submenu("310")},
        {'A', "CFG ~Identification", "Current configuration. Different CFGs must have different IDs",
         edit::Char("CfgId")},
        {'B', "External ASCII Edit~or",
         "External ASCII Editor. It must be in the current directory or in the PATH",
         edit::Program("ExternalEditor")},
        {'C', "Log ~Type", "Type of log. 0=disable  1=Basic functions 2=full log",
         edit::Number("LogType").Range(0, 2).RangeError("Values should range from 0 to 2")},
        {'D', "Log ~File", "Full Path Name of the Log File", edit::FileName("LogFile", 128)},
        {'E', "Ke~yboard buffer",
         "Store a sequence of keystrokes to be activated when TWSETUP is fired up",
         edit::Custom(EditKeystrokes, ShowKeystrokes)},
        {'F', "Mouse Acti~ve", "ON/OFF the mouse in TWSETUP", edit::Custom(ToggleMouse, ShowMouse)},
        {'G', "Screen active", "If OFF, nothing will be displayed on the screen during run-time",
         edit::Switch("ScreenActive")},
        {'H', "Time ~Zone", "Time Zone used in time stamps", edit::Text("TimeZone", 25).Trimmed()},
        {'I', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kSystemMenu);

// TxtPath, set here, is also the directory that the reply rows of the Text Files screens work in,
// so changing it moves all of those texts' location at once.
const ConfigScreen kSystemDirectories{
    "290",
    {
        {'0', "A~REAS Path", "Directory where UUCP/FAX/Echomail Database files are located",
         edit::Directory("AreasPath")},
        {'1', "T~XT Path", "Directory where text files for automatic replies are stored",
         edit::Directory("TxtPath")},
        {'2', "MSG~BASE Path", "Message Base Directory", edit::Directory("MsgBasePath")},
        {'3', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kSystemDirectories);

// SwapEms and SwapXms are separate fields, so this screen lets both be on together; it sets no
// preference between them.
const ConfigScreen kDosSettings{
    "310",
    {
        {'0', "COMMAND.COM",
         "EXE program runs after a call to COMMAND.COM. OFF=Direct call of EXE file",
         edit::Switch("UseCommandCom")},
        {'1', "Swap ~Path", "Path where Tidewire will store the swap file",
         edit::ExistingDirectory("SwapPath", "C:\\")},
        {'2', "Swap ~EMS", "Swap to EMS", edit::Switch("SwapEms")},
        {'3', "Swap ~XMS", "Swap to XMS", edit::Switch("SwapXms")},
        {'4', "Exit ~Batch",
         "Execute customized batch files when FAX, MSG, UUCP and PKT are generated",
         edit::Switch("ExitBatch")},
        {'5', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kDosSettings);

// Shared by the twelve archiver rows of the two screens below, so the wording stays the same in
// both.
constexpr std::string_view kArchiverHelp = "ProgramName.Extension <switches>. No Paths!";

// The index in the field name is one more than the row character: ZIP is row 1 but
// DecompressCmd[2].
const ConfigScreen kDecompression{
    "2F0",
    {
        {'0', "ARC", kArchiverHelp, edit::ArchiverCommand("DecompressCmd[1]")},
        {'1', "ZIP", kArchiverHelp, edit::ArchiverCommand("DecompressCmd[2]")},
        {'2', "AR~J", kArchiverHelp, edit::ArchiverCommand("DecompressCmd[3]")},
        {'3', "LZH", kArchiverHelp, edit::ArchiverCommand("DecompressCmd[4]")},
        {'4', "Z~OO", kArchiverHelp, edit::ArchiverCommand("DecompressCmd[5]")},
        {'5', "GZ", kArchiverHelp, edit::ArchiverCommand("DecompressCmd[6]")},
        {'6', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kDecompression);

// Keeps the archivers in the same order as the decompression screen, so index 2 is ZIP and index 6
// is GZ in both arrays. A new archiver needs the same index in each, and inserting one in the
// middle would shift the meaning of the commands that follow.
const ConfigScreen kCompression{
    "300",
    {
        {'0', "ARC", kArchiverHelp, edit::ArchiverCommand("CompressCmd[1]")},
        {'1', "ZIP", kArchiverHelp, edit::ArchiverCommand("CompressCmd[2]")},
        {'2', "AR~J", kArchiverHelp, edit::ArchiverCommand("CompressCmd[3]")},
        {'3', "LZH", kArchiverHelp, edit::ArchiverCommand("CompressCmd[4]")},
        {'4', "Z~OO", kArchiverHelp, edit::ArchiverCommand("CompressCmd[5]")},
        {'5', "GZ", kArchiverHelp, edit::ArchiverCommand("CompressCmd[6]")},
        {'6', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kCompression);

}  // namespace
}  // namespace tw
