// The record layouts that are read from files the engine or another
// program wrote, for the record fuzz target. Where the records live and how
// their codecs are spelled is known only here: when the layouts move, the
// includes below change and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "core/config.h"
#include "core/netmail.h"
#include "core/folder.h"
#include "db/alias_records.h"
#include "db/area_records.h"
#include "db/cost_record.h"
#include "db/desk_record.h"
#include "db/fax_records.h"
#include "db/fido_records.h"
#include "db/index_records.h"
#include "db/manual_records.h"
#include "db/ra_records.h"
#include "db/system_user.h"
#include "db/tic_records.h"
#include "db/uucp_records.h"
#include "tools/nodelist.h"

namespace tw::fuzz {

using FuzzedRecords =
    std::tuple<TConfig, TMsgHeader, TSystemUser, TTicArea, TTicAreaNode, TTicAreaUser, TTicNode,
               TFileFixEntry, TUucpNode, TUucpMap, TEchoUser, TUucpUser, TCostRecord,
               TDeskSettings, TFolder, TGroup, TListUser, TFaxUser, TFaxPhoneEntry, TNetAlias,
               TFolderAlias, TFidoNode, TOriginLine, TCrcIndexRec, TAddressIndexRec,
               TNameIndexRec, TLetterIndexRec, TFolderIndexRec, TListsIndexRec, TNodeIndexRec,
               TUserIndexRec, TNodelistStamp, TOldFaxPhoneEntry, TDocLine, TDocIndexEntry,
               TRaMessageArea, TRaConfig, TRaGroup>;

// The codec of a record whichever way it is spelled: Encode or EncodeTo,
// a static Decode or DecodeFrom, kSize or kEncodedLength.
template <class R>
constexpr size_t RecordSize() {
  if constexpr (requires { R::kSize; })
    return R::kSize;
  else
    return R::kEncodedLength;
}

template <class R>
R DecodeAnyRecord(const uint8_t* p) {
  if constexpr (requires { R::Decode(p); }) {
    return R::Decode(p);
  } else {
    R r;
    r.DecodeFrom(p);
    return r;
  }
}

template <class R>
void EncodeAnyRecord(const R& r, uint8_t* p) {
  if constexpr (requires { r.Encode(p); })
    r.Encode(p);
  else
    r.EncodeTo(p);
}

}  // namespace tw::fuzz
