// From twsetup to twtools: a VIP user, two UUCP links and a route entered
// in one editor run, then the reports of twtools (the program of this
// build) routed and sent to them from those files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "uucp_fixture.h"

namespace tw::testing {
namespace {

class UucpTwtoolsTest : public UucpTest {
 protected:
  void SetUp() override {
    UucpTest::SetUp();
    ASSERT_TRUE(FileExists(twtools_)) << "build the twtools target first";
    for (const char* sub : {"mail/", "spool/"}) ASSERT_EQ(MakeDirectory(dir() + sub), 0);
    cfg_.MailPath = dir() + "mail/";
    cfg_.UucpSpoolPath = dir() + "spool/";
    cfg_.RescanSemaphore = dir() + "rescan.now";
    cfg_.Aka[0] = "2:250/10";
    cfg_.PrimaryBbsNode = "2:250/10";
    cfg_.SysopName = "Jane Sysop";
    cfg_.UucpNodeName = "pinewood";
    cfg_.UucpDomain[0] = "pinewood.example";
    cfg_.DefaultHost = "uplink";
    cfg_.UucpCost = 1.0;
    cfg_.Currency = "dollars";
    cfg_.ExternalEditor = "ADDROUTE.EXE";
    // The sysop's editing of the routing text: one route more.
    Editor("addroute", "printf 'FARHUB far.example\\r\\n' >> \"$1\"\n");
  }

  // Runs twtools in the test directory (where TW.CFG is); its console is
  // shown when it fails.
  void Twtools(const std::string& args) {
    std::string out = dir() + "twtools.out";
    std::string command = "cd '" + dir() + "' && TW_CONSOLE=plain '" + twtools_ + "' " + args +
                          " >'" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << args << "\n" << Bytes(out);
  }

  // Every file below a directory of the test whose name ends with `suffix`,
  // as one text.
  std::string Files(const std::string& sub, const std::string& suffix) {
    std::string all;
    if (!DirectoryExists(dir() + sub)) return all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir() + sub)) {
      std::string name = e.path().string();
      if (e.is_regular_file() && name.size() >= suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        all += Bytes(name) + "\n";
    }
    return all;
  }

  // A record of the cost logs (177 bytes) dated today: Fido user name 0,
  // address or link 36, Internet address 77, bytes 158, day, month, year
  // 162-166, time 168-172, direction 175.
  static std::string CostRecord(std::string_view user, std::string_view address_or_link,
                                std::string_view internet, uint16_t bytes, bool from) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return HandRecord(177)
        .Text(0, user)
        .Text(36, address_or_link)
        .Text(77, internet)
        .Word(158, bytes)
        .Word(162, uint16_t(t.tm_mday))
        .Word(164, uint16_t(t.tm_mon + 1))
        .Word(166, uint16_t(t.tm_year + 1900))
        .Word(168, 12)
        .Byte(175, from ? 1 : 0)
        .bytes();
  }

  const std::string twtools_ = std::string(TW_BIN_DIR) + "/twtools";
};

TEST_F(UucpTwtoolsTest, WhatTheEditorsWroteIsWhatTwtoolsRoutesAndReportsOn) {
  SaveCfg();
  Run("U"
      "U{INS}jane{ENTER}FANjane doe{ENTER}IB{ENTER}R2.5{ENTER}{ESC}"  // a VIP user
      "N{INS}{ENTER}Ppostmaster@uplink.example{ENTER}"                // the default host
      "{INS}farhub{ENTER}Proot@far.example{ENTER}{ESC}"               // a second link
      "CP{ESC}"                                                       // its route
      "{ESC}{ESC}");
  ASSERT_TRUE(FileExists(Uucp("TWUUCP_1.NDX")));
  ASSERT_TRUE(FileExists(Uucp("UNODES_1.DDX")));
  EXPECT_NE(Bytes(Uucp("UROUTE_1.TXT")).find("example.org\r\nFARHUB far.example\r\n"),
            std::string::npos);
  // What the gateway engine logged for them.
  WriteFileAtomic(Uucp("TWCOST_1.DAT"),
                  CostRecord("Jane Doe", "2:250/10", "jane@pinewood.example", 2048, true));
  WriteFileAtomic(Uucp("UUCOST_1.DAT"), CostRecord("", "FARHUB", "root@far.example", 512, false));

  // The dump lists the user.
  Twtools("DUMP -U");
  std::string dump = Bytes(dir() + "UUCP1.TXT");
  EXPECT_NE(dump.find("jane@pinewood.example"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Jane Doe"), std::string::npos);

  // The VIP report of ID B, and the cost report to the user at the rate
  // entered for her.
  Twtools("NET -IB");
  Twtools("NET -Z -N2:250/10");
  std::string mail = Files("mail", ".MSG");
  for (const char* line : {"User Name : Jane Doe", "User Node : 2:250/10",
                           "User Email: jane@pinewood.example", "Total: 1 user(s)",
                           "Internet Costs for Jane Doe, 2:250/10",
                           "Total amount of bytes processed: 2048",
                           "Cost of every Kbyte of mail:   2.5000 dollars"})
    EXPECT_NE(mail.find(line), std::string::npos) << line << "\n" << mail;

  // The postmaster reports: one job per link, routed by UROUTE_1.TXT and
  // the link names of UNODES_1.DAT.
  Twtools("NET -P");
  std::string uplink = Files("spool/UPLINK", ".XQT");
  std::string farhub = Files("spool/FARHUB", ".XQT");
  EXPECT_NE(uplink.find("C rmail postmaster@uplink.example\n"), std::string::npos) << uplink;
  EXPECT_NE(farhub.find("C rmail root@far.example\n"), std::string::npos) << farhub;
  std::string data = Files("spool/FARHUB", ".DAT");
  EXPECT_NE(data.find("Subject:   Uucp Costs for FARHUB"), std::string::npos) << data;
  EXPECT_NE(data.find("Bytes Processed: 512"), std::string::npos);
}

}  // namespace
}  // namespace tw::testing
