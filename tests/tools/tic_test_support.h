// Shared by the TIC and RAUSER tests: a private work tree with a
// configuration pointing into it, captured console output, and writers for
// the record files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/files.h"
#include "core/layout.h"
#include "core/netmail.h"
#include "core/runtime.h"
#include "platform/console.h"
#include "platform/file.h"

namespace tw::testing {

template <class Record>
std::string EncodeRecords(const std::vector<Record>& records) {
  return EncodedFile<Record>(records);
}

inline void PutFile(const std::string& path, std::string_view bytes) {
  MakeDirectoryPath(DirectoryOf(path));
  WriteFileAtomic(path, bytes);
}

template <class Record>
void PutRecords(const std::string& path, const std::vector<Record>& records) {
  PutFile(path, EncodeRecords(records));
}

// The work tree: TIC\ (with HOLD\TEMP\), MAIL\, OUT\ and the current
// directory WORK\, all below a private temporary directory.
class TicTree : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = CurrentHostDirectory();
    root_ = dir_.path();
    for (const char* d : {"TIC/HOLD/TEMP", "MAIL", "OUT", "WORK", "TXT", "FSERVER/MSG"})
      ASSERT_TRUE(MakeDirectoryPath(root_ + d));
    ASSERT_EQ(ChangeDirectory(root_ + "WORK"), 0);
    SetConfigDefaults(cfg_);
    cfg_.TicDirectory = root_ + "TIC/";
    cfg_.MailPath = root_ + "MAIL/";
    cfg_.PacketPath = root_ + "OUT/";
    cfg_.TxtPath = root_ + "TXT/";
    cfg_.FidoServerPath = root_ + "FSERVER/";
    cfg_.LogFile = root_ + "TW.LOG";
    cfg_.LogType = 2;
    cfg_.ScreenActive = true;
    cfg_.MaxMsgSize = 0;
    cfg_.SysopName = "Joe Sysop";
    cfg_.TicMainNode = "99:99/1";
    renderer_ = std::make_unique<StreamRenderer>(ConsoleMode::kPlain, nullptr, &out_);
    Out().SetRenderer(renderer_.get());
    Out().Window(1, 1, 80, 25);
    Out().ClrScr();
    out_.clear();
  }
  void TearDown() override {
    Out().SetRenderer(nullptr);
    ChangeDirectory(old_dir_);
  }

  // Everything printed so far, as plain lines.
  std::string Printed() {
    Out().Finish();
    return out_;
  }
  std::string Log() { return ReadWholeFile(cfg_.LogFile).value_or(""); }

  std::string Tic(const std::string& rest) const { return root_ + "TIC/" + rest; }
  std::string Hold(const std::string& rest) const { return root_ + "TIC/HOLD/" + rest; }
  std::string Temp(const std::string& rest) const { return root_ + "TIC/HOLD/TEMP/" + rest; }
  std::string Outbound(const std::string& rest) const { return root_ + "OUT/" + rest; }
  std::string Mail(const std::string& rest) const { return root_ + "MAIL/" + rest; }

  // The stored messages of the mail folder, in number order.
  std::vector<std::string> Messages() const {
    std::vector<DirEntry> found = FindFiles(root_ + "MAIL/*.MSG");
    std::vector<std::string> paths;
    for (const DirEntry& e : found) paths.push_back(e.host_path);
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
      return std::stoi(NameAndExt(a)) < std::stoi(NameAndExt(b));
    });
    return paths;
  }
  static TMsgHeader HeaderOf(const std::string& path) {
    MessageContext ctx;
    EXPECT_NE(ReadStoredMessage(path, &ctx), kMsgStatusCannotOpen);
    return ctx.header;
  }
  // The message text after the header, CR turned into "\n".
  static std::string BodyOf(const std::string& path) {
    std::string all = ReadWholeFile(path).value_or("");
    std::string body = all.size() > TMsgHeader::kEncodedLength
                           ? all.substr(TMsgHeader::kEncodedLength)
                           : std::string();
    for (char& c : body)
      if (c == '\r') c = '\n';
    return body;
  }

  TempDirectory dir_;
  std::string root_;
  std::string old_dir_;
  TConfig cfg_;
  std::string out_;
  std::unique_ptr<StreamRenderer> renderer_;
};

}  // namespace tw::testing
