// Sessions on the UUCP menu: the files of the UUCP set, and editors (shell
// scripts in a bin folder of the test directory, found along PATH) that
// stand for the sysop in the external editor.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine_fixture.h"

namespace tw::testing {

class UucpTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ASSERT_EQ(MakeDirectory(dir() + "bin"), 0);
    setenv("PATH", (dir() + "bin:" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    EngineTest::TearDown();
  }

  // A file of the UUCP set.
  std::string Uucp(const std::string& name) { return cfg_.UucpServerPath + name; }
  // bin/NAME, a shell script; ExternalEditor "NAME.EXE" runs it.
  void Editor(const std::string& name, const std::string& body) {
    std::string path = dir() + "bin/" + name;
    WriteFileAtomic(path, "#!/bin/sh\n" + body);
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }

 private:
  std::string old_path_;
};

}  // namespace tw::testing
