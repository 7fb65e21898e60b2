/*
 * Describes the on-disk layouts of the linked Fido systems and of the origin lines, one field
 * table per record type.
 */
#include "db/fido_records.h"

namespace tw {

const FlagNames kFidoNodeFlags1Names = {"HLD", "DIR", "CSH", "KIL"};

namespace {

// The offsets leave no gaps: sysop takes 1 + 35 bytes from 8, so packet_password starts at 44;
// flags2 at 73 ends the 75 bytes.
constexpr Field kFidoNodeFields[] = {
    TW_FIELD(TFidoNode, node).At(0).Label("NodeNumber"),
    TW_FIELD(TFidoNode, sysop).At(8).Cap(35).Label("Sysop"),
    TW_FIELD(TFidoNode, packet_password).At(44).Cap(8).Label("Packet pwd"),
    TW_FIELD(TFidoNode, areafix_password).At(53).Cap(16).Label("AreaFix Pwd"),
    TW_FIELD(TFidoNode, compressor).At(70).Label("Compressor"),
    TW_FIELD(TFidoNode, flags1).At(71).Flags(&kFidoNodeFlags1Names).Label("Flags 1"),
    TW_FIELD(TFidoNode, flags2).At(73).Flags(&kUnnamedFlagNames).Label("Flags 2"),
};

constexpr Field kOriginLineFields[] = {
    TW_FIELD(TOriginLine, text).At(0).Cap(60).Label("Origin Line"),
};

}  // namespace

TW_DEFINE_RECORD(TFidoNode, kFidoNodeFields)
TW_DEFINE_RECORD(TOriginLine, kOriginLineFields)

}  // namespace tw
