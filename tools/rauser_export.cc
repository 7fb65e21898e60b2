#include "tools/rauser_export.h"

#include <optional>

#include "core/address.h"
#include "core/config.h"
#include "core/files.h"
#include "core/help.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/file.h"
#include "tools/rauser_users.h"
#include "tools/tools_context.h"

namespace tw {

namespace {

// A plain 8.3 name: at most 8 characters before the period and 3 after it,
// nothing that could name another directory.
bool IsPlainFileName(std::string_view name) {
  std::string s = TrimText(name);
  if (s.size() > 12 || !IsValidDosName(s)) return false;
  size_t dot = s.find('.');
  size_t stem = dot == std::string::npos ? s.size() : dot;
  return stem >= 1 && stem <= 8;
}

}  // namespace

std::string ControlFileUserName(std::string name) {
  for (char& c : name)
    if (uint8_t(c) < 32) c = ' ';
  return name;
}

void RunRauser(const TConfig& cfg, const std::vector<std::string>& words) {
  if (words.size() != 5) {
    ShowToolsHelpPage(kToolsPageRauser);
    return;
  }
  const std::string& dest_file = words[1];
  std::string node = words[2];
  std::string subject = Cut(UnderscoresToBlanks(words[3]), 255);
  std::string users_dir = AddBackslash(words[4]);

  if (node.empty() || !NormalizeAddress(&node)) {
    Out().WriteLn("Invalid Node: " + words[2]);
    return;
  }
  // The server takes its control files from MSG\ alone: DestFile is a name,
  // never a path that would lead elsewhere.
  if (!IsPlainFileName(dest_file)) {
    Out().WriteLn("Invalid file name: " + dest_file);
    return;
  }
  std::string path = AddBackslash(cfg.FidoServerPath) + "MSG\\" + TrimText(dest_file);
  std::optional<File> out = File::TryOpen(path, OpenMode::kCreate);
  if (!out) {
    Out().WriteLn("Unable to create " + path);
    return;
  }
  int error = 0;
  std::optional<UsersBbsReader> users =
      UsersBbsReader::Open(users_dir + kUsersBbsFileName, &error);
  if (!users) {  // the control file stays empty
    if (error == kNotRegularFile)
      Out().WriteLn(users_dir + kUsersBbsFileName + ": " + FileErrorText(error));
    return;
  }
  out->Close();

  Out().Write("Processing....");
  std::string text = node + " " + cfg.SysopName + "\r\n" + subject + "\r\n";
  for (size_t i = 0; i < users->count(); ++i) {
    std::optional<std::string> name = users->Name(i);
    if (!name) break;
    text += node + " " + ControlFileUserName(*name) + "\r\n";
  }
  // Replaced in one step, so that the server never picks up half a list.
  WriteFileAtomic(path, text);
  Out().WriteLn();
}

}  // namespace tw
