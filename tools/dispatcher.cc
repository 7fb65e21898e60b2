#include "tools/dispatcher.h"

#include <cstdio>
#include <memory>

#include "core/config.h"
#include "core/console_io.h"
#include "core/files.h"
#include "core/help.h"
#include "core/runtime.h"
#include "core/text.h"
#include "core/version.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tools/commands.h"

namespace tw {
namespace {

constexpr int kToolsHelpGroup = 2;

struct Command {
  const char* word;
  int help_page;  // -1: the paged NET help
  void (*run)(ToolsContext&);
};

// The function words. MAINT is not among them: it is a sub-word of TIC.
constexpr Command kCommands[] = {
    {"COMPILE", 1, CompileCommand},
    {"NET", -1, NetCommand},
    {"TIC", 4, TicCommand},
    {"DUMP", 5, DumpCommand},
    {"RAUSER", 6, RauserCommand},
};

bool IsHelpRequest(const std::string& w) { return w == "-?" || w == "/?" || w == "?"; }

// The NET help: pages 2 and 3, with a pause after every 14th line.
void ShowNetHelp() {
  Screen& s = Out();
  HelpText page = HelpPage(kToolsHelpGroup, 2);
  bool first_page = true;
  bool escaped = false;
  size_t counter = 1;
  while (counter <= page.lines.size() && !escaped) {
    s.WriteLn(page.lines[counter - 1]);
    if (counter % 14 == 0) {
      s.WriteLn();
      s.Write(std::string(40, ' ') + "Any key to continue or ESC to exit");
      escaped = WaitKey(60);
      s.WriteLn();
    }
    ++counter;
    if (counter > page.lines.size() && first_page) {
      counter = 1;
      first_page = false;
      page = HelpPage(kToolsHelpGroup, 3);
    }
  }
}

// The folders twtools makes temporary files in: what runs that were killed
// left there goes at the start of the next run. (The netmail folder is
// cleaned by the netmail writer, in the one listing it makes anyway,
// NodePath by the nodelist compiler and the spool directories by the UUCP
// job writer.)
void RemoveLeftovers(const TConfig& cfg, const std::string& config_dir) {
  RemoveStaleTempFiles(TempRoot());
  RemoveStaleTempFiles(config_dir);  // the DUMP listings
  if (!cfg.UucpServerPath.empty()) RemoveStaleTempFiles(AddBackslash(cfg.UucpServerPath));
  if (!cfg.FidoServerPath.empty())
    RemoveStaleTempFiles(AddBackslash(cfg.FidoServerPath) + "MSG\\");
}

void ReportMissingConfig(const std::string& program_path) {
  std::string places = CurrentHostDirectory();
  if (auto tw = GetEnv("TW"); tw && !tw->empty()) places += ", " + HostPath(AddBackslash(*tw));
  std::string dir = program_path.substr(0, program_path.rfind('/') + 1);
  places += ", " + dir;
  Out().Finish();  // what the banner drew comes first
  std::fprintf(stderr,
               "twtools: no usable TW.CFG (%zu bytes) found in %s; nothing to do.\n",
               TConfig::kSize, places.c_str());
}

}  // namespace

std::string ToolsContext::Upper(size_t i) const {
  return i < args.size() ? UpperText(args[i]) : std::string();
}

void ShowToolsHelpPage(int page) {
  HelpText text = HelpPage(kToolsHelpGroup, page);
  for (const std::string& line : text.lines) Out().WriteLn(line);
}

int ToolsMain(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp437(argv[i]));
  std::string program_path = ProgramFilePath();
  if (program_path.empty() && argc > 0) program_path = argv[0];

  return RunProgramFrame([&]() -> ProgramEnd {
    auto cfg = std::make_unique<TConfig>();
    SetConfigDefaults(*cfg);
    std::string dir = LocateConfigDir(true, program_path);
    uint16_t status = LoadConfig(dir, *cfg);

    ShowBanner();
    ShowStatus(true, 5, "TWTOOLS " TW_VERSION, 0, 0, "", false);
    Out().TextColor(15);
    Out().TextBackground(0);

    if (status & 1) {
      ReportMissingConfig(program_path);
      return ProgramEnd{0, false};
    }

    RemoveLeftovers(*cfg, dir);
    Out().SetCursorShape(0x20, 0);
    ToolsContext ctx{*cfg, dir, args, ""};
    std::string word = ctx.Upper(0);
    bool recognised = false;
    for (const Command& c : kCommands) {
      if (word != c.word) continue;
      recognised = true;
      if (ctx.count() < 2 || IsHelpRequest(ctx.Upper(1))) {
        if (c.help_page < 0)
          ShowNetHelp();
        else
          ShowToolsHelpPage(c.help_page);
      } else {
        c.run(ctx);
      }
      break;
    }
    if (!recognised) {
      ShowToolsHelpPage(0);
      Out().WriteLn(kClosingLine);
    }
    Out().SetCursorShape(6, 7);
    return ProgramEnd{0, false};
  });
}

}  // namespace tw
