// The rules of a message area that the area editor, the area template,
// Global and the imports share: the Fido and UUCP link slots, the Hudson
// board, how a new area is made from the template and completed, and the
// files that belong to an area.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/folder.h"
#include "db/record_file.h"

namespace tw {

// Link slots. A Fido slot is free when its address is all zero, a UUCP slot
// when its name is empty. The used slots are kept together at the start:
// a new link goes into the first free slot and a removal moves the later
// entries down one place and clears the last slot.
using FidoLinks = std::array<TFidoLink, kAreaLinkSlots>;
using NewsLinks = std::array<TNewsLink, kAreaLinkSlots>;

// The slot holding the address (the name, compared without regard to case).
std::optional<size_t> FindLink(const FidoLinks& links, const TFidoAddr& node);
std::optional<size_t> FindLink(const NewsLinks& links, std::string_view name);
// Puts the link into the first free slot with the given flags; false when
// every slot is used.
bool AddLink(FidoLinks& links, const TFidoAddr& node, uint16_t flags = kNewLinkFlags);
bool AddLink(NewsLinks& links, std::string_view name, uint16_t flags = kNewLinkFlags);
void RemoveLink(FidoLinks& links, size_t slot);
void RemoveLink(NewsLinks& links, size_t slot);
// The slots in use, in slot order.
std::vector<size_t> UsedSlots(const FidoLinks& links);
std::vector<size_t> UsedSlots(const NewsLinks& links);
// Every slot free (UUCP slots keep the flags of a new link).
void ClearLinks(FidoLinks& links);
void ClearLinks(NewsLinks& links);

// Hudson boards are 1 to 200; any other number means none (0).
inline constexpr int kHudsonBoards = 200;
inline bool IsHudsonBoard(long long n) { return n >= 1 && n <= kHudsonBoards; }
inline uint8_t HudsonBoardOf(long long n) { return IsHudsonBoard(n) ? uint8_t(n) : 0; }

// The first entry of UucpDomain, the domain of the system's lists.
std::string ListDomain(const TConfig& cfg);
// The list address of an area of this name: the name upper-cased, "@" and
// the list domain.
std::string ListAddressOf(std::string_view area_name, const TConfig& cfg);

// The newsgroup of an area of this name: the name upper-cased without its
// blanks (a newsgroup has none).
std::string NewsgroupOf(std::string_view area_name);

// A new area: a copy of the template (DefaultArea), not marked deleted.
TFolder NewAreaFromTemplate(const TConfig& cfg);

// Completes an area that an import adds:
//   a netmail area loses every Fido link, and nothing else changes;
//   otherwise, with ListNameFromArea on the list address becomes the name's
//   (flag LST, and LOC when the List Userbase's .DAT exists in AreasPath);
//   with it off the welcome file, query file and List Userbase are cleared;
//   with NewsNameFromArea on the newsgroup becomes the name (flag NWS); with
//   it off every UUCP link is cleared;
//   a Fax Base sets flag FAX.
void CompleteNewArea(TFolder& area, const TConfig& cfg);

// The files of an area in AreasPath: the welcome and query files (.SRA)
// and the subscriber database (.DAT, .IDX), each named by the file stem of
// its field (so that no field can name a file elsewhere); the names that
// are empty are left out.
std::vector<std::string> AreaFileNames(const TFolder& area);

// The files of area `self` of FOLDERS.TW that may go with it: its file
// names, less those that another area, not marked deleted, also names.
std::vector<std::string> RemovableAreaFiles(const TFolder& area, RecordFile& areas, size_t self);

}  // namespace tw
