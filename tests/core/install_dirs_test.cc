#include "core/install_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class InstallDirsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ + "/usr/bin"); }
  TempDirectory tmp_{"tw-install-dirs"};
  std::string root_ = tmp_.path() + "pkg";
};

TEST_F(InstallDirsTest, DataFolderBesideTheProgramWins) {
  // A package unpacked under another root (dpkg -x, a DESTDIR, a prefix
  // given at install time) finds its own data.
  fs::create_directories(root_ + "/usr/share/tidewire/dist");
  EXPECT_EQ(install_internal::DataDirFor(root_ + "/usr/bin/twsetup"),
            root_ + "/usr/share/tidewire");
}

TEST_F(InstallDirsTest, WithoutItTheConfiguredFolder) {
  const std::string configured = install_internal::DataDirFor("");
  EXPECT_TRUE(configured.starts_with("/")) << configured;
  EXPECT_TRUE(configured.ends_with("/tidewire")) << configured;
  EXPECT_EQ(install_internal::DataDirFor(root_ + "/usr/bin/twsetup"), configured);
  EXPECT_EQ(InstalledDistDir(), InstalledDataDir() + "/dist/");
}

}  // namespace
}  // namespace tw
