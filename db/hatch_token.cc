#include "db/hatch_token.h"

#include <algorithm>

#include "core/config.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr int kNameAttempts = 1000;
constexpr int kFileExists = 80;

// "TW" and the last six of eight random digits.
std::string TokenStem() { return "TW" + RandomHex8().substr(2); }

// A directory as the comparison with the area's path sees it: without
// regard to case, "\\" and "/" alike, with its closing separator.
std::string DirectoryKey(std::string_view directory) {
  std::string key = UpperText(directory);
  std::replace(key.begin(), key.end(), '\\', '/');
  if (!key.empty() && key.back() != '/') key.push_back('/');
  return key;
}

}  // namespace

HatchToken MakeHatchToken(const TTicArea& area, std::string_view file, std::string_view directory,
                          std::string_view magic, std::string_view desc, std::string_view release,
                          std::string_view crc) {
  HatchToken t;
  t.release = std::string(release);
  t.area = area.area_name;
  t.area_desc = area.description;
  t.origin = area.tic_main_node;
  t.file = std::string(file);
  if (DirectoryKey(directory) != DirectoryKey(area.area_path)) t.path = std::string(directory);
  t.magic = std::string(magic);
  t.desc = std::string(desc);
  t.crc = std::string(crc);
  return t;
}

std::string HatchTokenText(const HatchToken& t) {
  std::string out;
  auto line = [&](std::string_view keyword, std::string_view value) {
    out += std::string(keyword) + " " + std::string(value) + "\r\n";
  };
  line("Release", t.release);
  line("Area", t.area);
  line("AreaDesc", t.area_desc);
  line("Origin", t.origin);
  line("From", t.origin);
  line("File", t.file);
  if (!t.path.empty()) line("Pth", t.path);
  if (!t.magic.empty()) line("Magic", t.magic);
  line("Desc", t.desc);
  line("CRC", t.crc);
  return out;
}

std::string HatchHoldDirectory(const TConfig& cfg) { return AddBackslash(cfg.TicDirectory) + "HOLD\\"; }

HatchWriteResult WriteHatchToken(std::string_view hold_directory, std::string_view text) {
  HatchWriteResult result;
  // The text is written under a temporary name of these programs (one a
  // killed run leaves is swept at the next start) and takes a free ".TOK"
  // name only when it is complete, never one another token has.
  try {
    TempFile temp = TempFile::Create(AddBackslash(hold_directory));
    temp.file().Write(text);
    temp.file().Sync();
    for (int i = 0; i < kNameAttempts; ++i) {
      std::string name = TokenStem() + ".TOK";
      int code = temp.PublishAs(name);
      if (code == 0) {
        result.ok = true;
        result.name = name;
        return result;
      }
      if (code != kFileExists) {
        result.error = code;
        return result;
      }
    }
    result.error = kFileExists;
  } catch (const DosError& e) {
    result.error = e.code();
  }
  return result;
}

}  // namespace tw
