/*
 * Checks the fixed-length records of the TIC data files byte by byte, and the helpers that name,
 * fill and read those files. A layout test fills a record, encodes it through EncodeRecord, looks
 * at single offsets with StringAt and WordAt, then decodes the same bytes and compares the result
 * with the start value. A wrong offset shared by Encode and Decode would survive that round trip,
 * so the literal offsets are what pins the format. The later tests cover the values of a new area,
 * the file names made from area names, and a file that ends inside a record.
 */
#include "setup/records/tic_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "platform/file.h"

namespace tw {
namespace {

using Bytes = std::vector<uint8_t>;

// The string[N] field at `offset`: its length byte and its characters.
std::string StringAt(const Bytes& b, size_t offset) {
  // The length byte alone decides how much is read, with no check against the end of `b`, so the
  // offset must be that of a string field.
  return std::string(reinterpret_cast<const char*>(&b[offset + 1]), b[offset]);
}
// The low byte comes first: 0x01 followed by 0x40 reads as 0x4001.
uint16_t WordAt(const Bytes& b, size_t offset) { return uint16_t(b[offset] | (b[offset + 1] << 8)); }

template <class R>
Bytes EncodeRecord(const R& r) {
  // The filler is 0xEE and not zero so that a byte Encode skips stays visible. On a zeroed buffer
  // the checks for a zero text tail or a zero last word would pass by accident.
  Bytes b(R::kEncodedLength, 0xEE);
  r.Encode(b.data());
  return b;
}

TEST(TicRecordsTest, AreaLayout) {
  TTicArea a;
  a.area_name = "NODEDIFF";
  a.description = "Nodelist differences";
  a.area_path = "C:\\FILES\\ND\\";
  a.tic_main_node = "2:250/10";
  a.echo_node = "2:250/11";
  a.files_bbs = "C:\\FILES\\ND\\FILES.BBS";
  a.compressor = 'B';
  a.ra_area_index = 0x1234;
  a.file_desc = "No description";
  a.echo_area = "FILE.REPORTS";
  a.tic_group = 'C';
  a.flags1 = 0x4001;
  a.flags2 = 0x0011;
  Bytes b = EncodeRecord(a);
  // A string[N] takes N + 1 bytes, so the offsets follow from the widths: 16 characters of name
  // put the description at 17, and its 80 characters put the path at 98. The last word starts at
  // 480, which makes 482 bytes.
  ASSERT_EQ(b.size(), 482u);
  EXPECT_EQ(StringAt(b, 0), "NODEDIFF");
  EXPECT_EQ(StringAt(b, 17), "Nodelist differences");
  EXPECT_EQ(StringAt(b, 98), "C:\\FILES\\ND\\");
  EXPECT_EQ(StringAt(b, 178), "2:250/10");
  EXPECT_EQ(StringAt(b, 219), "2:250/11");
  EXPECT_EQ(StringAt(b, 260), "C:\\FILES\\ND\\FILES.BBS");
  EXPECT_EQ(b[341], 'B');
  EXPECT_EQ(WordAt(b, 342), 0x1234);
  EXPECT_EQ(StringAt(b, 344), "No description");
  EXPECT_EQ(StringAt(b, 425), "FILE.REPORTS");
  EXPECT_EQ(b[477], 'C');
  EXPECT_EQ(b[478], 0x01);  // little-endian
  EXPECT_EQ(b[479], 0x40);
  EXPECT_EQ(WordAt(b, 480), 0x0011);
  // Byte 0 is the length and bytes 1 to 8 hold NODEDIFF, so byte 9 is the first one of the tail.
  EXPECT_EQ(b[1 + 8], 0) << "the unused tail of a text is zeroed";
  EXPECT_EQ(TTicArea::Decode(b.data()), a);
  EXPECT_TRUE(a.is_magic());
}

TEST(TicRecordsTest, NodeLayout) {
  TTicNode n;
  n.address = "2:250/10.3";
  n.sysop = "John Smith";
  n.tic_password = "SECRET";
  n.raid_password = "RAIDPW";
  n.groups = {};
  n.groups[1] = true;   // B
  n.groups[25] = true;  // Z
  n.flags = 0x0601;
  n.reserved = 0;
  Bytes b = EncodeRecord(n);
  ASSERT_EQ(b.size(), 125u);
  EXPECT_EQ(StringAt(b, 0), "2:250/10.3");
  EXPECT_EQ(StringAt(b, 41), "John Smith");
  EXPECT_EQ(StringAt(b, 77), "SECRET");
  EXPECT_EQ(StringAt(b, 86), "RAIDPW");
  // One byte per letter, A at 95 up to Z at 120, which puts the flags at 121.
  for (size_t g = 0; g < 26; ++g) EXPECT_EQ(b[95 + g], (g == 1 || g == 25) ? 1 : 0) << g;
  EXPECT_EQ(WordAt(b, 121), 0x0601);
  EXPECT_EQ(WordAt(b, 123), 0);
  EXPECT_EQ(TTicNode::Decode(b.data()), n);

  // Any non-zero group byte reads as on.
  b[95] = 0x80;
  TTicNode d = TTicNode::Decode(b.data());
  EXPECT_TRUE(d.may_see_group('A'));
  EXPECT_FALSE(d.may_see_group('C'));
  // '@' stands just before 'A', so its distance from 'A' is -1. A letter outside the range has to
  // give false, not an index.
  EXPECT_FALSE(d.may_see_group('@'));

  // A new node starts with group A alone switched on.
  TTicNode fresh;
  EXPECT_EQ(fresh.sysop, "Sysop");
  EXPECT_TRUE(fresh.groups[0]);
  for (size_t g = 1; g < 26; ++g) EXPECT_FALSE(fresh.groups[g]);
  EXPECT_EQ(fresh.flags, 0);
}

TEST(TicRecordsTest, AreaNodeAreaUserAndFileFixLayouts) {
  TTicAreaNode an;
  // The default is checked here because the next lines overwrite it. The area user below has the
  // same one.
  EXPECT_EQ(an.flags, 0x005A);
  an.address = "99:99/1";
  an.flags = 0x0070;
  Bytes b = EncodeRecord(an);
  ASSERT_EQ(b.size(), 45u);
  EXPECT_EQ(StringAt(b, 0), "99:99/1");
  EXPECT_EQ(WordAt(b, 41), 0x0070);
  EXPECT_EQ(WordAt(b, 43), 0);
  EXPECT_EQ(TTicAreaNode::Decode(b.data()), an);

  TTicAreaUser u;
  EXPECT_EQ(u.flags, 0x005A);
  u.user_name = "Jane Doe";
  u.address = "99:99/2";
  u.flags = 0x0140;
  b = EncodeRecord(u);
  // The name takes 36 bytes and the address 41, then come two words: 36 + 41 + 2 + 2 = 81.
  ASSERT_EQ(b.size(), 81u);
  EXPECT_EQ(StringAt(b, 0), "Jane Doe");
  EXPECT_EQ(StringAt(b, 36), "99:99/2");
  EXPECT_EQ(WordAt(b, 77), 0x0140);
  EXPECT_EQ(WordAt(b, 79), 0);
  EXPECT_EQ(TTicAreaUser::Decode(b.data()), u);

  TFileFixEntry f;
  // This address is stored as four words and not as text, so the first string starts at 8.
  f.node = TFidoAddr{2, 250, 10, 3};
  f.files_bbs = "OTHER.BBS";
  f.description = "The other system";
  f.flags = 0x0011;
  b = EncodeRecord(f);
  ASSERT_EQ(b.size(), 104u);
  EXPECT_EQ(WordAt(b, 0), 2);
  EXPECT_EQ(WordAt(b, 2), 250);
  EXPECT_EQ(WordAt(b, 4), 10);
  EXPECT_EQ(WordAt(b, 6), 3);
  EXPECT_EQ(StringAt(b, 8), "OTHER.BBS");
  EXPECT_EQ(StringAt(b, 21), "The other system");
  EXPECT_EQ(WordAt(b, 102), 0x0011);
  EXPECT_EQ(TFileFixEntry::Decode(b.data()), f);
}

TEST(TicRecordsTest, LongTextsAreCutAndBadLengthBytesAreCapped) {
  TTicAreaNode an;
  an.address = std::string(50, '9');
  Bytes b = EncodeRecord(an);
  EXPECT_EQ(b[0], 40);
  // The text has room for 40 characters after its length byte, so a 41st would land on the low
  // byte of the flags.
  EXPECT_EQ(WordAt(b, 41), 0x005A) << "a long text must not run into the next field";
  b[0] = 200;  // a stray length byte
  // Taken literally, a length of 200 would read far past the 45 bytes of the record.
  EXPECT_EQ(TTicAreaNode::Decode(b.data()).address.size(), 40u);
}

TEST(TicRecordsTest, NewAreaTakesTheConfiguredDefaults) {
  TConfig cfg;
  SetConfigDefaults(cfg);
  cfg.TicDirectory = "C:\\TW\\TIC\\";
  cfg.TicMainNode = "2:250/10";
  cfg.TicEchoNode = "2:250/11";
  cfg.DefaultTicEcho = "TIC.REPORTS";
  cfg.TicAreaFlags1 = 0x00F0;
  cfg.TicAreaFlags2 = 0x0003;
  TTicArea a = NewTicArea(cfg);
  EXPECT_EQ(a.area_name, "");
  EXPECT_EQ(a.area_path, "C:\\TW\\TIC\\");
  EXPECT_EQ(a.tic_main_node, "2:250/10");
  EXPECT_EQ(a.echo_node, "2:250/11");
  EXPECT_EQ(a.echo_area, "TIC.REPORTS");
  EXPECT_EQ(a.tic_group, 'A');
  EXPECT_EQ(a.compressor, 0);
  EXPECT_EQ(a.ra_area_index, 0);
  EXPECT_EQ(a.flags1, 0x00F0);
  EXPECT_EQ(a.flags2, 0x0003);
}

TEST(TicRecordsTest, PerAreaFileNames) {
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
  // The directory has no final backslash here but has one in the TicTablePath call below; both
  // must give a single separator. Characters are dropped before the name is cut to eight: "A LONG
  // AREA NAME" becomes ALONGAREANAME and then ALONGARE, while cutting first would leave ALONGA.
  for (const Case& c : cases)
    EXPECT_EQ(TicAreaFilePath("C:\\TIC", c.area, c.kind), c.path) << c.area;
  // Names differing only in characters not allowed in file names share one set.
  EXPECT_EQ(TicAreaFileStem("DOS+TOOLS"), TicAreaFileStem("DOS:TOOLS"));
  EXPECT_EQ(TicTablePath("C:\\TIC\\", kTicNodesFileName), "C:\\TIC\\TICNODE.DAT");
}

TEST(TicRecordsTest, ReaderTreatsMissingFilesAsEmptyAndIgnoresAShortTail) {
  TempDirectory dir;
  TicRecordReader<TTicAreaNode> missing(dir.path() + "NONE.NTC");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(missing.count(), 0u);
  EXPECT_FALSE(missing.Read(0));

  std::string bytes;
  for (const char* addr : {"1:2/3", "4:5/6"}) {
    TTicAreaNode n;
    n.address = addr;
    Bytes b = EncodeRecord(n);
    bytes.append(b.begin(), b.end());
  }
  bytes.append(20, 'x');  // stray bytes of a third, cut-off record
  WriteFileAtomic(dir.path() + "A.NTC", bytes);
  TicRecordReader<TTicAreaNode> r(dir.path() + "A.NTC");
  ASSERT_TRUE(r.is_open());
  // The file holds 2 * 45 + 20 = 110 bytes, and 110 / 45 gives two whole records. Indexes start at
  // zero, so Read(2) asks for the cut-off one and gets nothing.
  EXPECT_EQ(r.count(), 2u);
  EXPECT_EQ(r.Read(1)->address, "4:5/6");
  EXPECT_FALSE(r.Read(2));
}

}  // namespace
}  // namespace tw
