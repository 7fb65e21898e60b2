// The sort and index requests over a tree of databases.
#include "db/index_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/alias_records.h"
#include "db/area_records.h"
#include "db/fax_records.h"
#include "db/indexes.h"
#include "db/record_file.h"
#include "db/uucp_records.h"
#include "tests/db/db_fixture.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

using testing::L;
using testing::RefCrc;

// Each directory of the configuration a folder of its own.
class RequestTree : public testing::DbTest {
 protected:
  // The base set-up must run first: it points its six paths at the root of the temporary
  // directory, and the loop then moves four of them to folders of their own. The member pointers
  // let one loop both create the folder and set the field.
  void SetUp() override {
    DbTest::SetUp();
    TConfig& c = mutable_cfg();
    for (auto [field, sub] : {std::pair{&TConfig::AreasPath, "AREAS/"},
                              std::pair{&TConfig::FaxDirectory, "FAX/"},
                              std::pair{&TConfig::UucpServerPath, "UUCP/"},
                              std::pair{&TConfig::NodePath, "NODE/"}}) {
      ASSERT_EQ(MakeDirectory(Path(sub)), 0);
      c.*field = Path(sub);
    }
    // These characters become part of the file names: 1 gives TWUUCP_1.DAT, A gives TWFAX_A.DAT
    // and Z gives ALIAS_Z.DAT.
    c.UucpNodelistId = '1';
    c.FaxNodelistId = 'A';
    c.AliasNodelistId = 'Z';
  }
  // Stands for one program start. The texts are cleared first, so that texts_ holds the progress
  // lines of the latest run alone, and each is copied because the callback gets only a view.
  IndexRequestReport Run() {
    texts_.clear();
    return ProcessIndexRequests(cfg(), [this](std::string_view t) { texts_.emplace_back(t); });
  }
  // userbase is the list's file name without its extension; left empty, the area names no
  // subscriber list.
  static TFolder Area(const std::string& name, const std::string& userbase = {}) {
    TFolder f;
    f.area_name = name;
    f.list_userbase = userbase;
    return f;
  }
  static TListUser Subscriber(const std::string& domain) {
    TListUser u;
    u.user_domain = domain;
    return u;
  }
  // Returns one field of each record in file order, so a sorted result proves the order on disk.
  template <class R>
  static std::vector<std::string> Keys(const std::string& path, std::string R::*key) {
    std::vector<std::string> out;
    for (const R& r : ReadAllRecords<R>(path)) out.push_back(r.*key);
    return out;
  }

  std::vector<std::string> texts_;
};

TEST_F(RequestTree, EveryRequestRunsInTheTableOrder) {
  // Stored unsorted. "subs" must match SUBS.NOW in spite of its lower case, and ODD names a list
  // whose data file is made unusable below.
  PutRecords<TFolder>("AREAS/FOLDERS.TW", {Area("ZED"), Area("ALPHA", "subs"), Area("MID", "ODD")});
  // The request is an empty file; its name alone says which database is meant.
  Put("AREAS/FOLDERS.NOW", "");
  PutRecords<TListUser>("AREAS/SUBS.DAT", {Subscriber("zed@z.org"), Subscriber("amy@a.org")});
  Put("AREAS/SUBS.NOW", "");
  Put("AREAS/STRAY.NOW", "");                    // no area has this list
  Put("AREAS/ODD.DAT", std::string(100, 'x'));  // not subscriber records
  Put("AREAS/ODD.NOW", "");
  TFaxUser fb, fa;
  fb.user_name = "Bob";
  fa.user_name = "Ann";
  PutRecords<TFaxUser>("FAX/TWFAX_A.DAT", {fb, fa});
  Put("FAX/FAX_A.NOW", "");
  TUucpMap map;
  map.domain = "sub";
  PutRecords<TUucpMap>("UUCP/TWUMAP_1.DAT", {map});
  Put("UUCP/MAPS_1.NOW", "");
  TEchoUser echo;
  echo.uucp_user = "e@e.org";
  PutRecords<TEchoUser>("UUCP/TWECHO_1.DAT", {echo});
  Put("UUCP/UECHO_1.NOW", "");
  TUucpUser vb, va;
  vb.user_name = "Bea";
  va.user_name = "Abe";
  PutRecords<TUucpUser>("UUCP/TWUUCP_1.DAT", {vb, va});
  Put("UUCP/UVIP_1.NOW", "");
  TNetAlias ab, aa;
  ab.to_user = "Zoe";
  aa.to_user = "*";
  PutRecords<TNetAlias>("NODE/ALIAS_Z.DAT", {ab, aa});
  Put("NODE/ALIAS_Z.NOW", "");
  TUucpNode node;
  node.node_name = "uplink";
  PutRecords<TUucpNode>("UUCP/UNODES_1.DAT", {node});
  Put("UUCP/UNODES_1.NOW", "");

  // Five databases are sorted and indexed, with two texts each; maps, echoes and nodes are only
  // indexed, with one each: 5 * 2 + 3 = 13 texts from 8 passes.
  IndexRequestReport report = Run();
  EXPECT_EQ(texts_, (std::vector<std::string>{
                        "Sorting Areas database   ....",
                        "Creating Areas database indexes.",
                        "Sorting User List database   ....",
                        "Creating List user database indexes.",
                        "Sorting Fax database   ....",
                        "Creating Fax user database indexes.",
                        "Creating UUCP Map database indexes.",
                        "Creating UUCP Echo database indexes.",
                        "Sorting UUCP VIP database   ....",
                        "Creating UUCP VIP indexes   ....",
                        "Sorting TW alias database   ....",
                        "Creating TW alias indexes   ....",
                        "Creating UUCP node manager indexes",
                    }));
  EXPECT_EQ(report.passes, 8);
  EXPECT_TRUE(report.failures.empty());
  // A refused request is not a failed pass: it is listed apart and its file stays, yet it makes
  // ok() false all the same.
  EXPECT_EQ(report.refused,
            (std::vector<std::string>{
                "ODD.NOW: ODD.DAT is not a list database (100 bytes is not a whole number of "
                "173-byte records); the request was left in place",
                "STRAY.NOW: STRAY is not the List Userbase of an area in FOLDERS.TW; the "
                "request was left in place"}));
  EXPECT_FALSE(report.ok());

  EXPECT_EQ(Keys(Path("AREAS/FOLDERS.TW"), &TFolder::area_name),
            (std::vector<std::string>{"ALPHA", "MID", "ZED"}));
  EXPECT_EQ(Keys(Path("AREAS/SUBS.DAT"), &TListUser::user_domain),
            (std::vector<std::string>{"amy@a.org", "zed@z.org"}));
  // Each entry is the CRC of the upper-cased key and the record number, counted from 0 after the
  // sort: amy has moved to 0 and zed to 1. The index must therefore be built once the records are
  // in their new order.
  EXPECT_EQ(Bytes("AREAS/SUBS.IDX"), L(RefCrc("amy@a.org")) + L(0) + L(RefCrc("zed@z.org")) + L(1));
  EXPECT_EQ(Keys(Path("FAX/TWFAX_A.DAT"), &TFaxUser::user_name),
            (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Keys(Path("UUCP/TWUUCP_1.DAT"), &TUucpUser::user_name),
            (std::vector<std::string>{"Abe", "Bea"}));
  EXPECT_EQ(Keys(Path("NODE/ALIAS_Z.DAT"), &TNetAlias::to_user),
            (std::vector<std::string>{"*", "Zoe"}));
  // NEWS.NDX and LISTS.NDX are expected though no area here sets a newsgroup or a list address:
  // the area pass writes its four files even when there is nothing to put in one.
  for (const char* f : {"AREAS/FOLDERS.NDX", "AREAS/FOLDERS.CDX", "AREAS/NEWS.NDX",
                        "AREAS/LISTS.NDX", "FAX/TWFAX_A.NDX", "UUCP/TWUMAP_1.DDX",
                        "UUCP/TWUMAP_1.BDX", "UUCP/TWECHO_1.NDX", "UUCP/TWECHO_1.DDX",
                        "UUCP/TWECHO_1.BDX", "UUCP/TWUUCP_1.NDX", "UUCP/TWUUCP_1.DDX",
                        "UUCP/TWUUCP_1.BDX", "UUCP/TWUUCP_1.IDX", "NODE/ALIAS_Z.NDX",
                        "UUCP/UNODES_1.DDX"})
    EXPECT_TRUE(FileExists(Path(f))) << f;
  // The requests run are gone; the refused ones stay.
  std::vector<std::string> left;
  for (const char* d : {"AREAS/", "FAX/", "UUCP/", "NODE/"})
    for (const DirEntry& e : FindFiles(Path(d) + "*.NOW")) left.push_back(e.name);
  EXPECT_EQ(left, (std::vector<std::string>{"ODD.NOW", "STRAY.NOW"}));
}

// The test writes no .NOW file: missing index files alone start the pass.
TEST_F(RequestTree, AMissingAreaIndexRunsTheAreaPassWithoutARequest) {
  PutRecords<TFolder>("AREAS/FOLDERS.TW", {Area("B"), Area("A")});
  IndexRequestReport report = Run();
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(report.passes, 1);
  EXPECT_TRUE(FileExists(Path("AREAS/FOLDERS.CDX")));
  // All four are there now: nothing to do at the next start.
  report = Run();
  EXPECT_EQ(report.passes, 0);
  EXPECT_TRUE(texts_.empty());
  // A FOLDERS.TW without records needs no index.
  Put("AREAS/FOLDERS.TW", "");
  // With records in the data file, this missing index would start the pass again.
  RemoveFile(Path("AREAS/FOLDERS.NDX"));
  EXPECT_EQ(Run().passes, 0);
}

TEST_F(RequestTree, ARequestWhosePassFailedIsKept) {
  TUucpUser b, a;
  b.user_name = "B";
  a.user_name = "A";
  PutRecords<TUucpUser>("UUCP/TWUUCP_1.DAT", {b, a});
  std::string before = Bytes("UUCP/TWUUCP_1.DAT");
  Put("UUCP/UVIP_1.NOW", "");
  {
    // Makes record reads fail for paths that contain this file name. It lasts to the end of the
    // block, so the later Run reads normally.
    ScopedRecordReadFault fault([](const std::string& host, uint64_t, size_t) {
      return host.find("TWUUCP_1.DAT") != std::string::npos;
    });
    IndexRequestReport report = Run();
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].rfind("TWUUCP_1.DAT: a record cannot be read", 0), 0u)
        << report.failures[0];
    EXPECT_NE(report.failures[0].find("UVIP_1.NOW is kept for the next start"), std::string::npos);
  }
  EXPECT_TRUE(Bytes("UUCP/TWUUCP_1.DAT") == before);
  EXPECT_TRUE(FileExists(Path("UUCP/UVIP_1.NOW")));
  // With the fault gone the kept request is enough to start the pass, and success now deletes it.
  EXPECT_TRUE(Run().ok()) << "the next start runs it again";
  EXPECT_FALSE(FileExists(Path("UUCP/UVIP_1.NOW")));
}

// A sort killed before it put the new file in place leaves the old file and
// a temporary one; the next start removes the temporary one first.
TEST_F(RequestTree, AKilledPassLeavesTheOldFileAndTheNextStartCleansUp) {
  TUucpUser b, a;
  b.user_name = "B";
  a.user_name = "A";
  PutRecords<TUucpUser>("UUCP/TWUUCP_1.DAT", {b, a});
  std::string before = Bytes("UUCP/TWUUCP_1.DAT");
  Put("UUCP/UVIP_1.NOW", "");
  // The kill point lies just before the temporary file takes the old one's name. Requiring kKilled
  // makes sure the sort got that far; otherwise the checks below would prove nothing.
  ASSERT_EQ(testing::RunKilledAt("atomic-write.before-rename", [&] { Run(); }),
            testing::KillOutcome::kKilled);
  EXPECT_TRUE(Bytes("UUCP/TWUUCP_1.DAT") == before);
  EXPECT_FALSE(FindFiles(Path("UUCP/") + "~TW*.$$$").empty()) << "the killed pass's files";
  EXPECT_TRUE(Run().ok());
  EXPECT_TRUE(FindFiles(Path("UUCP/") + "~TW*.$$$").empty());
  EXPECT_EQ(Keys<TUucpUser>(Path("UUCP/TWUUCP_1.DAT"), &TUucpUser::user_name),
            (std::vector<std::string>{"A", "B"}));
}

// A sort killed after the records went in place but before their indexes
// followed leaves the database's request, so that the next start indexes
// the new order; a sort that ends well leaves none.
TEST_F(RequestTree, ASortKilledBetweenRecordsAndIndexesIsRunAgainAtTheNextStart) {
  const DatabaseSpec& db = Database(DatabaseId::kUucpUsers);
  TUucpUser b, a;
  b.user_name = "B";
  a.user_name = "A";
  PutRecords<TUucpUser>("UUCP/TWUUCP_1.DAT", {b, a});
  // Valid indexes for the order B, A must exist first, so that the kill can leave them out of step
  // with the sorted records.
  ASSERT_TRUE(BuildIndexes(db, cfg()).ok);
  // Joins the bytes of all index files of the database. A missing file shows as a marker, so its
  // loss counts as a change too.
  auto index_bytes = [&] {
    std::string all;
    for (const std::string& p : IndexPaths(db, cfg())) all += ReadWholeFile(p).value_or("<missing>") + "|";
    return all;
  };
  std::string stale = index_bytes();
  // The first rename puts the records in place, the second the first index.
  ASSERT_EQ(testing::RunKilledAt("atomic-write.before-rename", 2,
                                 [&] { (void)SortAndIndex(db, cfg()); }),
            testing::KillOutcome::kKilled);
  EXPECT_EQ(Keys<TUucpUser>(Path("UUCP/TWUUCP_1.DAT"), &TUucpUser::user_name),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(index_bytes(), stale) << "the indexes still describe the old order";
  // The test wrote no request, so SortAndIndex put this one there itself, before the second
  // rename; it is what tells the next start that the indexes are stale.
  EXPECT_TRUE(FileExists(Path("UUCP/UVIP_1.NOW")));

  IndexRequestReport report = Run();
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(report.passes, 1);
  EXPECT_FALSE(FileExists(Path("UUCP/UVIP_1.NOW")));
  std::string repaired = index_bytes();
  EXPECT_NE(repaired, stale);
  // An undisturbed sort gives the reference: its indexes must equal the repaired ones byte for
  // byte.
  ASSERT_TRUE(SortAndIndex(db, cfg()).ok);
  EXPECT_EQ(index_bytes(), repaired);
  EXPECT_FALSE(FileExists(Path("UUCP/UVIP_1.NOW"))) << "a sort that ends well leaves no request";
}

TEST_F(RequestTree, OtherRequestsInASharedDirectoryAreNotLists) {
  // List requests bear the names of the lists, so in one shared directory FAX_A.NOW and UVIP_1.NOW
  // could be taken for lists that no area has, and be refused like STRAY.NOW.
  TConfig& c = mutable_cfg();
  c.FaxDirectory = c.AreasPath;
  c.UucpServerPath = c.AreasPath;
  TFaxUser f;
  f.user_name = "Ann";
  PutRecords<TFaxUser>("AREAS/TWFAX_A.DAT", {f});
  Put("AREAS/FAX_A.NOW", "");
  // There is no TWUUCP_1.DAT here, yet the request counts as a pass and is removed.
  Put("AREAS/UVIP_1.NOW", "");
  IndexRequestReport report = Run();
  EXPECT_TRUE(report.ok()) << (report.refused.empty() ? "" : report.refused[0]);
  EXPECT_EQ(report.passes, 2);
  EXPECT_TRUE(FindFiles(Path("AREAS/*.NOW")).empty());
}

}  // namespace
}  // namespace tw
