// twsetup on an old TW.CFG, and on one of a size no release wrote.
#include <gtest/gtest.h>

#include "core/config.h"
#include "platform/file.h"
#include "session_fixture.h"

namespace tw {
namespace {

class UpgradeSessionTest : public SessionTest {
 protected:
  std::string Cfg() { return ReadWholeFile(dir() + "TW.CFG").value_or("<none>"); }
  std::string Old() { return ReadWholeFile(dir() + "TW.OLD").value_or("<none>"); }

  // The previous release's record: today's defaults without the 32 bytes
  // the old one lacks, with an own sysop name.
  static std::string OldRecord() {
    TConfig cfg;
    SetConfigDefaults(cfg);
    cfg.SysopName = "Old Sysop";
    std::string now = EncodedBytes(cfg);
    std::string old = now.substr(0, 1995) + now.substr(2021, 2814 - 2021) +
                      now.substr(2817, 4092 - 2817) + now.substr(4093, 4102 - 4093) +
                      now.substr(4104);
    EXPECT_EQ(old.size(), 16647u);
    return old;
  }
};

TEST_F(UpgradeSessionTest, OldFileIsUpgradedAndLeavingAsksNothing) {
  const std::string old = OldRecord();
  WriteFileAtomic(dir() + "TW.CFG", old);
  SetupSessionResult r = Run("{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_EQ(Old(), old);
  ASSERT_EQ(Cfg().size(), 16679u);
  TConfig cfg = TConfig::Decode(reinterpret_cast<const uint8_t*>(Cfg().data()));
  EXPECT_EQ(cfg.SysopName, "Old Sysop");
}

// A size no release wrote: kept as TW.OLD before the defaults are offered.
TEST_F(UpgradeSessionTest, UnknownFileIsKeptBeforeTheDefaultsAreSaved) {
  const std::string odd(12345, 'q');
  WriteFileAtomic(dir() + "TW.CFG", odd);
  SetupSessionResult r = Run("{ESC}Y");
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_TRUE(r.frames[1].Contains("Do you want to save? Y/n"));
  EXPECT_EQ(Old(), odd);
  EXPECT_EQ(Cfg().size(), 16679u);
}

// When TW.OLD cannot be written the old file is neither converted nor
// offered for replacing: twsetup says so and ends.
TEST_F(UpgradeSessionTest, OldFileThatCannotBeKeptEndsTheProgramUnsaved) {
  const std::string old = OldRecord();
  WriteFileAtomic(dir() + "TW.CFG", old);
  ASSERT_EQ(MakeDirectory(dir() + "TW.OLD"), 0);
  SetupSessionResult r = Run("{ESC}");
  EXPECT_EQ(r.exit_code, kExitConfigError);
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_TRUE(r.frames[0].Contains("TW.CFG cannot be replaced safely. Nothing was saved."));
  EXPECT_NE(r.console.find("The old configuration cannot be kept as"), std::string::npos)
      << r.console;
  EXPECT_EQ(Cfg(), old);

  // The same for a file of another size that cannot be kept.
  WriteFileAtomic(dir() + "TW.CFG", "short");
  r = Run("{ESC}");
  EXPECT_EQ(r.exit_code, kExitConfigError);
  EXPECT_NE(r.console.find("cannot be kept as"), std::string::npos) << r.console;
  EXPECT_EQ(Cfg(), "short");
}

}  // namespace
}  // namespace tw
