// The printer. The programs print byte for byte what they build (printer
// control codes, CR LF line ends); where the bytes go is the environment
// variable TW_PRINTER:
//
//   /dev/usb/lp0, ./labels.prn   a value starting with "/" or "." and
//                                holding no blank names a device or a
//                                file; the bytes are appended (a file is
//                                created when missing, a device under
//                                /dev/ never is)
//   lp -d office -o raw          anything else is a command and its
//                                arguments, separated by blanks (quote an
//                                argument holding blanks with ' or "); it
//                                is run with that argument vector, never
//                                through a shell, and reads the bytes on
//                                its standard input; "|" in front makes any
//                                value a command ("|/usr/local/bin/print")
//   unset or empty               "lp -o raw" when lp is found on PATH,
//                                otherwise there is no printer
//
// A command prints a whole job at once: what is sent is kept in a spool
// file until the job finishes, and the command then reads all of it. A
// device or a file takes each piece as it is sent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr const char* kPrinterVariable = "TW_PRINTER";
inline constexpr const char* kNoPrinterText =
    "no printer configured: set TW_PRINTER to a device, a file or a command";

struct PrinterSetting {
  enum class Kind { kNone, kPath, kCommand };
  Kind kind = Kind::kNone;
  std::string path;                  // kPath
  std::vector<std::string> command;  // kCommand: the program and its arguments
  std::string error;                 // kNone: why there is no printer
};

// The printer a TW_PRINTER value names (see above); the empty value gives
// the default.
PrinterSetting ParsePrinterSetting(std::string_view value);
// The printer of the environment.
PrinterSetting PrinterFromEnvironment();

// One print job. Send and Finish report a printer that refuses the bytes
// by returning false, with the reason in error(); calling the same again
// retries: Send sends the same bytes again (the device or file opened
// anew), Finish runs the command again on everything sent.
class PrintJob {
 public:
  explicit PrintJob(PrinterSetting setting = PrinterFromEnvironment());
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  [[nodiscard]] bool Send(std::string_view bytes);
  // Ends the job: the command prints what was sent. A finished job may be
  // sent to again, as a new job.
  [[nodiscard]] bool Finish();
  const std::string& error() const { return error_; }

 private:
  struct Spool;
  bool SendToPath(std::string_view bytes);
  bool SendToSpool(std::string_view bytes);

  PrinterSetting setting_;
  std::string error_;
  int fd_ = -1;  // the device or file while it is open
  std::unique_ptr<Spool> spool_;
};

// Prints `bytes` as one job.
[[nodiscard]] bool PrintBytes(std::string_view bytes, std::string* error = nullptr);

}  // namespace tw
