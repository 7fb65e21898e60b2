#include "tools/nodelist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/nodelist_reader.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

using Bytes = std::vector<uint8_t>;

void WriteBytes(const std::string& path, std::string_view bytes) {
  File f = File::Open(path, OpenMode::kCreate);
  f.Write(bytes);
}

std::string ReadBytes(const std::string& path) {
  auto data = ReadWholeFile(path);
  EXPECT_TRUE(data.has_value()) << path;
  return data.value_or("");
}

template <class R>
std::vector<R> ReadRecords(const std::string& path) {
  std::string data = ReadBytes(path);
  EXPECT_EQ(data.size() % R::kEncodedLength, 0u) << path;
  std::vector<R> out(data.size() / R::kEncodedLength);
  for (size_t i = 0; i < out.size(); ++i)
    out[i].DecodeFrom(reinterpret_cast<const uint8_t*>(data.data()) + i * R::kEncodedLength);
  return out;
}

std::string Join(const std::vector<std::string>& lines, std::string_view end, bool last_end) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    s += lines[i];
    if (i + 1 < lines.size() || last_end) s += end;
  }
  return s;
}

// Moves a file's modification time by `seconds`.
void Touch(const std::string& path, int seconds) {
  auto t = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, t + std::chrono::seconds(seconds));
}

// ---------------------------------------------------------------------------

TEST(NodelistRecordsTest, LayoutsAreByteExact) {
  TNodeIndexRec n{0x0102, 0x0304, 0xFFFE, kPrivateList, 0x0A0B0C0D};
  Bytes nb(TNodeIndexRec::kEncodedLength, 0xEE);
  n.EncodeTo(nb.data());
  EXPECT_EQ(nb, (Bytes{0x02, 0x01, 0x04, 0x03, 0xFE, 0xFF, 2, 0x0D, 0x0C, 0x0B, 0x0A}));
  TNodeIndexRec n2;
  n2.DecodeFrom(nb.data());
  EXPECT_EQ(n2, n);

  TUserIndexRec u{"PUBLIC JOHN Q", kPublicList, 1234567};
  Bytes ub(TUserIndexRec::kEncodedLength, 0xEE);
  u.EncodeTo(ub.data());
  EXPECT_EQ(ub[0], 13);
  EXPECT_EQ(std::string(ub.begin() + 1, ub.begin() + 14), "PUBLIC JOHN Q");
  EXPECT_EQ(ub[14], 0);  // the unused part of the name is cleared
  EXPECT_EQ(ub[36], 1);
  EXPECT_EQ((Bytes(ub.begin() + 37, ub.end())), (Bytes{0x87, 0xD6, 0x12, 0x00}));
  TUserIndexRec u2;
  u2.DecodeFrom(ub.data());
  EXPECT_EQ(u2, u);

  TNodelistStamp s;
  s.public_name = "\\FD\\NODELIST\\NODELIST.123";
  s.private_name = "\\FD\\NODELIST\\PRIVATE.PVT";
  s.public_date = "05-03-24";
  s.public_time = "13:45:07";
  s.public_size = 0x01020304;
  s.private_date = "01-02-99";
  s.private_time = "00:00:59";
  s.private_size = 77;
  s.node_index_size = 11 * 3;
  s.user_index_size = 41 * 4;
  Bytes sb(TNodelistStamp::kEncodedLength, 0xEE);
  s.EncodeTo(sb.data());
  auto str = [&](size_t at) { return std::string(sb.begin() + at + 1, sb.begin() + at + 1 + sb[at]); };
  auto u32 = [&](size_t at) {
    return uint32_t(sb[at] | sb[at + 1] << 8 | sb[at + 2] << 16 | uint32_t(sb[at + 3]) << 24);
  };
  EXPECT_EQ(str(0), s.public_name);
  EXPECT_EQ(str(129), s.private_name);
  EXPECT_EQ(str(258), "05-03-24");
  EXPECT_EQ(str(267), "13:45:07");
  EXPECT_EQ(u32(276), 0x01020304u);
  EXPECT_EQ(str(280), "01-02-99");
  EXPECT_EQ(str(289), "00:00:59");
  EXPECT_EQ(u32(298), 77u);
  EXPECT_EQ(u32(302), 33u);
  EXPECT_EQ(u32(306), 164u);
  TNodelistStamp s2;
  s2.DecodeFrom(sb.data());
  EXPECT_EQ(s2, s);
}

TEST(NodelistParseTest, KeywordsAndFields) {
  struct Case {
    const char* line;
    bool node_line;
    uint16_t zone, net, node;  // the state afterwards
    const char* sysop;
  };
  // Each case starts from 2:250/9 with sysop "Before".
  const Case cases[] = {
      {"Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,XA", true, 2, 2, 0,
       "Jane Coordinator"},
      {"zone,3,Lower,Case,Z_C,-Unpublished-,300", true, 3, 3, 0, "Z C"},
      {"Region,24,Germany,Berlin,Hans_Meier,49-30-1,9600,CM", true, 2, 24, 0, "Hans Meier"},
      {"Host,240,Net_240,Berlin,Karl_Host,49-30-2,9600,CM", true, 2, 240, 0, "Karl Host"},
      {"Hub,100,Hub_System,Berlin,Anna_Hub,49-30-4,9600", true, 2, 250, 100, "Anna Hub"},
      {"Pvt,5,Private_Box,Berlin,Pete_Private,-Unpublished-,300", true, 2, 250, 5,
       "Pete Private"},
      {"Hold,6,Held,Berlin,Harry_Hold,49-30-6,300", true, 2, 250, 6, "Harry Hold"},
      {"Down,7,Gone,Berlin,Dora_Down,49-30-7,300", true, 2, 250, 7, "Dora Down"},
      {",10,BBS_Ten,Berlin,John_Q_Public,49-30-10,9600,V32B", true, 2, 250, 10,
       "John Q Public"},
      {"   ,11,Blanks,Around,Bea_Blank,1-2,300   ", true, 2, 250, 11, "Bea Blank"},
      {",12,Short", true, 2, 250, 12, ""},
      {",13,Sys,Loc,A_Very_Long_Sysop_Name_Of_More_Than_35_Chars,1-2,300", true, 2, 250, 13,
       "A Very Long Sysop Name Of More Than"},
      {",70000,Too_Big,Loc,Big_Number,1-2,300", true, 2, 250, 0, "Big Number"},
      {",000010,Zeros,Loc,Zed_Zero,1-2,300", true, 2, 250, 10, "Zed Zero"},
      {"Host,0000000000000250,Z,Loc,Hal,1-2,300", true, 2, 250, 0, "Hal"},
      {",0000065536,Too_Big,Loc,Big,1-2,300", true, 2, 250, 0, "Big"},
      {",00,Zero,Loc,Nil,1-2,300", true, 2, 250, 0, "Nil"},
      {", 12 ,Blanks,Loc,Bo,1-2,300", true, 2, 250, 12, "Bo"},  // blanks around are kept out
      {",1x,Not_Decimal,Loc,Bad_Number,1-2,300", true, 2, 250, 0, "Bad Number"},
      {"Zone,X,Bad_Zone,Loc,Zed,1-2,300", true, 0, 0, 0, "Zed"},
      {"Host,-1,Negative,Loc,Neg,1-2,300", true, 2, 0, 0, "Neg"},
      // Not node lines: the state stays.
      {";S A comment, with a comma", false, 2, 250, 9, "Before"},
      {"#Another, comment", false, 2, 250, 9, "Before"},
      {"Point,1,Point_One,Berlin,Paul_Point,-Unpublished-,300", false, 2, 250, 9, "Before"},
      {"Boss,2:250/10", false, 2, 250, 9, "Before"},
      {"A line without a comma", false, 2, 250, 9, "Before"},
      {"", false, 2, 250, 9, "Before"},
      {"Hubx,1,Bad,Keyword,Xavier,1-2,300", false, 2, 250, 9, "Before"},
  };
  for (const Case& c : cases) {
    NodeLineState st;
    st.zone = 2, st.net = 250, st.node = 9;
    std::memcpy(st.sysop, "Before", 6);
    st.sysop_length = 6;
    EXPECT_EQ(ParseNodelistLine(c.line, &st), c.node_line) << c.line;
    EXPECT_EQ(st.zone, c.zone) << c.line;
    EXPECT_EQ(st.net, c.net) << c.line;
    EXPECT_EQ(st.node, c.node) << c.line;
    EXPECT_EQ(st.sysop_name(), c.sysop) << c.line;
  }
}

TEST(NodelistParseTest, UserIndexNameAndFieldReaders) {
  const std::pair<const char*, const char*> names[] = {
      {"Jane Q Public", "PUBLIC JANE Q"}, {"John Doe", "DOE JOHN"}, {"Sysop", "SYSOP"},
      {"", ""},  {"Ende ", " ENDE"},      {"\x84rger \x81""ber", "\x81""BER \x84RGER"},
  };
  for (auto [sysop, want] : names) EXPECT_EQ(UserIndexName(sysop), want) << sysop;
  // The name is cut to 35 characters before its last word moves to the
  // front; blanks near the cut decide what the last word is.
  const std::string a32(32, 'A'), a33(33, 'A'), a34(34, 'A');
  const std::pair<std::string, std::string> cut[] = {
      {a32 + " BC", "BC " + a32},
      {a33 + " BCD", "B " + a33},
      {a34 + " XYZ", " " + a34},
      {a34 + "ZZ", a34 + "Z"},
  };
  for (const auto& [sysop, want] : cut) EXPECT_EQ(UserIndexName(sysop), want) << sysop;

  std::string line = "Hub,100,Hub_System,New_York_NY,Anna_Hub,1-212-555-1212,9600,CM,XA,V32B";
  EXPECT_EQ(NodeSystemName(line), "Hub System");
  EXPECT_EQ(NodeLocation(line), "New York NY");
  EXPECT_EQ(NodeSysopName(line), "Anna Hub");
  EXPECT_EQ(NodePhone(line), "1-212-555-1212");
  EXPECT_EQ(NodeSpeedAndFlags(line), "9600,CM,XA,V32B");
  EXPECT_EQ(NodePhone("Zone,2,No_Phone"), "");
  EXPECT_EQ(NodeSpeedAndFlags(",1,A,B,C,D_E,300"), "300");
  EXPECT_EQ(NodeSpeedAndFlags(",1,A,B,C,D_E"), "");
}

// ---------------------------------------------------------------------------

class NodelistCompileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDirectory(NodePath()), 0); }
  std::string Path(const std::string& name) const { return tmp_.path() + name; }
  std::string NodePath() const { return tmp_.path() + "NODES/"; }
  std::string Dir() const { return CompiledNodelistDir(NodePath(), 'A'); }
  std::vector<TNodeIndexRec> Nodes() const {
    return ReadRecords<TNodeIndexRec>(Dir() + kNodeIndexFileName);
  }
  std::vector<TUserIndexRec> Users() const {
    return ReadRecords<TUserIndexRec>(Dir() + kUserIndexFileName);
  }
  int Compile(const std::string& pub, const std::string& priv = "") {
    return CompileNodelist('A', "2:240/1", NodePath(), pub, priv, work_);
  }
  bool Valid() {
    NodelistCompiler w;
    return NodelistIsValid('A', NodePath(), w);
  }

  TempDirectory tmp_{"nodelist"};
  NodelistCompiler work_;
};

TEST_F(NodelistCompileTest, ResolvesListNames) {
  for (const char* n : {"NODELIST.123", "NODELIST.130", "NODELIST.ZIP", "NODELIST.A23",
                        "OTHER.TXT", "PRIVATE.PVT"})
    WriteBytes(Path(n), ";\r\n");

  struct Case {
    std::string pub, priv, want_pub, want_priv;
  };
  const Case cases[] = {
      // The first decimal extension of the directory search.
      {Path("NODELIST"), "", Path("NODELIST.123"), ""},
      {Path("nodelist"), Path("PRIVATE.PVT"), Path("nodelist.123"), Path("PRIVATE.PVT")},
      // A name with an extension is kept only when the file exists.
      {Path("NODELIST.130"), Path("PRIVATE.999"), Path("NODELIST.130"), ""},
      // No decimal extension: the name stays (and later fails to open).
      {Path("OTHER"), Path("MISSING"), Path("OTHER"), Path("MISSING")},
  };
  for (const Case& c : cases) {
    std::string pub = c.pub, priv = c.priv;
    ResolveNodelistFiles(&pub, &priv);
    EXPECT_EQ(pub, c.want_pub) << c.pub;
    EXPECT_EQ(priv, c.want_priv) << c.priv;
  }
}

TEST_F(NodelistCompileTest, BuildsSortedNodeIndexAndUserIndexInListOrder) {
  // Two zones that both have a net 240; a zone 0 section; nodes before the
  // first Zone line take the own address 2:240.
  std::vector<std::string> pub = {
      ",7,Early_Bird,Berlin,Erna_Early,49-1,300",
      ";S Comment",
      "Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,XA",
      "Host,240,Net_240,Berlin,Karl_Host,49-30-2,9600,CM",
      ",9,Nine,Berlin,John_Q_Public,49-30-9,9600",
      ",1,One,Berlin,Ole_One,49-30-1,9600",
      "Point,1,Point_One,Berlin,Paul_Point,-Unpublished-,300",
      "Region,24,Germany,Berlin,Hans_Meier,49-30-3,9600",
      "Zone,1,North_America,Here,Bob_Zone,1-1,300",
      "Host,240,Net_240_US,Boston,Al_US,1-2,300",
      ",1,Boston_BBS,Boston,Sue_Smith,1-3,300",
      "Zone,0,Nowhere,Nowhere,Zero_Zone,0-0,300",
      ",5,Lost,Nowhere,Lost_Node,0-1,300",
  };
  std::vector<std::string> priv = {
      "Host,240,Net_240,Berlin,Karl_Private,-Unpublished-,300",
      "Zone,2,Europe,Somewhere,Jane_Private,-Unpublished-,300",
      "Host,240,Net_240,Berlin,Kai_Private,-Unpublished-,300",
      "Pvt,9,Second_Nine,Berlin,Nina_Nine,-Unpublished-,300",
  };
  std::string pub_text = Join(pub, "\r\n", true), priv_text = Join(priv, "\n", false);
  WriteBytes(Path("NODELIST.205"), pub_text);
  WriteBytes(Path("PRIVATE.LST"), priv_text);

  ASSERT_EQ(Compile(Path("NODELIST"), Path("PRIVATE.LST")), kCompileOk);

  auto at = [&](const std::string& text, const std::string& line) {
    size_t pos = text.find(line);
    EXPECT_NE(pos, std::string::npos) << line;
    return int32_t(pos);
  };
  auto p = [&](int i) { return at(pub_text, pub[i]); };
  auto q = [&](int i) { return at(priv_text, priv[i]); };

  // Sorted by zone, net, node; equal keys in list order; zone 0 dropped;
  // the private list's first Host line goes on in the public list's zone 0.
  std::vector<TNodeIndexRec> want_nodes = {
      {1, 1, 0, 1, p(8)},   {1, 240, 0, 1, p(9)}, {1, 240, 1, 1, p(10)},
      {2, 2, 0, 1, p(2)},   {2, 2, 0, 2, q(1)},   {2, 24, 0, 1, p(7)},
      {2, 240, 0, 1, p(3)},
      {2, 240, 0, 2, q(2)}, {2, 240, 1, 1, p(5)}, {2, 240, 7, 1, p(0)},
      {2, 240, 9, 1, p(4)}, {2, 240, 9, 2, q(3)},
  };
  EXPECT_EQ(Nodes(), want_nodes);

  std::vector<TUserIndexRec> want_users = {
      {"EARLY ERNA", 1, p(0)},       {"COORDINATOR JANE", 1, p(2)}, {"HOST KARL", 1, p(3)},
      {"PUBLIC JOHN Q", 1, p(4)},    {"ONE OLE", 1, p(5)},          {"MEIER HANS", 1, p(7)},
      {"ZONE BOB", 1, p(8)},         {"US AL", 1, p(9)},            {"SMITH SUE", 1, p(10)},
      {"ZONE ZERO", 1, p(11)},       {"NODE LOST", 1, p(12)},       {"PRIVATE KARL", 2, q(0)},
      {"PRIVATE JANE", 2, q(1)},     {"PRIVATE KAI", 2, q(2)},     {"NINE NINA", 2, q(3)},
  };
  EXPECT_EQ(Users(), want_users);

  // The stamp names the files used, with their size, and the index sizes.
  const TNodelistStamp& st = work_.stamp;
  EXPECT_EQ(st.public_name, Path("NODELIST.205"));
  EXPECT_EQ(st.private_name, Path("PRIVATE.LST"));
  EXPECT_EQ(st.public_size, int32_t(pub_text.size()));
  EXPECT_EQ(st.private_size, int32_t(priv_text.size()));
  EXPECT_EQ(st.public_date.size(), 8u);
  EXPECT_EQ(st.public_time.size(), 8u);
  EXPECT_EQ(st.node_index_size, int32_t(want_nodes.size() * 11));
  EXPECT_EQ(st.user_index_size, int32_t(want_users.size() * 41));
  std::string stamp_bytes = ReadBytes(Dir() + kNodelistStampFileName);
  ASSERT_EQ(stamp_bytes.size(), TNodelistStamp::kEncodedLength);
  TNodelistStamp on_disk;
  on_disk.DecodeFrom(reinterpret_cast<const uint8_t*>(stamp_bytes.data()));
  EXPECT_EQ(on_disk, st);

  // Every record leads back to its line; no temporary file is left.
  NodelistCompiler reader;
  ASSERT_TRUE(NodelistIsValid('A', NodePath(), reader));
  ASSERT_TRUE(ReadNodeLine(reader, want_nodes[3]));
  EXPECT_EQ(reader.line, pub[2]);
  ASSERT_TRUE(ReadNodeLine(reader, want_users.back()));
  EXPECT_EQ(reader.line, priv[3]);  // the last line, without a line end
  EXPECT_EQ(FindFiles(Dir() + "*.$$$").size(), 0u);
}

TEST_F(NodelistCompileTest, LineEndsAndLongLinesGiveTrueOffsets) {
  std::string long_comment = ";" + std::string(400, 'c') + ",x";
  std::string long_node = ",77,Long_System,Town,Late_Sysop,1-1,300," + std::string(300, 'F');
  std::vector<std::string> lines = {
      "Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,XA",
      long_comment,
      "Host,250,Net_250,Town,Host_Sysop,1-2,300",
      "",
      ",1,First,Town,Fred_First,1-3,300",
      long_node,
      ",2,Second,Town,Sam_Second,1-4,300",
      ",3,Last,Town,Lena_Last,1-5,300",
  };
  struct Variant {
    const char* name;
    std::string text;
  };
  std::string mixed;
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\n", "\r\n", "\r", ""};
  for (size_t i = 0; i < lines.size(); ++i) mixed += lines[i] + ends[i];
  const Variant variants[] = {
      {"CR LF", Join(lines, "\r\n", true)},
      {"LF", Join(lines, "\n", true)},
      {"LF, no final end", Join(lines, "\n", false)},
      {"CR", Join(lines, "\r", true)},
      {"mixed", mixed},
  };

  std::vector<TNodeIndexRec> first_nodes;
  std::vector<TUserIndexRec> first_users;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    WriteBytes(Path("NODELIST.001"), v.text);
    ASSERT_EQ(Compile(Path("NODELIST")), kCompileOk);
    std::vector<TNodeIndexRec> nodes = Nodes();
    std::vector<TUserIndexRec> users = Users();
    ASSERT_EQ(nodes.size(), 6u);
    ASSERT_EQ(users.size(), 6u);

    // Each offset is where the line starts in this very file.
    NodelistCompiler reader;
    ASSERT_TRUE(NodelistIsValid('A', NodePath(), reader));
    for (const TNodeIndexRec& r : nodes) {
      ASSERT_TRUE(ReadNodeLine(reader, r));
      size_t line_no = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) {
                                      return l.substr(0, 255) == reader.line;
                                    }) - lines.begin();
      ASSERT_LT(line_no, lines.size()) << "offset " << r.offset << " reads " << reader.line;
      EXPECT_EQ(size_t(r.offset), v.text.find(lines[line_no]));
    }
    EXPECT_EQ(nodes.back().node, 77);
    EXPECT_EQ(users[3].name, "SYSOP LATE") << "the long line keeps its sysop";

    // Apart from the offsets, every variant gives the same records.
    auto strip = [](auto recs) {
      for (auto& r : recs) r.offset = 0;
      return recs;
    };
    if (first_nodes.empty()) {
      first_nodes = strip(nodes);
      first_users = strip(users);
    } else {
      EXPECT_EQ(strip(nodes), first_nodes);
      EXPECT_EQ(strip(users), first_users);
    }
  }
}

TEST_F(NodelistCompileTest, ScannerHandlesLinesAcrossItsBuffer) {
  // Lines of every length around the scanner's window, with CR LF split
  // across two windows.
  std::string text;
  std::vector<std::pair<size_t, std::string>> want;
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    size_t len = 1 + rng() % 40;
    if (i % 500 == 0) len = 3000 + rng() % 3000;  // longer than the buffer
    std::string line(len, char('a' + i % 26));
    want.push_back({text.size(), line.substr(0, 255)});
    const char* end[] = {"\r\n", "\n", "\r"};
    text += line + end[rng() % 3];
  }
  // Only the text may be read: the scanner copies the windows near its end.
  NodelistLineScanner scanner(255, 1024);
  ASSERT_TRUE(scanner.Start(text.data(), text.size(), text.size(), 0));
  ScannedLine line;
  size_t i = 0;
  while (scanner.Next(&line)) {
    ASSERT_LT(i, want.size());
    ASSERT_EQ(line.offset, want[i].first) << "line " << i;
    ASSERT_EQ(line.text, want[i].second) << "line " << i;
    ++i;
  }
  EXPECT_EQ(i, want.size());
}

TEST_F(NodelistCompileTest, SortsLargeListsByZoneNetNodeKeepingListOrder) {
  // Large enough for the counting sort; many equal keys.
  std::mt19937 rng(42);
  std::string text;
  struct Want {
    uint16_t zone, net, node;
    int32_t offset;
  };
  std::vector<Want> want;
  uint16_t zone = 2, net = 240;  // the own address until the first Zone line
  for (int i = 0; i < 20000; ++i) {
    int32_t offset = int32_t(text.size());
    int r = int(rng() % 100);
    if (r < 2) {
      zone = uint16_t(rng() % 6);  // zone 0 now and then
      net = zone;
      text += "Zone," + std::to_string(zone) + ",Z,Z,Zed,1-1,300\r\n";
      if (zone != 0) want.push_back({zone, net, 0, offset});
    } else if (r < 10) {
      net = uint16_t(rng() % 10 == 0 ? rng() % 65536 : rng() % 300);
      text += "Host," + std::to_string(net) + ",H,H,Hal,1-1,300\r\n";
      if (zone != 0) want.push_back({zone, net, 0, offset});
    } else {
      uint16_t node = uint16_t(rng() % 50);
      text += "," + std::to_string(node) + ",N,N,Ned,1-1,300\r\n";
      if (zone != 0) want.push_back({zone, net, node, offset});
    }
  }
  std::stable_sort(want.begin(), want.end(), [](const Want& a, const Want& b) {
    return std::tie(a.zone, a.net, a.node) < std::tie(b.zone, b.net, b.node);
  });
  WriteBytes(Path("NODELIST.099"), text);
  ASSERT_EQ(Compile(Path("NODELIST")), kCompileOk);
  std::vector<TNodeIndexRec> nodes = Nodes();
  ASSERT_EQ(nodes.size(), want.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_EQ(nodes[i], (TNodeIndexRec{want[i].zone, want[i].net, want[i].node, 1,
                                       want[i].offset}))
        << "record " << i;
  }
}

TEST_F(NodelistCompileTest, ResultCodes) {
  // No list at all.
  EXPECT_EQ(Compile(""), kCompileNoLists);
  EXPECT_EQ(Compile(Path("NODELIST.123"), Path("PRIVATE.PVT")), kCompileNoLists);
  // A list without any node line (also one that does not open).
  WriteBytes(Path("EMPTY.001"), ";S Nothing here\r\nPoint,1,P,P,P,1,300\r\n");
  EXPECT_EQ(Compile(Path("EMPTY"), Path("NOTHERE")), kCompileNoNodes);
  EXPECT_EQ(Compile(Path("NOTHERE")), kCompileNoNodes);
  // The compiled nodelist's directory cannot be made: NodePath is a file,
  // or it does not exist (it is not made, only the one directory in it).
  WriteBytes(Path("AFILE"), "x");
  EXPECT_EQ(CompileNodelist('A', "", Path("AFILE"), Path("EMPTY"), "", work_),
            kCompileNoLists);
  EXPECT_EQ(CompileNodelist('A', "", Path("NO/SUCH/"), Path("EMPTY"), "", work_),
            kCompileNoLists);
  EXPECT_FALSE(DirectoryExists(Path("NO")));
  // An ID that could not name the directory and its files.
  for (char id : {'\0', '/', '.', ' '}) {
    EXPECT_EQ(CompileNodelist(id, "", NodePath(), Path("EMPTY"), "", work_), kCompileNoLists);
    EXPECT_FALSE(NodelistIsValid(id, NodePath(), work_));
  }
  std::vector<DirEntry> made = FindFiles(NodePath() + "*", true);
  ASSERT_EQ(made.size(), 1u) << "only FIDO_A, of the compiles before";
  EXPECT_EQ(made[0].name, "FIDO_A");
  // A list whose nodes all lie in zone 0 has no zone to sort by: the sort
  // fails and the indexes of the last good compile stay.
  WriteBytes(Path("GOOD.001"), "Zone,2,Z,Z,Two,1,300\r\n");
  ASSERT_EQ(CompileNodelist('A', "", NodePath(), Path("GOOD"), "", work_), kCompileOk);
  WriteBytes(Path("ZERO.001"), "Zone,0,Z,Z,Zero,1,300\r\n,1,N,N,Ned,1,300\r\n");
  EXPECT_EQ(CompileNodelist('A', "", NodePath(), Path("ZERO"), "", work_), kCompileSortFailed);
  EXPECT_EQ(Nodes().size(), 1u);
  EXPECT_EQ(Users().size(), 1u);
  EXPECT_EQ(FindFiles(Dir() + "*.$$$").size(), 0u);
  // The same without a Zone line, from an own address in zone 0.
  WriteBytes(Path("NOZONE.001"), ",1,N,N,Ned,1,300\r\n");
  EXPECT_EQ(CompileNodelist('A', "", NodePath(), Path("NOZONE"), "", work_), kCompileSortFailed);
  EXPECT_EQ(CompileNodelist('A', "2:240/1", NodePath(), Path("NOZONE"), "", work_), kCompileOk);
}

TEST_F(NodelistCompileTest, StaleStampMakesTheNodelistInvalid) {
  std::string list = Path("NODELIST.100");
  std::string priv = Path("PRIVATE.PVT");
  WriteBytes(list, "Zone,2,E,S,J,1,300\r\n,1,N,N,Ned,1,300\r\n");
  WriteBytes(priv, ",2,P,P,Pat,1,300\r\n");
  EXPECT_FALSE(Valid()) << "nothing compiled yet";
  ASSERT_EQ(Compile(Path("NODELIST"), priv), kCompileOk);
  EXPECT_TRUE(Valid());

  // A changed time, a changed size, a missing list or a damaged index.
  Touch(list, 120);
  EXPECT_FALSE(Valid());
  ASSERT_EQ(Compile(Path("NODELIST"), priv), kCompileOk);
  EXPECT_TRUE(Valid());

  WriteBytes(priv, ",2,P,P,Pat,1,300\r\n,3,Q,Q,Quinn,1,300\r\n");
  EXPECT_FALSE(Valid());
  ASSERT_EQ(Compile(Path("NODELIST"), priv), kCompileOk);
  EXPECT_TRUE(Valid());

  std::string users = Dir() + kUserIndexFileName;
  std::string user_bytes = ReadBytes(users);
  WriteBytes(users, user_bytes.substr(0, user_bytes.size() - 1));
  EXPECT_FALSE(Valid());
  WriteBytes(users, user_bytes);
  EXPECT_TRUE(Valid());

  std::string stamp = Dir() + kNodelistStampFileName;
  std::string stamp_bytes = ReadBytes(stamp);
  WriteBytes(stamp, stamp_bytes.substr(0, 300));
  EXPECT_FALSE(Valid());
  WriteBytes(stamp, stamp_bytes);
  EXPECT_TRUE(Valid());

  ASSERT_EQ(RemoveFile(priv), 0);
  EXPECT_FALSE(Valid());

  // A compile that finds no node lines leaves the old indexes alone; they
  // do not match the new list, so the nodelist stays invalid.
  WriteBytes(priv, ",2,P,P,Pat,1,300\r\n");
  ASSERT_EQ(Compile(Path("NODELIST"), priv), kCompileOk);
  std::string nodes_before = ReadBytes(Dir() + kNodeIndexFileName);
  WriteBytes(list, ";S emptied\r\n");
  RemoveFile(priv);
  EXPECT_EQ(Compile(Path("NODELIST"), priv), kCompileNoNodes);
  EXPECT_EQ(ReadBytes(Dir() + kNodeIndexFileName), nodes_before);
  EXPECT_FALSE(Valid());
}

TEST_F(NodelistCompileTest, ReadNodeLineStopsAtTheRecordedSize) {
  std::string list = Path("NODELIST.100");
  WriteBytes(list, "Zone,2,E,S,Jo,1,300\r\n,1,N,N,Ned,1,300");
  ASSERT_EQ(Compile(Path("NODELIST")), kCompileOk);
  NodelistCompiler reader;
  ASSERT_TRUE(NodelistIsValid('A', NodePath(), reader));
  std::vector<TNodeIndexRec> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 2u);
  NodelistCompiler other;
  ASSERT_TRUE(NodelistIsValid('A', NodePath(), other));
  // Bytes appended after the compile are not part of the last line.
  {
    File f = File::Open(list, OpenMode::kAppend);
    f.Write(std::string_view("XYZ,more"));
  }
  ASSERT_TRUE(ReadNodeLine(reader, nodes[1]));
  EXPECT_EQ(reader.line, ",1,N,N,Ned,1,300");
  ASSERT_TRUE(ReadNodeLine(reader, nodes[0]));
  EXPECT_EQ(reader.line, "Zone,2,E,S,Jo,1,300");
  // A list the stamp does not name, or a file that is gone, reads nothing.
  EXPECT_FALSE(ReadNodeLine(reader, kPrivateList, 0));
  EXPECT_EQ(reader.line, "");
  RemoveFile(list);
  EXPECT_FALSE(ReadNodeLine(other, nodes[0]));
}

// What a reader of the set sees: nothing when it is not valid, else every
// node with the line its index record points to.
std::string Listing(const std::string& node_path) {
  NodelistCompiler work;
  if (!NodelistIsValid('A', node_path, work)) return "invalid";
  std::optional<File> index = work.OpenSetFile(kNodeIndexFileName);
  if (!index) return "no index";
  std::string out, data(index->Size(), '\0');
  index->ReadExact(data.data(), data.size());
  for (size_t i = 0; i + TNodeIndexRec::kEncodedLength <= data.size();
       i += TNodeIndexRec::kEncodedLength) {
    TNodeIndexRec rec;
    rec.DecodeFrom(reinterpret_cast<const uint8_t*>(data.data()) + i);
    ReadNodeLine(work, rec);
    out += std::to_string(rec.net) + "/" + std::to_string(rec.node) + " " + work.line + "\n";
  }
  return out;
}

// What a compile of `text` (the public list) must give, made line by line
// with the plain line reader: the user records in list order, the node
// records sorted stably by zone, net and node.
struct ExpectedIndexes {
  std::vector<TNodeIndexRec> nodes;
  std::vector<TUserIndexRec> users;
};
ExpectedIndexes IndexesLineByLine(const std::string& text, uint16_t zone, uint16_t net) {
  ExpectedIndexes want;
  NodeLineState st;
  st.zone = zone, st.net = net;
  std::string_view rest(text);
  rest = rest.substr(0, rest.find('\x1A'));
  for (size_t at = 0; at < rest.size();) {
    size_t end = std::min(rest.find_first_of("\r\n", at), rest.size());
    std::string_view line = rest.substr(at, std::min<size_t>(end - at, kNodelistLineCapacity));
    if (ParseNodelistLine(line, &st)) {
      want.users.push_back({UserIndexName(st.sysop_name()), 1, int32_t(at)});
      if (st.zone != 0) want.nodes.push_back({st.zone, st.net, st.node, 1, int32_t(at)});
    }
    at = end + (rest.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  std::stable_sort(want.nodes.begin(), want.nodes.end(), [](const auto& a, const auto& b) {
    return std::tie(a.zone, a.net, a.node) < std::tie(b.zone, b.net, b.node);
  });
  return want;
}

// A random list with whatever a list from outside may hold: every kind of
// line, numbers with blanks, zeros and letters, names of every length with
// blanks, underscores and small letters, zone 0, lines longer than a block,
// every kind of line end, and a Ctrl-Z near its end.
std::string RandomList(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](std::initializer_list<const char*> from) {
    return std::string(from.begin()[rng() % from.size()]);
  };
  auto number = [&] {
    switch (rng() % 8) {
      case 0: return std::string("000") + std::to_string(rng() % 100);
      case 1: return std::to_string(60000 + rng() % 10000);  // above 65535 now and then
      case 2: return pick({"", " 7 ", "1x", "-3", "00000000012", "99999999"});
      default: return std::to_string(rng() % (rng() % 4 == 0 ? 65536 : 300));
    }
  };
  auto name = [&] {
    std::string n;
    size_t len = rng() % 46;
    for (size_t i = 0; i < len; ++i) {
      uint32_t r = rng() % 20;
      n += r == 0 ? '_' : r == 1 ? ' ' : r == 2 ? char(0x80 + rng() % 128)
           : r < 8 ? char('a' + rng() % 26) : char('A' + rng() % 26);
    }
    return n;
  };
  std::string text;
  for (int i = 0; i < 6000; ++i) {
    std::string line;
    uint32_t kind = rng() % 100;
    if (kind < 3) {
      line = pick({"Zone", "zone"}) + "," + (rng() % 5 == 0 ? "0" : number());
    } else if (kind < 10) {
      line = pick({"Region", "Host", "HOST"}) + "," + number();
    } else if (kind < 16) {
      line = pick({"Hub", "Pvt", "Hold", "Down", "pvt", "Point", "Boss"}) + "," + number();
    } else if (kind < 20) {
      line = pick({";S comment, with a comma", "", "no comma here", "#x,y", "Hubx,1,a,b,c"});
    } else {
      line = "," + number();
    }
    if (line.find(',') != std::string::npos && kind >= 3 && rng() % 10 != 0)
      line += ",Sys_" + name() + ",Loc," + name() + ",1-2-3,9600,CM,XA";
    if (rng() % 50 == 0) line = " " + line + "  ";
    if (rng() % 200 == 0) line += std::string(300 + rng() % 6000, 'F');
    text += line + pick({"\r\n", "\r\n", "\r\n", "\n", "\r"});
  }
  return text;
}

// However a list is cut into blocks and however many threads parse them,
// the indexes are those of reading it line by line.
TEST_F(NodelistCompileTest, BlocksAndThreadsGiveTheIndexesOfReadingLineByLine) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::string text = RandomList(seed);
    if (seed == 3) text.insert(text.size() * 9 / 10, "\x1A");
    WriteBytes(Path("NODELIST.001"), text);
    ExpectedIndexes want = IndexesLineByLine(text, 2, 240);
    ASSERT_GT(want.nodes.size(), 1000u);
    struct Options {
      size_t block_size;
      unsigned threads;
    };
    for (Options o : {Options{size_t(256) << 10, 1}, Options{1024, 1}, Options{1500, 3},
                      Options{4096, 2}, Options{10000, 4}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", blocks of " +
                   std::to_string(o.block_size) + ", threads " + std::to_string(o.threads));
      work_.options.block_size = o.block_size;
      work_.options.threads = o.threads;
      ASSERT_EQ(Compile(Path("NODELIST")), kCompileOk);
      std::vector<TUserIndexRec> users = Users();
      ASSERT_EQ(users.size(), want.users.size());
      for (size_t i = 0; i < users.size(); ++i) ASSERT_EQ(users[i], want.users[i]) << "user " << i;
      std::vector<TNodeIndexRec> nodes = Nodes();
      ASSERT_EQ(nodes.size(), want.nodes.size());
      for (size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(nodes[i], want.nodes[i]) << "node " << i;
    }
  }
}

// A kill at any step of a compile leaves the old set or the new one, never
// a mix, also where folders cannot be exchanged in one step; the next
// compile leaves no trace of the killed one.
TEST_F(NodelistCompileTest, KilledCompileLeavesTheOldSetOrTheNew) {
  // Two lists of the same size and shape: a mix of their sets would pass
  // the size checks.
  auto list = [](char c) {
    std::string t = "Zone,2,E,S,Jo,1,300\r\n";
    for (int i = 1; i <= 300; ++i) t += "," + std::to_string(i) + "," + c + ",Loc,S_" + c + ",1,300\r\n";
    return t;
  };
  WriteBytes(Path("OLD.001"), list('o'));
  WriteBytes(Path("NEW.001"), list('n'));
  ASSERT_EQ(Compile(Path("NEW")), kCompileOk);
  const std::string new_listing = Listing(NodePath());
  ASSERT_EQ(Compile(Path("OLD")), kCompileOk);
  const std::string old_listing = Listing(NodePath());
  ASSERT_NE(old_listing, new_listing);
  // Files of others in the set's folder stay through every compile.
  WriteBytes(Dir() + "ENGINE.DAT", "kept");

  // The folders are exchanged in one step; with a folder inside the set's
  // folder (which cannot go along as a link) the files are replaced one by
  // one instead.
  struct Step {
    const char* step;
    int nth;
    bool subfolder;
  } steps[] = {{"nodelist.staged", 1, false},        {"nodelist.exchanged", 1, false},
               {"nodelist.staged", 1, true},         {"nodelist.stamp-removed", 1, true},
               {"nodelist.file-replaced", 1, true},  {"nodelist.file-replaced", 2, true},
               {"nodelist.file-replaced", 3, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.step) + " " + std::to_string(s.nth));
    if (s.subfolder && !DirectoryExists(Dir() + "SUB")) {
      ASSERT_EQ(MakeDirectory(Dir() + "SUB"), 0);
    }
    ASSERT_EQ(Compile(Path("OLD")), kCompileOk);
    ASSERT_EQ(testing::RunKilledAt(s.step, s.nth, [&] { Compile(Path("NEW")); }),
              testing::KillOutcome::kKilled);
    std::string seen = Listing(NodePath());
    if (s.subfolder) {
      // File by file, the set in between reads as not valid.
      EXPECT_TRUE(seen == old_listing || seen == new_listing || seen == "invalid")
          << seen.substr(0, 200);
    } else {
      EXPECT_TRUE(seen == old_listing || seen == new_listing) << seen.substr(0, 200);
    }
    EXPECT_EQ(ReadBytes(Dir() + "ENGINE.DAT"), "kept");
    ASSERT_EQ(Compile(Path("NEW")), kCompileOk);
    EXPECT_EQ(Listing(NodePath()), new_listing);
    std::vector<DirEntry> left = FindFiles(NodePath() + "*", true);
    ASSERT_EQ(left.size(), 1u) << left.back().name;
    EXPECT_EQ(left[0].name, "FIDO_A");
    EXPECT_EQ(ReadBytes(Dir() + "ENGINE.DAT"), "kept");
    EXPECT_EQ(DirectoryExists(Dir() + "SUB"), s.subfolder);
  }
}

// The list is read through a mapping of it; a list cut short by another
// program after the check reads as nothing instead of a bus error.
TEST_F(NodelistCompileTest, ListCutShortWhileReadReadsNothing) {
  std::string list = Path("NODELIST.100");
  std::string text = "Zone,2,E,S,Jo,1,300\r\n";
  for (int i = 1; i <= 2000; ++i) text += "," + std::to_string(i) + ",N,N,Ned,1,300\r\n";
  WriteBytes(list, text);
  ASSERT_EQ(Compile(Path("NODELIST")), kCompileOk);
  NodelistCompiler reader;
  ASSERT_TRUE(NodelistIsValid('A', NodePath(), reader));
  std::vector<TNodeIndexRec> nodes = Nodes();
  ASSERT_TRUE(ReadNodeLine(reader, nodes[1]));
  EXPECT_EQ(reader.line, ",1,N,N,Ned,1,300");
  ASSERT_EQ(::truncate(list.c_str(), 100), 0);
  EXPECT_FALSE(ReadNodeLine(reader, nodes.back()));
  EXPECT_EQ(reader.line, "");
  EXPECT_FALSE(ReadNodeLine(reader, nodes[1])) << "not read any more";
}

// A DOS text ends at Ctrl-Z: lines after it are not in the indexes, and a
// line read back stops before it.
TEST_F(NodelistCompileTest, ListEndsAtCtrlZ) {
  WriteBytes(Path("NODELIST.100"),
             "Zone,2,E,S,Jo,1,300\r\n,1,N,N,Ned,1,300\x1A\r\n,2,After,N,Ann,1,300\r\n");
  ASSERT_EQ(Compile(Path("NODELIST")), kCompileOk);
  ASSERT_EQ(Nodes().size(), 2u);
  ASSERT_EQ(Users().size(), 2u);
  NodelistCompiler reader;
  ASSERT_TRUE(NodelistIsValid('A', NodePath(), reader));
  ASSERT_TRUE(ReadNodeLine(reader, Nodes()[1]));
  EXPECT_EQ(reader.line, ",1,N,N,Ned,1,300");
}

}  // namespace
}  // namespace tw
