/*
 * Runs work in child processes and measures it, beside small helpers for options, files and
 * printed figures. RunSelf builds an argument list and hands it to RunProgram; RunProgram and
 * RunChild take the clock, fork and end in Wait, which reaps the child and turns its resource
 * usage into Times. ChildOutput spawns instead and returns the child's text, untimed. A failed
 * child ends the whole benchmark, so callers get figures from successful runs alone.
 */
#include "bench/common/bench_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/config.h"
#include "platform/file.h"

extern char** environ;

namespace tw::bench {
namespace {

double Sec(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// wait4 reports the usage of this one child, so earlier children don't mix in. Wall time runs from
// before the fork until the child is reaped, and so includes process start-up.
Times Wait(pid_t pid, std::chrono::steady_clock::time_point start, const std::string& what) {
  int status = 0;
  rusage ru{};
  if (::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", what.c_str(), status);
    std::exit(1);
  }
  Times t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.user = Sec(ru.ru_utime);
  t.sys = Sec(ru.ru_stime);
  return t;
}

}  // namespace

Times RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::vector<std::string>& env) {
  // An inherited TW_CONSOLE is dropped below, so that this entry isn't contradicted by a second
  // one from the caller's environment.
  std::vector<std::string> envs = {"TW_CONSOLE=none"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "TW_CONSOLE=", 11) != 0) envs.emplace_back(*e);
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> a, e;
  // execve wants writable char pointers, hence the copies. Pointers are taken once the string
  // vectors are complete, because growth could move the strings; all of it happens before the
  // clock starts.
  std::vector<std::string> args = argv;
  for (std::string& s : args) a.push_back(s.data());
  a.push_back(nullptr);
  for (std::string& s : envs) e.push_back(s.data());
  e.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // Exit codes 126 and 127 tell a failed chdir from a failed exec. Wait prints the raw status,
    // so 127 shows as 32512 (127 * 256).
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  }
  return Wait(pid, start, argv[0]);
}

Times RunChild(const std::function<void()>& work) {
  // Text still buffered here would be copied into the child and could be printed twice if the work
  // flushes stdout.
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  return Wait(pid, start, "floor");
}

Times RunSelf(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> argv = {ProgramFilePath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, cwd);
}

std::string ChildOutput(const std::string& self, const std::string& mode, const std::string& file,
                        const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {self, "--child", mode, file, dir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or the read loop would never see end of file. Draining
  // comes before waitpid, since a child blocked on a full pipe could not exit.
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child %s failed\n", mode.c_str());
    std::exit(1);
  }
  return out;
}

Times Best(int runs, const std::function<Times()>& run) {
  Times best;
  for (int i = 0; i < runs; ++i) {
    Times t = run();
    // The first run is taken unconditionally, because the zeros in a new Times would beat it.
    if (i == 0 || t.cpu() < best.cpu()) best = t;
  }
  return best;
}

std::string BinDir(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--bin") == 0) return argv[i + 1];
  return TW_BIN_DIR;
}

int IntOption(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

void WriteConfig(const std::string& dir, const TConfig& cfg) {
  PutFile(dir + kConfigFileName, EncodedBytes(cfg));
}

void PutFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
}

void MakeDir(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

void RemoveOthers(const std::string& dir, const std::vector<std::string>& keep) {
  std::set<std::string> k(keep.begin(), keep.end());
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  // Names are gathered first and unlinked after closedir, so the folder doesn't change while it is
  // being read. Subfolders stay, as unlink doesn't remove them.
  std::vector<std::string> gone;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && !k.count(n)) gone.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : gone) ::unlink((dir + n).c_str());
}

std::string Seconds(double s) {
  char b[32];
  if (s >= 1) std::snprintf(b, sizeof b, "%.2f s", s);
  else if (s >= 1e-3) std::snprintf(b, sizeof b, "%.1f ms", s * 1e3);
  else std::snprintf(b, sizeof b, "%.0f us", s * 1e6);
  return b;
}

// From 256 to 1024 MB, 0.1 s growing to 0.4 s gives 4 / 4 = 1.0; growing to 0.8 s gives 2.0.
double Growth(double t_small, double t_large, double size_small, double size_large) {
  return (t_large / t_small) / (size_large / size_small);
}

}  // namespace tw::bench
