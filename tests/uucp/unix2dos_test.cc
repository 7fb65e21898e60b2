#include "uucp/unix2dos.h"

#include <string>

#include <gtest/gtest.h>

namespace tw::uucp {
namespace {

std::string Import(std::string_view name) {
  std::string local = "untouched";
  EXPECT_TRUE(ImportName(local, name, charsetsize)) << name;
  return local;
}

std::string Path(std::string_view name, std::string_view remote = "uplink",
                 std::string_view node = "mynode") {
  std::string local;
  EXPECT_TRUE(importpath(local, name, remote, node)) << name;
  return local;
}

TEST(UucpValidDosNameTest, Table) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"readme", true},        {"README.TXT", true},   {"abcdefgh", true},
      {"abcdefgh.ijk", true},  {"a.b", true},          {"abcdefgh.", true},
      {"#p&f)4}", true},       {"~{}.!#$", true},      {"", true},
      {"abcdefghi", false},    {"abcdefghi.txt", false}, {"a.bcde", false},
      {".profile", false},     {"a.b.c", false},       {"x y", false},
      {"a+b", false},          {"tab\tx", false},      {"caf\x82", false},
      {"a/b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidDOSName(c.name), c.valid) << '"' << c.name << '"';
  }
}

TEST(UucpImportNameTest, ShortensToEightDotThree) {
  struct Case {
    const char* name;
    const char* dos;
  };
  const Case cases[] = {
      // Valid names stay as they are, case too.
      {"readme", "readme"},
      {"README.TXT", "README.TXT"},
      {"abcdefgh.", "abcdefgh."},
      // A period in positions 2..9: the period stays, then the extension or
      // the last three characters of the name.
      {"a.bcdef", "a.def"},
      {"README.TEXT", "README.EXT"},
      {"a.bc.d", "a.c2d"},      // the period taken from the tail is replaced
      {"x.y.z", "x.y2z"},
      {"abc..", "abc."},        // one final period removed
      // No such period: eight characters, then the last period's extension.
      {"ABCDEFGHIJ.TXT", "ABCDEFGH.TXT"},
      {"abcdefghi.t", "abcdefgh.t"},
      {"abcdefghijkl.tx", "abcdefgh.tx"},
      // ... or, for a longer name, positions 9 and 10 or the last three.
      {"abcdefghi", "abcdefgh.i"},
      {"abcdefghij", "abcdefgh.ij"},
      {"longfilename", "longfile.ame"},
      {"abcdefghij.", "abcdefgh.ij"},
      // A leading period is not the one kept.
      {".profile", "2profile"},
      {"..", "2"},
      // Characters outside the name alphabet are replaced.
      {"x y", "x4y"},
      {"x y.", "x4y"},
      {"UPPER CASE.DOC", "UPPER4CA.DOC"},
      {"a[b]c", "a^b`c"},
      {"a+b=c", "a-b7c"},
      {"tab\tname", "tabtname"},
      {"caf\x82.txt", "caf2.txt"},  // high byte read as a signed byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Import(c.name), c.dos) << '"' << c.name << '"';
  }
}

TEST(UucpImportNameTest, EmptyOrSlashIsNotMappable) {
  std::string local = "untouched";
  EXPECT_FALSE(ImportName(local, "", charsetsize));
  EXPECT_FALSE(ImportName(local, "a/b", charsetsize));
  EXPECT_EQ(local, "untouched");
}

TEST(UucpImportPathTest, SpoolNamesOfTheGateway) {
  struct Case {
    const char* unix_name;
    const char* dos;
  };
  const Case cases[] = {
      // Prefix code 6 from the own node name.
      {"D.mynodeN0001", "uplink/D/#p&f)4}"},
      {"C.mynodeN0001", "uplink/C/#p&f)4}"},
      {"D.mynodeN000r", "uplink/D/#p&f)62"},
      // Prefix code 48 (8 x 6) from the remote system's name.
      {"D.uplinkN00ff", "uplink/D/3{$}%2i"},
      // Neither name is a prefix: code 0, the name's own digits only.
      {"D.N0001", "uplink/D/(sy6ed"},
      // No type letter.
      {"mynodeN0001", "uplink/#p&f)4}"},
      {"x.mynode", "uplink/#4&3q%v@.b1"},
      // Only the prefix: the code alone.
      {"D.mynode", "uplink/D/("},
      {"D.my", "uplink/D/$"},
      // Characters above "z" are digits 88 to 91.
      {"D.mynode{|}~", "uplink/D/#'db`@"},
      // A long number: written in 29 digits, then shortened.
      {"D.mynodeNabcdefghijklmnopqrstuvwxyz0123456789",
       "uplink/D/5%b&2gfx.jvv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path(c.unix_name), c.dos) << c.unix_name;
  }
}

TEST(UucpImportPathTest, PrefixChoice) {
  struct Case {
    const char* node;
    const char* remote;
    const char* unix_name;
    const char* dos;
  };
  const Case cases[] = {
      // Equal prefixes "up": the remote system's is used, code 16.
      {"upnode", "uplink", "D.upX", "uplink/D/f'"},
      // The own node's prefix is longer by one: code 6.
      {"upline", "uplink", "D.uplineX", "uplink/D/20"},
      // A prefix is at most eight characters, code 64; so is the directory.
      {"mynode", "uplinkserver", "D.uplinkseX", "uplinkse/D/$'8"},
      {"", "", "D.X", "/D/##"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path(c.unix_name, c.remote, c.node), c.dos) << c.unix_name;
  }
}

TEST(UucpImportPathTest, CharactersBeyondTheTwentyBytesAreIgnored) {
  const std::string name(60, 'z');
  EXPECT_EQ(Path("D.mynode" + name), Path("D.mynode" + name + "N0001"));
}

TEST(UucpImportPathTest, PathsAreShortenedComponentByComponent) {
  struct Case {
    const char* unix_name;
    const char* dos;
  };
  const Case cases[] = {
      {"/usr/spool/longfilename", "/usr/spool/longfile.ame"},
      {"c:/x//y", "c:/x/y"},
      {"//a", "/a"},
      {"c:rel/README.TEXT", "c:rel/README.EXT"},
      {"spool/x y/", "spool/x4y/"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path(c.unix_name), c.dos) << c.unix_name;
  }
}

TEST(UucpImportPathTest, NotMappable) {
  const std::string too_long = "D.mynode" + std::string(121, 'a');
  const std::string longest = "D.mynode" + std::string(120, 'a');
  const char* cases[] = {
      "",             // no number
      "D.",           // no number
      "D.mynode N1",  // a blank is below the first digit "#"
      "D.mynode!",    // so is "!"
  };
  std::string local = "untouched";
  for (const char* name : cases) {
    EXPECT_FALSE(importpath(local, name, "uplink", "mynode")) << name;
  }
  EXPECT_FALSE(importpath(local, too_long, "uplink", "mynode"));
  EXPECT_EQ(local, "untouched");
  EXPECT_TRUE(importpath(local, longest, "uplink", "mynode"));
}

}  // namespace
}  // namespace tw::uucp
