// A TW.DSK from outside, retrieved by twedit's Retrieve desktop on a fresh
// editor over a headless terminal: the stored windows (any object the
// windowing layer or the editor registers, read through the buffered file
// stream), the palette, the colour places and the input histories. The
// input is the file after its signature.
//
// The editor's questions (a stored file that cannot be loaded) are
// answered Cancel; the error box of a damaged file gets its Enter. Then a
// few keys go to the windows brought back (moving between them, around an
// editor's text, typing), which use the places and sizes the file gave;
// none saves or opens anything.
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/desktop_file.h"
#include "editor/edit_app.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "tests/fuzz/fuzz_support.h"
#include "tui/editor.h"
#include "tui/event.h"
#include "tui/history.h"

namespace tw::fuzz {
namespace {

class FixedTicks : public tui::TickSource {
 public:
  uint64_t NowMs() override { return 1'000'000; }
};

std::vector<InputEvent> Keys(std::string_view script) { return *ParseKeyScript(script); }

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  using namespace tw::fuzz;
  static const LocalTime now{2024, 3, 15, 9, 5, 7, 0, 5};
  static const bool once = [] {
    MapDrivesToScratch();
    SetFixedClockForTesting(&now);
    return true;
  }();
  (void)once;

  PutScratchFile(editor::kDesktopFileName,
                 std::string(editor::kDesktopSignature) + std::string(AsText(data, size)));
  tui::Histories().Clear();
  Screen screen;
  // Enough Enters for every box a retrieve may show.
  HeadlessBackend backend(Keys("{ENTER}{ENTER}{ENTER}{ENTER}"), true);
  Terminal term(screen, backend);
  FixedTicks ticks;
  {
    editor::TextEditApp app(term, editor::EditorAppOptions{&ticks, Scratch()});
    tui::SetEditorDialog([](tui::EditorDialog, tui::EditorDialogArgs&) { return tui::cmCancel; });
    tui::Event e = tui::Event::Command(editor::cmLoadDesktop);
    try {
      app.HandleEvent(e);
      app.Flush();
      static const std::vector<InputEvent> keys =
          Keys("{F6}{DOWN}{RIGHT}{END}x{C-END}{PGUP}{F5}{F6}{TAB}{LEFT}{UP}{HOME}{BS}{CLICK 40 12}");
      backend.Append(keys);
      for (;;) {
        tui::Event next;
        app.GetEvent(next);
        app.HandleEvent(next);
      }
    } catch (const KeyScriptExhausted&) {
      // The keys are used up (or a box more than there were Enters).
    }
  }
  tui::Histories().Clear();
  return 0;
}
