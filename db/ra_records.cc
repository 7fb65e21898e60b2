/*
 * Ties the members of the three message-area structs to their byte positions in the records. Each
 * table runs from offset 0 to the record's size without a gap, unread stretches being reserved
 * fields, so moving or resizing one field means adjusting its neighbours. A string takes one byte
 * more than its capacity: the area name at 4 with capacity 40 ends before 45.
 */
#include "db/ra_records.h"

namespace tw {
namespace {

constexpr Field kRaMessageAreaFields[] = {
    ReservedField(0, 4),
    TW_FIELD(TRaMessageArea, name).At(4).Cap(40).Label("Name"),
    TW_FIELD(TRaMessageArea, kind).At(45).Label("Type"),
    ReservedField(46, 1),
    TW_FIELD(TRaMessageArea, attribute).At(47).Label("Attribute"),
    ReservedField(48, 4),
    TW_FIELD(TRaMessageArea, read_security).At(52).Label("Read security"),
    ReservedField(54, 8),
    TW_FIELD(TRaMessageArea, write_security).At(62).Label("Write security"),
    ReservedField(64, 8),
    TW_FIELD(TRaMessageArea, sysop_security).At(72).Label("Sysop security"),
    ReservedField(74, 8),
    TW_FIELD(TRaMessageArea, origin).At(82).Cap(60).Label("Origin line"),
    TW_FIELD(TRaMessageArea, address_index).At(143).Label("Address"),
    ReservedField(144, 1),
    TW_FIELD(TRaMessageArea, jam_base).At(145).Cap(60).Label("JAM base"),
    TW_FIELD(TRaMessageArea, group).At(206).Label("Group"),
    ReservedField(208, 16),
};

// The address table takes as many whole slots as fit: 6331 - 1178 = 5153 bytes give 644 slots of
// 8, and the last reserved field covers the 1 byte left over.
constexpr Field kRaConfigFields[] = {
    ReservedField(0, TRaConfig::kAddressOffset),
    TW_FIELD(TRaConfig, addresses).At(TRaConfig::kAddressOffset).Label("Address"),
    ReservedField(TRaConfig::kAddressOffset + TRaConfig::kAddressSlots * 8,
                  TRaConfig::kSize - TRaConfig::kAddressOffset - TRaConfig::kAddressSlots * 8),
};

constexpr Field kRaGroupFields[] = {
    ReservedField(0, 2),
    TW_FIELD(TRaGroup, name).At(2).Cap(40).Label("Name"),
    TW_FIELD(TRaGroup, security).At(43).Label("Security"),
    ReservedField(45, 108),
};

}  // namespace

TW_DEFINE_RECORD(TRaMessageArea, kRaMessageAreaFields)
TW_DEFINE_RECORD(TRaConfig, kRaConfigFields)
TW_DEFINE_RECORD(TRaGroup, kRaGroupFields)

}  // namespace tw
