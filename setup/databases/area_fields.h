// What the area editor, its gateway submenu and the area template (Default
// Areas, Global) share: the editors of each field of a message area, the
// pick lists of groups and areas, and the Fido and UUCP link lists. A field
// is edited the same way wherever it is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/folder.h"
#include "db/record_file.h"
#include "setup/engine/field_editor.h"
#include "setup/engine/record_form.h"
#include "setup/ui/labels.h"
#include "setup/ui/setup_state.h"

namespace tw {

inline constexpr std::string_view kLevelError = "Level must be between 0 and 65535. ESC";
inline constexpr std::string_view kGroupError = "Group must be between 0 and 65535. ESC";
inline constexpr std::string_view kBoardError = "Number must be between 0 and 200. ESC";

// The rules of the typed fields.
bool PostMasterRule(const TConfig& cfg, std::string& text);   // "@" domain added, checked
bool ListAddressRule(const TConfig& cfg, std::string& text);  // checked, upper-cased
bool FileStemRule(const TConfig& cfg, std::string& text);     // a valid file-name stem
bool FileServerRule(const TConfig& cfg, std::string& text);   // a trailing backslash
std::string AreaTypeValueName(const TConfig& cfg, unsigned value);

namespace area_edit {

inline constexpr FieldEditor kHudsonBoard =
    edit::Number("hudson_board").Range(0, 200).Error(kBoardError);
inline constexpr FieldEditor kGroup = edit::Number("group").Error(kGroupError);
inline constexpr FieldEditor kReadLevel = edit::Number("read_level").Error(kLevelError);
inline constexpr FieldEditor kWriteLevel = edit::Number("write_level").Error(kLevelError);
inline constexpr FieldEditor kSysopLevel = edit::Number("sysop_level").Error(kLevelError);
inline constexpr FieldEditor kBasePath = edit::Text("base_path", 128).Trimmed().Upper();
inline constexpr FieldEditor kMainNode = edit::Address("main_node").AkaChoice().Required();
inline constexpr FieldEditor kOriginLine = edit::Text("origin_line", 60).KeepIfEmpty();
inline constexpr FieldEditor kTearLine = edit::Text("tear_line", 60).Trimmed();
inline constexpr FieldEditor kAreaType =
    edit::PickList("area_type", MessageBasePickTable, AreaTypeValueName).PickBase(1);
inline constexpr FieldEditor kEchoToss = edit::Switch("echomail_toss");
inline constexpr FieldEditor kEchoNet = edit::Switch("echo_area");

inline constexpr FieldEditor kGatewayArea =
    edit::Text("gateway_area", 51).Trimmed().Upper().NoBlanks();
inline constexpr FieldEditor kNewsgroup = edit::Text("newsgroup", 80).Trimmed().Upper().NoBlanks();
inline constexpr FieldEditor kDistribution = edit::Text("distribution", 44).Trimmed().Upper();
inline constexpr FieldEditor kListArea =
    edit::Text("list_area", 80).Trimmed().Check(ListAddressRule);
inline constexpr FieldEditor kListTitle = edit::Text("list_title", 40).Trimmed();
inline constexpr FieldEditor kPostMaster =
    edit::Text("postmaster", 80).Trimmed().Check(PostMasterRule);
inline constexpr FieldEditor kListUserbase =
    edit::Text("list_userbase", 8).Trimmed().Upper().Check(FileStemRule);
inline constexpr FieldEditor kFaxBase = edit::Text("fax_base", 70).Trimmed().Upper();
inline constexpr FieldEditor kFaxGrade = edit::Char("fax_grade", edit::kLetters);
inline constexpr FieldEditor kFlags2 = edit::FlagGrid("flags2");
inline constexpr FieldEditor kFlags3 = edit::FlagGrid("flags3");

inline constexpr FieldEditor kWelcomeFile =
    edit::Text("welcome_file", 8).Trimmed().Upper().Check(FileStemRule);
inline constexpr FieldEditor kQueryFile =
    edit::Text("query_file", 8).Trimmed().Upper().Check(FileStemRule);
inline constexpr FieldEditor kSignature =
    edit::Text("signature", 8).Trimmed().Upper().Check(FileStemRule);
inline constexpr FieldEditor kGetPaths =
    edit::Text("get_paths", 8).Trimmed().Upper().Check(FileStemRule);
// 78 typed: room for the backslash.
inline constexpr FieldEditor kFileServer =
    edit::Text("file_server", 78).Trimmed().Upper().Check(FileServerRule);

}  // namespace area_edit

// Runs a field editor on one field of an area.
bool EditAreaField(SetupState& state, TFolder& area, const FieldEditor& editor,
                   const ValuePlace& place);

// The group pick list ("    Choose active group  "): "Default Group (0)",
// then the groups of GROUPS.TW whose security is not above the active
// user's level. The number chosen, or nothing after ESC.
std::optional<uint16_t> ChooseGroup(SetupState& state);
// The areas of a group that the active user may read, from FOLDERS.TW
// ("    Choose active folder  "): the record number chosen, or nothing.
std::optional<size_t> ChooseArea(SetupState& state, RecordFile& areas, uint16_t group);

// The editors of the fields that are more than one field editor:
// Area group: the group pick list, after ESC a number.
bool EditAreaGroup(SetupState& state, TFolder& area, const ValuePlace& place);
// Origin Line: the origin-line pick list, after ESC a typed line (an empty
// one keeps the old line).
bool EditOriginLine(SetupState& state, TFolder& area, const ValuePlace& place);
// Fax Base: typed; an empty entry offers the phone books of FaxDirectory.
bool EditFaxBase(SetupState& state, TFolder& area, const ValuePlace& place);

// The link lists of an area at (x, y): Ins adds a link, Del removes the
// one highlighted, Enter edits its flags. True when the links changed.
bool EditFidoLinks(SetupState& state, TFolder& area, int x, int y);
bool EditNewsLinks(SetupState& state, TFolder& area, int x, int y);

// The list files of an area, AreasPath + name + extension (".SRA" for the
// welcome and query files, ".SIG", ".GET"), edited with the external editor
// when the area keeps its list here (flags LST and LOC). `field` names one
// of the four; false (nothing done) for any other field.
bool EditListFile(SetupState& state, const TFolder& area, std::string_view field);
// The subscribers of the area's list (F2), when it is an echomail area
// whose list address has an "@", flags LST and LOC and a List Userbase.
void EditSubscribers(SetupState& state, const TFolder& area, int x, int y);

}  // namespace tw
