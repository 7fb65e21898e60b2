// Hatch tokens: a file put into a TIC area by hand, left for the gateway
// engine in the hold directory of the TIC server (TicDirectory + "HOLD\").
// A token is a text file "TW" + six hexadecimal digits + ".TOK" of lines
// "keyword value" ending in CR LF; the engine sends the file to the area at
// the release moment.
#pragma once

#include <string>
#include <string_view>

#include "db/tic_records.h"

namespace tw {

struct TConfig;

struct HatchToken {
  std::string release;    // seconds since 1970, decimal
  std::string area;       // the area's name
  std::string area_desc;  // the area's description
  std::string origin;     // the area's TIC main node, also the "From " line
  std::string file;       // the file name
  std::string path;       // the file's directory; empty: the area's own path
  std::string magic;      // the MAGIC name; empty: none
  std::string desc;       // the file's description
  std::string crc;        // CrcText of the file
};

// The token of a file in `directory` for `area`: a "Pth " line only when
// the directory is not the area's path (compared without regard to case,
// to the kind of separator or to a closing one).
HatchToken MakeHatchToken(const TTicArea& area, std::string_view file, std::string_view directory,
                          std::string_view magic, std::string_view desc, std::string_view release,
                          std::string_view crc);

// The lines in their order, each ending in CR LF.
std::string HatchTokenText(const HatchToken& token);

// The hold directory: TicDirectory + "HOLD\".
std::string HatchHoldDirectory(const TConfig& cfg);

struct HatchWriteResult {
  bool ok = false;
  std::string name;  // "TW1a2b3c.TOK"
  int error = 0;     // the DOS code when it failed
};
// Writes the token under a name the engine does not take and renames it
// to a "TW??????.TOK" name that is free: an unsent token is never replaced,
// and the engine never sees half a token. Gives up after a bounded number
// of taken names.
HatchWriteResult WriteHatchToken(std::string_view hold_directory, std::string_view text);

}  // namespace tw
