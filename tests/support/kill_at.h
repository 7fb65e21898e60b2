// Runs a piece of work in a child process that is stopped at a named step
// (CrashPoint) as a kill would stop it: no destructor runs, no buffer is
// flushed, open files and locks are released by the system. The parent
// then looks at what the work left on disk.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

#include "platform/file.h"

namespace tw::testing {

inline constexpr int kKilledExit = 86;

inline std::string& KillStep() {
  static std::string step;
  return step;
}
inline int& KillCountdown() {
  static int n = 0;
  return n;
}

// What became of the child.
enum class KillOutcome { kKilled, kFinished, kFailed };

// Runs `work` in a child that dies at the `nth` (from 1) pass through
// `step`; kFinished when the work ended before that.
inline KillOutcome RunKilledAt(const std::string& step, int nth,
                               const std::function<void()>& work) {
  pid_t pid = ::fork();
  if (pid == 0) {
    KillStep() = step;
    KillCountdown() = nth;
    SetCrashHook([](const char* at) {
      if (KillStep() == at && --KillCountdown() == 0) ::_exit(kKilledExit);
    });
    try {
      work();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return KillOutcome::kFailed;
  if (WEXITSTATUS(status) == kKilledExit) return KillOutcome::kKilled;
  return WEXITSTATUS(status) == 0 ? KillOutcome::kFinished : KillOutcome::kFailed;
}

inline KillOutcome RunKilledAt(const std::string& step, const std::function<void()>& work) {
  return RunKilledAt(step, 1, work);
}

}  // namespace tw::testing
