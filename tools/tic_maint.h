// TWTOOLS TIC MAINT: cleans the TIC hold directory.
//
// TIC files in TicDirectory\HOLD\ whose file-attach netmail from the
// gateway has left the netmail folder are deleted; so are the files of
// HOLD\TEMP\ that no TIC file of HOLD and no flow file of the mailer's
// outbound (PacketPath, and its *.PNT point directories) mentions any more.
//
// A file that exists but cannot be read (locked by the mailer, no
// permission) might be the very one that still needs a file: when a
// netmail cannot be read no TIC file is deleted in that run, and when a
// TIC or flow file cannot be read no TEMP file is; the reason is shown on
// the console and written to the log. A directory of such files that is
// there but cannot be listed counts the same.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace tw {

struct TConfig;
struct MessageContext;

// How a text file came back.
struct TicTextRead {
  enum Outcome {
    kRead,        // `text` holds the file
    kGone,        // the file went away since it was listed
    kUnreadable,  // the file is there but could not be read
  };
  Outcome outcome = kRead;
  std::string text;
};

// The file access of the maintenance; tests put their own in.
struct TicMaintIo {
  std::function<TicTextRead(const std::string& host_path)> read_text;
  // ReadStoredMessage's contract: 0 read, 1 cannot be opened, 250/251
  // received/sent, 254 too short.
  std::function<uint8_t(const std::string& host_path, MessageContext* context)> read_message;
  // FindFiles' contract: *error is not 0 when the directory is there but
  // could not be listed.
  std::function<std::vector<DirEntry>(const std::string& pattern, bool dirs, int* error)> list;
};

// The real file access.
TicMaintIo DefaultTicMaintIo();

struct TicMaintResult {
  int tic_deleted = 0;
  int temp_deleted = 0;
  bool tic_kept_unreadable = false;   // a netmail could not be read
  bool temp_kept_unreadable = false;  // a TIC or flow file could not be read
};

TicMaintResult RunTicMaint(const TConfig& cfg, const TicMaintIo& io = DefaultTicMaintIo());

// Whether a name occurs in a line of the text, compared upper-cased. Lines
// end at CR, LF or 0x8D and are not cut at any length; the text ends at its
// first Ctrl-Z (DosText).
bool TextMentions(std::string_view text, std::string_view upper_name);

}  // namespace tw
