/*
 * Exercises the name conversion both as library calls and as a command run with an argument list.
 * Each test gets its own temporary directory, into which the command writes its answer file, while
 * a string stream stands in for the console. Tests then compare the exit code, the file's exact
 * bytes and the console text.
 */
#include "uucp/uunames.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/version.h"

namespace tw::uucp {
namespace {

namespace fs = std::filesystem;

class UucpUunamesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template has to be a writable string, and dir_
    // takes the name afterwards.
    std::string templ = (fs::temp_directory_path() / "uunames-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Clears the console first, so console_ holds the text of the latest run only.
  int Run(const std::vector<std::string>& args) {
    console_.str("");
    return RunUunames(args, dir_, console_);
  }
  fs::path OutFile() const { return dir_ / kOutputFileName; }
  // A file that cannot be opened also reads as "", so check fs::exists where absence matters.
  std::string Output() const {
    std::ifstream in(OutFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteOutput(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Run.
    std::ofstream(OutFile(), std::ios::binary) << text;
  }

  fs::path dir_;
  std::ostringstream console_;
};

TEST_F(UucpUunamesTest, LibraryCallsGiveTheResultOrNothing) {
  EXPECT_EQ(UnixToDos("mynode", "uplink", "D.mynodeN0001"), "uplink/D/#p&f)4}");
  EXPECT_EQ(DosToUnix("mynode", "uplink", "uplink/D/#p&f)4}"), "D.mynodeN0001");
  EXPECT_EQ(UnixToDos("mynode", "uplink", "D."), std::nullopt);
  EXPECT_EQ(DosToUnix("mynode", "uplink", "downlink/D/#p&f)4}"), std::nullopt);
}

TEST_F(UucpUunamesTest, ModesWriteTheResultAloneAndTruncate) {
  WriteOutput("an older and much longer answer\r\n");
  EXPECT_EQ(Run({"1", "mynode", "uplink", "uplink/D/#p&f)4}"}), kExitOk);
  EXPECT_EQ(Output(), "D.mynodeN0001");
  // Mode 2 takes its name from the fifth argument; the fourth is only a placeholder here, and the
  // sixth is ignored.
  EXPECT_EQ(Run({"2", "mynode", "uplink", "nulo", "D.uplinkN00ff", "extra"}),
            kExitOk);
  EXPECT_EQ(Output(), "uplink/D/3{$}%2i");
  // Mode 12 succeeds without a conversion but still empties the file.
  EXPECT_EQ(Run({"12", "mynode", "uplink", "nulo", "D.uplinkN00ff"}), kExitOk);
  EXPECT_EQ(Output(), "");
  EXPECT_TRUE(console_.str().empty());
}

TEST_F(UucpUunamesTest, NotMappableLeavesTheOldFileAlone) {
  WriteOutput("before");
  EXPECT_EQ(Run({"1", "mynode", "uplink", "downlink/D/#p&f)4}"}),
            kExitNotMappable);
  // Four arguments get past the banner, but mode 2 then has no fifth one to convert.
  EXPECT_EQ(Run({"2", "mynode", "uplink", "nulo"}), kExitNotMappable);
  EXPECT_EQ(Output(), "before");
}

TEST_F(UucpUunamesTest, BannerWithFewerThanFourArguments) {
  EXPECT_EQ(Run({"2", "mynode", "uplink"}), kExitOk);
  EXPECT_EQ(console_.str(), std::string(kBanner) + "\n");
  EXPECT_TRUE(console_.str().starts_with("UUNAMES " TW_VERSION));
  EXPECT_FALSE(fs::exists(OutFile()));
}

TEST_F(UucpUunamesTest, OutputThatCannotBeCreatedGivesExitOne) {
  // A directory under the output name makes opening the file fail, although the name itself can be
  // mapped.
  fs::create_directory(OutFile());
  EXPECT_EQ(Run({"2", "mynode", "uplink", "nulo", "D.mynodeN0001"}),
            kExitWriteFailed);
}

}  // namespace
}  // namespace tw::uucp
