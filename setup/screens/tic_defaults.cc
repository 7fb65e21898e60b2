// TIC defaults for new areas [1B0]: the main and echo nodes, the report
// echo, the virus scanner, DIFF archives, the MAGIC alias file, the default
// area flags and the default tagline and banner texts.
#include "core/files.h"
#include "db/tic_records.h"
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// Shared by items 'A' and 'B': the default flags are held in two fields, each with its own table
// of names.
constexpr std::string_view kNewAreaFlagsHelp = "Default flags for new TIC Areas created in the system";

// Items 'C' and 'D' edit text files, not fields of TConfig. The lambdas work out their paths from
// TicDirectory, so they follow a change of that directory. AddBackslash lets it be stored with or
// without its last backslash: C:\TIC gives C:\TIC\TAGLINE.TIC. The virus errorlevel stops at 255
// because a DOS exit code is one byte. Both node addresses are marked as required, whereas the
// virus program may stay blank.
const ConfigScreen kTicDefaults{
    "1B0",
    {
        {'0', "T~IC Main Node", "Main Node for system TIC areas, used as default for new TIC Areas",
         edit::Address("TicMainNode").Required()},
        {'1', "Ech~o Node", "Node for EchoArea that will receive mail. Default for new TIC areas",
         edit::Address("TicEchoNode").Required()},
        {'2', "Default ECHO", "Default echomail Area for new TIC areas created in the system",
         edit::Text("DefaultTicEcho", 51).Trimmed().Upper()},
        {'3', "Files.~BBS TAB",
         "Number of spaces to separate the file name from description in FILES.BBS",
         edit::Number("FilesBbsTab").Range(0, 80).Silent()},
        {'4', "Virus Program", "Virus scan utility. Leave blank if you do not want to use it",
         edit::Text("VirusProgram", 12)},
        {'5', "Virus ~Command", "Command line for the virus utility",
         edit::Text("VirusCommand", 80).Trimmed()},
        {'6', "Errorlevel", "Errorlevel reported by virus program if Virus is found",
         edit::Number("VirusErrorlevel").Range(0, 255).Silent()},
        {'7', "DI~F Compressor", "Compression program for DIF Areas",
         edit::ArchiverCycle("DifCompressor")},
        {'8', "DIF C~haracter", "Used in file name extensions when DIFF files are generated",
         edit::Char("DifCharacter", edit::kLetters)},
        {'9', "Alias File", "Name of file that contains the names of the TIC Magic files. F3 Edit",
         edit::FileName("TicAliasFile", 80).FileError(FieldEditor::kFileNotFound).F3Edits()},
        {'A', "Areas Flag ~1", kNewAreaFlagsHelp,
         edit::FlagGrid("TicAreaFlags1", &kTicAreaFlags1Names)},
        {'B', "Areas Flag ~2", kNewAreaFlagsHelp,
         edit::FlagGrid("TicAreaFlags2", &kTicAreaFlags2Names)},
        {'C', "FileFi~x Text", "Default text to be appended during TIC reports in echomail",
         edit::TextFile([](const TConfig& c) { return AddBackslash(c.TicDirectory) + "TAGLINE.TIC"; })},
        {'D', "TIC Ba~nner", "Default text heading of netmail TIC file attaches and file banners",
         edit::TextFile([](const TConfig& c) { return AddBackslash(c.TicDirectory) + "BANNER.TIC"; })},
        {'E', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
// Must follow the definition of the table it names; the screen's code, 1B0, is held in the table
// itself.
TW_REGISTER_CONFIG_SCREEN(kTicDefaults);

}  // namespace
}  // namespace tw
