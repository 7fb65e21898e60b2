// Timing for the benchmarks: each measured run is a process of its own (a
// program of build/bin, or a piece of work in a forked child), and its
// process time (user + system, from wait4) and wall time are taken. Floors
// are measured the same way in the same run, so that the figures compare.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tw {
struct TConfig;
}

namespace tw::bench {

struct Times {
  double user = 0, sys = 0, wall = 0;
  double cpu() const { return user + sys; }
};

// Runs a program (argv[0] is its path) in `cwd`, output to /dev/null, with
// TW_CONSOLE=none and the extra environment entries ("NAME=value"). Exits
// the benchmark when the program fails.
Times RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::vector<std::string>& env = {});

// Runs `work` in a forked child.
Times RunChild(const std::function<void()>& work);

// Runs this benchmark program again with `args` (a fresh process, as the
// programs measured are): for floors whose cost depends on the state of a
// new process.
Times RunSelf(const std::vector<std::string>& args, const std::string& cwd);

// Runs `self` (this benchmark program) again as `self --child MODE FILE
// DIR` and gives back what it printed: children that measure themselves
// (their own peak memory) and print the figures. Exits the benchmark when
// the child fails.
std::string ChildOutput(const std::string& self, const std::string& mode, const std::string& file,
                        const std::string& dir);

// The run with the least process time of `runs` calls of `run` (each may
// prepare before it measures).
Times Best(int runs, const std::function<Times()>& run);

// The folder of the programs: --bin DIR, else the build's bin folder.
std::string BinDir(int argc, char** argv);
// The value of --NAME N on the command line, or `fallback`.
int IntOption(int argc, char** argv, const char* name, int fallback);

// Writes `cfg` as dir + TW.CFG.
void WriteConfig(const std::string& dir, const TConfig& cfg);
// Writes a file whole, making nothing but the file.
void PutFile(const std::string& path, const std::string& bytes);
void MakeDir(const std::string& path);
// Removes the entries of a folder that are not in `keep` (names).
void RemoveOthers(const std::string& dir, const std::vector<std::string>& keep);

// "1.23 s" / "45.6 ms" / "789 us".
std::string Seconds(double s);
// How much a time grows against the work: time ratio over size ratio,
// 1.0 for linear growth.
double Growth(double t_small, double t_large, double size_small, double size_large);

}  // namespace tw::bench
