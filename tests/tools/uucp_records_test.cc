/*
 * Checks that UUCP records keep an exact binary layout on disk. The layout tests fill a record,
 * encode it, check its total size and the text or word found at fixed offsets, then decode the
 * same bytes and compare the fields. Reading the raw bytes through small helpers, not the codec,
 * exposes a mistake that encoder and decoder share. The remaining tests cover over-long text,
 * defaults, name lookups and reading back a file built by appends.
 */
#include "setup/records/uucp_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"

namespace tw {
namespace {

// The bytes of one field: length byte and text.
std::string Str(const std::string& bytes, size_t offset) {
  // The cast matters where char is signed: a length byte of 200 would turn negative and become a
  // huge count. A length running past the end is clipped by substr.
  return bytes.substr(offset + 1, uint8_t(bytes[offset]));
}
uint16_t Word(const std::string& bytes, size_t offset) {
  // Low byte first: F0 A0 gives 0x00F0 | 0xA000 = 0xA0F0. Without the casts a signed char would
  // sign-extend and spoil the upper bits.
  return uint16_t(uint8_t(bytes[offset]) | (uint8_t(bytes[offset + 1]) << 8));
}

// A text takes its capacity plus a length byte, whatever its content: node_name holds 14
// characters and fills bytes 0 to 14, so postmaster starts at 15.
TEST(UucpNodeRecord, FieldsLieAtTheirOffsets) {
  TUucpNode n;
  n.node_name = "UPLINK";
  n.postmaster = "postmaster@uplink.example";
  n.fido_sysop = "Jane Sysop";
  n.local_fido_node = "2:250/10";
  n.alternative_route = "2:250/1";
  n.inbound_file = "INBOUND";
  n.outbound_file = "OUTBOUND";
  n.areafix_password = "SECRET";
  n.zip_password = "ZIPPW";
  n.news_compressor = 'F';
  n.file_compressor = 'B';
  // The two bytes differ, so a swapped byte order would show.
  n.flags = 0xA0F0;
  n.mailer = kMailerUupc;
  std::string bytes = EncodeRecords<TUucpNode>({n});
  // Must stop the test on a mismatch, since the checks below index up to byte 272.
  ASSERT_EQ(bytes.size(), 273u);
  EXPECT_EQ(Str(bytes, 0), "UPLINK");
  EXPECT_EQ(Str(bytes, 15), "postmaster@uplink.example");
  EXPECT_EQ(Str(bytes, 96), "Jane Sysop");
  EXPECT_EQ(Str(bytes, 132), "2:250/10");
  EXPECT_EQ(Str(bytes, 173), "2:250/1");
  EXPECT_EQ(Str(bytes, 214), "INBOUND");
  EXPECT_EQ(Str(bytes, 223), "OUTBOUND");
  EXPECT_EQ(Str(bytes, 232), "SECRET");
  EXPECT_EQ(Str(bytes, 249), "ZIPPW");
  EXPECT_EQ(bytes[266], 'F');
  EXPECT_EQ(bytes[267], 'B');
  EXPECT_EQ(Word(bytes, 268), 0xA0F0);
  EXPECT_EQ(uint8_t(bytes[270]), 2);
  // The last word, bytes 271 and 272, belongs to no field set above and must be written as zero.
  EXPECT_EQ(Word(bytes, 271), 0);

  // Decode gets a bare pointer without a length, so the caller has to supply a whole record.
  TUucpNode back = TUucpNode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(back.node_name, n.node_name);
  EXPECT_EQ(back.postmaster, n.postmaster);
  EXPECT_EQ(back.fido_sysop, n.fido_sysop);
  EXPECT_EQ(back.local_fido_node, n.local_fido_node);
  EXPECT_EQ(back.alternative_route, n.alternative_route);
  EXPECT_EQ(back.inbound_file, n.inbound_file);
  EXPECT_EQ(back.outbound_file, n.outbound_file);
  EXPECT_EQ(back.areafix_password, n.areafix_password);
  EXPECT_EQ(back.zip_password, n.zip_password);
  EXPECT_EQ(back.news_compressor, 'F');
  EXPECT_EQ(back.file_compressor, 'B');
  EXPECT_EQ(back.flags, 0xA0F0);
  EXPECT_EQ(back.mailer, kMailerUupc);
}

TEST(UucpNodeRecord, TextsAreCutToTheirFieldAndLengthBytesAreBounded) {
  TUucpNode n;
  n.node_name = "AVERYLONGNODENAME";  // 17 characters into string[14]
  std::string bytes = EncodeRecords<TUucpNode>({n});
  EXPECT_EQ(Str(bytes, 0), "AVERYLONGNODEN");
  // A length byte above the capacity reads as the capacity and never
  // reaches into the next field.
  bytes[0] = char(200);
  TUucpNode back = TUucpNode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(back.node_name.size(), 14u);
}

TEST(UucpNodeRecord, NewRecordHasTheEditorDefaults) {
  TUucpNode n = TUucpNode::NewRecord("2:250/10");
  EXPECT_EQ(n.node_name, "");
  EXPECT_EQ(n.fido_sysop, "Sysop");
  EXPECT_EQ(n.local_fido_node, "2:250/10");
  EXPECT_EQ(n.news_compressor, 'F');
  EXPECT_EQ(n.file_compressor, 'B');
  EXPECT_EQ(n.flags, 0x00F0);
  EXPECT_EQ(n.mailer, kMailerWaffle);
}

TEST(UucpNodeRecord, MailerAndCompressorNames) {
  EXPECT_EQ(MailerName(0), " Waffle");
  EXPECT_EQ(MailerName(1), " PCB Uucp");
  EXPECT_EQ(MailerName(2), " UUPC");
  // Numbers past the last known mailer give a name too, up to the largest byte value.
  EXPECT_EQ(MailerName(3), "Unknown");
  EXPECT_EQ(MailerName(255), "Unknown");
  const char* names[] = {"ARC", "ZIP", "ARJ", "LHA", "ZOO", "GZ"};
  // The letter is the index: 'A' gives 0 for ARC, 'F' gives 5 for GZ.
  for (char c = 'A'; c <= 'F'; ++c) EXPECT_EQ(CompressorName(c), names[c - 'A']);
  EXPECT_EQ(CompressorName('G'), "NONE");
  EXPECT_EQ(CompressorName('a'), "NONE");
  EXPECT_EQ(CompressorName(0), "NONE");
  EXPECT_STREQ(kUucpNodeFlagNames[13], "CNV");
  EXPECT_STREQ(kUucpNodeFlagNames[15], "OFF");
  EXPECT_STREQ(kUucpMapFlagNames[8], "BAD");
  // EXPECT_STREQ tells a null pointer from "", so an unnamed flag needs an empty string.
  EXPECT_STREQ(kUucpMapFlagNames[9], "");
}

TEST(UucpMapRecord, FieldsLieAtTheirOffsets) {
  TUucpMap m;
  m.fido_node = TFidoAddr{2, 250, 10, 3};
  m.domain = "SUB.EXAMPLE";
  m.description = "Users behind 2:250/10.3";
  m.flags = 0x8001;
  std::string bytes = EncodeRecords<TUucpMap>({m});
  ASSERT_EQ(bytes.size(), 106u);
  // The address is four words, low byte first: 250 is 0xFA and becomes FA 00. The explicit length
  // 8 is needed because the literal contains zero bytes and would otherwise end after the first
  // one.
  EXPECT_EQ(std::string(bytes, 0, 8), std::string("\x02\x00\xfa\x00\x0a\x00\x03\x00", 8));
  EXPECT_EQ(Str(bytes, 8), "SUB.EXAMPLE");
  EXPECT_EQ(Str(bytes, 23), "Users behind 2:250/10.3");
  EXPECT_EQ(Word(bytes, 104), 0x8001);
  TUucpMap back = TUucpMap::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(back.fido_node, m.fido_node);
  EXPECT_EQ(back.domain, m.domain);
  EXPECT_EQ(back.description, m.description);
  EXPECT_EQ(back.flags, m.flags);
}

TEST(EchoUserRecord, FieldsLieAtTheirOffsets) {
  TEchoUser e;
  e.fido_node = TFidoAddr{1, 105, 6, 0};
  e.uucp_user = "john@example.com";
  e.user_name = "John Smith";
  e.flags = 0x1234;
  std::string bytes = EncodeRecords<TEchoUser>({e});
  ASSERT_EQ(bytes.size(), 127u);
  // A point of 0 still takes its two bytes, so the user text starts at 8 for any address.
  EXPECT_EQ(std::string(bytes, 0, 8), std::string("\x01\x00\x69\x00\x06\x00\x00\x00", 8));
  EXPECT_EQ(Str(bytes, 8), "john@example.com");
  EXPECT_EQ(Str(bytes, 89), "John Smith");
  EXPECT_EQ(Word(bytes, 125), 0x1234);
  TEchoUser back = TEchoUser::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(back.fido_node, e.fido_node);
  EXPECT_EQ(back.uucp_user, e.uucp_user);
  EXPECT_EQ(back.user_name, e.user_name);
  EXPECT_EQ(back.flags, e.flags);
}

TEST(UucpRecordFile, ReadsWholeRecordsAndTreatsAMissingFileAsEmpty) {
  TempDirectory dir("uucprec");
  std::string path = dir.path() + "UNODES_1.DAT";
  EXPECT_TRUE(ReadRecordFile<TUucpNode>(path).empty());

  TUucpNode a, b;
  a.node_name = "FIRST";
  b.node_name = "SECOND";
  // The file does not exist yet, so the first append has to create it.
  ASSERT_TRUE(AppendRecord(path, a));
  ASSERT_TRUE(AppendRecord(path, b));
  // A record cut short at the end of the file is not a record.
  ASSERT_EQ(AppendToFile(path, std::string(100, 'x')), 0);
  // The file now holds 2 * 273 + 100 = 646 bytes: two whole records and a rest of 100 that is
  // dropped.
  std::vector<TUucpNode> nodes = ReadRecordFile<TUucpNode>(path);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].node_name, "FIRST");
  EXPECT_EQ(nodes[1].node_name, "SECOND");
}

}  // namespace
}  // namespace tw
