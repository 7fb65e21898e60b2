// Whole twsetup sessions on the headless terminal, in a private directory
// that is the root of drive C.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/version.h"
#include "db/system_user.h"
#include "platform/file.h"
#include "setup/password.h"
#include "setup/ui/setup_app.h"
#include "setup/ui/setup_state.h"
#include "ui_fixture.h"

namespace tw {

class SessionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // "\TW\..." and the log file live under the test directory.
    setenv("TW_DRIVE_C", dir().c_str(), 1);
    unsetenv("TW");
  }
  void TearDown() override {
    unsetenv("TW_DRIVE_C");
    ClearScreenRegistry();
    UiTest::TearDown();
  }

  SetupSessionResult Run(const std::string& keys, std::vector<std::string> args = {}) {
    SetupSessionOptions o;
    o.keys = keys;
    o.args = std::move(args);
    o.program_path = dir() + "TWSETUP";
    SetupSessionResult r = RunSetupSession(o);
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.script_exhausted) << r.screen.Dump();
    return r;
  }

  // Saves the defaults with `change` made to them as TW.CFG here.
  template <class Change>
  void SaveConfigWith(Change change) {
    TConfig cfg;
    SetConfigDefaults(cfg);
    change(cfg);
    ConfigStatus status = 0;
    ASSERT_TRUE(SaveConfig(dir(), cfg, status));
  }

  // A saved configuration whose FidoServerPath is fido/ here, holding
  // TWUSERS.DAT with the given users.
  // With `separator` off the path is stored without its trailing "/".
  void WriteConfigWithUsers(const std::vector<TSystemUser>& users, bool separator = true) {
    TConfig cfg;
    SetConfigDefaults(cfg);
    std::string fido = dir() + "fido/";
    ASSERT_EQ(MakeDirectory(fido), 0);
    if (separator) {
      cfg.FidoServerPath = fido;
      ConfigStatus status = 0;
      ASSERT_TRUE(SaveConfig(dir(), cfg, status));
    } else {
      // As another program may write it (saving would add the separator).
      cfg.FidoServerPath = fido.substr(0, fido.size() - 1);
      cfg.Version = TW_VERSION;
      WriteFileAtomic(dir() + "TW.CFG", EncodedBytes(cfg));
    }
    WriteFileAtomic(fido + kSystemUsersFileName, EncodedFile<TSystemUser>(users));
  }

  std::vector<TSystemUser> Users() { return ReadSystemUsers(dir() + "fido/" + kSystemUsersFileName); }

  static TSystemUser User(std::string name, std::string password, uint16_t flags) {
    TSystemUser u;
    u.user_name = std::move(name);
    u.password = std::move(password);
    u.security = 100;
    u.flags = flags;
    return u;
  }

  static int FrameWith(const SetupSessionResult& r, std::string_view text) {
    for (size_t i = 0; i < r.frames.size(); ++i)
      if (r.frames[i].Contains(text)) return int(i);
    return -1;
  }
};

}  // namespace tw
