/*
 * Builds the manual's source text from the label tables, compiles it into a text file and an
 * index, and reads sections back. Compiling turns a heading line into one index record that holds
 * the topic code, the number of its first text record and a line count. Lookup goes through the
 * same index: FindManualSection turns a topic into a 1-based position, and ReadManualSection uses
 * that position to fetch the lines. A position is therefore good only until the manual is compiled
 * again. The text and the index must come from the same compilation, since the record numbers tie
 * them together.
 */
#include "setup/manual.h"

#include <algorithm>
#include <optional>

#include "core/files.h"
#include "core/help.h"
#include "core/line_reader.h"
#include "core/runtime.h"
#include "core/text.h"
#include "db/record_file.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kNoSectionCode = "ZZZ";

// Titles that name no topic of their own.
bool IsTopic(const std::string& label) {
  // The length test comes first so that label[4] exists. The title is compared trimmed and in
  // upper case, so "[1D2] Quit " is dropped while "[1D2] Area Path" stays.
  if (label.size() < 5 || label[0] != '[' || label[4] != ']') return false;
  std::string title = UpperText(TrimText(label.substr(5)));
  return !title.empty() && title != "QUIT" && title != "CONTINUES..." && title != "RETURN";
}

std::string WithoutTildes(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != '~') s.push_back(c);
  return s;
}

// The help groups written under the information items.
std::vector<int> HelpGroupsOf(std::string_view id) {
  if (id == "[000]") return {kHelpDescription};
  if (id == "[004]") return {kHelpRunningTools, kHelpTools};
  if (id == "[005]") return {kHelpPrograms, kHelpGateway};
  if (id == "[006]") return {kHelpOwnDocs};
  return {};
}

// A section heading: ".. [" + three characters + "]" + title.
bool IsHeading(const std::string& line) {
  // Eight characters are the least that reach line[7]. A heading without a title still counts, and
  // any other line falls through as text.
  return line.size() >= 8 && line.compare(0, 4, ".. [") == 0 && line[7] == ']';
}


}  // namespace

std::string ManualSourceText(const std::vector<ManualTable>& tables) {
  std::string text;
  for (const ManualTable& t : tables) {
    for (const std::string& label : t.table.labels) {
      if (!IsTopic(label)) continue;
      text += ".. " + WithoutTildes(label) + kCrLf;
      // IsTopic has already proved the five characters of the identifier, so this substr yields
      // "[004]" and the like for the lookup.
      for (int group : HelpGroupsOf(std::string_view(label).substr(0, 5)))
        for (const std::string& line : HelpGroupLines(group)) text += line + kCrLf;
    }
    // When compiled, this blank line belongs to the last section above it and adds one to its
    // length.
    text += kCrLf;
  }
  return text;
}

std::string WriteManualSource(std::string_view path, std::string_view text) {
  const std::string target(path);
  try {
    std::optional<std::string> old = ReadWholeFile(target);
    // The backup is written before the target, so if it throws, the target keeps its old text.
    // Equal content makes no backup, so writing the same text twice does not replace an earlier
    // backup with a copy of the current file.
    if (old && *old != text) {
      std::string backup = DirectoryOf(target) + kManualSourceBackupFileName;
      WriteFileAtomic(backup, *old);
    }
    WriteFileAtomic(target, std::string(text));
  } catch (const DosError& e) {
    return FileErrorText(e.code());
  }
  return {};
}

CompileResult CompileManual(std::string_view source_path, std::string_view dir) {
  CompileResult result;
  std::optional<LineReader> in = LineReader::Open(source_path);
  if (!in) {
    result.error = std::string(source_path) + " cannot be read";
    return result;
  }
  std::string doc, idx;
  size_t records = 0;
  // Both outputs grow in memory and are written after the whole source has been read. The record
  // count doubles as the number of the next record, which is what a section stores as its start.
  auto add_line = [&](std::string_view line) {
    doc += EncodedBytes(TDocLine::Of(line));
    ++records;
  };
  std::optional<TDocIndexEntry> section;
  // A section's length is known only at the next heading or at the end of the source, so its index
  // record is added there. The call before the first heading does nothing.
  auto close_section = [&] {
    if (!section) return;
    idx += EncodedBytes(*section);
    ++result.sections;
  };

  for (const std::string& line : HelpGroupLines(kHelpTitle)) add_line(line);
  size_t loose = 0;  // lines before the first heading
  try {
    std::string line;
    while (in->ReadLine(&line)) {
      if (IsHeading(line)) {
        close_section();
        section = TDocIndexEntry{};
        section->code = line.substr(4, 3);
        // Taken before add_line, so it names the heading's own record; that is also why the length
        // starts at 1. With a title page of 25 records and a heading on the first source line,
        // first is 25.
        section->first = int32_t(records);
        section->lines = 1;
        // Drops the ".. " but keeps the identifier: ".. [1D2] Area Path" is stored as "[1D2] Area
        // Path".
        add_line(TrimText(line.substr(3)));
        continue;
      }
      add_line(line);
      if (!section)
        ++loose;
      else if (section->lines < 0xFFFF)
        ++section->lines;
    }
    if (!section) {
      section = TDocIndexEntry{};
      section->code = kNoSectionCode;
      section->first = 0;
      section->lines = uint16_t(std::min<size_t>(loose, 0xFFFF));
    }
    close_section();
    WriteFileAtomic(AddBackslash(dir) + kManualFileName, doc);
    WriteFileAtomic(AddBackslash(dir) + kManualIndexFileName, idx);
  } catch (const DosError& e) {
    result.error = IoErrorReason(e, "the manual");
    // close_section may have counted sections by now, so a failed result resets the count.
    result.sections = 0;
    return result;
  }
  result.compiled = true;
  result.lines = records;
  return result;
}

size_t FindManualSection(std::string_view index_path, std::string_view topic) {
  if (topic.size() < 5 || topic[0] != '[' || topic[4] != ']') return 0;
  std::string_view code = topic.substr(1, 3);
  std::optional<RecordFileOf<TDocIndexEntry>> f = RecordFileOf<TDocIndexEntry>::Open(index_path);
  if (!f) return 0;
  size_t found = 0;
  f->ForEach([&](size_t n, const TDocIndexEntry& e) {
    if (e.code != code) return true;
    // Stored as n + 1 so that 0 can mean not found. Returning false ends the walk at the first
    // match.
    found = n + 1;
    return false;
  });
  return found;
}

std::vector<std::string> ReadManualSection(std::string_view dir, size_t position,
                                           size_t max_lines) {
  std::vector<std::string> lines;
  std::optional<RecordFileOf<TDocIndexEntry>> idx =
      RecordFileOf<TDocIndexEntry>::Open(AddBackslash(dir) + kManualIndexFileName);
  // Position 0 must be refused here, because position - 1 would wrap to a huge record number.
  if (!idx || position == 0) return lines;
  std::optional<TDocIndexEntry> e = idx->Read(position - 1);
  if (!e || e->first < 0) return lines;
  std::optional<RecordFileOf<TDocLine>> doc =
      RecordFileOf<TDocLine>::Open(AddBackslash(dir) + kManualFileName);
  if (!doc) return lines;
  size_t n = std::min<size_t>(e->lines, max_lines);
  for (size_t i = 0; i < n; ++i) {
    std::optional<TDocLine> line = doc->Read(size_t(e->first) + i);
    // A text shorter than the index claims gives the lines that exist.
    if (!line) break;
    lines.push_back(line->Shown());
  }
  return lines;
}

std::string HelpPrintout(const std::vector<std::string>& lines) {
  std::string out = kCrLf;
  for (const std::string& line : lines) out += TrimText(line, false, true) + kCrLf;
  out += std::string(kProductName) + " " + kVersion + kCrLf;
  out += kCrLf;
  return out;
}

}  // namespace tw
