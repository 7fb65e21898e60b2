/*
 * Finds a program under its DOS or host spelling, runs it as a child process and waits for it to
 * end. FindProgram yields an executable host path, or an empty string when there is none.
 * RunProgram takes that path, or a shell with a command line, and describes directory,
 * redirections and signals to posix_spawn. It sets ran only after the child has been waited for,
 * so exit_code means something only when ran is true; otherwise error holds the DOS code.
 */
#include "platform/runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"

extern char** environ;

namespace tw {
namespace {

bool IsExecutable(const std::string& p) {
  struct stat st;
  // The regular-file test matters because a directory can pass the X_OK check too.
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

std::string WithoutDosExtension(const std::string& s) {
  size_t dot = s.rfind('.');
  if (dot == std::string::npos) return s;
  // A dot in a directory name does no harm: for "a.b/prog" the tail is ".b/prog", which matches no
  // extension, and the name stays whole.
  std::string ext = Lower(s.substr(dot));
  if (ext == ".exe" || ext == ".com" || ext == ".bat") return s.substr(0, dot);
  return s;
}

// Inside single quotes the shell treats every character literally except the quote itself, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

}  // namespace

std::string FindProgram(std::string_view name) {
  std::string n(name);
  if (n.empty() || !IsMappablePath(n)) return {};
  std::vector<std::string> candidates = {n, Lower(n), WithoutDosExtension(n),
                                         Lower(WithoutDosExtension(n))};
  if (n.find_first_of("\\/:") != std::string::npos) {
    std::string host = HostPath(n);
    if (IsExecutable(host)) return host;
    // Only the last component is respelled; the directory part stays as HostPath gave it.
    size_t cut = host.rfind('/');
    std::string dir = host.substr(0, cut + 1), base = host.substr(cut + 1);
    for (const std::string& c : {Lower(base), WithoutDosExtension(base),
                                 Lower(WithoutDosExtension(base))})
      if (IsExecutable(dir + c)) return dir + c;
    return {};
  }
  // The current directory is not searched: a file planted where the
  // program happens to run (a spool or an inbound folder) must not take
  // the place of the program meant. "./NAME" names it on purpose.
  std::vector<std::string> dirs;
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    size_t start = 0;
    while (start <= p.size()) {
      size_t colon = p.find(':', start);
      std::string d = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      // Empty entries, as in "/bin::/usr/bin", conventionally mean the current directory and are
      // left out for the reason above.
      if (!d.empty()) dirs.push_back(d.back() == '/' ? d : d + "/");
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  // Last, beside the running program: a build tree or an unpacked package
  // finds its companions without being on PATH.
  std::string self = ProgramFilePath();
  if (!self.empty()) dirs.push_back(self.substr(0, self.rfind('/') + 1));
  // Directories form the outer loop, so an earlier directory wins even if a later one holds the
  // name exactly as written.
  for (const std::string& d : dirs)
    for (const std::string& c : candidates)
      if (IsExecutable(d + c)) return d + c;
  return {};
}

RunResult RunProgram(std::string_view program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  std::vector<std::string> argv;
  std::string exe;
  if (options.use_shell) {
    const char* comspec = std::getenv("COMSPEC");
    exe = (comspec && *comspec) ? comspec : "/bin/sh";
    // The program text goes in unquoted, so the shell interprets it, while each argument is quoted
    // and arrives as one word.
    std::string line(program);
    for (const std::string& a : args) line += " " + ShellQuote(a);
    argv = {exe, "-c", line};
  } else {
    exe = FindProgram(program);
    if (exe.empty()) return result;  // never started: error 2
    argv.push_back(exe);
    argv.insert(argv.end(), args.begin(), args.end());
  }

  std::vector<char*> cargv;
  // These pointers lead into the strings of argv, which must not be changed or resized until the
  // spawn is done.
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  // Checked before the spawn objects are initialised, so this return has nothing to destroy.
  for (const std::string* p : {&options.work_dir, &options.stdin_path, &options.output_path}) {
    if (!p->empty() && !IsMappablePath(*p)) {
      result.error = kUnmappablePath;
      return result;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir, in_host, out_host;
  if (!options.work_dir.empty()) {
    dir = HostPath(options.work_dir);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  }
  if (!options.stdin_path.empty()) {
    in_host = HostPath(options.stdin_path);
    posix_spawn_file_actions_addopen(&actions, 0, in_host.c_str(), O_RDONLY, 0);
  }
  if (!options.output_path.empty()) {
    out_host = HostPath(options.output_path);
    posix_spawn_file_actions_addopen(&actions, 1, out_host.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in the order added: descriptor 1 must already be the output file when 2 is made
    // a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // An interactive child gets the keyboard signals; the caller ignores
  // them until the child has ended.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  struct sigaction ignore {}, old_int {}, old_quit {};
  if (options.interactive) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    // Ignored signals stay ignored across exec, and the caller ignores these two before the spawn,
    // so the child has to be told to reset them.
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
  }
  auto restore_signals = [&] {
    if (!options.interactive) return;
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
  };
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, exe.c_str(), &actions, &attr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself, so rc is translated here, not errno.
  if (rc != 0) {
    restore_signals();
    result.error = DosCodeFromErrno(rc, false);
    return result;
  }
  int status = 0;
  // A signal handled during the wait interrupts waitpid without the child having ended, so EINTR
  // waits again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      restore_signals();
      result.error = DosCodeFromErrno(errno, false);
      return result;
    }
  }
  restore_signals();
  if (WIFEXITED(status)) {
    result.error = 0;
    result.ran = true;
    result.exit_code = WEXITSTATUS(status);
  } else {
    // Killed by a signal: it was run, but did not end by itself.
    result.error = 0;
    result.ran = true;
    // Follows the shell convention: a child killed by signal 9 gives 137.
    result.exit_code = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  return result;
}

}  // namespace tw
