// The index kinds, the area indexes and the database descriptions.
#include "db/indexes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/folder.h"
#include "db/area_records.h"
#include "db/databases.h"
#include "db/fax_records.h"
#include "db/record_file.h"
#include "db/uucp_records.h"
#include "tests/db/db_fixture.h"

namespace tw {
namespace {

using testing::L;
using testing::RefCrc;
using testing::S;
using testing::W;

// Uses the fixture as it is: the databases share one directory, so Files() lists data and index
// files together.
class IndexTest : public testing::DbTest {};

TEST_F(IndexTest, EveryKindAgainstHandMadeBytes) {
  TUucpUser empty;  // no name: the CRC of an empty text
  empty.fido_node = {0, 0, 0, 0};
  empty.user_id = '0';
  TUucpUser jane;
  jane.user_name = "Jane Doe";
  jane.uucp_user = "jane@example.org";
  jane.fido_node = {2, 250, 10, 3};
  jane.user_id = 'B';
  PutRecords<TUucpUser>("TWUUCP_1.DAT", {empty, jane});
  PassResult r = BuildIndexes(Database(DatabaseId::kUucpUsers), cfg());
  ASSERT_TRUE(r.ok) << r.reason;
  // The index stores the register without the final inversion, so an empty text leaves its start
  // value, all ones.
  EXPECT_EQ(RefCrc(""), 0xFFFFFFFFu);
  // Entries are in record order, each a key and a 32-bit record number from 0, low byte first. A
  // record with an empty name still gets its entry.
  EXPECT_EQ(Bytes("TWUUCP_1.NDX"), L(0xFFFFFFFF) + L(0) + L(RefCrc("JANE DOE")) + L(1));
  EXPECT_EQ(Bytes("TWUUCP_1.DDX"), L(0xFFFFFFFF) + L(0) + L(RefCrc("JANE@EXAMPLE.ORG")) + L(1));
  // The address key is four 16-bit words, zone, net, node and point: 8 bytes, or 12 with the
  // record number.
  EXPECT_EQ(Bytes("TWUUCP_1.BDX"),
            std::string(8, '\0') + L(0) + W(2) + W(250) + W(10) + W(3) + L(1));
  EXPECT_EQ(Bytes("TWUUCP_1.IDX"), "0" + L(0) + "B" + L(1));

  // The name index: upper-cased, cut to 14 characters.
  TUucpMap m;
  m.domain = "sub.example";
  m.fido_node = {1, 2, 3, 0};
  TUucpNode n;
  n.node_name = "averylongnodena";  // 15 characters, the field holds 14
  PutRecords<TUucpMap>("TWUMAP_1.DAT", {m});
  PutRecords<TUucpNode>("UNODES_1.DAT", {n});
  ASSERT_TRUE(BuildIndexes(Database(DatabaseId::kUucpMaps), cfg()).ok);
  ASSERT_TRUE(BuildIndexes(Database(DatabaseId::kUucpNodes), cfg()).ok);
  // S gives a length byte and 14 characters filled up with zeros, so an entry takes 15 + 4 = 19
  // bytes.
  EXPECT_EQ(Bytes("TWUMAP_1.DDX"), S(14, "SUB.EXAMPLE") + L(0));
  EXPECT_EQ(Bytes("TWUMAP_1.BDX"), W(1) + W(2) + W(3) + W(0) + L(0));
  EXPECT_EQ(Bytes("UNODES_1.DDX"), S(14, "AVERYLONGNODEN") + L(0));
}

// Leaves all but the name and flags2 at their defaults. An area enters NEWS.NDX or LISTS.NDX only
// if its flag is set and the matching text field is filled.
TFolder Area(const std::string& name, uint16_t flags2 = 0) {
  TFolder f;
  f.area_name = name;
  f.flags2 = flags2;
  return f;
}

TEST_F(IndexTest, AreaIndexes) {
  TFolder plain = Area("fido.general");
  plain.group = 7;
  plain.read_level = 10;
  TFolder news = Area("NEWS.AREA", TFolder::kNws);
  news.newsgroup = "comp.os.msdos";
  TFolder no_group = Area("NO.GROUP", TFolder::kNws);  // NWS without a newsgroup
  TFolder list = Area("LIST.AREA", TFolder::kLst);
  list.list_area = "list@example.org";
  list.postmaster = "\"Post Master\" <pm@example.org>";
  TFolder list_off = Area("NOT.GATED");  // a list address without LST
  list_off.list_area = "other@example.org";
  // The trailing text is shorter than a record: the pass must ignore it, yet leave it in the file.
  PutRecords<TFolder>("FOLDERS.TW", {plain, news, no_group, list, list_off}, "partial record");
  std::string data = Bytes("FOLDERS.TW");

  PassResult r = RebuildAreaIndexes(cfg());
  ASSERT_TRUE(r.ok) << r.reason;
  // Every area gets an entry of name, group, read level and record number: 52 + 2 + 2 + 4 = 60
  // bytes.
  std::string ndx = S(51, "FIDO.GENERAL") + W(7) + W(10) + L(0) + S(51, "NEWS.AREA") + W(0) +
                    W(0) + L(1) + S(51, "NO.GROUP") + W(0) + W(0) + L(2) + S(51, "LIST.AREA") +
                    W(0) + W(0) + L(3) + S(51, "NOT.GATED") + W(0) + W(0) + L(4);
  EXPECT_EQ(Bytes("FOLDERS.NDX"), ndx);
  EXPECT_EQ(Bytes("FOLDERS.CDX"), L(RefCrc("FIDO.GENERAL")) + L(0) + L(RefCrc("NEWS.AREA")) +
                                      L(1) + L(RefCrc("NO.GROUP")) + L(2) +
                                      L(RefCrc("LIST.AREA")) + L(3) + L(RefCrc("NOT.GATED")) +
                                      L(4));
  // NO.GROUP has the flag but no newsgroup and is left out. The entry holds 1, the area's place in
  // FOLDERS.TW, not its place in this index.
  EXPECT_EQ(Bytes("NEWS.NDX"), L(RefCrc("COMP.OS.MSDOS")) + L(1));
  // The postmaster key is the address inside the angle brackets, without the display name.
  // NOT.GATED has a list address but no flag and is left out.
  EXPECT_EQ(Bytes("LISTS.NDX"), L(RefCrc("LIST@EXAMPLE.ORG")) + L(RefCrc("PM@EXAMPLE.ORG")) + L(3));
  EXPECT_TRUE(Bytes("FOLDERS.TW") == data) << "the index pass never cuts the data file";
}

TEST_F(IndexTest, ADatabaseWithoutRecordsHasNoIndex) {
  const DatabaseSpec& folders = Database(DatabaseId::kFolders);
  // Old index files must exist beforehand, so that their absence at the end shows they were
  // deleted and not merely never written.
  for (const std::string& p : IndexPaths(folders, cfg())) WriteFileAtomic(p, "stale");
  Put("FOLDERS.TW", "only a partial record");
  EXPECT_TRUE(RebuildAreaIndexes(cfg()).ok);
  EXPECT_EQ(Files(), std::vector<std::string>{"FOLDERS.TW"});
  // No data file at all: nothing is done.
  RemoveFile(Path("FOLDERS.TW"));
  // A missing data file is a different case from one without records: here the index is left
  // alone.
  Put("FOLDERS.NDX", "kept");
  EXPECT_TRUE(RebuildAreaIndexes(cfg()).ok);
  EXPECT_EQ(Bytes("FOLDERS.NDX"), "kept");
}

TEST_F(IndexTest, AReadErrorKeepsTheOldIndexes) {
  TUucpMap m;
  m.domain = "a";
  PutRecords<TUucpMap>("TWUMAP_1.DAT", {m, m, m});
  Put("TWUMAP_1.DDX", "old");
  Put("TWUMAP_1.BDX", "old");
  // The fault lasts to the end of the test but concerns only paths with the data file's name, so
  // the old indexes can still be read and compared.
  ScopedRecordReadFault fault([](const std::string& host, uint64_t, size_t) {
    return host.find("TWUMAP_1.DAT") != std::string::npos;
  });
  PassResult r = BuildIndexes(Database(DatabaseId::kUucpMaps), cfg());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "TWUMAP_1.DAT: a record cannot be read (read error); the old index "
                      "files were kept");
  EXPECT_EQ(Bytes("TWUMAP_1.DDX"), "old");
  EXPECT_EQ(Bytes("TWUMAP_1.BDX"), "old");
  // The data file and the two old indexes make three.
  EXPECT_EQ(Files().size(), 3u) << "no temporary file is left";
}

TEST_F(IndexTest, FileNamesWithTheSetCharacter) {
  TConfig& c = mutable_cfg();
  c.UucpNodelistId = '1';
  c.FaxNodelistId = 'A';
  c.AliasNodelistId = 'Z';
  const std::string d = dir_.path();
  // name is the base name for databases that the caller names, such as SUBS; it is empty for the
  // others, whose names are fixed but for the set character.
  struct Case {
    DatabaseId id;
    std::string name;
    std::string data;
    std::vector<std::string> indexes;
  } cases[] = {
      {DatabaseId::kUucpUsers, "", "TWUUCP_1.DAT",
       {"TWUUCP_1.NDX", "TWUUCP_1.DDX", "TWUUCP_1.BDX", "TWUUCP_1.IDX"}},
      {DatabaseId::kUucpNodes, "", "UNODES_1.DAT", {"UNODES_1.DDX"}},
      {DatabaseId::kFaxUsers, "", "TWFAX_A.DAT", {"TWFAX_A.NDX"}},
      {DatabaseId::kNetAliases, "", "ALIAS_Z.DAT", {"ALIAS_Z.NDX"}},
      {DatabaseId::kFolders, "", "FOLDERS.TW",
       {"FOLDERS.NDX", "FOLDERS.CDX", "NEWS.NDX", "LISTS.NDX"}},
      {DatabaseId::kListUsers, "SUBS", "SUBS.DAT", {"SUBS.IDX"}},
      {DatabaseId::kPhoneBook, "CLIENTS", "CLIENTS.FBF", {}},
      {DatabaseId::kTicAreaNodes, "NODEDIFF", "NODEDIFF.NTC", {}},
      {DatabaseId::kFidoNodes, "", "FNODES_.DAT", {}},
  };
  for (const Case& k : cases) {
    const DatabaseSpec& db = Database(k.id);
    SCOPED_TRACE(k.data);
    EXPECT_EQ(DatabasePath(db, c, k.name), d + k.data);
    std::vector<std::string> expected;
    for (const std::string& i : k.indexes) expected.push_back(d + i);
    EXPECT_EQ(IndexPaths(db, c, k.name), expected);
  }
  // A character that makes no valid file name gives the plain names.
  c.UucpNodelistId = ' ';
  EXPECT_EQ(DatabasePath(Database(DatabaseId::kUucpUsers), c), d + "TWUUCP_.DAT");
  EXPECT_EQ(IndexPaths(Database(DatabaseId::kUucpUsers), c)[0], d + "TWUUCP_.NDX");
}

TEST(DatabaseDescriptions, EveryKeyIsAFieldOfItsKind) {
  std::set<std::string> seen;
  for (const DatabaseSpec& db : AllDatabases()) {
    SCOPED_TRACE(std::string(db.file_name));
    // Comparing addresses proves that the id finds this very entry, not an equal copy or another
    // row.
    EXPECT_EQ(&Database(db.id), &db);
    const RecordLayout& layout = db.layout();
    EXPECT_FALSE(db.title.empty());
    EXPECT_NE(layout.Find(db.key_field), nullptr) << db.key_field;
    if (!db.named) {
      EXPECT_TRUE(seen.insert(std::string(db.file_name)).second) << "listed twice";
    }
    if (db.sorted()) {
      const Field* key = layout.Find(db.sort_key);
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->kind, FieldKind::kString);
      // The description repeats the capacity of the sort key, so it must be changed together with
      // the field in the layout.
      EXPECT_EQ(db.sort_key_capacity, key->capacity);
      EXPECT_FALSE(db.sort_text.empty());
    }
    // Marking needs a status byte and at least one bit to set in it; a zero mask would mark
    // nothing.
    if (db.deletion == Deletion::kMarkAndPack) {
      const Field* status = layout.Find(db.status_field);
      ASSERT_NE(status, nullptr);
      EXPECT_EQ(status->kind, FieldKind::kByte);
      EXPECT_NE(db.deleted_bit, 0);
      EXPECT_FALSE(db.pack_text.empty());
    }
    if (db.indexed()) {
      EXPECT_FALSE(db.index_text.empty());
    }
    for (const IndexSpec& ix : db.indexes) {
      const Field* key = layout.Find(ix.key);
      ASSERT_NE(key, nullptr) << ix.key;
      // Address and letter indexes need fields of their own kinds; the remaining index kinds take
      // their keys from strings.
      FieldKind want = ix.kind == IndexKind::kAddress  ? FieldKind::kAddress
                       : ix.kind == IndexKind::kLetter ? FieldKind::kChar
                                                       : FieldKind::kString;
      EXPECT_EQ(key->kind, want) << ix.key;
    }
  }
  EXPECT_TRUE(Database(DatabaseId::kFolders).area_indexes);
  EXPECT_EQ(Database(DatabaseId::kUucpUsers).deletion, Deletion::kMarkAndPack);
  EXPECT_EQ(Database(DatabaseId::kGroups).deletion, Deletion::kImmediate);
}

}  // namespace
}  // namespace tw
