#include "tools/tic_maint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "core/netmail.h"
#include "core/text.h"
#include "platform/dos_path.h"
#include "tools/name_search.h"
#include "tests/tools/tic_test_support.h"

namespace tw {
namespace {

using testing::PutFile;

// A stored message with the given header fields and a short body.
void PutMessage(const std::string& path, const std::string& from, const std::string& subject,
                uint16_t attribute) {
  TMsgHeader h;
  h.from_name = from;
  h.to_name = "Downlink";
  h.subject = subject;
  h.date_time = "05 Mar 95 14:03:07";
  h.attribute = attribute;
  std::string bytes(TMsgHeader::kEncodedLength, '\0');
  h.Encode(reinterpret_cast<uint8_t*>(bytes.data()));
  PutFile(path, bytes + "body\r");
}

class TicMaintTest : public testing::TicTree {
 protected:
  bool Exists(const std::string& path) { return FileExists(path); }
};

TEST_F(TicMaintTest, TicFilesStayWhileTheirAttachWaits) {
  constexpr uint16_t kAttach = kMsgFileAttached | kMsgLocal;
  struct Case {
    const char* what;
    const char* from;
    const char* subject;
    uint16_t attribute;
    bool stays;
  } cases[] = {
      {"attach waiting", "Tidewire", "C:\\TW\\TIC\\HOLD\\FILE0001.TIC", kAttach, true},
      {"sender in any case, blanks around", "  tidewire 0.24 ", "FILE0001.TIC", kAttach, true},
      {"subject in lower case", "Tidewire", "c:\\tw\\tic\\hold\\file0001.tic", kAttach, true},
      {"already sent", "Tidewire", "FILE0001.TIC", kAttach | kMsgSent, false},
      {"already received", "Tidewire", "FILE0001.TIC", kAttach | kMsgReceived, false},
      {"another sender", "Joe Sysop", "FILE0001.TIC", kAttach, false},
      {"no file attached", "Tidewire", "FILE0001.TIC", kMsgLocal, false},
      {"another TIC", "Tidewire", "FILE0002.TIC", kAttach, false},
  };
  for (const Case& c : cases) {
    PutFile(Hold("FILE0001.TIC"), "Area NODEDIFF\r\nFile NODEDIFF.A01\r\n");
    PutMessage(Mail("1.MSG"), c.from, c.subject, c.attribute);
    PutFile(Mail("2.MSG"), "short");  // too short for a header: no attach, no harm
    TicMaintResult r = RunTicMaint(cfg_);
    EXPECT_EQ(Exists(Hold("FILE0001.TIC")), c.stays) << c.what;
    EXPECT_EQ(r.tic_deleted, c.stays ? 0 : 1) << c.what;
    EXPECT_FALSE(r.tic_kept_unreadable);
    EXPECT_TRUE(Exists(Mail("1.MSG"))) << "netmail is never touched";
  }
  std::string printed = Printed();
  EXPECT_NE(printed.find("  Updating TIC files in HOLD. Wait...."), std::string::npos);
  // The tree lies on host paths: the path is shown as the file system has it.
  std::string line = "  Deleting TIC without attach: " + Hold("FILE0001.TIC");
  EXPECT_NE(printed.find(line), std::string::npos) << printed;
  EXPECT_NE(Log().find(line + "\r\n"), std::string::npos) << Log();
}

TEST_F(TicMaintTest, TempFilesStayWhileMentioned) {
  struct Mention {
    const char* path;  // below the tree root
    const char* text;
  } mentions[] = {
      {"TIC/HOLD/FILE0001.TIC", "Area X\r\nFile AA.ZIP\r\n"},           // A.ZIP inside AA.ZIP
      {"OUT/00630001.FLO", "^C:\\TW\\TIC\\HOLD\\TEMP\\B.ZIP\r\n"},      // flow file of a node
      {"OUT/00010002.PNT/0000000A.HLO", "#c:\\tw\\tic\\hold\\temp\\c.zip"},  // point, no line end
      {"OUT/00630002.CLO", "x\rD.ZIP\x8D"},                              // other line ends
      {"OUT/00630003.DLO", ""},
      {"OUT/NOTES.TXT", "E.ZIP"},                 // not a flow file
      {"OUT/SUB.PNT", "F.ZIP"},                   // a file named like a point directory
      {"OUT/00010002.PNT/0000000A.TXT", "G.ZIP"},  // not a flow file either
  };
  for (const Mention& f : mentions) PutFile(root_ + f.path, f.text);
  // A long flow line: the name stands after the 255th character.
  PutFile(Outbound("00630004.FLO"), std::string(300, 'x') + "H.ZIP\r\n");
  // The netmail keeping the TIC file itself.
  PutMessage(Mail("1.MSG"), "Tidewire", "FILE0001.TIC", kMsgFileAttached);
  for (const char* name : {"A.ZIP", "AA.ZIP", "B.ZIP", "c.zip", "D.ZIP", "E.ZIP", "F.ZIP",
                           "G.ZIP", "H.ZIP"})
    PutFile(Temp(name), "data");
  ASSERT_TRUE(MakeDirectoryPath(Temp("SUBDIR")));

  TicMaintResult r = RunTicMaint(cfg_);
  for (const char* name : {"A.ZIP", "AA.ZIP", "B.ZIP", "c.zip", "D.ZIP", "H.ZIP"})
    EXPECT_TRUE(Exists(Temp(name))) << name;
  for (const char* name : {"E.ZIP", "F.ZIP", "G.ZIP"}) EXPECT_FALSE(Exists(Temp(name))) << name;
  EXPECT_EQ(r.temp_deleted, 3);
  EXPECT_FALSE(r.temp_kept_unreadable);
  EXPECT_TRUE(DirectoryExists(Temp("SUBDIR"))) << "only files are deleted";
  for (const Mention& f : mentions) EXPECT_TRUE(Exists(root_ + f.path)) << f.path;
  EXPECT_TRUE(Exists(Hold("FILE0001.TIC")));
  std::string printed = Printed();
  EXPECT_NE(printed.find("  Deleting TEMP file without TIC: E.ZIP"), std::string::npos) << printed;
  EXPECT_NE(Log().find("  Deleting TEMP file without TIC: G.ZIP\r\n"), std::string::npos);
}

TEST_F(TicMaintTest, TicFileDeletedFirstNoLongerKeepsItsTempFile) {
  PutFile(Hold("FILE0009.TIC"), "File OLD.ZIP\r\n");
  PutFile(Temp("OLD.ZIP"), "data");
  RunTicMaint(cfg_);
  EXPECT_FALSE(Exists(Hold("FILE0009.TIC")));
  EXPECT_FALSE(Exists(Temp("OLD.ZIP")));
}

// A reader that fails for the files named, as a file locked by the mailer
// or without permission does; the rest is read from disk.
TicMaintIo FailingFor(std::vector<std::string> unreadable, std::vector<std::string> gone = {}) {
  TicMaintIo real = DefaultTicMaintIo();
  TicMaintIo io = real;
  io.read_text = [=](const std::string& path) {
    std::string name = NameAndExt(path);
    for (const std::string& u : unreadable)
      if (name == u) return TicTextRead{TicTextRead::kUnreadable, ""};
    for (const std::string& g : gone)
      if (name == g) return TicTextRead{TicTextRead::kGone, ""};
    return real.read_text(path);
  };
  io.read_message = [=](const std::string& path, MessageContext* ctx) -> uint8_t {
    std::string name = NameAndExt(path);
    for (const std::string& u : unreadable)
      if (name == u) return kMsgStatusCannotOpen;
    for (const std::string& g : gone)
      if (name == g) {
        RemoveFile(path);  // sent and killed by the mailer meanwhile
        return kMsgStatusCannotOpen;
      }
    return real.read_message(path, ctx);
  };
  return io;
}

TEST_F(TicMaintTest, UnreadableTicOrFlowFileKeepsEveryTempFile) {
  for (const char* source : {"FILE0001.TIC", "00630001.FLO", "0000000A.HLO"}) {
    PutFile(Hold("FILE0001.TIC"), "File A.ZIP\r\n");
    PutMessage(Mail("1.MSG"), "Tidewire", "FILE0001.TIC", kMsgFileAttached);
    PutFile(Outbound("00630001.FLO"), "B.ZIP\r\n");
    PutFile(Outbound("00010002.PNT/0000000A.HLO"), "C.ZIP\r\n");
    PutFile(Temp("UNUSED.ZIP"), "data");
    PutFile(Temp("A.ZIP"), "data");
    out_.clear();
    TicMaintResult r = RunTicMaint(cfg_, FailingFor({source}));
    EXPECT_TRUE(r.temp_kept_unreadable) << source;
    EXPECT_EQ(r.temp_deleted, 0) << source;
    EXPECT_TRUE(Exists(Temp("UNUSED.ZIP"))) << source;
    EXPECT_TRUE(Exists(Temp("A.ZIP"))) << source;
    std::string printed = Printed();
    EXPECT_NE(printed.find("No TEMP file deleted in this run"), std::string::npos) << printed;
    EXPECT_NE(printed.find(source), std::string::npos) << printed;
  }
  EXPECT_NE(Log().find("No TEMP file deleted in this run"), std::string::npos);

  // Even with the log level at 0 the reason goes to the log.
  cfg_.LogType = 0;
  RemoveFile(cfg_.LogFile);
  RunTicMaint(cfg_, FailingFor({"00630001.FLO"}));
  EXPECT_NE(Log().find("No TEMP file deleted in this run"), std::string::npos);
  EXPECT_EQ(Log().find("Updating TIC files"), std::string::npos);

  // Once the file can be read again, the next run cleans up.
  TicMaintResult r = RunTicMaint(cfg_);
  EXPECT_FALSE(r.temp_kept_unreadable);
  EXPECT_FALSE(Exists(Temp("UNUSED.ZIP")));
  EXPECT_TRUE(Exists(Temp("A.ZIP")));
}

// A lister that cannot read the directories whose host path holds `part`,
// as a directory without read permission behaves for an ordinary user.
TicMaintIo UnlistableDirectory(std::string part) {
  TicMaintIo io = DefaultTicMaintIo();
  io.list = [part](const std::string& pattern, bool dirs, int* error) {
    if (HostPath(pattern).find(part) != std::string::npos) {
      *error = 5;
      return std::vector<DirEntry>();
    }
    return FindFiles(pattern, dirs, error);
  };
  return io;
}

TEST_F(TicMaintTest, UnlistableDirectoryKeepsWhatItMightMention) {
  PutFile(Outbound("00010002.PNT/0000000A.HLO"), "C.ZIP\r\n");
  PutFile(Temp("C.ZIP"), "data");
  TicMaintResult r = RunTicMaint(cfg_, UnlistableDirectory(".PNT"));
  EXPECT_TRUE(r.temp_kept_unreadable);
  EXPECT_TRUE(Exists(Temp("C.ZIP")));
  EXPECT_NE(Printed().find("No TEMP file deleted in this run"), std::string::npos);

  PutFile(Hold("FILE0003.TIC"), "File D.ZIP\r\n");
  std::string mail = HostPath(AddBackslash(cfg_.MailPath));
  r = RunTicMaint(cfg_, UnlistableDirectory(mail));
  EXPECT_TRUE(r.tic_kept_unreadable);
  EXPECT_TRUE(Exists(Hold("FILE0003.TIC")));
}

TEST_F(TicMaintTest, FlowFileGoneSinceListedMentionsNothing) {
  PutFile(Outbound("00630001.FLO"), "B.ZIP\r\n");
  PutFile(Temp("B.ZIP"), "data");
  TicMaintResult r = RunTicMaint(cfg_, FailingFor({}, {"00630001.FLO"}));
  EXPECT_FALSE(r.temp_kept_unreadable);
  EXPECT_FALSE(Exists(Temp("B.ZIP")));
}

TEST_F(TicMaintTest, UnreadableNetmailKeepsEveryTicFile) {
  PutFile(Hold("FILE0001.TIC"), "File A.ZIP\r\n");
  PutFile(Hold("FILE0002.TIC"), "File B.ZIP\r\n");
  PutMessage(Mail("1.MSG"), "Tidewire", "FILE0001.TIC", kMsgFileAttached);
  PutMessage(Mail("7.MSG"), "Tidewire", "FILE0002.TIC", kMsgFileAttached);
  TicMaintResult r = RunTicMaint(cfg_, FailingFor({"7.MSG"}));
  EXPECT_TRUE(r.tic_kept_unreadable);
  EXPECT_TRUE(Exists(Hold("FILE0001.TIC")));
  EXPECT_TRUE(Exists(Hold("FILE0002.TIC")));
  EXPECT_NE(Printed().find("No TIC file deleted in this run"), std::string::npos);

  // A netmail that vanished between listing and reading keeps nothing.
  r = RunTicMaint(cfg_, FailingFor({}, {"7.MSG"}));
  EXPECT_FALSE(r.tic_kept_unreadable);
  EXPECT_TRUE(Exists(Hold("FILE0001.TIC")));
  EXPECT_FALSE(Exists(Hold("FILE0002.TIC")));
}

TEST_F(TicMaintTest, RealReaderTellsGoneFromUnreadable) {
  TicMaintIo io = DefaultTicMaintIo();
  PutFile(Outbound("A.FLO"), "line\r\n");
  TicTextRead r = io.read_text(Outbound("A.FLO"));
  EXPECT_EQ(r.outcome, TicTextRead::kRead);
  EXPECT_EQ(r.text, "line\r\n");
  EXPECT_EQ(io.read_text(Outbound("NONE.FLO")).outcome, TicTextRead::kGone);
  ASSERT_TRUE(MakeDirectoryPath(Outbound("DIR.FLO")));
  EXPECT_EQ(io.read_text(Outbound("DIR.FLO")).outcome, TicTextRead::kUnreadable);
}

TEST_F(TicMaintTest, OnlyOrdinaryFilesOfHoldAndTempAreDeleted) {
  ASSERT_TRUE(MakeDirectoryPath(Hold("OLD.TIC")));  // a directory named like a TIC file
  PutFile(root_ + "TIC/STRAY.TIC", "");             // not in HOLD
  PutFile(root_ + "WORK/HERE.TIC", "");             // the current directory
  PutFile(Temp("X.ZIP"), "data");
  ASSERT_EQ(SetReadOnly(Temp("X.ZIP"), true), 0);
  // Links in TEMP and HOLD to read-only files elsewhere: the links go, the
  // files they point to stay as they are.
  PutFile(root_ + "KEEP/OUTSIDE.ZIP", "data");
  PutFile(root_ + "KEEP/OUTSIDE.TIC", "File NOTHING\r\n");
  ASSERT_EQ(SetReadOnly(root_ + "KEEP/OUTSIDE.ZIP", true), 0);
  ASSERT_EQ(SetReadOnly(root_ + "KEEP/OUTSIDE.TIC", true), 0);
  std::filesystem::create_symlink(root_ + "KEEP/OUTSIDE.ZIP", Temp("LINK.ZIP"));
  std::filesystem::create_symlink(root_ + "KEEP/OUTSIDE.TIC", Hold("LINK.TIC"));
  RunTicMaint(cfg_);
  EXPECT_TRUE(DirectoryExists(Hold("OLD.TIC")));
  EXPECT_TRUE(Exists(root_ + "TIC/STRAY.TIC"));
  EXPECT_TRUE(Exists(root_ + "WORK/HERE.TIC"));
  EXPECT_FALSE(Exists(Temp("X.ZIP"))) << "read-only files go too";
  EXPECT_FALSE(std::filesystem::is_symlink(Temp("LINK.ZIP")));
  EXPECT_FALSE(std::filesystem::is_symlink(Hold("LINK.TIC")));
  for (const char* name : {"OUTSIDE.ZIP", "OUTSIDE.TIC"}) {
    std::optional<DirEntry> e = StatPath(root_ + "KEEP/" + name);
    ASSERT_TRUE(e) << name;
    EXPECT_TRUE(e->read_only) << name << " was made writable through the link";
  }
}

TEST_F(TicMaintTest, MissingDirectoriesGiveNoFiles) {
  cfg_.TicDirectory = root_ + "NOWHERE/";
  cfg_.MailPath = root_ + "NOMAIL/";
  cfg_.PacketPath = root_ + "NOOUT/";
  TicMaintResult r = RunTicMaint(cfg_);
  EXPECT_EQ(r.tic_deleted + r.temp_deleted, 0);
  std::string printed = Printed();
  EXPECT_NE(printed.find("Updating TIC files in HOLD"), std::string::npos);
  EXPECT_EQ(printed.find("Deleting"), std::string::npos);
}

TEST(TicMentionTest, TextSearchWithinLines) {
  struct Case {
    const char* text;
    const char* name;
    bool found;
  } cases[] = {
      {"File AA.ZIP\r\n", "A.ZIP", true},
      {"file a.zip", "A.ZIP", true},
      {"A.Z\r\nIP", "A.ZIP", false},  // not across a line end
      {"A.Z\x8DIP", "A.ZIP", false},
      {"", "A.ZIP", false},
      {"\r\n\r\n", "A.ZIP", false},
      {"x\nA.ZIP", "A.ZIP", true},
      {"B.ZIP\x1A" "A.ZIP", "A.ZIP", false},  // a DOS text ends at Ctrl-Z
      {"A.ZIP\x1A", "A.ZIP", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TextMentions(c.text, c.name), c.found) << c.text;
}

// The search for many names at once finds exactly what looking for each
// name in each line would: names inside names, names sharing beginnings
// and ends, repeats, in any case.
TEST(TicMentionTest, ManyNamesAtOnceMatchOneByOne) {
  std::mt19937 rng(7);
  auto word = [&](size_t max) {
    std::string w;
    size_t n = 1 + rng() % max;
    for (size_t i = 0; i < n; ++i) w.push_back("ABab.\r"[rng() % (w.empty() ? 5 : 6)]);
    return w;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    std::string n = word(6);
    if (n.back() == '\r') n.pop_back();
    names.push_back(n);
  }
  names.push_back("");
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) texts.push_back(word(60));

  NameSearch search(names);
  for (const std::string& t : texts) search.Scan(t, true);
  for (size_t i = 0; i < names.size(); ++i) {
    bool want = false;
    for (const std::string& t : texts)
      for (size_t a = 0; a <= t.size() && !want;) {
        size_t e = std::min(t.find('\r', a), t.size());
        want = !names[i].empty() && UpperText(t.substr(a, e - a)).find(UpperText(names[i])) !=
                                        std::string::npos;
        a = e + 1;
      }
    EXPECT_EQ(search.Found(i), want) << "name " << i << " " << names[i];
  }

  // Without lines, a name may run over a line end (subjects are one text).
  NameSearch whole({"A\rB"});
  whole.Scan("xA\rBx", false);
  EXPECT_TRUE(whole.Found(0));
}

}  // namespace
}  // namespace tw
