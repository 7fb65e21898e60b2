// The record layouts: every table against bytes written down by hand from
// the file formats, and the rules every layout shares (what was read is
// kept, texts are cut to their field, the table covers the record).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/folder.h"
#include "core/layout.h"
#include "db/alias_records.h"
#include "db/area_records.h"
#include "db/cost_record.h"
#include "db/desk_record.h"
#include "db/fax_records.h"
#include "db/fido_records.h"
#include "db/index_records.h"
#include "db/manual_records.h"
#include "db/system_user.h"
#include "db/tic_records.h"
#include "db/uucp_records.h"

namespace tw {
namespace {

// Hand-made bytes.
std::string S(size_t cap, std::string_view text) {  // string[cap], tail zero
  // A string[cap] field takes cap + 1 bytes: the length byte, the text, then zeros up to the full
  // width. S(14, "UPLINK") is 15 bytes: 6, the six letters and eight zeros. The copy has no bound
  // of its own, so text must not be longer than cap.
  std::string b(cap + 1, '\0');
  b[0] = char(text.size());
  std::memcpy(b.data() + 1, text.data(), text.size());
  return b;
}
// Low byte first, whatever the byte order of the host: W(0x8101) gives 01 81.
std::string W(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
// The low word goes first, so L(0xA1B2C3D4) gives D4 C3 B2 A1.
std::string L(uint32_t v) { return W(uint16_t(v)) + W(uint16_t(v >> 16)); }
std::string B(uint8_t v) { return std::string(1, char(v)); }
// An address is four words, eight bytes in all. An address written without a point, such as
// 1:105/6, still stores its point word, as 0.
std::string A(uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
  return W(zone) + W(net) + W(node) + W(point);
}

// The pointer borrows the buffer of s and is good only as long as s lives. A temporary passed
// inline lasts until the end of the full expression, which covers the Decode call it is handed to.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Type-erased access to one record type, by its layout name.
struct RecordOps {
  // Bytes in the file, not sizeof of the C++ type.
  size_t size;
  // Held as a function pointer, so the layout is fetched only when a test asks for it.
  const RecordLayout& (*layout)();
  // A record decoded from zero bytes with the given fields set by name,
  // encoded again; an error text when a value is refused.
  std::function<std::string(const std::vector<std::pair<std::string, std::string>>&,
                            std::string* error)>
      set_and_encode;
  // The text of one field of a record decoded from `bytes`.
  std::function<std::string(const std::string& bytes, const std::string& selector)> value_of;
};

// The lambdas name R but capture nothing, so they fit into the same std::function types for each
// record. R has to offer kSize, Layout and Decode, and work with SetFieldValue, FieldValueText and
// EncodedBytes.
template <class R>
RecordOps OpsOf() {
  RecordOps ops;
  ops.size = R::kSize;
  ops.layout = &R::Layout;
  ops.set_and_encode = [](const std::vector<std::pair<std::string, std::string>>& values,
                          std::string* error) {
    // Decoding zeros, rather than using R{}, keeps the editor defaults out. TUucpUser{} would
    // bring in user ID "A" and the rate 1.0, and bytes that no pin mentions would no longer be
    // zero.
    R r = R::Decode(U(std::string(R::kSize, '\0')));
    for (const auto& [selector, text] : values) {
      // A selector is a field name, with an index where the field is an array: "groups[2]" yields
      // the field groups and the entry to set.
      std::optional<FieldSelector> sel = ParseFieldSelector(R::Layout(), selector);
      if (!sel) {
        *error = "no field " + selector;
        // The empty result cannot match a hand-made record, so a misspelt selector fails the byte
        // comparison as well as the error check.
        return std::string();
      }
      // A refused value does not stop the loop. The remaining fields are still set, and if several
      // are refused the error names the last of them.
      FieldSetResult set = SetFieldValue(&r, *sel->field, sel->entry, text);
      if (!set.ok) *error = selector + " " + set.error;
    }
    return EncodedBytes(r);
  };
  // Decodes afresh on each call, so what is read depends only on the bytes passed in and not on an
  // earlier set_and_encode.
  ops.value_of = [](const std::string& bytes, const std::string& selector) {
    R r = R::Decode(U(bytes));
    std::optional<FieldSelector> sel = ParseFieldSelector(R::Layout(), selector);
    return sel ? FieldValueText(&r, *sel->field, sel->entry) : "<no field>";
  };
  return ops;
}

// Built on the first call and shared by the tests after that. A record added here also needs its
// size in EveryRecordSizeAndTableName, which compares the number of entries before anything else.
const std::map<std::string, RecordOps>& AllOps() {
  static const std::map<std::string, RecordOps> ops = {
      {"TUucpUser", OpsOf<TUucpUser>()},       {"TUucpNode", OpsOf<TUucpNode>()},
      {"TUucpMap", OpsOf<TUucpMap>()},         {"TEchoUser", OpsOf<TEchoUser>()},
      {"TTicArea", OpsOf<TTicArea>()},         {"TTicAreaNode", OpsOf<TTicAreaNode>()},
      {"TTicAreaUser", OpsOf<TTicAreaUser>()}, {"TTicNode", OpsOf<TTicNode>()},
      {"TFileFixEntry", OpsOf<TFileFixEntry>()}, {"TFolder", OpsOf<TFolder>()},
      {"TGroup", OpsOf<TGroup>()},             {"TListUser", OpsOf<TListUser>()},
      {"TFaxUser", OpsOf<TFaxUser>()},         {"TNetAlias", OpsOf<TNetAlias>()},
      {"TFolderAlias", OpsOf<TFolderAlias>()}, {"TSystemUser", OpsOf<TSystemUser>()},
      {"TFidoNode", OpsOf<TFidoNode>()},       {"TOriginLine", OpsOf<TOriginLine>()},
      {"TFaxPhoneEntry", OpsOf<TFaxPhoneEntry>()}, {"TDeskSettings", OpsOf<TDeskSettings>()},
      {"TCostRecord", OpsOf<TCostRecord>()},   {"TCrcIndexRec", OpsOf<TCrcIndexRec>()},
      {"TAddressIndexRec", OpsOf<TAddressIndexRec>()},
      {"TNameIndexRec", OpsOf<TNameIndexRec>()},
      {"TLetterIndexRec", OpsOf<TLetterIndexRec>()},
      {"TFolderIndexRec", OpsOf<TFolderIndexRec>()},
      {"TListsIndexRec", OpsOf<TListsIndexRec>()},
      {"TOldFaxPhoneEntry", OpsOf<TOldFaxPhoneEntry>()},
      {"TDocLine", OpsOf<TDocLine>()},
      {"TDocIndexEntry", OpsOf<TDocIndexEntry>()},
  };
  return ops;
}

// One field of a hand-made record: its value as text and its bytes.
struct Pin {
  // A selector as ParseFieldSelector takes it, so array entries carry an index.
  const char* field;
  // Used in both directions: set from this text, then compared with the text read back. It must
  // therefore be in the form the reader produces, for example flags in decimal ("33025" for
  // 0x8101) and an address without its point when that is 0.
  const char* value;
  // Counted from 0 at the start of the record.
  size_t offset;
  // The full width of the field, including the zero tail of a string, because these bytes are laid
  // over the expected record as they are.
  std::string bytes;
};
// The record name is the key looked up in AllOps, where at() throws if it is unknown.
struct HandMade {
  const char* record;
  std::vector<Pin> pins;
};

// One record per layout, every pinned field set; all other bytes zero.
const std::vector<HandMade>& HandMadeRecords() {
  // Offsets follow from the widths: user_name at 89 is a string[35], 36 bytes, so user_id sits at
  // 125. The rate 2.5 is a six-byte real with the exponent byte first: 0x82 stands for a factor of
  // 2 (0x81 is 1) and the top byte 0x20 adds a quarter to the implied 1, giving 1.25 * 2. Its
  // length is given explicitly because the literal contains zero bytes. Indexes in selectors count
  // from 1: groups start at byte 95, so groups[2] is byte 96 and groups[26] is byte 120.
  static const std::vector<HandMade> records = {
      {"TUucpUser",
       {{"fido_node", "2:250/10.3", 0, A(2, 250, 10, 3)},
        {"uucp_user", "jane@example.org", 8, S(80, "jane@example.org")},
        {"user_name", "Jane Doe", 89, S(35, "Jane Doe")},
        {"user_id", "B", 125, "B"},
        {"info1", "First line", 126, S(80, "First line")},
        {"info2", "Second line", 207, S(80, "Second line")},
        {"cost_rate", "2.5", 288, std::string("\x82\0\0\0\0\x20", 6)},
        {"flags", "33025", 294, W(0x8101)},
        {"status", "1", 298, B(1)}}},
      {"TUucpNode",
       {{"node_name", "UPLINK", 0, S(14, "UPLINK")},
        {"postmaster", "pm@uplink.example", 15, S(80, "pm@uplink.example")},
        {"fido_sysop", "Jane Sysop", 96, S(35, "Jane Sysop")},
        {"local_fido_node", "2:250/10", 132, S(40, "2:250/10")},
        {"alternative_route", "2:250/1", 173, S(40, "2:250/1")},
        {"inbound_file", "INBOUND", 214, S(8, "INBOUND")},
        {"outbound_file", "OUTBOUND", 223, S(8, "OUTBOUND")},
        {"areafix_password", "SECRET", 232, S(16, "SECRET")},
        {"zip_password", "ZIPPW", 249, S(16, "ZIPPW")},
        {"news_compressor", "F", 266, "F"},
        {"file_compressor", "B", 267, "B"},
        {"flags", "41200", 268, W(0xA0F0)},
        {"mailer", "2", 270, B(2)}}},
      {"TUucpMap",
       {{"fido_node", "2:250/10.3", 0, A(2, 250, 10, 3)},
        {"domain", "SUB.EXAMPLE", 8, S(14, "SUB.EXAMPLE")},
        {"description", "Users behind it", 23, S(80, "Users behind it")},
        {"flags", "32769", 104, W(0x8001)}}},
      {"TEchoUser",
       {{"fido_node", "1:105/6", 0, A(1, 105, 6, 0)},
        {"uucp_user", "john@example.com", 8, S(80, "john@example.com")},
        {"user_name", "John Smith", 89, S(35, "John Smith")},
        {"flags", "4660", 125, W(0x1234)}}},
      {"TTicArea",
       {{"area_name", "NODEDIFF", 0, S(16, "NODEDIFF")},
        {"description", "Nodelist differences", 17, S(80, "Nodelist differences")},
        {"area_path", "C:\\FILES\\ND\\", 98, S(79, "C:\\FILES\\ND\\")},
        {"tic_main_node", "2:250/10", 178, S(40, "2:250/10")},
        {"echo_node", "2:250/11", 219, S(40, "2:250/11")},
        {"files_bbs", "C:\\ND\\FILES.BBS", 260, S(80, "C:\\ND\\FILES.BBS")},
        {"compressor", "B", 341, "B"},
        {"ra_area_index", "4660", 342, W(0x1234)},
        {"file_desc", "No description", 344, S(80, "No description")},
        {"echo_area", "FILE.REPORTS", 425, S(51, "FILE.REPORTS")},
        {"tic_group", "C", 477, "C"},
        {"flags1", "16385", 478, W(0x4001)},
        {"flags2", "17", 480, W(0x0011)}}},
      {"TTicAreaNode",
       {{"address", "99:99/1", 0, S(40, "99:99/1")},
        {"flags", "112", 41, W(0x0070)},
        {"reserved", "513", 43, W(0x0201)}}},
      {"TTicAreaUser",
       {{"user_name", "Jane Doe", 0, S(35, "Jane Doe")},
        {"address", "99:99/2", 36, S(40, "99:99/2")},
        {"flags", "320", 77, W(0x0140)}}},
      {"TTicNode",
       {{"address", "2:250/10.3", 0, S(40, "2:250/10.3")},
        {"sysop", "John Smith", 41, S(35, "John Smith")},
        {"tic_password", "SECRET", 77, S(8, "SECRET")},
        {"raid_password", "RAIDPW", 86, S(8, "RAIDPW")},
        {"groups[2]", "ON", 96, B(1)},
        {"groups[26]", "ON", 120, B(1)},
        {"flags", "1537", 121, W(0x0601)}}},
      {"TFileFixEntry",
       {{"node", "2:250/10.3", 0, A(2, 250, 10, 3)},
        {"files_bbs", "OTHER.BBS", 8, S(12, "OTHER.BBS")},
        {"description", "The other system", 21, S(80, "The other system")},
        {"flags", "17", 102, W(0x0011)}}},
      {"TFolder",
       {{"area_name", "FIDO.GENERAL", 0, S(51, "FIDO.GENERAL")},
        {"hudson_board", "123", 52, B(123)},
        {"group", "7", 53, W(7)},
        {"read_level", "10", 55, W(10)},
        {"write_level", "20", 57, W(20)},
        {"sysop_level", "65535", 59, W(65535)},
        {"base_path", "C:\\JAM\\GEN", 61, S(128, "C:\\JAM\\GEN")},
        {"main_node", "2:250/10", 190, S(40, "2:250/10")},
        {"origin_line", "Pinewood", 231, S(60, "Pinewood")},
        {"tear_line", "Tidewire", 292, S(60, "Tidewire")},
        {"gateway_area", "OTHER", 353, S(51, "OTHER")},
        {"newsgroup", "COMP.OS.MSDOS", 2955, S(80, "COMP.OS.MSDOS")},
        {"list_area", "L@X.ORG", 7371, S(80, "L@X.ORG")},
        {"list_title", "The list", 7452, S(40, "The list")},
        {"postmaster", "PM@X.ORG", 7493, S(80, "PM@X.ORG")},
        {"welcome_file", "WELCOME", 7574, S(8, "WELCOME")},
        {"query_file", "QUERY", 7583, S(8, "QUERY")},
        {"list_userbase", "SUBS", 7592, S(8, "SUBS")},
        {"signature", "SIG", 7601, S(8, "SIG")},
        {"get_paths", "PATHS", 7610, S(8, "PATHS")},
        {"distribution", "WORLD", 7619, S(44, "WORLD")},
        {"file_server", "C:\\LIST\\", 7664, S(79, "C:\\LIST\\")},
        {"fax_base", "CLIENTS", 7744, S(70, "CLIENTS")},
        {"fax_grade", "B", 7815, "B"},
        {"area_type", "2", 7816, B(2)},
        {"echomail_toss", "ON", 7817, B(1)},
        {"echo_area", "ON", 7818, B(1)},
        {"flags2", "6", 7819, W(6)},
        {"flags3", "32770", 7821, W(0x8002)},
        {"status", "1", 7823, B(1)}}},
      {"TGroup",
       {{"name", "Fido areas", 0, S(51, "Fido areas")},
        {"number", "3", 52, W(3)},
        {"security", "10", 54, W(10)},
        {"flags", "1", 56, W(1)}}},
      {"TListUser",
       {{"user_domain", "ann@a.org", 0, S(80, "ann@a.org")},
        {"user_name", "Ann Other", 81, S(80, "Ann Other")},
        {"flags", "129", 171, W(0x81)}}},
      {"TFaxUser",
       {{"fido_node", "2:250/10", 0, A(2, 250, 10, 0)},
        {"session_password", "PW", 8, S(8, "PW")},
        {"user_name", "John Doe", 17, S(80, "John Doe")},
        {"netmail_user", "ON", 98, B(1)},
        {"grade", "C", 99, "C"},
        {"flags", "9", 100, W(9)}}},
      {"TNetAlias",
       {{"to_user", "*", 0, S(35, "*")},
        {"to_node", "2:250/10", 36, A(2, 250, 10, 0)},
        {"destination", "ann@a.org", 44, S(80, "ann@a.org")},
        {"send_to_node", "2:250/1.5", 125, A(2, 250, 1, 5)},
        {"flags", "56", 133, W(0x38)}}},
      {"TFolderAlias",
       {{"main_alias", "Sales", 0, S(35, "Sales")},
        {"destination", "2:250/10", 36, S(80, "2:250/10")},
        {"flags", "24", 117, W(0x18)}}},
      {"TSystemUser",
       {{"user_name", "John Doe", 0, S(35, "John Doe")},
        {"password", "PW", 36, S(16, "PW")},
        {"security", "4660", 53, W(0x1234)},
        {"flags", "24", 55, W(0x18)}}},
      {"TFidoNode",
       {{"node", "2:250/10", 0, A(2, 250, 10, 0)},
        {"sysop", "Jane Sysop", 8, S(35, "Jane Sysop")},
        {"packet_password", "PKT", 44, S(8, "PKT")},
        {"areafix_password", "AFX", 53, S(16, "AFX")},
        {"compressor", "B", 70, "B"},
        {"flags1", "3", 71, W(3)},
        {"flags2", "256", 73, W(0x100)}}},
      {"TOriginLine", {{"text", "Pinewood Forge BBS", 0, S(60, "Pinewood Forge BBS")}}},
      {"TFaxPhoneEntry",
       {{"name", "Acme", 0, S(25, "Acme")},
        {"info1", "Line 1", 26, S(80, "Line 1")},
        {"info2", "Line 2", 107, S(80, "Line 2")},
        {"info3", "Line 3", 188, S(80, "Line 3")},
        {"voice_phone", "555-1234", 269, S(25, "555-1234")},
        {"fax_phone", "555-9876", 295, S(25, "555-9876")}}},
      {"TDeskSettings",
       {{"mouse", "ON", 0, B(1)}, {"keystrokes", "UQ", 1, S(255, "UQ")}}},
      {"TCrcIndexRec",
       {{"crc", "2712847316", 0, L(0xA1B2C3D4)}, {"record", "7", 4, L(7)}}},
      {"TAddressIndexRec",
       {{"node", "2:250/10.3", 0, A(2, 250, 10, 3)}, {"record", "65536", 8, L(65536)}}},
      {"TNameIndexRec",
       {{"name", "UPLINK", 0, S(14, "UPLINK")}, {"record", "2", 15, L(2)}}},
      {"TLetterIndexRec", {{"letter", "B", 0, "B"}, {"record", "3", 1, L(3)}}},
      {"TFolderIndexRec",
       {{"area_name", "FIDO.GENERAL", 0, S(51, "FIDO.GENERAL")},
        {"group", "7", 52, W(7)},
        {"read_level", "10", 54, W(10)},
        {"record", "4", 56, L(4)}}},
      {"TListsIndexRec",
       {{"list_crc", "1", 0, L(1)}, {"postmaster_crc", "4294967295", 4, L(0xFFFFFFFF)},
        {"record", "9", 8, L(9)}}},
      {"TOldFaxPhoneEntry",
       {{"name", "Acme", 0, S(25, "Acme")},
        {"info", "Line 1", 26, S(25, "Line 1")},
        {"fax_phone", "555-9876", 52, S(25, "555-9876")}}},
      {"TDocIndexEntry",
       {{"code", "1D2", 0, S(3, "1D2")}, {"first", "17", 4, L(17)}, {"lines", "300", 8, W(300)}}},
  };
  return records;
}

// Encoding and decoding are each held against the hand-made bytes, not against each other. A field
// placed at the same wrong offset in both directions would survive a round trip, but it fails
// here.
TEST(RecordLayouts, HandMadeRecordsEncodeAndDecodeByteForByte) {
  for (const HandMade& h : HandMadeRecords()) {
    SCOPED_TRACE(h.record);
    const RecordOps& ops = AllOps().at(h.record);
    // Starts as zeros, like the record in set_and_encode, so a byte written outside the pinned
    // fields shows up as a difference.
    std::string expected(ops.size, '\0');
    std::vector<std::pair<std::string, std::string>> values;
    for (const Pin& p : h.pins) {
      // Replacing past the end would make the string longer or throw, so a pin has to fit before
      // it is laid down. ASSERT leaves the whole test, and the records after this one are then not
      // checked.
      ASSERT_LE(p.offset + p.bytes.size(), ops.size) << p.field;
      expected.replace(p.offset, p.bytes.size(), p.bytes);
      values.emplace_back(p.field, p.value);
    }
    std::string error;
    std::string encoded = ops.set_and_encode(values, &error);
    EXPECT_EQ(error, "");
    // Compared as a bool so that a failure prints the message and not the raw bytes, which for
    // TFolder would be 7824 of them.
    EXPECT_TRUE(encoded == expected) << "the encoded record differs from the hand-made one";
    // Reads from the hand-made bytes, not from the encoded ones, so decoding is judged even when
    // encoding has gone wrong.
    for (const Pin& p : h.pins) EXPECT_EQ(ops.value_of(expected, p.field), p.value) << p.field;
  }
}

TEST(RecordLayouts, EveryRecordSizeAndTableName) {
  // Sizes are packed, without alignment: TLetterIndexRec is one letter and a four-byte number, 5
  // bytes, and the last field of TFolder is the single byte at 7823, which makes 7824.
  const std::map<std::string, size_t> sizes = {
      {"TUucpUser", 299},     {"TUucpNode", 273},      {"TUucpMap", 106},
      {"TEchoUser", 127},     {"TTicArea", 482},       {"TTicAreaNode", 45},
      {"TTicAreaUser", 81},   {"TTicNode", 125},       {"TFileFixEntry", 104},
      {"TFolder", 7824},      {"TGroup", 58},          {"TListUser", 173},
      {"TFaxUser", 102},      {"TNetAlias", 135},      {"TFolderAlias", 119},
      {"TSystemUser", 57},    {"TFidoNode", 75},       {"TOriginLine", 61},
      {"TFaxPhoneEntry", 321}, {"TDeskSettings", 257}, {"TCostRecord", 177},
      {"TCrcIndexRec", 8},    {"TAddressIndexRec", 12}, {"TNameIndexRec", 19},
      {"TLetterIndexRec", 5}, {"TFolderIndexRec", 60}, {"TListsIndexRec", 12},
      {"TOldFaxPhoneEntry", 78}, {"TDocLine", 81}, {"TDocIndexEntry", 10},
  };
  // Together with the lookup by name below, equal counts show that both tables list the same
  // records. Without this check an extra entry in sizes would go unnoticed.
  ASSERT_EQ(sizes.size(), AllOps().size());
  for (const auto& [name, ops] : AllOps()) {
    SCOPED_TRACE(name);
    // Three sources have to agree: the number written here, kSize of the type, and the size the
    // layout table states.
    EXPECT_EQ(ops.size, sizes.at(name));
    EXPECT_EQ(ops.layout().size, ops.size);
    EXPECT_EQ(ops.layout().name, name);
  }
}

// The rules every layout shares.
template <class R>
class LayoutRules : public ::testing::Test {};
using AllRecords =
    ::testing::Types<TUucpUser, TUucpNode, TUucpMap, TEchoUser, TTicArea, TTicAreaNode,
                     TTicAreaUser, TTicNode, TFileFixEntry, TFolder, TGroup, TListUser, TFaxUser,
                     TNetAlias, TFolderAlias, TSystemUser, TFidoNode, TOriginLine,
                     TFaxPhoneEntry, TDeskSettings, TCostRecord, TCrcIndexRec,
                     TAddressIndexRec, TNameIndexRec, TLetterIndexRec, TFolderIndexRec,
                     TListsIndexRec, TOldFaxPhoneEntry, TDocLine, TDocIndexEntry, TConfig>;
// Each TYPED_TEST below runs once for each type in the list. TConfig takes part here although it
// has no entry in AllOps, so the shared rules are checked on it too.
TYPED_TEST_SUITE(LayoutRules, AllRecords);

// The standard fixes the sequence mt19937 gives for a seed, so a failing seed produces the same
// bytes again on another run. The cast keeps the low eight bits of each number.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string b(n, '\0');
  for (char& c : b) c = char(rng());
  return b;
}

// The string fields of a layout that take any text (entry 0 of each).
std::vector<const Field*> Texts(const RecordLayout& layout) {
  // The pointers lead into the fields of the layout passed in, which has to outlive the result.
  // Fields with a check are left out because they might refuse the "X" and the runs of "x" the
  // tests write.
  std::vector<const Field*> out;
  for (const Field& f : layout.fields)
    if (f.kind == FieldKind::kString && f.check == FieldCheck::kNone) out.push_back(&f);
  return out;
}

// Random bytes bring in what no editor would write: length bytes above the capacity, leftovers
// behind short texts, switches that are neither 0 nor 1. Decoding has to keep these raw bytes
// somewhere, or encoding would tidy them and change records nobody edited.
TYPED_TEST(LayoutRules, WhatWasReadIsWrittenBackUnchanged) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::string bytes = RandomBytes(TypeParam::kSize, seed);
    TypeParam r = TypeParam::Decode(U(bytes));
    EXPECT_TRUE(EncodedBytes(r) == bytes) << "seed " << seed;
    // A copy compares equal to what it was copied from, bytes or not.
    TypeParam fresh = TypeParam::Decode(U(EncodedBytes(r)));
    // Encoding and decoding once more must lose nothing that operator== looks at.
    EXPECT_TRUE(fresh == r);
  }
}

// The counterpart of the unchanged round trip: once a text is set, its old leftovers must go,
// while the random bytes around it stay.
TYPED_TEST(LayoutRules, AnEditedTextIsWrittenCleanAndNothingElseChanges) {
  std::string bytes = RandomBytes(TypeParam::kSize, 7);
  for (const Field* f : Texts(TypeParam::Layout())) {
    // A fresh record for each field, so exactly one edit separates the result from the original
    // bytes.
    TypeParam r = TypeParam::Decode(U(bytes));
    ASSERT_TRUE(SetFieldValue(&r, *f, 0, "X").ok);
    std::string expected = bytes;
    // The range is the length byte plus the capacity, the same width S returns, so expected keeps
    // its size. For user_name in TUucpUser this replaces bytes 89 to 124 with 1, "X" and 34 zeros.
    expected.replace(f->offset, f->capacity + 1, S(f->capacity, "X"));
    EXPECT_TRUE(EncodedBytes(r) == expected) << f->name;
  }
}

TYPED_TEST(LayoutRules, TextsAreCutToTheirFieldBothWays) {
  const std::string zeros(TypeParam::kSize, '\0');
  for (const Field* f : Texts(TypeParam::Layout())) {
    SCOPED_TRACE(f->name);
    TypeParam r = TypeParam::Decode(U(zeros));
    // Five characters too many must be accepted and reported as cut, not refused. For a
    // string[255] that means 260 characters, a length its one length byte could not hold.
    FieldSetResult set = SetFieldValue(&r, *f, 0, std::string(f->capacity + 5u, 'x'));
    EXPECT_TRUE(set.ok && set.cut);
    std::string out = EncodedBytes(r);
    // The cast matters where char is signed: a stored 255 would otherwise compare as -1.
    EXPECT_EQ(uint8_t(out[f->offset]), f->capacity) << "the length byte";
    // For a text that ends the record, end equals the record size, as in TOriginLine with 0 + 60 +
    // 1 = 61. substr accepts that position and gives an empty string, so no special case is
    // needed.
    size_t end = f->offset + f->capacity + 1u;
    EXPECT_TRUE(out.substr(end) == zeros.substr(end)) << "a long text runs into the next field";
    // A length byte above the capacity reads as the capacity.
    std::string stray = zeros;
    // For a string[255] this is simply a full field; for shorter ones it claims more than the
    // field holds. Trusting it would read on into the next field or past the record. The
    // characters are all zero bytes, so the size checked below comes from the length and not from
    // a terminator.
    stray[f->offset] = char(255);
    TypeParam d = TypeParam::Decode(U(stray));
    EXPECT_EQ(FieldValueText(&d, *f, 0).size(), f->capacity);
  }
}

// Comparing addresses, not names, is what finds duplicates: Find can return only one of two fields
// with the same name, so the other one fails.
TYPED_TEST(LayoutRules, FieldNamesAreUniqueAndFlagWordsHaveNames) {
  const RecordLayout& layout = TypeParam::Layout();
  for (const Field& f : layout.fields) {
    // Reserved fields need not be reachable by name.
    if (f.kind == FieldKind::kReserved) continue;
    EXPECT_EQ(layout.Find(f.name), &f) << f.name;
    // The flag words of TConfig are allowed to have no table. For the other records a table must
    // be present, though single bits in it may have an empty name.
    if (f.kind == FieldKind::kFlags16 && !std::is_same_v<TypeParam, TConfig>) {
      EXPECT_NE(f.flag_names, nullptr) << f.name;
    }
  }
}

TEST(RecordDefaults, NewRecordsHoldTheEditorDefaults) {
  // A new VIP user: zeros except user ID "A" and the rate 1.0.
  std::string fresh = EncodedBytes(TUucpUser{});
  // The whole record is compared, so a default that slips into some other field is noticed too.
  std::string expected(TUucpUser::kSize, '\0');
  expected[125] = 'A';
  // The rate 1.0 is the exponent byte 0x81 alone: the leading 1 of the mantissa is implied, and
  // the five bytes after it stay zero.
  expected[288] = char(0x81);
  EXPECT_TRUE(fresh == expected);

  // The address passed in becomes local_fido_node; the values checked below it do not depend on
  // it.
  TUucpNode n = TUucpNode::NewRecord("2:250/10");
  EXPECT_EQ(n.fido_sysop, "Sysop");
  EXPECT_EQ(n.local_fido_node, "2:250/10");
  EXPECT_EQ(n.news_compressor, 'F');
  EXPECT_EQ(n.file_compressor, 'B');
  EXPECT_EQ(n.flags, 0x00F0);
  EXPECT_EQ(n.mailer, kMailerWaffle);

  TTicNode tn;
  EXPECT_EQ(tn.sysop, "Sysop");
  // A new node sees group A and none of the other 25.
  EXPECT_TRUE(tn.groups[0]);
  for (size_t g = 1; g < 26; ++g) EXPECT_FALSE(tn.groups[g]);
  EXPECT_EQ(TTicAreaNode{}.flags, 0x005A);
  EXPECT_EQ(TTicAreaUser{}.flags, 0x005A);

  TConfig cfg;
  SetConfigDefaults(cfg);
  // Set after SetConfigDefaults, so the defaults cannot overwrite it. It carries a point so that
  // the check below shows all four parts of the address arriving.
  cfg.PrimaryBbsNode = "2:250/10.1";
  TNetAlias alias = TNetAlias::NewRecord(cfg);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(alias.to_node, (TFidoAddr{2, 250, 10, 1}));
  EXPECT_EQ(alias.send_to_node, alias.to_node);
  EXPECT_EQ(alias.flags, 0x0018);
  EXPECT_EQ(TFolderAlias{}.flags, 0x0018);
  EXPECT_TRUE(TFaxUser{}.netmail_user);
  EXPECT_EQ(TFaxUser{}.grade, 'A');
  EXPECT_EQ(TFidoNode{}.sysop, "Sysop");
  EXPECT_EQ(TFidoNode{}.compressor, 'A');
}

// The two nodes differ, and so do the two flag words, so a mix-up between main and echo node or
// between flags1 and flags2 fails the test.
TEST(RecordDefaults, NewTicAreaTakesTheConfiguredDefaults) {
  TConfig cfg;
  SetConfigDefaults(cfg);
  cfg.TicDirectory = "C:\\TW\\TIC\\";
  cfg.TicMainNode = "2:250/10";
  cfg.TicEchoNode = "2:250/11";
  cfg.DefaultTicEcho = "TIC.REPORTS";
  cfg.TicAreaFlags1 = 0x00F0;
  cfg.TicAreaFlags2 = 0x0003;
  TTicArea a = NewTicArea(cfg);
  // The name is not configured and stays empty for the caller to fill in.
  EXPECT_EQ(a.area_name, "");
  EXPECT_EQ(a.area_path, "C:\\TW\\TIC\\");
  EXPECT_EQ(a.tic_main_node, "2:250/10");
  EXPECT_EQ(a.echo_node, "2:250/11");
  EXPECT_EQ(a.echo_area, "TIC.REPORTS");
  EXPECT_EQ(a.tic_group, 'A');
  // A zero byte, not a letter, unlike a new TFidoNode, which starts with compressor "A".
  EXPECT_EQ(a.compressor, 0);
  EXPECT_EQ(a.flags1, 0x00F0);
  EXPECT_EQ(a.flags2, 0x0003);
}

TEST(FolderLayout, LinkSlotsLieBackToBack) {
  // Starts from zeros because the slots of TFolder{} already carry flags, and the check that slots
  // 0 and 1 are empty would then fail.
  TFolder f = TFolder::Decode(U(std::string(TFolder::kSize, '\0')));
  f.fido_links[2].node = TFidoAddr{2, 250, 10, 3};
  f.fido_links[2].flags = TFidoLink::kRcv;
  f.news_links[1].node_name = "UUNET";
  f.news_links[1].flags = 1;
  std::string b = EncodedBytes(f);
  // A FIDO slot is an eight-byte address and a flag word, 10 bytes, so slot 2 starts at 405 + 20 =
  // 425. The 255 slots end at 405 + 2550 = 2955, where newsgroup begins. The 2 is kRcv.
  EXPECT_EQ(b.substr(405 + 2 * 10, 10), A(2, 250, 10, 3) + W(2));
  // A news slot is a string[14] in 15 bytes and a flag word, 17 in all. From 3036 on, 255 of them
  // end at 7371, the offset of list_area.
  EXPECT_EQ(b.substr(3036 + 17, 17), S(14, "UUNET") + W(1));
  // Slots 0 and 1 must stay zero: filling slot 2 neither moves it forward nor touches the slots
  // before it.
  EXPECT_EQ(b.substr(405, 20), std::string(20, '\0'));
  TFolder back = TFolder::Decode(U(b));
  EXPECT_TRUE(back.fido_links[2].used());
  // An all-zero slot counts as free, so gaps are allowed before a used one.
  EXPECT_FALSE(back.fido_links[0].used());
  EXPECT_TRUE(back.news_links[1].used());
  EXPECT_FALSE(back.news_links[0].used());
  // New link slots of a fresh area carry SND and RCV.
  EXPECT_EQ(TFolder{}.fido_links[254].flags, kNewLinkFlags);
  // The default covers the news links as well; the line above looks at the last FIDO slot, which
  // shows that it reaches the end of the array.
  EXPECT_EQ(TFolder{}.news_links[0].flags, kNewLinkFlags);
}

// Bits count from the low end, so bit 15 is 0x8000, and an empty name marks a bit that has none.
// The RCV entry at bit 1 agrees with kRcv, which is stored as 2 in the link slots.
TEST(FlagNameTables, NamesOfTheBits) {
  struct Case {
    const FlagNames& names;
    size_t bit;
    std::string_view name;
  } cases[] = {
      {kUucpUserFlagNames, 8, "BAD"},    {kUucpUserFlagNames, 9, ""},
      {kUucpUserFlagNames, 15, "OFF"},   {kUucpNodeFlagNames, 13, "CNV"},
      {kUucpNodeFlagNames, 15, "OFF"},   {kTicAreaFlags1Names, 14, "MAG"},
      {kTicAreaUserFlagNames, 4, ""},    {kTicAreaUserFlagNames, 8, "ATT"},
      {kTicNodeFlagNames, 11, "BNK"},    {kFolderFlags2Names, 10, "TO:"},
      {kFolderFlags3Names, 15, "MOD"},   {kFolderFlags3Names, 4, ""},
      {kNetAliasFlagNames, 8, "1ST"},    {kFolderAliasFlagNames, 7, "BCC"},
      {kListUserFlagNames, 7, "DIG"},    {kSystemUserFlagNames, 4, "SUP"},
      {kAreaLinkFlagNames, 1, "RCV"},    {kUnnamedFlagNames, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.names[c.bit], c.name) << c.bit;
}

// Two independent rankings: kNet wins over kUup, which wins over kFax, and k1st wins over kLst. A
// flag alone in its ranking stays, and a bit outside both passes through: kNet, kUup, kFax and
// 0x08 together become kNet and 0x08.
TEST(NetAliasFlags, ExclusionsWhenSaved) {
  struct Case {
    uint16_t in, out;
  } cases[] = {
      {TNetAlias::kNet | TNetAlias::kFax, TNetAlias::kNet},
      {TNetAlias::kNet | TNetAlias::kUup | TNetAlias::kFax | 0x08, TNetAlias::kNet | 0x08},
      {TNetAlias::kUup | TNetAlias::kFax, TNetAlias::kUup},
      {TNetAlias::kFax, TNetAlias::kFax},
      {TNetAlias::k1st | TNetAlias::kLst, TNetAlias::k1st},
      {TNetAlias::kLst, TNetAlias::kLst},
  };
  for (const Case& c : cases) EXPECT_EQ(TNetAlias::ExclusiveFlags(c.in), c.out) << c.in;
}

TEST(UucpNames, MailerCompressorAndFileNames) {
  // The leading space belongs to the three known names; the answer for an unknown number has none.
  EXPECT_EQ(MailerName(0), " Waffle");
  EXPECT_EQ(MailerName(1), " PCB Uucp");
  EXPECT_EQ(MailerName(2), " UUPC");
  EXPECT_EQ(MailerName(3), "Unknown");
  const char* names[] = {"ARC", "ZIP", "ARJ", "LHA", "ZOO", "GZ"};
  // The letter is the index into the list: "C" minus "A" is 2, which is ARJ.
  for (char c = 'A'; c <= 'F'; ++c) EXPECT_EQ(CompressorName(c), names[c - 'A']);
  EXPECT_EQ(CompressorName('G'), "NONE");
  // Letters are not folded to upper case, so a lower-case "a" falls outside A to F.
  EXPECT_EQ(CompressorName('a'), "NONE");
  EXPECT_EQ(UucpUserFileName('1'), "TWUUCP_1.DAT");
  EXPECT_EQ(UucpUserIndexFileName('1'), "TWUUCP_1.NDX");
  // A blank or zero character is left out of the name. Kept in, it would put a space or a zero
  // byte into the file name.
  EXPECT_EQ(UucpUserFileName(' '), "TWUUCP_.DAT");
  EXPECT_EQ(UucpUserIndexFileName('\0'), "TWUUCP_.NDX");
}

// Dots, blanks and "*" are dropped and letters raised before the stem is cut to eight characters.
// "A LONG AREA NAME" first becomes ALONGAREANAME and then ALONGARE; cutting first would leave only
// ALONGA.
TEST(TicFileNames, PerAreaFilesShareAStem) {
  struct Case {
    const char* area;
    TicAreaFile kind;
    const char* path;
  } cases[] = {
      {"NODEDIFF", TicAreaFile::kNodes, "C:\\TIC\\NODEDIFF.NTC"},
      {"NODEDIFF", TicAreaFile::kUsers, "C:\\TIC\\NODEDIFF.UTC"},
      {"NODEDIFF", TicAreaFile::kFileFixText, "C:\\TIC\\NODEDIFF.ECH"},
      {"NODEDIFF", TicAreaFile::kBanner, "C:\\TIC\\NODEDIFF.BAN"},
      {"NODEDIFF", TicAreaFile::kBatch, "C:\\TIC\\NODEDIFF.BAT"},
      {"WIN.UTILS", TicAreaFile::kNodes, "C:\\TIC\\WINUTILS.NTC"},
      {"A LONG AREA NAME", TicAreaFile::kNodes, "C:\\TIC\\ALONGARE.NTC"},
      {"dos*tools", TicAreaFile::kNodes, "C:\\TIC\\DOSTOOLS.NTC"},
  };
  // The directory comes without a closing backslash here, and one is put in before the stem.
  for (const Case& c : cases)
    EXPECT_EQ(TicAreaFilePath("C:\\TIC", c.area, c.kind), c.path) << c.area;
  // Stems are not unique: both names reduce to DOSTOOLS, so two such areas in one directory name
  // the same files.
  EXPECT_EQ(TicAreaFileStem("DOS+TOOLS"), TicAreaFileStem("DOS:TOOLS"));
  // A directory that already ends in a backslash does not get a second one.
  EXPECT_EQ(TicTablePath("C:\\TIC\\", kTicNodesFileName), "C:\\TIC\\TICNODE.DAT");
}

TEST(TicNodeGroups, AnyNonZeroByteReadsAsOn) {
  std::string b(TTicNode::kSize, '\0');
  // Byte 95 is the switch of group A, the first of 26. 0x80 is neither 0 nor 1, so it tells a test
  // for non-zero from a test for 1 or for the lowest bit.
  b[95] = char(0x80);
  TTicNode d = TTicNode::Decode(U(b));
  EXPECT_TRUE(d.may_see_group('A'));
  EXPECT_FALSE(d.may_see_group('C'));
  // "@" comes right before "A" in ASCII. A letter outside the groups answers false and must not be
  // used to index the byte in front of the array.
  EXPECT_FALSE(d.may_see_group('@'));
  // Reading the switch as on must not turn the stored byte into 1, or a record nobody edited would
  // change on disk.
  EXPECT_TRUE(EncodedBytes(d) == b) << "the stored 0x80 stays";
}

TEST(IndexCrc, TextCrcOfTheUpperCasedKey) {
  // With no text the register keeps its starting value of all ones. The usual CRC-32 inverts at
  // the end and would give 0 here; IndexCrc leaves that step out.
  EXPECT_EQ(IndexCrc(""), 0xFFFFFFFFu);
  // The key is raised to upper case first, so lookups do not depend on how a name was typed.
  EXPECT_EQ(IndexCrc("john smith"), IndexCrc("JOHN SMITH"));
  // CBF43926 is the well-known check value of CRC-32 for these nine digits. Without the final
  // inversion the result is its complement, 340BC6D9.
  EXPECT_EQ(IndexCrc("123456789"), ~0xCBF43926u);
  EXPECT_EQ(IndexCrc("a"), ~0xD3D99E8Bu);  // the CRC-32 of "A" is D3D99E8B
}

}  // namespace
}  // namespace tw
