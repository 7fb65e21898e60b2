// AREAS.BBS-style area lists: the import into FOLDERS.TW and the export of
// the echomail areas.
//
// The file: a first line that is not an area (the export writes a comment
// naming the file and the date there), then one area per line: an optional
// first entry naming the message base, the area name, then the Fido nodes
// linked, separated by blanks. The message base is a Hudson board number;
// "$" and a Squish base path; "!" and a JAM base path; "P" or "##" for none;
// anything else is a directory of *.MSG files. Empty lines and lines that
// begin with ";" are skipped. A node may be written short, relative to the
// node before it on the line: "2:123/456 789 .1" are 2:123/456, 2:123/789
// and 2:123/789.1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/address.h"
#include "core/config.h"
#include "core/folder.h"
#include "core/layout.h"
#include "db/sort.h"
#include "setup/areas/import_result.h"

namespace tw {

inline constexpr std::string_view kDefaultAreasBbs = "\\TW\\AREAS.BBS";

// The choices of the AREAS.BBS import (kept in memory while twsetup runs;
// the layout lets the import screen edit them with the field editors).
struct AreasBbsOptions {
  static constexpr size_t kSize = 132;

  bool message_base = true;                               // the first entry names the message base
  std::string file_name = std::string(kDefaultAreasBbs);  // string[128]
  bool only_nodes = false;  // existing areas take the links of their line
  bool overwrite = false;   // FOLDERS.TW starts empty

  static const RecordLayout& Layout();
};

// One area line, read.
struct AreasBbsEntry {
  std::string name;  // upper-cased, at most 51 characters
  uint8_t area_type = TFolder::kHudson;
  uint8_t board = 0;             // 1 to 200, or 0
  std::string base_path;         // "$" or "!" path, a directory with "\"
  std::vector<TFidoAddr> links;  // each once, in line order
};

// Reads one line (trimmed and upper-cased first); nothing for a line that
// is empty, a comment or names no area.
std::optional<AreasBbsEntry> ParseAreasBbsLine(std::string_view line, bool message_base);

// Imports the file named by the options into FOLDERS.TW; the areas are
// sorted and indexed afterwards. New areas start from the template and are
// completed; an area already there (or named earlier in the file) is left
// alone, or with Only Nodes takes the links of the line. Overwrite starts
// from no areas (ignored with Only Nodes). Lines are read whole.
ImportResult ImportAreasBbs(const TConfig& cfg, const AreasBbsOptions& options,
                            const PassProgress& progress = {});

// The line of an echomail area: its message base ("P", the Hudson board,
// "!" or "$" and the base path), two blanks and the name, padded to 36
// characters, then each linked node written short after the one before.
std::string AreasBbsLine(const TFolder& area);

struct ExportResult {
  PassResult pass;
  size_t areas = 0;
};
// Writes the echomail areas of FOLDERS.TW, in file order, to `path` after
// a first line naming the file and the date. The file is replaced at once
// (a new file beside it, renamed over it).
ExportResult ExportAreasBbs(const TConfig& cfg, std::string_view path);

}  // namespace tw
