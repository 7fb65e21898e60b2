/*
 * Works out a printer from a setting string and carries bytes to it by one of two routes. A path
 * is opened at the first Send and written at once, so Finish has only to close it. A command sees
 * nothing until Finish: Send appends to a file in a temporary directory, and Finish runs the
 * command with that file as its input. The open descriptor or the spool is the state kept between
 * calls, and both calls clear error_ before they start.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/runner.h"

namespace tw {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a command line: blanks separate them, quotes group.
bool SplitWords(std::string_view text, std::vector<std::string>* words) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    while (i < text.size() && !IsBlank(text[i])) {
      char c = text[i++];
      // A quote may open in the middle of a word and joins what touches it: a"b c"d is the one
      // word ab cd. A pair with nothing inside still yields an empty word. The other kind of quote
      // is plain text inside.
      if (c == '\'' || c == '"') {
        size_t close = text.find(c, i);
        if (close == std::string_view::npos) return false;
        word.append(text.substr(i, close - i));
        i = close + 1;
      } else {
        word.push_back(c);
      }
    }
    words->push_back(std::move(word));
  }
  return true;
}

PrinterSetting NoPrinter(std::string why) {
  PrinterSetting s;
  s.error = std::move(why);
  return s;
}

std::string ErrnoText(int err) { return FileErrorText(DosCodeFromErrno(err, true)); }

// The first line of a command's output, for the message.
std::string FirstLine(const std::string& path) {
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return {};
  // Without a line end find_first_of gives npos, and substr then keeps the whole text.
  std::string line = text->substr(0, text->find_first_of("\r\n"));
  while (!line.empty() && IsBlank(line.back())) line.pop_back();
  return line.size() > 60 ? line.substr(0, 60) : line;
}

std::string CommandName(const std::vector<std::string>& command) {
  const std::string& p = command.front();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

PrinterSetting ParsePrinterSetting(std::string_view value) {
  size_t start = 0;
  while (start < value.size() && IsBlank(value[start])) ++start;
  value.remove_prefix(start);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  if (value.empty()) {
    if (FindProgram("lp").empty()) return NoPrinter(kNoPrinterText);
    PrinterSetting s;
    s.kind = PrinterSetting::Kind::kCommand;
    s.command = {"lp", "-o", "raw"};
    return s;
  }
  PrinterSetting s;
  bool blanks = value.find_first_of(" \t") != std::string_view::npos;
  // A blank anywhere rules out a path, so "./labels.prn" is a file while "/usr/bin/lp -s" goes on
  // to be split as a command.
  if (!blanks && (value.front() == '/' || value.front() == '.')) {
    if (!IsMappablePath(value)) return NoPrinter("TW_PRINTER names no file");
    s.kind = PrinterSetting::Kind::kPath;
    s.path = std::string(value);
    return s;
  }
  if (value.front() == '|') value.remove_prefix(1);
  if (!SplitWords(value, &s.command)) return NoPrinter("TW_PRINTER has an unmatched quote");
  // Reached when "|" stands alone or has only blanks after it. Past this test command.front()
  // exists, which Finish and CommandName rely on.
  if (s.command.empty()) return NoPrinter("TW_PRINTER names no command");
  s.kind = PrinterSetting::Kind::kCommand;
  return s;
}

PrinterSetting PrinterFromEnvironment() {
  return ParsePrinterSetting(GetEnv(kPrinterVariable).value_or(""));
}

// Members are initialised in the order declared, so dir has to stay first: the two paths are built
// from it, and file opens job. Destruction runs backwards, closing the file before the directory
// object goes.
struct PrintJob::Spool {
  TempDirectory dir{"twprint"};
  std::string job = dir.path() + "job";
  std::string output = dir.path() + "output";
  File file = File::Open(job, OpenMode::kCreate);
  bool empty = true;
};

PrintJob::PrintJob(PrinterSetting setting) : setting_(std::move(setting)) {}

// A command job dropped without Finish is never run; its spool goes with the unique_ptr, so just
// the descriptor is closed by hand.
PrintJob::~PrintJob() {
  if (fd_ >= 0) ::close(fd_);
}

bool PrintJob::Send(std::string_view bytes) {
  error_.clear();
  switch (setting_.kind) {
    case PrinterSetting::Kind::kPath: return SendToPath(bytes);
    case PrinterSetting::Kind::kCommand: return SendToSpool(bytes);
    case PrinterSetting::Kind::kNone: break;
  }
  error_ = setting_.error;
  return false;
}

bool PrintJob::SendToPath(std::string_view bytes) {
  const std::string& path = setting_.path;
  if (fd_ < 0) {
    std::string host = HostPath(path);
    // A printer that is not plugged in is not replaced by a file.
    bool device = host.rfind("/dev/", 0) == 0;
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (device ? 0 : O_CREAT);
    fd_ = ::open(host.c_str(), flags, 0644);
    if (fd_ < 0) {
      error_ = "cannot open " + path + ": " + ErrnoText(errno);
      return false;
    }
  }
  // write may take only part of the bytes, so the view shrinks by what was taken until it is
  // empty. A signal that interrupts the call merely repeats it.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      error_ = "cannot write to " + path + ": " + ErrnoText(n < 0 ? errno : ENOSPC);
      ::close(fd_);
      // Marks the path as closed, which makes the next Send open it again.
      fd_ = -1;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

bool PrintJob::SendToSpool(std::string_view bytes) {
  try {
    if (!spool_) spool_ = std::make_unique<Spool>();
    spool_->file.Write(bytes);
    // Stays true until a piece with bytes in it arrives, so a job made of empty pieces does not
    // start the command.
    spool_->empty = spool_->empty && bytes.empty();
    return true;
  } catch (const DosError& e) {
    error_ = "cannot keep the print job: " + FileErrorText(e.code());
    return false;
  }
}

bool PrintJob::Finish() {
  error_.clear();
  if (setting_.kind == PrinterSetting::Kind::kPath) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return true;
  }
  if (setting_.kind != PrinterSetting::Kind::kCommand) {
    error_ = setting_.error;
    return false;
  }
  if (!spool_ || spool_->empty) return true;
  const std::vector<std::string>& cmd = setting_.command;
  RunOptions options;
  options.stdin_path = spool_->job;
  options.output_path = spool_->output;
  RunResult r =
      RunProgram(cmd.front(), std::vector<std::string>(cmd.begin() + 1, cmd.end()), options);
  if (!r.ran) {
    error_ = "cannot start " + cmd.front() + ": " + FileErrorText(r.error);
    return false;
  }
  // Both failure returns leave the spool in place, so another Finish feeds the same bytes to the
  // command again.
  if (r.exit_code != 0) {
    error_ = CommandName(cmd) + " ended with exit code " + std::to_string(r.exit_code);
    if (std::string line = FirstLine(spool_->output); !line.empty()) error_ += ": " + line;
    return false;
  }
  // Reached only on success; the next Send then finds no spool and begins a new job.
  spool_.reset();
  return true;
}

bool PrintBytes(std::string_view bytes, std::string* error) {
  PrintJob job;
  bool ok = job.Send(bytes) && job.Finish();
  if (!ok && error) *error = job.error();
  return ok;
}

}  // namespace tw
