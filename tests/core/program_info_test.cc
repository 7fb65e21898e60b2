/*
 * Exercises the part that answers `--help` and `--version` on behalf of the programs in
 * kAllPrograms. Ask runs one command line and captures the exit code and the text, and the tests
 * compare these with ProgramName, HelpText and kVersion. An empty code means the words were left
 * for the program to handle.
 */
#include "core/program_info.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/version.h"

namespace tw {
namespace {

struct Answer {
  std::optional<int> code;
  std::string out;
};

// Puts a name in front as argv[0], so `words` holds just what a user would type; an empty list
// still gives a count of 1.
Answer Ask(Program program, std::vector<const char*> words) {
  words.insert(words.begin(), "prog");
  std::ostringstream out;
  Answer a;
  a.code = AnswerStandardOptions(program, int(words.size()), words.data(), out);
  a.out = out.str();
  return a;
}

TEST(ProgramInfo, EveryProgramAnswersHelpAndVersion) {
  std::set<std::string> names;
  for (Program p : kAllPrograms) {
    const std::string name(ProgramName(p));
    SCOPED_TRACE(name);
    // insert gives false in `second` for a name already in the set, so a duplicate fails here with
    // its name.
    EXPECT_TRUE(names.insert(name).second) << "two programs named " << name;

    Answer version = Ask(p, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, name + " (Tidewire) " + kVersion + "\n");

    // The extra word shows that text after `--help` does not change the answer.
    Answer help = Ask(p, {"--help", "ignored"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, HelpText(p));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(help.out.rfind("Usage: " + name + " ", 0), 0u);
    EXPECT_NE(help.out.find("\n  --help "), std::string::npos);
    EXPECT_NE(help.out.find("\n  --version "), std::string::npos);
    EXPECT_TRUE(help.out.ends_with("\nSee " + name + "(1).\n"));
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_EQ(names.size(), std::size(kAllPrograms));
}

TEST(ProgramInfo, OtherCommandLinesGoOnToTheProgram) {
  // The match is exact and looks at the first word alone: `--versions` is too long, `--HELP`
  // differs in case, and `--version` after "2" is an argument of the program.
  const std::vector<std::vector<const char*>> lines = {
      {}, {"?"}, {"/?"}, {"-D"}, {"-h"}, {"--HELP"}, {"--help=all"}, {"--versions"},
      {"-version"}, {"DATA.001", "--help"}, {"2", "node", "remote", "nulo", "--version"},
  };
  for (Program p : {Program::kTwtools, Program::kUunames, Program::kTwuue}) {
    for (const auto& words : lines) {
      Answer a = Ask(p, words);
      EXPECT_FALSE(a.code.has_value()) << ProgramName(p) << " " << (words.empty() ? "" : words[0]);
      EXPECT_EQ(a.out, "");
    }
  }
}

TEST(ProgramInfo, UnwritableOutputIsAFailure) {
  std::ostream closed(nullptr);  // every write fails
  const char* words[] = {"twcrc32", "--version"};
  // The option is recognised, so a code is present, but the failed write turns 0 into 1.
  EXPECT_EQ(AnswerStandardOptions(Program::kTwcrc32, 2, words, closed), 1);
}

}  // namespace
}  // namespace tw
