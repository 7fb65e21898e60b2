/*
 * Keeps the name and usage text of each program in one constant table and builds the answers to
 * --help and --version from it. A program's enumeration value is its index in the table, and a
 * static_assert holds the two in step at compile time. AnswerStandardOptions picks the answer by
 * the first argument, writes the text made by VersionLine or HelpText, and turns the state of the
 * stream into an exit code. An empty result tells main to carry on with its own work.
 */
#include "core/program_info.h"

#include <cstddef>
#include <iostream>
#include <iterator>

#include "core/version.h"

namespace tw {
namespace {

struct ProgramText {
  Program program;
  const char* name;
  const char* usage;  // without the option lines and the closing "See ..." line
};

// Rows stand in enumeration order because Text indexes by the enumeration value instead of
// searching. Each usage text ends with a line end, since HelpText puts the option lines directly
// behind it.
constexpr ProgramText kPrograms[] = {
    {Program::kTwtools, "twtools",
     "Usage: twtools FUNCTION [switches]\n"
     "The maintenance program of the Tidewire gateway, one function per run:\n"
     "  COMPILE -N1 [-N2]         compile the primary and/or the secondary nodelist\n"
     "  DUMP -N1|-N2 [L]          list a compiled nodelist (L: with system details)\n"
     "  DUMP -U[IDs]              list the UUCP users (all, or those of these IDs)\n"
     "  NET switches...           write netmail; UUCP cost, VIP and postmaster reports\n"
     "  TIC NOTIFY|HELP [nodes]   mail the TIC area list or the RAID help to downlinks\n"
     "  TIC MAINT                 clean the TIC hold directory\n"
     "  RAUSER DestFile NodeFrom Subject UsersDir\n"
     "                            export the users of a RemoteAccess BBS\n"
     "Words are read in any case. \"twtools FUNCTION ?\" shows the help page of a\n"
     "function, \"twtools\" alone the general one. TW.CFG is looked for in the\n"
     "current directory, then in $TW, then beside the program. The exit code is 0\n"
     "after every normal run.\n"},
    {Program::kTwsetup, "twsetup",
     "Usage: twsetup [/N | INSTALL]\n"
     "       twsetup [--dir DIR] --list\n"
     "       twsetup [--dir DIR] --get NAME [NAME ...]\n"
     "       twsetup [--dir DIR] --set NAME=VALUE [NAME=VALUE ...]\n"
     "       twsetup [--dir DIR] --index\n"
     "The configuration program of the Tidewire gateway: full-screen on a terminal\n"
     "of at least 80x25, or single fields of TW.CFG from the command line.\n"
     "  /N                    take TW.CFG, TWSETUP.INI and TWDESK.CFG from the\n"
     "                        current directory\n"
     "  INSTALL               run the installer first (TW.CFG in the directory of $TW)\n"
     "  --dir DIR             use DIR/TW.CFG; without it TW.CFG is looked for in the\n"
     "                        current directory, then in $TW, then beside the program\n"
     "  --list                print every field as NAME=VALUE, in file order\n"
     "  --get NAME ...        print the values of these fields\n"
     "  --set NAME=VALUE ...  check the values, change the fields, save TW.CFG\n"
     "  --index               run the sort and index requests (*.NOW) of the databases\n"},
    {Program::kTwuue, "twuue",
     "Usage: twuue [-L#] [-D] FILENAME\n"
     "Splits a file into uuencoded parts NAME.001, NAME.002, ... beside it, and\n"
     "joins such parts back into the file (in the current directory).\n"
     "  -L#   at most # lines of 45 bytes in every part (default 300; -L0: one part)\n"
     "  -D    decode: NAME reads NAME.001, NAME.002, ...; NAME.nnn that file alone\n"},
    {Program::kTwcrc32, "twcrc32",
     "Usage: twcrc32 FILENAME\n"
     "Prints the CRC-32 of a file (IEEE 802.3, the CRC of ZIP) in hexadecimal.\n"},
    {Program::kUunames, "uunames",
     "Usage: uunames MODE OWN-NODE REMOTE-SYSTEM DOS-NAME [UNIX-NAME]\n"
     "Maps the names of UUCP spool files between their UNIX form and the short\n"
     "DOS names of a UUPC spool. The answer goes to TWOUT.TXT in the current\n"
     "directory, without a line end.\n"
     "  MODE 1   DOS-NAME (remote/type/name) to its UNIX name\n"
     "  MODE 2   UNIX-NAME to its DOS name (DOS-NAME is not used)\n"
     "Exit codes: 0 answer written, 1 TWOUT.TXT not written, 69 name not mappable.\n"},
    {Program::kBgfax2tw, "bgfax2tw",
     "Usage: bgfax2tw FILE.FCX\n"
     "Appends the result of the last fax that BGFAX sent (the last line of\n"
     "BGFAX.LOG) to the gateway's fax control file FILE.FCX. The first line of\n"
     "BGFAX2TW.CTL, beside the program or else in the directory named by TW,\n"
     "names the fax working directory.\n"},
    {Program::kBitfx2tw, "bitfx2tw",
     "Usage: bitfx2tw FILE.FCX\n"
     "Appends the result of the last fax that BitFax sent (the last record of\n"
     "BITFAXTX.LOG) to the gateway's fax control file FILE.FCX. The first line of\n"
     "BITFX2TW.CTL, beside the program or else in the directory named by TW,\n"
     "names the fax working directory.\n"},
    {Program::kTwedit, "twedit",
     "Usage: twedit [FILE]\n"
     "The windowed text editor of the Tidewire tool set. FILE may hold a directory\n"
     "and wildcards (\\TW\\TXT\\*.TXT): the first match in name order is opened.\n"
     "The desktop file TW.DSK lives in the directory where TW.CFG is found.\n"},
};

constexpr const char* kOptionLines =
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// Compares the table with kAllPrograms: the same length, the same program at each index, and an
// enumeration value equal to that index. The length test comes first so that the loop cannot run
// past the shorter array. A new program goes into the enumeration, kAllPrograms and this table at
// the same position; kAllPrograms matters because the check knows the enumeration through that
// list alone.
constexpr bool InEnumOrder() {
  if (std::size(kPrograms) != std::size(kAllPrograms)) return false;
  for (size_t i = 0; i < std::size(kPrograms); ++i)
    if (kPrograms[i].program != kAllPrograms[i] || size_t(kAllPrograms[i]) != i) return false;
  return true;
}
// Swapping two rows stops the build: with twuue at index 1, the row says kTwuue while
// kAllPrograms[1] is kTwsetup.
static_assert(InEnumOrder(), "one entry per program, in the order of the enumeration");

// A plain array access without a range test, so the argument has to be one of the enumerators.
// Program::kTwuue has the value 2 and picks the third row.
const ProgramText& Text(Program program) { return kPrograms[size_t(program)]; }

}  // namespace

// The view points into a string literal and stays valid for the whole run.
std::string_view ProgramName(Program program) { return Text(program).name; }

std::string HelpText(Program program) {
  const ProgramText& p = Text(program);
  // For twuue the text closes with "See twuue(1).", the usual way to name a manual page of section
  // 1.
  return std::string(p.usage) + kOptionLines + "See " + p.name + "(1).\n";
}

// The line comes without a line end; AnswerStandardOptions adds it.
std::string VersionLine(Program program) {
  return std::string(Text(program).name) + " (Tidewire) " + kVersion;
}

// A result holding 0 still means "answered", so callers test whether there is a value, not whether
// the code is non-zero. The comparison is exact and case-sensitive: "--HELP" is left to the
// program.
std::optional<int> AnswerStandardOptions(Program program, int argc, const char* const* argv,
                                         std::ostream& out) {
  // Building a string_view from a null pointer is undefined, hence the second test.
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--version") {
    out << VersionLine(program) << '\n';
  } else if (first == "--help") {
    out << HelpText(program);
  } else {
    return std::nullopt;
  }
  // The text may still sit in the stream's buffer, so a write error such as a full disk can show
  // up only at the flush. The stream is therefore tested after it, not before.
  out.flush();
  if (out) return 0;
  std::cerr << Text(program).name << ": cannot write to standard output\n";
  return 1;
}

std::optional<int> AnswerStandardOptions(Program program, int argc, const char* const* argv) {
  return AnswerStandardOptions(program, argc, argv, std::cout);
}

}  // namespace tw
