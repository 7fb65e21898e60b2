#include "tools/uucp_jobs.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/config.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/line_reader.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/buffered_writer.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr size_t kMappedNameCapacity = 128;
constexpr const char* kUunamesProgram = "UUNAMES.EXE";
constexpr const char* kUunamesAnswer = "TWOUT.TXT";
// The lock that serialises the sequence files of one directory.
constexpr const char* kSequenceLockName = "TWSEQ.LCK";
// Sequences tried for one job whose names are taken in the spool.
constexpr int kSequenceAttempts = 32;


constexpr int kDosFileExists = 80;

std::string_view LastName(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A job file is written under a temporary name beside its place and put
// under its name only when it is complete: a transfer program never finds
// one empty or cut short, and a kill leaves nothing under the job's names
// (the temporary file goes at the next run). Nothing when the directory
// cannot take the file.
std::optional<TempFile> NewSpoolFile(std::string_view path) {
  std::optional<TempFile> temp;
  try {
    temp.emplace(TempFile::Create(DirectoryOf(path)));
  } catch (const DosError&) {
    return std::nullopt;
  }
  CrashPoint("uucp.job-file-made");
  return temp;
}

// Whether the names of a job are taken, asked for every job. The path
// mapping would list the whole spool directory for each name that is not
// there (most are not), which with thousands of jobs waiting for a call
// costs a listing per job. So each directory is listed once, and the
// listing kept while the directory changes only by the files this program
// puts there; an exact name is always looked up on disk, and a name the
// listing has in another case is confirmed there before it counts.
class SpoolListings {
 public:
  bool Taken(const std::string& path) {
    std::optional<DirectoryHandle> dir = DirectoryHandle::Open(DirectoryOf(path));
    if (!dir) return false;  // no directory, no job in it
    std::string name(LastName(path));
    if (dir->HasExactName(name)) return true;
    Listing& l = listings_[dir->host_path()];
    int64_t stamp = dir->ChangeStamp();
    if (stamp == 0 || l.stamp != stamp) {
      l.names = FolderNames::List(DirectoryOf(path));
      l.stamp = stamp;
    }
    return l.names.Find(name) && FileExists(path);
  }

  // A file this program has just put under `path`.
  void Added(const std::string& path) {
    std::optional<DirectoryHandle> dir = DirectoryHandle::Open(DirectoryOf(path));
    if (!dir) return;
    auto it = listings_.find(dir->host_path());
    if (it == listings_.end()) return;
    it->second.names.Add(LastName(path));
    it->second.stamp = dir->ChangeStamp();
  }

 private:
  struct Listing {
    int64_t stamp = 0;
    FolderNames names;
  };
  std::unordered_map<std::string, Listing> listings_;  // by host directory
};

SpoolListings& Listings() {
  static SpoolListings listings;
  return listings;
}

// Puts a complete job file under its name, never over a file that took
// the name meanwhile (false then).
bool PublishSpoolFile(TempFile& temp, std::string_view path) {
  int rc = temp.PublishAs(LastName(path));
  if (rc == kDosFileExists) return false;
  if (rc != 0) TW_THROW_DOS(rc, std::string(path));
  Listings().Added(std::string(path));
  return true;
}

// Writes a small job file whole; false when it cannot be created.
bool WriteSpoolFile(std::string_view path, std::string_view bytes) {
  std::optional<TempFile> temp = NewSpoolFile(path);
  if (!temp) return false;
  temp->file().Write(bytes);
  return PublishSpoolFile(*temp, path);
}

// The grade letter of e-mail; a setting that is no letter or digit reads
// as the default "N".
char MailGrade(const TConfig& cfg) {
  char g = cfg.UucpGrade[0];
  bool ok = (g >= 'A' && g <= 'Z') || (g >= 'a' && g <= 'z') || (g >= '0' && g <= '9');
  return ok ? g : 'N';
}

// An address that may stand on the "C rmail " line: the remote side hands
// it to rmail as an argument, so it must not read as an option or hold
// anything a command interpreter or the execute file would take apart.
bool UsableRmailAddress(std::string_view address) {
  if (address.empty() || address[0] == '-') return false;
  for (char c : address) {
    uint8_t u = uint8_t(c);
    if (u <= 32 || u >= 127) return false;
    if (std::string_view(";|&$`'\"\\<>(){}[]*?~#").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// A mapped spool path stays below the spool directory: no drive, no root,
// no empty, "." or ".." component.
bool InsideSpool(std::string_view path) {
  if (path.empty() || path.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  for (;;) {
    size_t sep = path.find('\\', start);
    std::string_view part = path.substr(start, sep == std::string_view::npos ? sep : sep - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (sep == std::string_view::npos) return true;
    start = sep + 1;
  }
}

std::string Hex4(std::string_view decimal) {
  std::string hex = DecToHex(decimal);
  while (hex.size() < 4) hex.insert(hex.begin(), '0');
  return hex;
}

// Whether a file that the job would write is already in the spool.
bool JobNameTaken(const std::string& spool, const SpoolNames& names) {
  SpoolListings& l = Listings();
  if (l.Taken(spool + names.data_path) || l.Taken(spool + names.execute_path)) return true;
  return !names.no_command && l.Taken(spool + names.command_path);
}

// Creates the directory of a spool path when it does not exist; the
// temporary files that killed runs left in one are removed the first time
// this program writes there (once a run: the sweep lists the directory).
void MakeSpoolDirectory(std::string_view spool_dir, std::string_view path) {
  static std::set<std::string> swept;
  size_t cut = path.rfind('\\');
  std::string dir = std::string(spool_dir) +
                    std::string(cut == std::string_view::npos ? "" : path.substr(0, cut + 1));
  if (!DirectoryExists(dir)) MakeDirectoryPath(dir);
  if (swept.insert(HostPath(dir)).second) RemoveStaleTempFiles(dir);
}

}  // namespace

std::string MapUnixName(const TConfig& cfg, std::string_view unix_name, std::string_view link) {
  TempDirectory work("twuunames");
  std::vector<std::string> args = {"2", LowerText(cfg.UucpNodeName), LowerText(link), "nulo",
                                   std::string(unix_name)};
  RunProgramResult run =
      RunProgram(false, cfg.SwapEms, cfg.SwapPath, kUunamesProgram, args, work.path());
  if (!run.ran || run.exit_code != 0) return {};
  std::optional<std::string> answer = ReadWholeFile(work.path() + kUunamesAnswer);
  if (!answer) return {};
  std::string name = answer->substr(0, answer->find_first_of("\r\n"));
  name = Cut(name, kMappedNameCapacity);
  for (char& c : name)
    if (c == '/') c = '\\';
  return InsideSpool(name) ? name : std::string();
}

std::string NextSequence(std::string_view sequence_path) {
  // The lock lives in a file of its own: the sequence file is replaced by
  // a new one, and a lock on the replaced file would guard nothing.
  std::optional<File> lock =
      File::TryOpen(DirectoryOf(sequence_path) + kSequenceLockName, OpenMode::kAppend);
  if (lock) lock->Lock();

  long long counter = 0;
  if (std::optional<std::string> text = ReadWholeFile(sequence_path)) {
    std::string first = Cut(text->substr(0, text->find_first_of("\r\n")), 4);
    if (!ParseDecimal(TrimText(first), &counter) || counter < 0) counter = 0;
  }
  std::string next = Cut(std::to_string(counter + 1), 4);
  try {
    WriteFileAtomic(sequence_path, next + "\r\n");
  } catch (const DosError&) {
    // The counter stays as it is on disk; the job goes on.
  }
  if (lock) lock->Unlock();
  return Hex4(next);
}

std::string SequenceFilePath(const TConfig& cfg, std::string_view link) {
  return AddBackslash(cfg.UucpServerPath) + MakeDosName(link) + ".SEQ";
}

SpoolNames MakeSpoolNames(const TConfig& cfg, std::string_view link_name, bool cnv,
                          uint8_t mailer, char grade, std::string_view sequence,
                          const UnixNameMapper& mapper) {
  SpoolNames s;
  std::string link(link_name);
  const char class_digit = (grade >= 'a' && grade <= 'z') ? '2' : '1';
  const std::string base = std::string(1, grade) + std::string(sequence);
  std::string prefix = Cut(cfg.UucpNodeName, 7);
  const std::string local_base = std::string(1, class_digit) + base;
  const std::string dir = MakeDosName(link) + "\\";

  const bool own_link = UpperText(link) == UpperText(cfg.UucpNodeName);
  s.no_command = cnv || own_link;
  if (own_link && !cnv) {
    link = UpperText(cfg.DefaultHost);
    prefix = Cut(cfg.DefaultHost, 7);
  }
  std::string remote_base = prefix + base;

  if (!s.no_command) {
    s.local_command = UpperText(local_base + ".CMD");
    s.local_data = UpperText(local_base + ".DAT");
    s.local_execute = UpperText(local_base + ".XQT");
  } else {
    s.local_data = UpperText(local_base + ".D");
    s.local_execute = UpperText(local_base + ".X");
  }

  if (mailer == 1) {
    // PCBoard UUCP: no class digit and grade letter in the local names,
    // no grade letter in the remote ones.
    for (std::string* name : {&s.local_command, &s.local_data, &s.local_execute})
      if (!name->empty()) name->erase(0, 2);
    remote_base.erase(prefix.size(), 1);
  }
  if (!s.local_command.empty()) s.command_path = dir + s.local_command;
  s.data_path = dir + s.local_data;
  s.execute_path = dir + s.local_execute;

  if (mailer == 2 && mapper) {
    // UUPC keeps its own names; all three must map, or the Waffle names
    // stay. The local execute file is the data name with an "r" added: with
    // the last digit of the sequence replaced instead, sixteen jobs in a row
    // would share one execute file and overwrite each other's.
    std::string command = mapper("C." + remote_base, link);
    if (!command.empty()) {
      std::string data_name = "D." + remote_base;
      std::string execute_name = data_name + "r";
      std::string data = mapper(data_name, link);
      std::string execute = mapper(execute_name, link);
      if (!data.empty() && !execute.empty()) {
        s.local_command = "C." + remote_base;
        s.command_path = UpperText(command);
        s.local_data = data_name;
        s.data_path = UpperText(data);
        s.local_execute = execute_name;
        s.execute_path = UpperText(execute);
      }
    }
  }
  s.remote_execute = "X." + remote_base;
  s.remote_data = "D." + remote_base;
  return s;
}

bool WriteJobs(const TConfig& cfg, const TRfcHeader& header, RecipientList& recipients,
               std::string_view body_path, const UnixNameMapper& mapper) {
  UnixNameMapper map = mapper;
  if (!map) {
    map = [&cfg](std::string_view unix_name, std::string_view link) {
      return MapUnixName(cfg, unix_name, link);
    };
  }
  const char grade = MailGrade(cfg);
  const std::string spool = AddBackslash(cfg.UucpSpoolPath);
  const std::string_view xlat(cfg.XlatTable.data(), cfg.XlatTable.size());
  const size_t max_rmail = cfg.MaxRmailUsers <= 1 ? 1 : cfg.MaxRmailUsers;

  TRfcHeader h = header;
  if (h.date.empty()) h.date = Cut(RfcDateLine(cfg.TimeZone), TRfcHeader::kTextCapacity);
  if (h.message_id.empty()) h.message_id = NewMessageId();
  h.from_address = LowerText(h.from_address);
  h.reply_to_address = LowerText(h.reply_to_address);
  if (cfg.BangStyle) {
    h.from_address = Cut(BangForm(h.from_address, true), TRfcHeader::kTextCapacity);
    h.reply_to_address = Cut(BangForm(h.reply_to_address, true), TRfcHeader::kTextCapacity);
  }
  const std::string from_user = UserPart(h.from_address);

  bool any = false;
  for (size_t i = 0; i < recipients.size(); ++i) {
    TRecipient& r = recipients[i];
    if (!r.pending) continue;
    r.pending = false;
    AddressForm form = ParseAddressForm(r.address_text);
    if (form.address.empty()) continue;
    const std::string link = Cut(UpperText(r.link), TRecipient::kLinkCapacity);
    if (link.empty() || !UsableRmailAddress(form.address)) {
      // No link to spool for, or an address rmail cannot be given.
      r.undeliverable = true;
      continue;
    }
    h.recipient_address = Cut(LowerText(form.address), TRfcHeader::kTextCapacity);
    h.recipient_name = Cut(form.name, TRfcHeader::kTextCapacity);

    // Files of the names still in the spool belong to a job not sent yet,
    // under a sequence handed out again (a counter that could not be
    // written back, or one that started over): take the next sequence
    // rather than overwrite that job. When the counter does not move on,
    // this recipient gets no job.
    std::optional<SpoolNames> free_names;
    std::string previous;
    for (int attempt = 0; attempt < kSequenceAttempts; ++attempt) {
      std::string sequence = LowerText(NextSequence(SequenceFilePath(cfg, link)));
      if (sequence == previous) break;
      previous = sequence;
      SpoolNames candidate = MakeSpoolNames(cfg, link, r.cnv, r.mailer, grade, sequence, map);
      if (!JobNameTaken(spool, candidate)) {
        free_names = std::move(candidate);
        break;
      }
    }
    if (!free_names) continue;
    const SpoolNames& names = *free_names;
    for (const std::string* p : {&names.command_path, &names.data_path, &names.execute_path})
      if (!p->empty()) MakeSpoolDirectory(spool, *p);

    // Later recipients on the same link share the "C rmail " line.
    std::string rmail = "C rmail " + LowerText(form.address);
    size_t count = 1;
    for (size_t j = i + 1; j < recipients.size() && count < max_rmail; ++j) {
      TRecipient& other = recipients[j];
      if (!other.pending || Cut(UpperText(other.link), TRecipient::kLinkCapacity) != link)
        continue;
      other.pending = false;
      std::string address = ParseAddressForm(other.address_text).address;
      if (address.empty()) continue;
      if (!UsableRmailAddress(address)) {
        other.undeliverable = true;
        continue;
      }
      rmail += " " + LowerText(address);
      ++count;
    }

    // The data file first and the command file last: a transfer program
    // that finds the command file finds the files it names.
    bool data_written = false;
    if (std::optional<TempFile> out = NewSpoolFile(spool + names.data_path)) {
      BufferedWriter w(out->file());
      w.Append(RfcHeaderBlock(cfg, h, recipients, i, RfcDateLine(cfg.TimeZone)));
      w.Append("\n");
      if (std::optional<LineReader> reader = LineReader::Open(body_path)) {
        std::string line;
        while (reader->ReadLine(&line)) {
          w.Append(ConvertBodyLine(line, cfg.SevenBits, xlat));
          w.Append("\n");
        }
      }
      w.Flush();
      data_written = PublishSpoolFile(*out, spool + names.data_path);
    }

    std::string execute = std::string("# ") + kMailerId + "\n";
    execute += "R " + h.from_address + "\n";
    execute += "U " + from_user + " " + cfg.UucpNodeName + "\n";
    execute += "F " + names.remote_data + "\n";
    execute += "I " + names.remote_data + "\n";
    execute += rmail + "\n";
    bool execute_written = WriteSpoolFile(spool + names.execute_path, execute);

    bool command_written = true;
    if (!names.no_command) {
      command_written = false;
      if (data_written && execute_written) {
        std::string command = "S " + names.local_data + " " + names.remote_data + " " +
                              from_user + " - " + names.local_data + " 0666\r\n";
        command += "S " + names.local_execute + " " + names.remote_execute + " " + from_user +
                   " - " + names.local_execute + " 0666\r\n";
        command_written = WriteSpoolFile(spool + names.command_path, command);
      }
    }
    if (data_written && execute_written && command_written) any = true;
    h.message_id = NewMessageId();
  }
  return any;
}

bool SendTextAsMail(const TConfig& cfg, const TRfcHeader& header, RecipientList& recipients,
                    std::string_view body_path, const UnixNameMapper& mapper) {
  std::optional<LineReader> reader = LineReader::Open(body_path);
  if (!reader) return false;
  // The copy lives in a private directory, removed with it.
  TempDirectory work("twmail");
  std::string copy_path = UniqueFileName(0, ".$$$", work.path());
  std::optional<File> copy = File::TryOpen(copy_path, OpenMode::kCreate);
  if (!copy) return false;
  {
    BufferedFileWriter w(std::move(*copy));
    std::string line;
    while (reader->ReadLine(&line)) {
      w.Append(line);
      w.Append("\n");
    }
    w.Close();
  }
  reader->Close();
  if (!recipients.empty() &&
      (UpperText(recipients.front().link) != UpperText(cfg.UucpNodeName) ||
       recipients.size() > 1) &&
      !cfg.UucpFootingText.empty()) {
    AppendFile(copy_path, AddBackslash(cfg.TxtPath) + cfg.UucpFootingText, "");
  }
  return WriteJobs(cfg, header, recipients, copy_path, mapper);
}

}  // namespace tw
