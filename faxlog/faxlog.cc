#include "faxlog/faxlog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>

#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"

namespace tw::faxlog {
namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string_view TrimLeft(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  return a == std::string_view::npos ? std::string_view() : s.substr(a);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  size_t b = s.find_last_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : s.substr(0, b + 1);
}

std::string Cut(std::string_view s, size_t n) { return std::string(s.substr(0, n)); }

std::string Pad(std::string_view s, size_t n) {
  std::string r = Cut(s, n);
  r.resize(n, ' ');
  return r;
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

// A text for the result line: control bytes (zero padding, stray line
// ends, a NUL that would end the engine's line) become blanks, so that the
// result stays one line of text.
std::string Blanked(std::string s) {
  for (char& c : s)
    if (uint8_t(c) < 32) c = ' ';
  return s;
}

// A fixed-width text of a record, blanked.
std::string RecordText(const uint8_t* record, size_t offset, size_t size) {
  return Blanked(std::string(reinterpret_cast<const char*>(record + offset), size));
}

// The first line of a text file (a DOS path), without its end; only an
// ordinary file is read, and only as far as its first line goes.
std::optional<std::string> FirstLine(const std::string& path, std::ostream& out) {
  int error = 0;
  std::optional<File> f = File::TryOpen(path, OpenMode::kReadInput, &error);
  if (!f) {
    if (error == kNotRegularFile) out << HostPath(path) << ": " << FileErrorText(error) << "\n";
    return std::nullopt;
  }
  constexpr size_t kMaxLine = 4096;  // a directory is far shorter
  std::string data(kMaxLine, '\0');
  data.resize(f->Read(data.data(), data.size()));
  f->Close();
  return data.substr(0, data.find_first_of("\r\n\x1a"));
}

std::string DirectoryOfProgram() {
  std::string exe = ProgramFilePath();
  size_t cut = exe.find_last_of('/');
  return cut == std::string::npos ? std::string() : exe.substr(0, cut + 1);
}

std::string WithSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
  return dir;
}

// Where a line appended to a DOS text goes: the end of the file, or the
// first Ctrl-Z of its last 128 bytes, which ends the text for every reader
// (a DOS program appending to a text writes over it the same way).
uint64_t TextAppendOffset(File& f) {
  constexpr size_t kLastBlock = 128;
  const uint64_t size = f.Size();
  const uint64_t start = size > kLastBlock ? size - kLastBlock : 0;
  char tail[kLastBlock];
  const size_t got = f.ReadAt(start, tail, size_t(size - start));
  const void* eof = std::memchr(tail, 0x1a, got);
  return eof ? start + uint64_t(static_cast<const char*>(eof) - tail) : size;
}

// Appends the line to an existing fax control file; false when the file
// cannot be opened or written.
bool AppendToControlFile(const std::string& name, const std::string& line, std::ostream& out) {
  int error = 2;  // an empty name names no file
  std::optional<File> f;
  if (!name.empty()) f = File::TryOpen(name, OpenMode::kReadWrite, &error);
  if (!f) {
    out << "Fax result not recorded: cannot open " << name << ": " << FileErrorText(error) << "\n";
    return false;
  }
  try {
    const uint64_t at = TextAppendOffset(*f);
    if (at < f->Size()) f->Truncate(at);
    f->Seek(at);
    f->Write(line + "\r\n");
    f->Close();
  } catch (const DosError& e) {
    out << "Fax result not recorded: cannot write " << name << ": " << FileErrorText(e.code()) << "\n";
    return false;
  }
  return true;
}

}  // namespace

const ConverterInfo& Info(Kind kind) {
  static const ConverterInfo kBg{"BGFAX2TW", "BGFAX2TW.CTL", "BGFAX.LOG", true};
  static const ConverterInfo kBit{"BITFX2TW", "BITFX2TW.CTL", "BITFAXTX.LOG", false};
  return kind == Kind::kBgFax ? kBg : kBit;
}

void TFaxLogEntry::Encode(uint8_t* out) const {
  std::memset(out, 0, kEncodedLength);
  size_t n = stamp.size() < 255 ? stamp.size() : 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, stamp.data(), n);
}

TFaxLogEntry TFaxLogEntry::Decode(const uint8_t* p, size_t n) {
  TFaxLogEntry e;
  if (n == 0) return e;
  size_t len = p[0];
  if (len > n - 1) len = n - 1;
  e.stamp.assign(reinterpret_cast<const char*>(p + 1), len);
  return e;
}

std::string LogStamp(int64_t mtime) {
  std::time_t t = std::time_t(mtime);
  std::tm lt{};
  if (std::tm* p = std::localtime(&t)) lt = *p;
  return TwoDigits(lt.tm_mon + 1) + "-" + TwoDigits(lt.tm_mday) + "-" + TwoDigits(lt.tm_year) +
         " " + TwoDigits(lt.tm_hour) + ":" + TwoDigits(lt.tm_min) + ":" +
         TwoDigits(lt.tm_sec & ~1);
}

std::string FaxResult::Line() const {
  return date_time + " " + field20 + " " + fax_file + " " + field4 + " " + field5 + " " + status;
}

void LastLineFinder::Feed(std::string_view piece) {
  for (size_t i = 0; i < piece.size() && !stopped_;) {
    char c = piece[i];
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') {
        ++i;
        continue;
      }
    }
    if (c == '\x1a') {
      stopped_ = true;
      break;
    }
    if (c == '\r' || c == '\n') {
      last_.swap(current_);
      current_.clear();
      in_line_ = false;
      after_cr_ = c == '\r';
      ++i;
      continue;
    }
    // A run of line bytes at once.
    size_t end = piece.find_first_of(std::string_view("\r\n\x1a", 3), i);
    if (end == std::string_view::npos) end = piece.size();
    if (current_.size() < kMaxKeptLine)
      current_.append(piece.substr(i, std::min(end - i, kMaxKeptLine - current_.size())));
    in_line_ = true;
    i = end;
  }
}

std::string LastLineFinder::Last() const { return in_line_ ? current_ : last_; }

std::string LastTextLine(std::string_view text) {
  LastLineFinder finder;
  finder.Feed(text);
  return finder.Last();
}

FaxResult ParseBgfaxLine(std::string_view line, int year) {
  std::string_view rest = Trim(line);
  // The next field up to a blank; nothing (and nothing consumed) when no
  // blank follows.
  auto take = [&rest]() -> std::string_view {
    size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return {};
    std::string_view field = rest.substr(0, blank);
    rest = TrimLeft(rest.substr(blank + 1));
    return field;
  };
  std::string date = Blanked(Cut(take(), 5));
  std::string time = Blanked(Cut(take(), 5));
  std::string field3 = Blanked(Cut(take(), 5));
  take();
  take();
  std::string name = Blanked(Cut(take(), 12));
  std::string field7 = Blanked(Cut(take(), 20));
  std::string field8 = Blanked(Cut(take(), 4));
  std::string status = Blanked(Cut(rest.substr(0, rest.find(' ')), 20));

  FaxResult r;
  r.date_time = date + "-" + TwoDigits(year) + " " + time + ":00";
  r.field20 = Pad(field7, 20);
  r.fax_file = name;
  r.field4 = Pad(field8, 4);
  r.field5 = field3;
  r.status = EqualNoCase(status, "FINISHED") ? "OK" : status;
  return r;
}

std::string BitfaxDateTime(std::string_view field) {
  std::string d = Pad(field, 15);
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (EqualNoCase(std::string_view(d).substr(0, 3), kMonths[i])) month = i + 1;
  return TwoDigits(month) + "-" + d.substr(4, 2) + "-" + d.substr(7, 2) + " " + d.substr(10, 5) +
         ":00";
}

FaxResult ParseBitfaxRecord(const uint8_t* record) {
  FaxResult r;
  r.date_time = BitfaxDateTime(RecordText(record, 0, 15));
  r.field20 = RecordText(record, 17, 20);
  r.fax_file = RecordText(record, 39, 12);
  r.field4 = RecordText(record, 53, 4);
  r.field5 = RecordText(record, 59, 5);
  r.status = RecordText(record, 68, 8);
  return r;
}

std::vector<std::string> ControlFileDirs() {
  std::vector<std::string> dirs = {DirectoryOfProgram()};
  if (std::optional<std::string> tw = GetEnv("TW"); tw && !tw->empty()) dirs.push_back(*tw);
  return dirs;
}

void RunConverter(Kind kind, const std::vector<std::string>& args,
                  const std::vector<std::string>& control_dirs, std::ostream& out) {
  const ConverterInfo& info = Info(kind);
  if (args.size() != 1) {
    out << "Syntax error. Correct: " << info.program << ".EXE filename.FCX\n";
    return;
  }
  std::string control;
  for (const std::string& dir : control_dirs) {
    std::string path = WithSeparator(dir) + info.control_file;
    if (StatPath(path)) {
      control = path;
      break;
    }
  }
  if (control.empty()) return;
  std::optional<std::string> work = FirstLine(control, out);
  if (!work) return;
  // An empty line does not end with one either: "\" is the root of the
  // default drive.
  if (info.add_backslash && (work->empty() || work->back() != '\\')) work->push_back('\\');

  const std::string log_name = *work + info.log_file;
  std::optional<DirEntry> log = StatPath(log_name);
  if (!log) return;
  // Only an ordinary file is a log: a FIFO would block, a device not end.
  int error = 0;
  std::optional<File> log_file = File::TryOpen(log_name, OpenMode::kReadInput, &error);
  if (!log_file) {
    if (error == kNotRegularFile) {
      out << HostPath(log_name) << ": " << FileErrorText(error) << "\n";
      return;
    }
    if (error == 2 || error == 3) return;  // gone since
    ThrowDosError(error, __func__, __LINE__, log_name);
  }
  const std::string stamp = LogStamp(log->mtime);

  const std::string state_name = *work + kStateFile;
  File state = File::Open(state_name, FileExists(state_name) ? OpenMode::kReadWrite
                                                             : OpenMode::kCreate);
  uint8_t record[TFaxLogEntry::kEncodedLength];
  size_t got = state.ReadAt(0, record, sizeof record);
  if (TFaxLogEntry::Decode(record, got).stamp == stamp) {
    state.Close();
    return;  // this log was converted already
  }

  std::optional<FaxResult> result;
  if (kind == Kind::kBgFax) {
    // Read to the end, keeping only the last line: a log of years takes
    // no more memory than one of a day.
    LastLineFinder finder;
    std::vector<char> buf(size_t(1) << 16);
    while (finder.wants_more()) {
      size_t n = log_file->Read(buf.data(), buf.size());
      finder.Feed(std::string_view(buf.data(), n));
      if (n < buf.size()) break;
    }
    result = ParseBgfaxLine(finder.Last(), Now().year);
  } else {
    uint64_t records = log_file->Size() / kBitfaxRecordLength;
    if (records > 0) {
      uint8_t rec[kBitfaxRecordLength];
      log_file->Seek((records - 1) * kBitfaxRecordLength);
      log_file->ReadExact(rec, sizeof rec);
      result = ParseBitfaxRecord(rec);
    }
  }
  log_file->Close();

  // Nothing to append counts as converted; a line that could not be
  // appended does not, so that the next run tries again.
  if (result) {
    std::string name = result->fax_file.substr(0, result->fax_file.find('.'));
    std::string line = result->Line();
    if (!name.empty() && !line.empty() && !AppendToControlFile(args[0], line, out)) {
      state.Close();
      return;
    }
  }
  TFaxLogEntry entry{stamp};
  entry.Encode(record);
  state.WriteAt(0, record, sizeof record);
  state.Close();
}

int ConverterMain(Kind kind, const std::vector<std::string>& args, std::ostream& out) {
  try {
    RunConverter(kind, args, ControlFileDirs(), out);
  } catch (const DosError& e) {
    out << "Runtime error " << e.code() << " at " << e.Location() << ": " << e.detail() << "\n";
    return e.code();
  }
  return 0;
}

}  // namespace tw::faxlog
