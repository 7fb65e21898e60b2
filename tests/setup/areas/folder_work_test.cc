// FOLDERS.TW changed as a whole: nothing on disk moves before the commit,
// and a commit that cannot be made leaves the file as it was.
#include "setup/areas/folder_work.h"

#include <gtest/gtest.h>

#include "area_fixture.h"

namespace tw::testing {
namespace {

class FolderWorkTest : public AreaTest {};

// The areas are stored unsorted as ZULU 0 and alpha 1, and Add puts MIKE behind them at 2, so
// indexes follow file order until Commit sorts. Find ignores case both ways.
TEST_F(FolderWorkTest, ACommitSortsKeepsTheEnginesPartialRecordAndIndexes) {
  PutAreas({AreaBytes("ZULU"), AreaBytes("alpha")});
  AppendToFile(Areas("FOLDERS.TW"), "partial");
  FolderWork work(cfg_, false);
  EXPECT_EQ(work.Find("ALPHA"), std::optional<size_t>(1));
  TFolder added;
  added.area_name = "MIKE";
  work.Add(added);
  EXPECT_EQ(work.Find("mike"), std::optional<size_t>(2));
  ASSERT_TRUE(work.Commit(true).ok);
  // The seven bytes of "partial" are too few for a record. Commit sorts the whole records only and
  // puts this tail back behind the last one.
  EXPECT_TRUE(SameBytes(Folders(), AreaBytes("alpha").bytes() + EncodedBytes(added) +
                                       AreaBytes("ZULU").bytes() + "partial"));
  EXPECT_EQ(
      Bytes(Areas("FOLDERS.NDX")),
      FolderIndex("alpha", 0, 0, 0) + FolderIndex("MIKE", 0, 0, 1) + FolderIndex("ZULU", 0, 0, 2));
}

TEST_F(FolderWorkTest, AreasBeyondTheWindowGoThroughAScratchFile) {
  PutAreas({AreaBytes("DELTA"), AreaBytes("BRAVO")});
  {
    // The third argument limits what is held in memory. With room for one record and four areas in
    // play, the rest has to live in the scratch file.
    FolderWork work(cfg_, false, TFolder::kSize);  // one area in memory
    for (const char* name : {"CHARLIE", "ALPHA"}) {
      TFolder a;
      a.area_name = name;
      work.Add(a);
    }
    // Index 1 is still BRAVO, because the two added areas went behind DELTA and BRAVO. Put has to
    // reach a record that may be outside the window.
    TFolder bravo = work.Get(1);
    bravo.read_level = 7;
    work.Put(1, bravo);
    EXPECT_EQ(FindFiles(Areas("*.$$$")).size(), 1u);
    ASSERT_TRUE(work.Commit(true).ok);
  }
  TFolder alpha, charlie;
  alpha.area_name = "ALPHA";
  charlie.area_name = "CHARLIE";
  EXPECT_TRUE(SameBytes(Folders(), EncodedBytes(alpha) +
                                       AreaBytes("BRAVO").Levels(7, 0, 0).bytes() +
                                       EncodedBytes(charlie) + AreaBytes("DELTA").bytes()));
  EXPECT_TRUE(FindFiles(Areas("*.$$$")).empty());
}

TEST_F(FolderWorkTest, AFileThatChangedMeanwhileIsLeftAlone) {
  PutAreas({AreaBytes("ALPHA")});
  FolderWork work(cfg_, false);
  TFolder added;
  added.area_name = "BRAVO";
  work.Add(added);
  AppendToFile(Areas("FOLDERS.TW"), AreaBytes("ENGINE").bytes());  // the engine appends meanwhile
  // Taken after the append, so the comparison below fails if the refused commit drops the engine's
  // record as well as if it writes BRAVO.
  std::string meanwhile = Folders();
  PassResult r = work.Commit(true);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("changed"), std::string::npos) << r.reason;
  EXPECT_TRUE(SameBytes(Folders(), meanwhile));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.NDX")));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.NOW")));
}

TEST_F(FolderWorkTest, NoAreasLeftRemovesTheFileAndItsIndexes) {
  PutAreas({AreaBytes("ALPHA")});
  for (const char* ix : {"FOLDERS.NDX", "FOLDERS.CDX", "NEWS.NDX", "LISTS.NDX"})
    WriteTextFile(Areas(ix), "old");
  // With true as second argument the work starts with no areas although the file holds ALPHA. The
  // file itself stays until Commit.
  FolderWork work(cfg_, true);
  EXPECT_EQ(work.count(), 0u);
  ASSERT_TRUE(work.Commit(true).ok);
  for (const char* f : {"FOLDERS.TW", "FOLDERS.NDX", "FOLDERS.CDX", "NEWS.NDX", "LISTS.NDX"})
    EXPECT_FALSE(FileExists(Areas(f))) << f;
}

}  // namespace
}  // namespace tw::testing
