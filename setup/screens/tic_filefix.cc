// FileFix configuration [210]: the database of external file lists, the
// limit of a request, who replies, and the ATTACH directory list.
#include "core/files.h"
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

std::string FromName(const TConfig& cfg, unsigned v) {
  switch (v) {
    case 0: return "Tidewire";
    case 1: return cfg.SysopName;
    case 2: return cfg.BbsName;
    default: return "Unknown";
  }
}

const ConfigScreen kFileFix{
    "210",
    {
        {'0', "FileFix database",
         "Database with external file lists of BBS systems or extra FILES.BBS files",
         edit::Submenu("220")},
        {'1', "Max FileFix files",
         "Maximum number of files to be processed in a single request to FileFix",
         edit::Number("MaxFileFixFiles")},
        {'2', "FileFi~x From: ", "Reply to FileFix request will be sent From: this user",
         edit::Cycle("FileFixFrom", 3, FromName)},
        {'3', "ATTACH database",
         "Edit text file with subdirectories for the ATTACH command of TWServer",
         edit::TextFile([](const TConfig& c) { return AddBackslash(c.FidoServerPath) + "TWATTACH.DIR"; })},
        {'4', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kFileFix);

}  // namespace
}  // namespace tw
