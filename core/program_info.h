// The answers every program of the tool set gives to --help and --version.
//
// A program's main takes them with one call, before anything else:
//
//   int main(int argc, char** argv) {
//     if (auto code = tw::AnswerStandardOptions(tw::Program::kTwedit, argc, argv))
//       return *code;
//     ...
//   }
//
// Only a first argument of exactly "--help" or "--version" is answered (exit
// code 0, or 1 when standard output cannot be written). Any other command
// line goes on to the program unchanged, so the DOS-style forms keep their
// meaning: "TWTOOLS ?", "twuue -D NAME", the positional words of uunames (a
// UNIX name "--help" in its fifth word is still a name).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tw {

enum class Program { kTwtools, kTwsetup, kTwuue, kTwcrc32, kUunames, kBgfax2tw, kBitfx2tw, kTwedit };

inline constexpr Program kAllPrograms[] = {
    Program::kTwtools,  Program::kTwsetup,  Program::kTwuue,    Program::kTwcrc32,
    Program::kUunames,  Program::kBgfax2tw, Program::kBitfx2tw, Program::kTwedit};

// The program's file name on Linux ("twtools").
std::string_view ProgramName(Program program);

// The text --help prints: the usage, the options, where to read more.
std::string HelpText(Program program);

// The line --version prints: "twtools (Tidewire) 0.24".
std::string VersionLine(Program program);

// Answers a first argument of "--help" or "--version" on `out` (standard
// output when not given) and returns the exit code; returns nothing for any
// other command line. argv[0] is the program's own name, as main gets it.
std::optional<int> AnswerStandardOptions(Program program, int argc, const char* const* argv,
                                         std::ostream& out);
std::optional<int> AnswerStandardOptions(Program program, int argc, const char* const* argv);

}  // namespace tw
