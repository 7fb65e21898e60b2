// BGFAX2TW and BITFX2TW: after a fax run the gateway starts one of them with
// the name of the job's fax control file (.FCX); it reads the last entry of
// the fax program's log (BGFAX.LOG text, or BITFAXTX.LOG records) and
// appends it to the control file as one result line. The time stamp of the
// log last converted is kept in FAXLOG.DAT, so that an unchanged log is not
// converted twice.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::faxlog {

enum class Kind { kBgFax, kBitFax };

struct ConverterInfo {
  const char* program;       // "BGFAX2TW"
  const char* control_file;  // its first line is the working directory (see ControlFileDirs)
  const char* log_file;      // in the working directory
  bool add_backslash;        // BGFAX2TW completes the directory, BITFX2TW takes it as it is
};
const ConverterInfo& Info(Kind kind);

inline constexpr const char* kStateFile = "FAXLOG.DAT";

// The only record of FAXLOG.DAT: the time stamp of the log at its last
// conversion, as a string of up to 255 characters with its length byte;
// the bytes after the text are zero.
struct TFaxLogEntry {
  static constexpr size_t kEncodedLength = 256;
  std::string stamp;

  void Encode(uint8_t* out) const;
  // Reads a record of `n` bytes; a short record yields what it holds.
  static TFaxLogEntry Decode(const uint8_t* p, size_t n);
};

// MM-DD-YY HH:MM:SS of a file time (seconds since the epoch), local time,
// with the seconds in the two-second steps of a DOS directory entry.
std::string LogStamp(int64_t mtime);

// The six texts of a fax result line and the fax file name they hold.
struct FaxResult {
  std::string date_time;  // 17: MM-DD-YY HH:MM:00
  std::string field20;    // 20
  std::string fax_file;   // up to 12
  std::string field4;     // 4
  std::string field5;     // up to 5
  std::string status;     // up to 20

  // The six texts separated by one blank (no line end).
  std::string Line() const;
};

// The last line of a DOS text (CR LF, LF or CR line ends; Ctrl-Z ends the
// text). A text that ends with a line end has no empty line after it.
std::string LastTextLine(std::string_view text);

// The same for a text that arrives in pieces (a log read block by block):
// only the line being read and the last complete one are kept, each at
// most kMaxKeptLine characters (a longer line keeps its beginning).
class LastLineFinder {
 public:
  static constexpr size_t kMaxKeptLine = 65536;
  void Feed(std::string_view piece);
  // False once Ctrl-Z was seen: the rest of the file is not text.
  bool wants_more() const { return !stopped_; }
  std::string Last() const;

 private:
  std::string current_, last_;
  bool in_line_ = false;      // bytes since the last line end
  bool after_cr_ = false;     // an LF right after this is part of the CR's end
  bool stopped_ = false;
};

// A BGFAX.LOG line: blank-separated fields, each taken up to the next blank;
// a field that no blank follows is not taken, and what is left at the end
// is the status. `year` supplies the two year digits the log lacks.
FaxResult ParseBgfaxLine(std::string_view line, int year);

inline constexpr size_t kBitfaxRecordLength = 90;
// A BITFAXTX.LOG record of 90 bytes.
FaxResult ParseBitfaxRecord(const uint8_t* record);
// "Dec 05 95 14:30" -> "12-05-95 14:30:00".
std::string BitfaxDateTime(std::string_view date_field);

// Where a converter looks for its control file, in this order: the
// directory of the program file, then the directory named by the
// environment variable TW (when set). An installed converter lies in a
// system directory, where the sysop keeps no control file.
std::vector<std::string> ControlFileDirs();

// One run of a converter: args are the command-line words; the control
// file is taken from the first of `control_dirs` that holds one (nothing
// happens when none does). Messages go to `out`. Runtime errors
// (unreadable log, FAXLOG.DAT that cannot be written) are DosErrors.
void RunConverter(Kind kind, const std::vector<std::string>& args,
                  const std::vector<std::string>& control_dirs, std::ostream& out);

// The program: RunConverter with ControlFileDirs(); a runtime error is
// printed and becomes the exit code, as it does for a DOS program.
// Returns 0 after every normal run.
int ConverterMain(Kind kind, const std::vector<std::string>& args, std::ostream& out);

}  // namespace tw::faxlog
