#include <gtest/gtest.h>

#include "setup/ui/setup_app.h"
#include "ui_fixture.h"

namespace tw {
namespace {

class SessionTest : public UiTest {};

TEST_F(SessionTest, Smoke) {
  SetupSessionOptions o;
  o.keys = "{ESC}Y";
  SetupSessionResult r = RunSetupSession(o);
  EXPECT_EQ(r.error, "");
  for (auto& f : r.frames) std::cout << f.Dump() << "-----\n";
  std::cout << r.screen.Dump();
  std::cout << "console:\n" << r.console;
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
}  // namespace tw
