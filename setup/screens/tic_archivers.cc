// The archivers of the TIC server: adding banners [230] and converting the
// compression of received files [240].
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// All six rows share this text, because only the array element behind a row differs from one
// archiver to the next.
constexpr std::string_view kBannerHelp =
    "ProgramName.Extension <switches>. @1 for archive and @2 for banner file";

// The item characters count from 0 but the BannerCmd elements from 1, so item '1', ZIP, edits
// BannerCmd[2]. The order ARC, ZIP, ARJ, LZH, ZOO, GZ is the same in the three command arrays of
// these two screens, so a row moved in one alone puts the lists out of step. The ~ moves the
// selecting letter where two names start alike: J for ARJ beside ARC, O for ZOO beside ZIP.
const ConfigScreen kBannerArchivers{
    "230",
    {
        {'0', "ARC", kBannerHelp, edit::ArchiverCommand("BannerCmd[1]")},
        {'1', "ZIP", kBannerHelp, edit::ArchiverCommand("BannerCmd[2]")},
        {'2', "AR~J", kBannerHelp, edit::ArchiverCommand("BannerCmd[3]")},
        {'3', "LZH", kBannerHelp, edit::ArchiverCommand("BannerCmd[4]")},
        {'4', "Z~OO", kBannerHelp, edit::ArchiverCommand("BannerCmd[5]")},
        {'5', "GZ", kBannerHelp, edit::ArchiverCommand("BannerCmd[6]")},
        {'6', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kBannerArchivers);

constexpr std::string_view kConvertHelp =
    "ProgramName.Extension <switches>. Compresses TIC files after their conversion";
constexpr std::string_view kUnconvertHelp =
    "ProgramName.Extension <switches>. Decompresses TIC files to convert them";

// The seventh row has no item: its value column holds the title of the
// decompressors below it.
bool NoEdit(SetupState&, const ValuePlace&) { return false; }
// Takes the state only to fit the display callback; the title does not depend on the settings.
std::string DecompressorsTitle(const SetupState&) {
  return " - Decompression programs and switches -";
}

// The title row takes item '6', so for the decompressors the item character no longer leads to the
// index. The number in the label does: "1 - ARC" is item '7' and ConvertDecompressCmd[1], "6 - GZ"
// is item 'C' and ConvertDecompressCmd[6].
const ConfigScreen kConversionArchivers{
    "240",
    {
        {'0', "ARC", kConvertHelp, edit::ArchiverCommand("ConvertCompressCmd[1]")},
        {'1', "ZIP", kConvertHelp, edit::ArchiverCommand("ConvertCompressCmd[2]")},
        {'2', "AR~J", kConvertHelp, edit::ArchiverCommand("ConvertCompressCmd[3]")},
        {'3', "LZH", kConvertHelp, edit::ArchiverCommand("ConvertCompressCmd[4]")},
        {'4', "Z~OO", kConvertHelp, edit::ArchiverCommand("ConvertCompressCmd[5]")},
        {'5', "GZ", kConvertHelp, edit::ArchiverCommand("ConvertCompressCmd[6]")},
        {'6', "", "", edit::Custom(NoEdit, DecompressorsTitle)},
        {'7', "1 - ARC", kUnconvertHelp, edit::ArchiverCommand("ConvertDecompressCmd[1]")},
        {'8', "2 - ZIP", kUnconvertHelp, edit::ArchiverCommand("ConvertDecompressCmd[2]")},
        {'9', "3 - ARJ", kUnconvertHelp, edit::ArchiverCommand("ConvertDecompressCmd[3]")},
        {'A', "4 - LZH", kUnconvertHelp, edit::ArchiverCommand("ConvertDecompressCmd[4]")},
        {'B', "5 - ZOO", kUnconvertHelp, edit::ArchiverCommand("ConvertDecompressCmd[5]")},
        {'C', "6 - GZ", kUnconvertHelp, edit::ArchiverCommand("ConvertDecompressCmd[6]")},
        {'D', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kConversionArchivers);

}  // namespace
}  // namespace tw
