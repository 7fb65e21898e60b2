// The editor on a 64 MiB text, headless: the time from a keystroke to the
// updated screen, opening the file beside reading it, and a find across
// it beside memmem over the same bytes.
//
//   tui_bench [--mib N] [--runs N] [--dir DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/terminal.h"
#include "tui/application.h"
#include "tui/desktop.h"
#include "tui/editor.h"

using namespace tw;
using namespace tw::tui;

namespace {

using Clock = std::chrono::steady_clock;

// The count is a double, so fractions survive: 250 microseconds give 0.25.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A terminal that shows nothing but, like a real one, finds the cells that
// changed since the last screen.
class DiffBackend : public TerminalBackend {
 public:
  // Cells count from 1 in both directions. Copying each differing cell brings last_ level with s,
  // so the next call counts just what changed between two screens, while `changed` adds up over
  // the whole run.
  void Present(const Screen& s) override {
    for (int y = 1; y <= Screen::kHeight; ++y)
      for (int x = 1; x <= Screen::kWidth; ++x)
        if (!(last_.At(x, y) == s.At(x, y))) {
          last_.Put(x, y, s.At(x, y));
          ++changed;
        }
  }
  // Reports no input at once instead of waiting; main makes the events itself.
  std::optional<InputEvent> WaitInput(int) override { return std::nullopt; }
  long changed = 0;

 private:
  Screen last_;
};

// The fixed seed gives the same text for the same size, so runs can be compared.
std::string MakeText(size_t bytes) {
  static const char* kWords[] = {"netmail", "gateway", "uucp",  "node",   "sysop", "echo",
                                 "packet",  "fido",    "tic",   "area",   "file",  "hold",
                                 "zone",    "route",   "cost",  "report", "the",   "a",
                                 "of",      "and",     "to",    "in",     "is",    "for"};
  std::mt19937 rng(1995);
  std::string t;
  // The loop can pass `bytes` by at most one line: up to 88 characters, a last word of 7 with its
  // blank, and the line feed. The spare 128 covers that without a reallocation.
  t.reserve(bytes + 128);
  while (t.size() < bytes) {
    // Gives 30 to 89 characters; the last word may run past that.
    size_t len = 30 + rng() % 60;
    size_t start = t.size();
    while (t.size() - start < len) {
      t += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
      t += ' ';
    }
    // The blank after the last word turns into the CR, so no line ends in a blank before its CR
    // LF.
    t.back() = '\r';
    t += '\n';
  }
  // Cuts to the exact size, which may split the last line or its CR LF.
  t.resize(bytes);
  return t;
}

struct Stats {
  double median = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts. An empty list gives zeros.
Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  Stats s;
  if (v.empty()) return s;
  s.median = v[v.size() / 2];
  // 300 values give index 297; 3 values give index 2, so there p99 equals the maximum.
  s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
  s.max = v.back();
  return s;
}

// Keeps the shortest run, since other load on the machine can lengthen a run but hardly shorten
// it.
template <class F>
double BestOf(int runs, F f) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, Ms(Clock::now() - t0));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  size_t mib = 64;
  int runs = 5;
  std::string dir;
  // Options are read as name and value pairs; a last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--mib") mib = size_t(std::atol(argv[i + 1]));
    else if (a == "--runs") runs = std::atoi(argv[i + 1]);
    else if (a == "--dir") dir = argv[i + 1];
  }
  TempDirectory tmp("twbench");
  if (dir.empty()) dir = tmp.path();
  if (dir.back() != '/') dir += '/';
  std::string path = dir + "BIG.TXT";
  std::string text = MakeText(mib << 20);
  WriteFileAtomic(path, text);
  std::printf("text: %zu bytes, %zu lines, in %s\n", text.size(),
              size_t(std::count(text.begin(), text.end(), '\n')), path.c_str());

  // The order matters: the terminal works on the screen and the backend, and the application on
  // the terminal. Locals are destroyed in reverse, so the application goes first.
  Screen screen;
  DiffBackend backend;
  Terminal term(screen, backend);
  Application app(term);
  app.CreateParts();

  // Opening: reading the file is the floor.
  std::string sink(text.size(), '\0');
  // Read may return less than asked for, so the loop goes on until the buffer is full or the file
  // ends.
  double read_ms = BestOf(runs, [&] {
    File f = File::Open(path, OpenMode::kRead);
    size_t got = 0;
    while (got < sink.size()) {
      size_t n = f.Read(sink.data() + got, std::min<size_t>(1 << 20, sink.size() - got));
      if (n == 0) break;
      got += n;
    }
  });
  // The size check proves that the whole file was loaded. The editor is also destroyed inside the
  // timed call, so its release counts too.
  double open_ms = BestOf(runs, [&] {
    FileEditor e(Rect(0, 0, 78, 21), nullptr, nullptr, nullptr, path);
    if (e.buffer().size() != text.size()) std::abort();
  });

  // Keystrokes on the whole screen: the window fills the desktop.
  auto* w = static_cast<EditWindow*>(
      app.InsertWindow(std::make_unique<EditWindow>(app.desktop()->extent(), path, 1)));
  // The window was handed over in a unique_ptr, so `w` and `ed` are borrowed pointers and must not
  // be deleted here.
  FileEditor* ed = w->editor();
  // The edits start at the middle line, with about half the text on either side of them.
  size_t middle = ed->buffer().LineStart(ed->buffer().line_feeds() / 2);
  ed->SetSelect(middle, middle);
  ed->TrackCursor(true);
  // Draws the window once before timing starts, so the first keystroke is not charged with the
  // opening screen.
  app.Flush();
  term.Present();
  // Times the full path of a key: handling the event, flushing the views and comparing the screen
  // in DiffBackend.
  auto key = [&](KeyCode code) {
    auto t0 = Clock::now();
    Event e = Event::Key(code);
    app.HandleEvent(e);
    app.Flush();
    term.Present();
    return Ms(Clock::now() - t0);
  };
  struct Row {
    const char* what;
    Stats s;
    int n;
  };
  std::vector<Row> rows;
  auto measure = [&](const char* what, int n, const std::vector<KeyCode>& keys) {
    std::vector<double> t;
    // The keys take turns: 100 steps over Ctrl+End and Ctrl+Home make 50 jumps each way.
    for (int i = 0; i < n; ++i) t.push_back(key(keys[size_t(i) % keys.size()]));
    rows.push_back({what, Summarise(t), n});
  };
  // Kept apart from the long runs, where one slow first edit among 3000 keys would show up in the
  // maximum alone.
  std::vector<double> first;
  first.push_back(key('x'));  // the first edit in the middle of the file
  // The runs share one buffer and cursor, so each starts where the one before it stopped.
  // Backspace therefore removes what typing and Enter have just put in.
  measure("type a character", 3000, {'a', 'b', 'c', ' '});
  measure("Enter", 300, {kbEnter});
  measure("Backspace", 1000, {kbBack});
  measure("Down (scrolls)", 1000, {kbDown});
  measure("PgDn", 300, {kbPgDn});
  measure("Ctrl+End, Ctrl+Home", 100, {kbCtrlEnd, kbCtrlHome});
  // No Flush or Present stands between the jump and the key, so showing the new place is part of
  // the timed step.
  ed->SetSelect(text.size() / 3, text.size() / 3);
  first.push_back(key('y'));  // an edit after a jump
  ed->SetSelect(0, 0);
  first.push_back(key('z'));
  rows.push_back({"first edit after a jump", Summarise(first), int(first.size())});
  std::vector<double> undo;
  for (int i = 0; i < 200; ++i) {
    auto t0 = Clock::now();
    Event e = Event::Command(cmUndo);
    app.HandleEvent(e);
    app.Flush();
    term.Present();
    undo.push_back(Ms(Clock::now() - t0));
  }
  rows.push_back({"Undo", Summarise(undo), 200});

  // Finding a word that is not there: memmem over the same bytes is the floor.
  const std::string needle = "zqxjv";
  // No word of MakeText and no typed key contains a q, so the needle cannot occur. Each search has
  // to cover the whole text, and a hit aborts the benchmark.
  double memmem_ms = BestOf(runs, [&] {
    if (::memmem(text.data(), text.size(), needle.data(), needle.size())) std::abort();
  });
  // This buffer still holds edits from the keystroke runs, so it differs from `text` by a few
  // thousand bytes, which hardly matters against megabytes.
  const TextBuffer& buf = ed->buffer();
  // The first flag asks for matching case, the second for whole words.
  double find_cs_ms = BestOf(runs, [&] {
    if (buf.Find(needle, 0, FindOptions{true, false})) std::abort();
  });
  double find_ci_ms = BestOf(runs, [&] {
    if (buf.Find(needle, 0, FindOptions{false, false})) std::abort();
  });
  double find_word_ms = BestOf(runs, [&] {
    if (buf.Find("zqxjv", 0, FindOptions{false, true})) std::abort();
  });

  std::printf("\nkeystroke to updated screen (80 x 25, window over the whole desktop):\n");
  std::printf("| key | n | median ms | p99 ms | max ms |\n|---|---:|---:|---:|---:|\n");
  double worst = 0;
  for (const Row& r : rows) {
    std::printf("| %s | %d | %.4f | %.4f | %.4f |\n", r.what, r.n, r.s.median, r.s.p99, r.s.max);
    worst = std::max(worst, r.s.max);
  }
  std::printf("\n| what | ms | floor | floor ms | x floor | target |\n|---|---:|---|---:|---:|---|\n");
  std::printf("| open %zu MiB | %.1f | read | %.1f | %.2f | <= 3 |\n", mib, open_ms, read_ms,
              open_ms / read_ms);
  std::printf("| find, case sensitive | %.1f | memmem | %.1f | %.2f | <= 3 |\n", find_cs_ms, memmem_ms,
              find_cs_ms / memmem_ms);
  std::printf("| find, any case | %.1f | memmem | %.1f | %.2f | <= 3 |\n", find_ci_ms, memmem_ms,
              find_ci_ms / memmem_ms);
  std::printf("| find, any case, whole words | %.1f | memmem | %.1f | %.2f | |\n", find_word_ms,
              memmem_ms, find_word_ms / memmem_ms);
  std::printf("\nslowest keystroke: %.3f ms (target < 1 ms); cells sent: %ld\n", worst,
              backend.changed);
  // The whole-word search has no target and stays out of the verdict. A missed target becomes exit
  // status 1, so a script can notice it.
  bool ok = worst < 1.0 && open_ms <= 3 * read_ms && find_ci_ms <= 3 * memmem_ms &&
            find_cs_ms <= 3 * memmem_ms;
  std::printf("%s\n", ok ? "all targets met" : "a target was missed");
  w->editor()->SetModified(false);
  return ok ? 0 : 1;
}
