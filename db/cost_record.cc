/*
 * Ties the cost record's members to 177 contiguous bytes. A string takes one byte more than its
 * capacity, so changing a capacity moves each later offset and no longer matches logs already
 * written.
 */
#include "db/cost_record.h"

namespace tw {
namespace {

constexpr Field kCostFields[] = {
    TW_FIELD(TCostRecord, user_name).At(0).Cap(35),
    TW_FIELD(TCostRecord, address).At(36).Cap(40),
    TW_FIELD(TCostRecord, internet_address).At(77).Cap(80),
    TW_FIELD(TCostRecord, bytes).At(158),
    TW_FIELD(TCostRecord, day).At(162),
    TW_FIELD(TCostRecord, month).At(164),
    TW_FIELD(TCostRecord, year).At(166),
    TW_FIELD(TCostRecord, hour).At(168),
    TW_FIELD(TCostRecord, minute).At(170),
    TW_FIELD(TCostRecord, second).At(172),
    TW_FIELD(TCostRecord, reserved).At(174),
    TW_FIELD(TCostRecord, from_internet).At(175),
    TW_FIELD(TCostRecord, processed).At(176),
};

}  // namespace

TW_DEFINE_RECORD(TCostRecord, kCostFields)

}  // namespace tw
