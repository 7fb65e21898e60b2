// The manual of twsetup, beside TW.CFG in the configuration directory:
//
//   TWDOC.TXT  the source the sysop keeps: a line ".. [1D2] Area Path" (two
//              periods, a blank, a topic code in brackets and a title)
//              starts the section of that topic; every other line belongs
//              to the section before it.
//   TW.DOC     the compiled text, the title page first (db/manual_records.h)
//   TWDOC.IDX  one record per section: its code, first line and length
//
// twsetup writes a TWDOC.TXT with a heading for every menu item of every
// label table (setup/ui/label_registry.h) and the built-in help pages under
// the information items; the sysop adds notes under the headings, and
// compiling makes TW.DOC and TWDOC.IDX, which F1 on a menu item opens at
// the item's section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/manual_records.h"
#include "setup/ui/label_registry.h"

namespace tw {

// The text of TWDOC.TXT (CR LF line ends) from the tables, in their order.
std::string ManualSourceText(const std::vector<ManualTable>& tables);

// Writes `path` with the text through a temporary file; an existing file
// of another content is kept as TWDOC.BAK beside it first. Empty, or why
// it could not be written.
std::string WriteManualSource(std::string_view path, std::string_view text);

// Compiles the source into TW.DOC and TWDOC.IDX in `dir` (each written
// through a temporary file).
struct CompileResult {
  bool compiled = false;
  std::string error;  // when not compiled: why
  size_t lines = 0;     // records of TW.DOC
  size_t sections = 0;  // records of TWDOC.IDX
};
CompileResult CompileManual(std::string_view source_path, std::string_view dir);

// The 1-based position of a topic's first section in TWDOC.IDX, or 0. The
// topic is a label identifier ("[1D2]", or "[1D2] Area Path").
size_t FindManualSection(std::string_view index_path, std::string_view topic);

// The lines of section `position` (1-based) of TW.DOC as shown: 80
// characters each, CR and LF as blanks; at most the section's length and
// `max_lines`.
std::vector<std::string> ReadManualSection(std::string_view dir, size_t position,
                                           size_t max_lines);

// The printout of one screen of help: an empty line, the lines without
// trailing blanks, the product and version, an empty line; CR LF each.
std::string HelpPrintout(const std::vector<std::string>& lines);

}  // namespace tw
