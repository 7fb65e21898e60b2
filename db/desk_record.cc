/*
 * Lays out the 257-byte record: one mouse byte, a length byte and 255 characters.
 */
#include "db/desk_record.h"

namespace tw {
namespace {

constexpr Field kDeskFields[] = {
    TW_FIELD(TDeskSettings, mouse).At(0).Label("Mouse"),
    TW_FIELD(TDeskSettings, keystrokes).At(1).Cap(255).Label("Keystrokes"),
};

}  // namespace

TW_DEFINE_RECORD(TDeskSettings, kDeskFields)

}  // namespace tw
