#include "uue/twuue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "core/dates.h"
#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "uue/buffered_io.h"
#include "uue/uue_codec.h"

namespace tw::uue {
namespace {

constexpr char kCrLf[] = "\r\n";

std::string PartNumber(int n) {
  std::string s = std::to_string(n);
  while (s.size() < 3) s.insert(s.begin(), '0');
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool StartsWithNoCase(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && EqualsNoCase(s.substr(0, p.size()), p);
}

std::string_view TrimView(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

// The part number a file name stands for ("DATA.002" -> 2) when its
// extension is written the way the encoder writes it; 0 otherwise.
int PartNumberOf(std::string_view component) {
  size_t dot = component.find('.');
  if (dot == std::string_view::npos) return 0;
  std::string_view ext = component.substr(dot + 1);
  long long n = 0;
  if (ext.empty() || ext.size() > 9 || ext.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  if (!ParseDecimal(ext, &n) || n < 1 || PartNumber(int(n)) != ext) return 0;
  return int(n);
}

// The number of the first word after "section" in a section line; -1 when
// it is not a number.
long long SectionNumber(std::string_view line) {
  std::string_view rest = TrimView(line.substr(7));
  rest = rest.substr(0, rest.find(' '));
  long long n = 0;
  if (!ParseDecimal(rest, &n)) return -1;
  return n;
}

// "end" in any case ends the data. A data line of 37 bytes begins with "E"
// and may go on with "ND"; such a line is as long as its count demands and
// is data, not the end.
bool IsEndLine(std::string_view line) {
  if (line.empty() || (line[0] | 0x20) != 'e' || !StartsWithNoCase(line, "end")) return false;
  unsigned count = unsigned(uint8_t(line[0])) - 32;
  if (count >= 1 && count <= kBytesPerLine) {
    size_t full = 1 + 4 * ((count + 2) / 3);
    if (line.size() >= full) return false;
  }
  return true;
}

bool SameFile(const std::string& host_a, const std::string& host_b) {
  std::error_code ec;
  return std::filesystem::equivalent(host_a, host_b, ec) && !ec;
}

bool NotFound(int error) { return error == 2 || error == 3; }

std::string TooManyParts(std::string_view input, uint64_t parts) {
  return " cannot encode " + std::string(input) + ": it takes " + std::to_string(parts) +
         " parts, more than the " + std::to_string(kMaxParts) +
         " that three digits can number (use a larger -L)";
}

// The folder the parts of an encoding go into, listed once. A part whose
// name is there in another case is written over under that name, as the
// path mapping finds names; a new part is made under its own name. Looking
// each new name up in the folder, as the path mapping does, would cost a
// listing of the whole folder for every part.
class PartFolder {
 public:
  PartFolder(const std::string& dir, const std::string& stem)
      : dir_(dir), names_(FolderNames::List(dir, stem + ".*")), handle_(DirectoryHandle::Open(dir)) {}

  // The part file's name on disk, or nothing when there is none.
  std::optional<std::string> Existing(const std::string& component) const {
    return names_.Find(component);
  }

  const std::string& host_path() const {
    static const std::string kNone;
    return handle_ ? handle_->host_path() : kNone;
  }

  // Creates (or empties) the part file of that name.
  File Create(const std::string& name) const {
    int error = 3;
    std::optional<File> f;
    if (handle_) f = handle_->MakeFile(name, OpenMode::kCreate, &error);
    if (!f) ThrowDosError(error, __func__, __LINE__, dir_ + name);
    return std::move(*f);
  }

 private:
  std::string dir_;
  FolderNames names_;
  std::optional<DirectoryHandle> handle_;
};

// The decoded file as the new version of the output (FileReplacement: a
// temporary file in the output's directory, recognisable and locked, so
// that the next run removes it if this one is killed), put in its place
// when decoding ends. Until then (and when anything goes wrong) a file of
// the output's name is left as it was. The name comes from the encoded
// file: a link of that name is replaced, never written through, and the
// output is not flushed (no other program waits for it).
class PendingOutput {
 public:
  // Creates the temporary file; false (after a message) when the output
  // cannot be replaced.
  bool Create(const std::string& output, const Report& report) {
    ReplaceOptions o;
    o.follow_link = false;
    o.flush = false;
    int error = 0;
    file_ = FileReplacement::TryBegin(output, &error, o);
    if (!file_) {
      std::optional<DirEntry> existing = StatPath(output);
      report(" cannot decode into " + output + ": " +
             (existing && existing->is_dir ? std::string("it is a directory")
                                           : FileErrorText(error)));
      return false;
    }
    output_ = output;
    writer_ = std::make_unique<BufferedWriter>(&file_->file());
    return true;
  }

  bool open() const { return writer_ != nullptr; }
  BufferedWriter& writer() { return *writer_; }

  // Completes the file and gives it the output's name.
  bool Publish(const Report& report) {
    if (!writer_) return true;
    writer_->Flush();
    writer_.reset();
    int error = file_->TryCommit();
    file_.reset();
    if (error != 0) {
      report(" cannot decode into " + output_ + ": " + FileErrorText(error));
      return false;
    }
    return true;
  }

 private:
  std::optional<FileReplacement> file_;  // removed when dropped unless put in place
  std::unique_ptr<BufferedWriter> writer_;
  std::string output_;
};

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  if (args.empty() || args[0] == "?" || args[0] == "/?" || args[0] == "-?") {
    o.syntax = true;
    return o;
  }
  for (const std::string& word : args) {
    if (word.empty() || word[0] != '-') {
      o.file_name = word;
      continue;
    }
    std::string up = UpperText(word);
    if (StartsWith(up, "-D")) {
      o.decode = true;
    } else if (StartsWith(up, "-L")) {
      long long n = 0;
      if (ParseDecimal(std::string_view(up).substr(2), &n) && n >= 0 && n <= 32767)
        o.lines_per_part = int(n);
    }
  }
  return o;
}

const std::vector<std::string>& SyntaxLines() {
  static const std::vector<std::string> kLines = {
      "Syntax: TWUUE <switches> FILENAME",
      "",
      " switches: -L#  # is the maximum number of lines in each encoded file",
      "           -D   Forces decoding mode. The default is encoding mode",
      "",
      "  FILENAME. Name of the file to be encoded or decoded",
      "",
      "All encoded files will have extensions 001, 002, 003.... ",
      "Files to be decoded must have these extensions, in the right order.",
      "",
      kClosingLine,
  };
  return kLines;
}

void SplitPath(std::string_view path, std::string* dir, std::string* name) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  if (cut == std::string_view::npos) {
    dir->clear();
    *name = std::string(path);
  } else {
    *dir = std::string(path.substr(0, cut + 1));
    *name = std::string(path.substr(cut + 1));
  }
}

std::string PartName(std::string_view input, int number) {
  std::string dir, name;
  SplitPath(input, &dir, &name);
  return dir + name.substr(0, name.find('.')) + "." + PartNumber(number);
}

std::string OutputNameFromBegin(std::string_view after_begin) {
  std::string_view rest = TrimView(after_begin);
  size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return {};
  rest = TrimView(rest.substr(blank + 1));
  // Only the last component: a begin line never picks the directory.
  size_t cut = rest.find_last_of("\\/:");
  if (cut != std::string_view::npos) rest = rest.substr(cut + 1);
  std::string name(TrimView(rest.substr(0, kMaxOutputNameLength)));
  if (name == "." || name == "..") return {};
  // A control byte has no place in a file name; a NUL would even cut the
  // name short on the way to the system ("P.002\0" opens P.002) and slip
  // past the part-file check.
  for (char c : name)
    if (uint8_t(c) < 32 || uint8_t(c) == 127) return {};
  return name;
}

uint64_t PartsNeeded(uint64_t size, int lines_per_part) {
  uint64_t lines = (size + kBytesPerLine - 1) / kBytesPerLine;
  if (lines_per_part <= 0 || lines == 0) return 1;
  return (lines + uint64_t(lines_per_part) - 1) / uint64_t(lines_per_part);
}

bool EncodeFile(std::string_view input, int lines_per_part, const Report& report) {
  int error = 0;
  std::optional<File> in = File::TryOpen(input, OpenMode::kReadInput, &error);
  if (!in) {
    if (NotFound(error)) return true;
    report(" cannot encode " + std::string(input) + ": " + FileErrorText(error));
    return false;
  }
  report(" encoding " + std::string(input));

  std::string dir, name;
  SplitPath(input, &dir, &name);
  const uint64_t parts = PartsNeeded(in->Size(), lines_per_part);
  if (parts > uint64_t(kMaxParts)) {
    report(TooManyParts(input, parts));
    return false;
  }
  // An input that is itself one of the parts to be written (DATA.002 in
  // three parts) would be destroyed before it is read.
  if (int own = PartNumberOf(name); own > 0 && uint64_t(own) <= parts) {
    report(" cannot encode into the input file " + PartName(input, own));
    return false;
  }

  PartFolder folder(dir, name.substr(0, name.find('.')));
  BlockReader blocks(&*in, kBytesPerLine);
  for (int part = 1;; ++part) {
    if (part > kMaxParts) {  // the input grew while it was read
      report(TooManyParts(input, uint64_t(part)));
      return false;
    }
    const std::string part_name = PartName(input, part);
    const std::string component = PartName(name, part);
    const std::optional<std::string> existing = folder.Existing(component);
    // The same check through links and other spellings of the name.
    if (existing && SameFile(in->host_path(), folder.host_path() + *existing)) {
      report(" cannot encode into the input file " + part_name);
      return false;
    }
    File out = folder.Create(existing.value_or(component));
    report(" creating file " + part_name);
    BufferedWriter w(&out);
    w.Append("section " + PartNumber(part) + kCrLf + kCrLf);
    if (part == 1) w.Append("begin 644 " + name + kCrLf);
    bool at_end = false;
    int lines = 0;
    for (;;) {
      std::string_view block = blocks.NextBlock();
      if (!block.empty()) {
        char* line = w.Reserve(kMaxLineChars + 2);
        size_t n = EncodeLine(reinterpret_cast<const uint8_t*>(block.data()), block.size(), line);
        line[n] = '\r';
        line[n + 1] = '\n';
        w.Commit(n + 2);
        ++lines;
      }
      at_end = block.size() < kBytesPerLine || blocks.AtEnd();
      if (at_end || (lines_per_part > 0 && lines >= lines_per_part)) break;
    }
    if (at_end) {
      w.Append(std::string("`\r\nend\r\n\r\n\r\n\r\n--\r\n") + kProductName + " " + kVersion +
               "\r\n\r\n");
    } else {
      w.Append("\r\n\r\n");
    }
    w.Flush();
    out.Close();
    if (at_end) break;
  }
  in->Close();
  return true;
}

bool DecodeFiles(std::string_view name, const Report& report) {
  std::string dir, component;
  SplitPath(name, &dir, &component);
  const bool single = component.find('.') != std::string::npos;
  const std::string stem = UpperText(component);

  // What a decode that was killed left in the current directory, where the
  // output is made, goes first.
  RemoveStaleTempFiles("");
  PendingOutput out;
  std::vector<std::string> parts_read;  // host paths, never to be overwritten
  bool done = false;
  bool refused = false;

  // The output must not be one of the part files, read or still to come.
  auto is_part_file = [&](const std::string& output) {
    std::string host = HostPath(output);
    for (const std::string& p : parts_read)
      if (p == host || SameFile(p, host)) return true;
    if (single) return false;
    std::string up = UpperText(output);
    return StartsWith(up, stem + ".") && PartNumberOf(up.substr(stem.size())) > 0;
  };

  for (int part = 1; !done && (part == 1 || !single); ++part) {
    const std::string part_name = single ? std::string(name) : PartName(name, part);
    report(" processing " + part_name);
    int error = 0;
    std::optional<File> in = File::TryOpen(part_name, OpenMode::kReadInput, &error);
    if (!in) {
      if (!NotFound(error)) {
        report(" cannot read " + part_name + ": " + FileErrorText(error));
        refused = true;
      }
      break;
    }
    parts_read.push_back(in->host_path());
    TextLineReader lines(&*in);
    bool started = false;
    bool after_section = false;
    std::string_view raw;
    while (lines.Next(&raw)) {
      std::string_view line = TrimView(raw);
      if (!started) {
        if (StartsWithNoCase(line, "section")) {
          started = true;
          if (SectionNumber(line) != part) {
            done = true;
            break;
          }
          after_section = true;
          continue;
        }
        if (!StartsWith(line, "begin")) continue;
        started = true;  // and the line is looked at as a begin line below
      }
      if (after_section) {
        if (line.empty()) continue;
        after_section = false;
      }
      if (!out.open()) {
        if (line.size() > 5 && StartsWithNoCase(line, "begin") && line[5] == ' ') {
          std::string output = OutputNameFromBegin(line.substr(6));
          if (output.empty()) {
            std::string shown(line);
            for (char& c : shown)
              if (uint8_t(c) < 32 || uint8_t(c) == 127) c = '?';
            report(" no usable file name in: " + shown);
            refused = done = true;
            break;
          }
          if (is_part_file(output)) {
            report(" cannot decode into the part file " + output);
            refused = done = true;
            break;
          }
          report(" decoding " + output);
          if (!out.Create(output, report)) {
            refused = done = true;
            break;
          }
        }
        continue;
      }
      if (IsEndLine(line)) {
        done = true;
        break;
      }
      if (line.empty()) break;  // the end of this part
      BufferedWriter& writer = out.writer();
      uint8_t* bytes = reinterpret_cast<uint8_t*>(writer.Reserve(kDecodeRoom));
      writer.Commit(DecodeLine(line, bytes));
    }
    in->Close();
  }
  // What was decoded stays, also when a part was missing or refused.
  bool published = out.Publish(report);
  return published && !refused;
}

int RunTwuue(const std::vector<std::string>& args) {
  return RunProgramFrame([&]() -> ProgramEnd {
    ShowBanner("UUENCODE/UUDECODE Utility");
    Out().WriteLn();
    Out().WriteLn();
    Options o = ParseCommandLine(args);
    if (o.syntax) {
      for (const std::string& line : SyntaxLines()) Out().WriteLn(line);
      return {0, false};
    }
    if (o.file_name.empty()) return {0, false};
    Report report = [](const std::string& message) { Out().WriteLn(TimeText() + message); };
    bool ok = o.decode ? DecodeFiles(o.file_name, report)
                       : EncodeFile(o.file_name, o.lines_per_part, report);
    return {ok ? 0 : 1, false};
  });
}

}  // namespace tw::uue
