// The real terminal backend for the end-to-end tests in tmux: opens the
// full-screen terminal (with mouse drags unless the second argument is
// "nodrags"), shows "probe ready" and writes every input event it reads to
// the file named by the first argument, one line each ("key ESC",
// "mouse 10 5 1": cell and buttons held), until q is typed.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_curses.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: terminal_probe LOG [nodrags]\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (!log) return 2;
  tw::CursesOptions options;
  options.mouse_drags = !(argc > 2 && std::string(argv[2]) == "nodrags");
  std::string error;
  std::unique_ptr<tw::CursesBackend> backend = tw::CursesBackend::Open(&error, options);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  tw::Screen screen;
  tw::Terminal term(screen, *backend);
  term.SetMouseActive(true);
  screen.Write("probe ready");
  for (;;) {
    std::optional<tw::InputEvent> ev = term.WaitInput(-1);
    if (!ev) continue;
    if (ev->kind == tw::InputEvent::kMouse) {
      std::fprintf(log, "mouse %d %d %d\n", ev->mouse.x, ev->mouse.y, ev->mouse.buttons);
    } else {
      std::fprintf(log, "key %s\n", tw::KeyName(ev->key).c_str());
      if (ev->key.key.ch == 'q') break;
    }
    std::fflush(log);
  }
  backend->Close();
  std::fclose(log);
  return 0;
}
