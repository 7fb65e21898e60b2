// Listserver [120]: the commands of one session and the digest days.
#include "setup/engine/config_screen.h"

namespace tw {
namespace {

// ALL stands for every day (the value then becomes exactly 1).
constexpr FlagNames kDigestDayNames = {"ALL", "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

const ConfigScreen kListserver{
    "120",
    {
        {'0', "Listserver Commands",
         "Maximum number of commands to be processed in one ListServer session",
         edit::Number("MaxListserverCommands").Range(0, 254)},
        {'1', "Digest days", "Days of the week for listserver DIGEST distribution",
         edit::FlagGrid("DigestDays", &kDigestDayNames)},
        {'2', "Return", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kListserver);

}  // namespace
}  // namespace tw
