// A USERS.BBS from outside: read record by record, and exported as
// RAUSER does into a control file.
#include "core/config.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/rauser_export.h"
#include "tools/rauser_users.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const std::string path = fuzz::PutScratchFile(kUsersBbsFileName, fuzz::AsText(data, size));
  if (std::optional<UsersBbsReader> users = UsersBbsReader::Open(path)) {
    for (size_t i = 0; i < users->count(); ++i)
      if (std::optional<std::string> name = users->Name(i)) ControlFileUserName(*name);
  }
  static TConfig cfg = [] {
    TConfig c;
    SetConfigDefaults(c);
    c.FidoServerPath = fuzz::Scratch();
    MakeDirectory(fuzz::Scratch() + "MSG");
    return c;
  }();
  RunRauser(cfg, {"RAUSER", "ALLUSERS.CTL", "2:250/1", "Fuzz", fuzz::Scratch()});
  return 0;
}
