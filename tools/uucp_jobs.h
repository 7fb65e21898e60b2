// UUCP jobs: outbound Internet mail as spool files for the UUCP transfer
// program of each recipient's link (Waffle, PCBoard UUCP or UUPC).
//
// A job is a data file (D.: the RFC-822 message behind its "From "
// envelope line), an execute file (X.: "rmail" and its recipients) and,
// unless the link takes jobs without one, a command file (C.: what to send).
// Data and execute files end their lines with LF, command files with CR LF.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/rfc822.h"

namespace tw {

struct TConfig;

// Maps a UNIX spool name of a link to its DOS path relative to the spool
// path ("UPLINK\D\#P&F)4}"); empty when there is no mapping.
using UnixNameMapper =
    std::function<std::string(std::string_view unix_name, std::string_view link)>;

// The mapping of UUPC spools through the UUNAMES program: it runs in a
// private temporary directory of its own, so that runs at the same time
// never read each other's TWOUT.TXT. Empty when the program is missing,
// fails, or answers with a path that would leave the spool directory.
std::string MapUnixName(const TConfig& cfg, std::string_view unix_name, std::string_view link);

// The next sequence of a link: the decimal counter on the first line of the
// sequence file plus one (cut to four characters, so 9999 is followed by
// 1000), written back, and returned as four upper-case hexadecimal digits.
// A missing file or a text that is no number counts as 0. Runs at the same
// time are serialised by a lock, and the file is replaced atomically; a
// file that cannot be written leaves the counter as it was, and the
// sequence is still returned.
std::string NextSequence(std::string_view sequence_path);

// The link's sequence file: its directory name with ".SEQ", in
// UucpServerPath.
std::string SequenceFilePath(const TConfig& cfg, std::string_view link);

// The names of one job.
struct SpoolNames {
  std::string remote_data;     // D.<remote base>
  std::string remote_execute;  // X.<remote base>
  std::string local_command;   // empty without a command file
  std::string local_data;
  std::string local_execute;
  // Relative to UucpSpoolPath.
  std::string command_path;
  std::string data_path;
  std::string execute_path;
  bool no_command = false;  // the job has no command file
};

// The spool names of a job to `link` (upper case) for the mailer type
// (0 Waffle, 1 PCBoard UUCP, 2 UUPC; any other value is spooled as Waffle)
// with the grade letter and the (lower-case) sequence. `mapper` is asked
// for the names of a UUPC spool; when it gives nothing, the Waffle names
// stay.
SpoolNames MakeSpoolNames(const TConfig& cfg, std::string_view link, bool cnv, uint8_t mailer,
                          char grade, std::string_view sequence, const UnixNameMapper& mapper);

// Writes a job for every pending recipient, in list order, clearing the
// pending flags; a job carries up to MaxRmailUsers recipients of one link.
// The header is copied: date, Message-ID and addresses change in the copy
// only. `body_path` is a prepared text file. A job whose names are still
// taken in the spool (an earlier job not sent yet) takes the next sequence;
// no job is ever overwritten. Returns whether at least one job was
// written. Without `mapper`, UUPC names come from MapUnixName.
bool WriteJobs(const TConfig& cfg, const TRfcHeader& header, RecipientList& recipients,
               std::string_view body_path, const UnixNameMapper& mapper = {});

// Sends a text file as mail: the body is copied with LF line ends, the
// UucpFootingText of TxtPath is appended when the mail leaves this system,
// and the jobs are written. False when the body file cannot be read or no
// job was written.
bool SendTextAsMail(const TConfig& cfg, const TRfcHeader& header, RecipientList& recipients,
                    std::string_view body_path, const UnixNameMapper& mapper = {});

}  // namespace tw
