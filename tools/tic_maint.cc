#include "tools/tic_maint.h"

#include <algorithm>
#include <vector>

#include "core/config.h"
#include "core/files.h"
#include "core/netmail.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tools/name_search.h"

namespace tw {
namespace {

constexpr const char* kFlowPatterns[] = {"*.FLO", "*.DLO", "*.HLO", "*.CLO"};

void Status(const TConfig& cfg, const std::string& text) {
  ShowStatus(cfg.ScreenActive, 6, text, 1, cfg.LogType, cfg.LogFile, false);
}

// Why files are kept: always on the console, and in the log whenever one is
// configured.
void Warn(const TConfig& cfg, const std::string& text) {
  ShowStatus(true, 6, text, 1, std::max<uint8_t>(cfg.LogType, 1), cfg.LogFile, false);
}

// Removes a file found in one of the two directories, read-only or not.
// The read-only mark is cleared only when it stands in the way (as on a
// share with DOS attributes): the entry may be a link, and the file it
// points to lies outside and is not ours to change. Failures are passed
// over.
bool DeleteFound(const DirEntry& e) {
  if (RemoveFile(e.host_path) == 0) return true;
  if (!e.read_only || SetReadOnly(e.host_path, false) != 0) return false;
  return RemoveFile(e.host_path) == 0;
}

// dir + name + separator, in the style of `dir` (a host path or a DOS path).
std::string SubDirectory(std::string_view dir, std::string_view name) {
  std::string sep = IsHostPath(dir) ? "/" : "\\";
  std::string d(dir);
  if (!d.empty() && d.back() != '/' && d.back() != '\\') d += sep;
  return d + std::string(name) + sep;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The subjects of the gateway's file-attach netmails still waiting in the
// folder. *unreadable names a netmail that is there but could not be read.
std::vector<std::string> AttachSubjects(const TConfig& cfg, const TicMaintIo& io,
                                        std::string* unreadable) {
  std::vector<std::string> subjects;
  int error = 0;
  std::string pattern = AddBackslash(cfg.MailPath) + "*.MSG";
  std::vector<DirEntry> messages = io.list(pattern, false, &error);
  if (error != 0) *unreadable = HostPath(AddBackslash(cfg.MailPath));
  for (const DirEntry& msg : messages) {
    MessageContext ctx;
    uint8_t status = io.read_message(msg.host_path, &ctx);
    if (status == kMsgStatusCannotOpen && StatPath(msg.host_path)) {
      if (unreadable->empty()) *unreadable = msg.host_path;
      continue;
    }
    if (status != kMsgStatusRead) continue;
    if ((ctx.header.attribute & kMsgFileAttached) == 0) continue;
    if (!StartsWithNoCase(TrimText(ctx.header.from_name), kProductName)) continue;
    subjects.push_back(std::move(ctx.header.subject));
  }
  return subjects;
}

std::vector<std::string> NamesOf(const std::vector<DirEntry>& files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const DirEntry& f : files) names.push_back(UpperText(f.name));
  return names;
}

void CleanTicFiles(const TConfig& cfg, const TicMaintIo& io, const std::string& hold,
                   TicMaintResult* result) {
  std::vector<DirEntry> tics = FindFiles(hold + "*.TIC");
  if (tics.empty()) return;
  std::string unreadable;
  // Every subject is looked through once for all the TIC names at a time.
  NameSearch attached(NamesOf(tics));
  for (const std::string& subject : AttachSubjects(cfg, io, &unreadable))
    attached.Scan(subject, false);
  for (size_t i = 0; i < tics.size(); ++i) {
    const DirEntry& tic = tics[i];
    if (attached.Found(i)) continue;
    if (!unreadable.empty()) {
      if (!result->tic_kept_unreadable) {
        Warn(cfg, "Cannot read " + unreadable);
        Warn(cfg, "No TIC file deleted in this run");
      }
      result->tic_kept_unreadable = true;
      continue;
    }
    // A DOS path in upper case, as the mailer writes it; a host path as
    // it is, since another case would name another file.
    std::string path = hold + tic.name;
    Status(cfg, "Deleting TIC without attach: " + (IsHostPath(path) ? path : UpperText(path)));
    if (DeleteFound(tic)) ++result->tic_deleted;
  }
}

// The files that may mention a TEMP file: the TIC files of HOLD, then the
// flow files of the outbound and of its point directories. *unlisted names
// a directory among them that is there but could not be listed.
std::vector<DirEntry> MentionSources(const TConfig& cfg, const TicMaintIo& io,
                                     const std::string& hold, std::string* unlisted) {
  auto list = [&](const std::string& pattern, bool dirs) {
    int error = 0;
    std::vector<DirEntry> found = io.list(pattern, dirs, &error);
    if (error != 0 && unlisted->empty()) *unlisted = DirectoryOf(pattern);
    return found;
  };
  std::vector<DirEntry> sources = list(hold + "*.TIC", false);
  std::string outbound = AddBackslash(cfg.PacketPath);
  std::vector<std::string> dirs{outbound};
  for (const DirEntry& d : list(outbound + "*.PNT", true))
    if (d.is_dir) dirs.push_back(d.host_path + "/");
  for (const std::string& dir : dirs)
    for (const char* pattern : kFlowPatterns)
      for (DirEntry& e : list(dir + pattern, false)) sources.push_back(std::move(e));
  return sources;
}

void CleanTempFiles(const TConfig& cfg, const TicMaintIo& io, const std::string& hold,
                    TicMaintResult* result) {
  std::vector<DirEntry> temps = FindFiles(SubDirectory(hold, "TEMP") + "*.*");
  if (temps.empty()) return;
  std::string unlisted;
  std::vector<DirEntry> sources = MentionSources(cfg, io, hold, &unlisted);
  if (!unlisted.empty()) {
    Warn(cfg, "Cannot read the directory " + unlisted);
    Warn(cfg, "No TEMP file deleted in this run");
    result->temp_kept_unreadable = true;
    return;
  }
  // Each text is read and looked through once, for all TEMP names at a time.
  NameSearch in_use(NamesOf(temps));
  for (const DirEntry& src : sources) {
    TicTextRead r = io.read_text(src.host_path);
    if (r.outcome == TicTextRead::kUnreadable) {
      Warn(cfg, "Cannot read " + src.host_path);
      Warn(cfg, "No TEMP file deleted in this run");
      result->temp_kept_unreadable = true;
      return;
    }
    if (r.outcome == TicTextRead::kRead) in_use.Scan(DosText(r.text), true);
  }
  for (size_t i = 0; i < temps.size(); ++i) {
    if (in_use.Found(i)) continue;
    std::string name = UpperText(temps[i].name);
    Status(cfg, "Deleting TEMP file without TIC: " + name);
    if (DeleteFound(temps[i])) ++result->temp_deleted;
  }
}

}  // namespace

bool TextMentions(std::string_view text, std::string_view upper_name) {
  NameSearch search({std::string(upper_name)});
  search.Scan(DosText(text), true);
  return search.Found(0);
}

TicMaintIo DefaultTicMaintIo() {
  TicMaintIo io;
  io.read_text = [](const std::string& path) {
    TicTextRead r;
    int error = 0;
    std::optional<File> f = File::TryOpen(path, OpenMode::kReadInput, &error);
    if (!f) {
      r.outcome = (error == 2 || error == 3) ? TicTextRead::kGone : TicTextRead::kUnreadable;
      return r;
    }
    try {
      char buf[8192];
      for (;;) {
        size_t n = f->Read(buf, sizeof buf);
        r.text.append(buf, n);
        if (n < sizeof buf) break;
      }
    } catch (const DosError&) {
      r.outcome = TicTextRead::kUnreadable;
      r.text.clear();
    }
    return r;
  };
  io.read_message = [](const std::string& path, MessageContext* ctx) {
    return ReadStoredMessage(path, ctx);
  };
  io.list = [](const std::string& pattern, bool dirs, int* error) {
    return FindFiles(pattern, dirs, error);
  };
  return io;
}

TicMaintResult RunTicMaint(const TConfig& cfg, const TicMaintIo& io) {
  TicMaintResult result;
  Status(cfg, "Updating TIC files in HOLD. Wait....");
  std::string hold = SubDirectory(cfg.TicDirectory, "HOLD");
  CleanTicFiles(cfg, io, hold, &result);
  CleanTempFiles(cfg, io, hold, &result);
  return result;
}

}  // namespace tw
