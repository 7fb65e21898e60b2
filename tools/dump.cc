#include "tools/dump.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/address.h"
#include "core/console_io.h"
#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "db/record_file.h"
#include "platform/buffered_writer.h"
#include "platform/dos_path.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr char kCrLf[] = "\r\n";

// A listing file: CR LF lines gathered and written in large pieces, as
// the new version of the file (FileReplacement, not flushed: no other
// program waits for it), so that a listing is never found cut short (a
// kill leaves the old one).
class Listing {
 public:
  explicit Listing(const std::string& name)
      : out_(FileReplacement::Begin(name, NotFlushed())), writer_(out_.file()) {
    CrashPoint("dump.listing-made");
  }
  std::string& buffer() { return writer_.buffer(); }
  void Spill() { writer_.Spill(); }
  void Line(std::string_view text) {
    buffer().append(text);
    buffer().append(kCrLf);
    Spill();
  }
  void Close() {
    writer_.Flush();
    out_.Commit();
  }

 private:
  static ReplaceOptions NotFlushed() {
    ReplaceOptions o;
    o.flush = false;
    return o;
  }
  FileReplacement out_;
  BufferedWriter writer_;
};

// A named input that exists but is no ordinary file (a FIFO, a device)
// is said so; a missing one is silent.
void ReportSpecialFile(const std::string& name, int error) {
  if (error == kNotRegularFile) LogLine(HostPath(name) + ": " + FileErrorText(error));
}

// Copies a text file line by line, up to a Ctrl-Z; a missing file adds
// nothing.
void CopyTextFile(const std::string& name, Listing& out) {
  int error = 0;
  std::optional<std::string> text = ReadWholeFile(name, &error);
  ReportSpecialFile(name, error);
  if (!text) return;
  std::string_view s = DosText(*text);
  while (!s.empty()) {
    size_t end = s.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      out.Line(s);
      break;
    }
    out.Line(s.substr(0, end));
    size_t next = end + 1;
    if (s[end] == '\r' && next < s.size() && s[next] == '\n') ++next;
    s.remove_prefix(next);
  }
}

// A text field with underscores as blanks, padded with blanks to 41 when
// it is at most 40 long.
void AppendColumn41(std::string* out, std::string_view field) {
  size_t from = out->size();
  out->append(field);
  for (size_t i = from; i < out->size(); ++i)
    if ((*out)[i] == '_') (*out)[i] = ' ';
  if (field.size() <= 40) out->append(41 - field.size(), ' ');
}

void AppendNumber(std::string* out, uint16_t v) {
  char b[8];
  auto [end, ec] = std::to_chars(b, b + sizeof b, v);
  out->append(b, size_t(end - b));
}

}  // namespace

// The fields are found in one pass over the line, and everything goes
// straight into the listing: a dump writes hundreds of thousands of these.
void AppendNodeListing(std::string* out, const TNodeIndexRec& rec, std::string_view line,
                       bool long_form) {
  // Fields 1 to 6, and the rest of the line from field 7 on (empty when the
  // line has fewer fields).
  std::string_view field[8];
  std::string_view rest = line;
  bool more = true;
  for (int i = 1; i <= 6 && more; ++i) {
    size_t comma = rest.find(',');
    field[i] = rest.substr(0, comma);
    more = comma != std::string_view::npos;
    if (more) rest.remove_prefix(comma + 1);
  }
  if (more) field[7] = rest;

  AppendNumber(out, rec.zone);
  out->push_back(':');
  AppendNumber(out, rec.net);
  out->push_back('/');
  AppendNumber(out, rec.node);
  out->push_back(' ');
  size_t sysop = out->size();
  out->append(field[5]);
  for (size_t i = sysop; i < out->size(); ++i)
    if ((*out)[i] == '_') (*out)[i] = ' ';
  out->append(kCrLf);
  if (!long_form) return;
  AppendColumn41(out, field[3]);
  out->push_back(' ');
  AppendColumn41(out, field[4]);
  out->append("  ");
  out->append(field[6]);
  out->append(kCrLf);
  out->append(field[7]);
  out->append(kCrLf);
  out->append(31, '-');
  out->append(kCrLf);
  out->append(kCrLf);
}

void AppendUucpUserListing(std::string* out, const TUucpUser& user) {
  for (const std::string& text :
       {FormatAddress(user.fido_node), user.uucp_user, user.user_name,
        std::string(1, user.user_id), user.info1, user.info2, std::string()}) {
    out->append(text);
    out->append(kCrLf);
  }
}

void DumpNodelist(const TConfig& cfg, std::string_view config_dir, bool secondary,
                  bool long_form) {
  const std::string& address = secondary ? cfg.SecondaryBbsNode : cfg.PrimaryBbsNode;
  char id = secondary ? cfg.SecondaryId : cfg.PrimaryId;
  LogLine("Dumping nodelist for " + address);

  if (!NodelistIdIsValid(id)) return;  // no such compiled nodelist
  // The index and the stamp come from one folder (a compile running
  // meanwhile puts a whole new folder in place).
  NodelistCompiler work;
  bool valid = NodelistIsValid(id, cfg.NodePath, work);
  std::optional<File> index = work.OpenSetFile(kNodeIndexFileName);
  if (!index) return;

  std::string id_text(1, id);
  std::string out_name = AddBackslash(config_dir) + "FIDO_" + id_text + ".TXT";
  Listing out(out_name);
  std::string extra_base = AddBackslash(cfg.NodePath) + "FIDO_" + id_text;
  if (long_form) CopyTextFile(extra_base + ".HED", out);

  {
    if (valid) {
      constexpr size_t kRecords = 4096;
      std::vector<uint8_t> buf(kRecords * TNodeIndexRec::kEncodedLength);
      for (;;) {
        size_t got = index->Read(buf.data(), buf.size()) / TNodeIndexRec::kEncodedLength;
        for (size_t i = 0; i < got; ++i) {
          TNodeIndexRec rec;
          rec.DecodeFrom(buf.data() + i * TNodeIndexRec::kEncodedLength);
          ReadNodeLine(work, rec);
          AppendNodeListing(&out.buffer(), rec, work.line, long_form);
          out.Spill();
        }
        if (got < kRecords) break;
      }
    }
  }

  if (long_form) CopyTextFile(extra_base + ".FOT", out);
  out.Close();
  index->Close();
  // The full name as this host has it.
  if (secondary)
    LogLine("Created: " + HostPath(out_name));
  else
    Out().WriteLn("Created: " + HostPath(out_name));
}

void DumpUucpUsers(const TConfig& cfg, std::string_view config_dir, std::string_view ids) {
  Out().WriteLn("Dumping UUCP nodelist");
  // UUCP1.TXT; like the database names, the plain name for a character
  // that makes no valid file name.
  std::string out_name = AddBackslash(config_dir) + SetFileName("UUCP.TXT", cfg.UucpNodelistId);
  Listing out(out_name);
  std::string data_name =
      AddBackslash(cfg.UucpServerPath) + UucpUserFileName(cfg.UucpNodelistId);
  int error = 0;
  if (auto data = RecordFileOf<TUucpUser>::Open(data_name, RecordAccess::kRead, &error)) {
    data->ForEach([&](size_t, const TUucpUser& user) {
      // The IDs of the command line are upper case; the record's as stored.
      if (!ids.empty() && ids.find(user.user_id) == std::string_view::npos) return true;
      AppendUucpUserListing(&out.buffer(), user);
      out.Spill();
      return true;
    });
  }
  ReportSpecialFile(data_name, error);
  LogLine("Created: " + HostPath(out_name));
  out.Close();
}

}  // namespace tw
