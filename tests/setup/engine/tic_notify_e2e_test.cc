// End to end: a TIC area and a downlink set up in a twsetup session, then
// the real twtools TIC NOTIFY mails the downlink its list of areas.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine_fixture.h"

namespace tw::testing {
namespace {

// Only standard output is captured and the exit status is dropped, so a caller that wants error
// text adds 2>&1. A failed popen gives a marker string, which then fails the caller's search.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "<cannot run>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class TicNotifyEndToEnd : public EngineTest {};

TEST_F(TicNotifyEndToEnd, TwtoolsMailsTheAreasTheEditorsWrote) {
  cfg_.TicDirectory = dir() + "tic/";
  cfg_.MailPath = dir() + "mail/";
  ASSERT_EQ(MakeDirectory(cfg_.TicDirectory), 0);
  ASSERT_EQ(MakeDirectory(cfg_.MailPath), 0);
  cfg_.SysopName = "Jane Sysop";
  cfg_.TicMainNode = "2:250/10";
  cfg_.PrimaryBbsNode = "2:250/10";
  cfg_.Aka[0] = "2:250/10";
  cfg_.TicGroupDesc[0] = "Fido network files";
  SaveCfg();
  // The node is made first, then the area whose list names it. Tabs step through the flags from
  // bit 0, so nine reach 0x0200 and five reach 0x0020.
  Run("T"
      "N{INS}2:250/7{ENTER}Sann downlink{ENTER}"
      "F" + std::string(9, '\t') + "{ENTER}{ESC}"     // NFY: the notify function
      "{ESC}"
      "T{INS}nodediff{ENTER}DNodelist differences{ENTER}"
      "S{INS}2:250/7{ENTER}"
      "F" + std::string(5, '\t') + "{ENTER}{ESC}"     // RCV too
      "{ESC}{ESC}"
      "{ESC}{ESC}");

  // The shell started by popen inherits this, and it stays set for the rest of the process.
  setenv("TW_CONSOLE", "plain", 1);
  // The inner quotes hand the asterisk to twtools itself; bare, the shell would expand it to file
  // names in dir().
  std::string out = RunTool("cd '" + dir() + "' && '" + TW_BIN_DIR "/twtools' TIC NOTIFY '*' 2>&1");
  EXPECT_NE(out.find("Sending NOTIFY to 2:250/7"), std::string::npos) << out;
  std::vector<DirEntry> mail = FindFiles(cfg_.MailPath + "*.MSG");
  ASSERT_EQ(mail.size(), 1u) << out;
  std::string m = Bytes(mail[0].host_path);
  // The explicit length keeps the closing NUL in the expected string: 12 letters plus 1 make 13.
  EXPECT_EQ(m.substr(36, 13), std::string("Ann Downlink\0", 13));
  EXPECT_EQ(m.substr(72, 33), std::string("List of Available TIC File Areas\0", 33));
  for (const char* line : {"This is the List of TIC Areas available to 2:250/7",
                           "Group A: Fido network files", "*#$& NODEDIFF  Nodelist differences",
                           "Notify function ON", "Message function OFF"})
    EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
}

}  // namespace
}  // namespace tw::testing
