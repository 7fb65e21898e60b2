#include "tools/nodelist.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "core/address.h"
#include "core/coding.h"
#include "core/files.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tools/nodelist_bytes.h"
#include "tools/nodelist_reader.h"

namespace tw {

// ---------------------------------------------------------------------------
// Records

void TNodeIndexRec::EncodeTo(uint8_t* dst) const {
  EncodeFixed16(dst + 0, zone);
  EncodeFixed16(dst + 2, net);
  EncodeFixed16(dst + 4, node);
  dst[6] = list;
  EncodeFixed32(dst + 7, uint32_t(offset));
}

void TNodeIndexRec::DecodeFrom(const uint8_t* src) {
  zone = DecodeFixed16(src + 0);
  net = DecodeFixed16(src + 2);
  node = DecodeFixed16(src + 4);
  list = src[6];
  offset = DecodeInt32(src + 7);
}

void TUserIndexRec::EncodeTo(uint8_t* dst) const {
  EncodeString(dst + 0, kSysopNameCapacity, name);
  dst[36] = list;
  EncodeFixed32(dst + 37, uint32_t(offset));
}

void TUserIndexRec::DecodeFrom(const uint8_t* src) {
  name = DecodeString(src + 0, kSysopNameCapacity);
  list = src[36];
  offset = DecodeInt32(src + 37);
}

void TNodelistStamp::EncodeTo(uint8_t* dst) const {
  EncodeString(dst + 0, kNameCapacity, public_name);
  EncodeString(dst + 129, kNameCapacity, private_name);
  EncodeString(dst + 258, 8, public_date);
  EncodeString(dst + 267, 8, public_time);
  EncodeFixed32(dst + 276, uint32_t(public_size));
  EncodeString(dst + 280, 8, private_date);
  EncodeString(dst + 289, 8, private_time);
  EncodeFixed32(dst + 298, uint32_t(private_size));
  EncodeFixed32(dst + 302, uint32_t(node_index_size));
  EncodeFixed32(dst + 306, uint32_t(user_index_size));
}

void TNodelistStamp::DecodeFrom(const uint8_t* src) {
  public_name = DecodeString(src + 0, kNameCapacity);
  private_name = DecodeString(src + 129, kNameCapacity);
  public_date = DecodeString(src + 258, 8);
  public_time = DecodeString(src + 267, 8);
  public_size = DecodeInt32(src + 276);
  private_date = DecodeString(src + 280, 8);
  private_time = DecodeString(src + 289, 8);
  private_size = DecodeInt32(src + 298);
  node_index_size = DecodeInt32(src + 302);
  user_index_size = DecodeInt32(src + 306);
}

bool NodelistIdIsValid(char id) {
  return (id >= '0' && id <= '9') || (id >= 'A' && id <= 'Z') || (id >= 'a' && id <= 'z');
}

std::string CompiledNodelistDir(std::string_view node_path, char id) {
  return AddBackslash(node_path) + "FIDO_" + std::string(1, id) + "\\";
}

// ---------------------------------------------------------------------------
// Lines

namespace {

inline char Up(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

inline std::string_view TrimBlanks(std::string_view s) {
  if (s.empty() || (s.front() != ' ' && s.back() != ' ')) return s;
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

bool StartsWithNoCase(std::string_view s, std::string_view upper_word) {
  if (s.size() < upper_word.size()) return false;
  for (size_t i = 0; i < upper_word.size(); ++i)
    if (Up(s[i]) != upper_word[i]) return false;
  return true;
}

// A decimal of 0 to 65535, with any number of leading zeros and blanks
// around it allowed; anything else is 0.
inline uint16_t NumberField(std::string_view s) {
  s = TrimBlanks(s);
  if (s.empty()) return 0;
  while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
  if (s.size() > 5) return 0;
  uint32_t v = 0;
  for (char c : s) {
    uint32_t d = uint32_t(uint8_t(c)) - '0';
    if (d > 9) return 0;
    v = v * 10 + d;
  }
  return v > 0xFFFF ? 0 : uint16_t(v);
}

// Field `n` (from 1) of a line, or empty.
std::string_view Field(std::string_view line, int n) {
  for (int i = 1; i < n; ++i) {
    size_t comma = line.find(',');
    if (comma == std::string_view::npos) return {};
    line.remove_prefix(comma + 1);
  }
  return line.substr(0, line.find(','));
}

// ParseNodelistLine, with the commas of the line found by `make_commas`
// (a CommaWalker over the text, or the scanner's comma bitmap). With
// kReadAhead, 48 bytes from any position of the line may be read (the
// scanner's buffer has room after its data).
// With raw_sysop, *raw_sysop gets the sysop field as it is in the line and
// state->sysop is left alone (only its length is set); without, the name
// goes to state->sysop.
template <bool kReadAhead, class MakeCommas>
inline bool ParseLine(std::string_view line, NodeLineState* state, MakeCommas make_commas,
                      const char** raw_sysop = nullptr) {
  std::string_view s = TrimBlanks(line);
  if (s.empty() || s[0] == ';' || s[0] == '#') return false;
  auto commas = make_commas(s);

  enum { kNode, kZone, kNet } kind = kNode;
  size_t pos = 1;  // where the number starts
  if (s[0] != ',') {
    size_t skip = 0;
    if (StartsWithNoCase(s, "ZONE")) {
      kind = kZone, skip = 5;
    } else if (StartsWithNoCase(s, "REGION")) {
      kind = kNet, skip = 7;
    } else if (StartsWithNoCase(s, "HOST")) {
      kind = kNet, skip = 5;
    } else if (StartsWithNoCase(s, "HUB") || StartsWithNoCase(s, "PVT")) {
      skip = 3;
    } else if (StartsWithNoCase(s, "HOLD") || StartsWithNoCase(s, "DOWN")) {
      skip = 4;
    } else {
      return false;  // Point, Boss and whatever else
    }
    if (s.find(',') == std::string_view::npos) return false;
    pos = std::min(skip, s.size());
    if (kind == kNode) {
      if (pos >= s.size() || s[pos] != ',') return false;
      ++pos;
    }
    commas.SkipBefore(pos);
  } else {
    commas.SkipBefore(1);
  }

  size_t end_number = commas.Next();
  uint16_t number = NumberField(s.substr(pos, end_number - pos));
  switch (kind) {
    case kZone:
      state->zone = number;
      state->net = number;
      state->node = 0;
      break;
    case kNet:
      state->net = number;
      state->node = 0;
      break;
    case kNode:
      state->node = number;
      break;
  }
  // Then the system name and the location; the sysop name follows.
  size_t end_system = end_number < s.size() ? commas.Next() : s.size();
  size_t end_location = end_system < s.size() ? commas.Next() : s.size();
  size_t sysop_at = std::min(end_location + 1, s.size());
  size_t end_sysop = end_location < s.size() ? commas.Next() : s.size();
  size_t n = std::min(end_sysop - sysop_at, kSysopNameCapacity);
  state->sysop_length = uint8_t(n);
  if (raw_sysop != nullptr) {
    *raw_sysop = s.data() + sysop_at;  // the caller makes the index name from it
    return true;
  }
  const char* from = s.data() + sysop_at;
  char padded[40];
  if (!kReadAhead && s.size() - sysop_at < sizeof padded) {
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, from, s.size() - sysop_at);
    from = padded;
  }
  nodelist_bytes::BlankUnderscores(from, n, state->sysop);
  return true;
}

}  // namespace

bool ParseNodelistLine(std::string_view line, NodeLineState* state) {
  return ParseLine<false>(line, state, [](std::string_view s) {
    return nodelist_bytes::CommaWalker(s.data(), s.size());
  });
}

size_t MakeUserIndexName(std::string_view sysop, char* out) {
  size_t n = std::min(sysop.size(), kSysopNameCapacity);
  char name[48] = {};
  std::memcpy(name, sysop.data(), n);
  char result[48];
  nodelist_bytes::UserIndexName(name, n, result);
  std::memcpy(out, result, kSysopNameCapacity);
  return n;
}

std::string UserIndexName(std::string_view sysop) {
  char buf[kSysopNameCapacity];
  return std::string(buf, MakeUserIndexName(sysop, buf));
}

std::string NodeSystemName(std::string_view line) {
  return UnderscoresToBlanks(Field(line, 3));
}
std::string NodeLocation(std::string_view line) { return UnderscoresToBlanks(Field(line, 4)); }
std::string NodeSysopName(std::string_view line) { return UnderscoresToBlanks(Field(line, 5)); }
std::string NodePhone(std::string_view line) { return std::string(Field(line, 6)); }

std::string NodeSpeedAndFlags(std::string_view line) {
  for (int i = 0; i < 6; ++i) {
    size_t comma = line.find(',');
    if (comma == std::string_view::npos) return {};
    line.remove_prefix(comma + 1);
  }
  return std::string(line);
}

// ---------------------------------------------------------------------------
// Source files

namespace {

void ResolveOne(std::string* name) {
  if (name->empty()) return;
  size_t sep = name->find_last_of("\\/:");
  std::string_view file_part = std::string_view(*name).substr(sep == std::string::npos ? 0 : sep + 1);
  if (file_part.find('.') != std::string_view::npos) {
    if (!FileExists(*name)) name->clear();
    return;
  }
  for (const DirEntry& e : FindFiles(*name + ".*")) {
    size_t dot = e.name.rfind('.');
    if (dot == std::string::npos || dot + 1 == e.name.size()) continue;
    std::string_view ext = std::string_view(e.name).substr(dot + 1);
    if (std::all_of(ext.begin(), ext.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      *name += "." + std::string(ext);
      return;
    }
  }
}

}  // namespace

void ResolveNodelistFiles(std::string* public_list, std::string* private_list) {
  ResolveOne(public_list);
  ResolveOne(private_list);
}

NodelistCompiler::NodelistCompiler()
    : show_progress(CurrentConsoleMode() == ConsoleMode::kTerminal),
      cache_(std::make_unique<NodelistReaderCache>()) {}

NodelistCompiler::~NodelistCompiler() = default;

// ---------------------------------------------------------------------------
// Compiling

namespace {

// The node index records as they are read: the nodes of a net that follow
// each other in a list form a run, which holds the zone and the net.
struct NodeEntry {
  uint16_t node;
  uint8_t list;
  int32_t offset;
};
struct NetRun {
  uint32_t key;  // zone << 16 | net
  uint32_t begin, end;
};
struct NodeCollection {
  std::vector<NodeEntry> entries;
  std::vector<NetRun> runs;

  void Add(uint16_t zone, uint16_t net, uint16_t node, uint8_t list, int32_t offset) {
    uint32_t key = uint32_t(zone) << 16 | net;
    uint32_t at = uint32_t(entries.size());
    entries.push_back(NodeEntry{node, list, offset});
    if (runs.empty() || runs.back().key != key)
      runs.push_back(NetRun{key, at, at + 1});
    else
      runs.back().end = at + 1;
  }
};

// Calls emit(zone, net, entry) in index order: by zone, net and node, equal keys in
// list order. A list holds its nets in blocks, mostly with the nodes of a
// block in order, so the runs are sorted by zone and net (stably), and
// only a net whose nodes are then out of order is sorted on its own.
// Throws std::bad_alloc when memory for the sort runs out.
template <class Emit>
void ForEachInIndexOrder(NodeCollection& nodes, Emit emit) {
  std::vector<NetRun>& runs = nodes.runs;
  std::stable_sort(runs.begin(), runs.end(),
                   [](const NetRun& a, const NetRun& b) { return a.key < b.key; });
  const std::vector<NodeEntry>& v = nodes.entries;
  std::vector<NodeEntry> group;
  for (size_t r = 0; r < runs.size();) {
    size_t q = r + 1;
    while (q < runs.size() && runs[q].key == runs[r].key) ++q;
    bool in_order = true;
    uint16_t last = 0;
    for (size_t k = r; k < q && in_order; ++k)
      for (uint32_t i = runs[k].begin; i < runs[k].end && in_order; ++i) {
        in_order = v[i].node >= last;
        last = v[i].node;
      }
    uint16_t zone = uint16_t(runs[r].key >> 16), net = uint16_t(runs[r].key);
    if (in_order) {
      for (size_t k = r; k < q; ++k)
        for (uint32_t i = runs[k].begin; i < runs[k].end; ++i) emit(zone, net, v[i]);
    } else {
      group.clear();
      for (size_t k = r; k < q; ++k)
        group.insert(group.end(), v.begin() + runs[k].begin, v.begin() + runs[k].end);
      std::stable_sort(group.begin(), group.end(),
                       [](const NodeEntry& a, const NodeEntry& b) { return a.node < b.node; });
      for (const NodeEntry& e : group) emit(zone, net, e);
    }
    r = q;
  }
}

// A file of the new index set, made in the folder the set is built in.
class SetFile {
 public:
  SetFile(const std::string& folder, const char* name)
      : file_(File::Open(folder + name, OpenMode::kCreateNew)) {}
  void Write(const void* data, size_t n) {
    file_.Write(data, n);
    size_ += n;
  }
  uint64_t size() const { return size_; }
  File& file() { return file_; }

 private:
  File file_;
  uint64_t size_ = 0;
};

// Collects the user index records in a buffer that goes out in large writes.
class RecordWriter {
 public:
  // 4096 records at a time: every write is whole pages (see PageBuffer).
  RecordWriter(SetFile& out, size_t record_length)
      : out_(out), length_(record_length), buf_(record_length * kRecords + kScratch) {}
  static constexpr size_t kRecords = 4096;
  ~RecordWriter() = default;
  // Bytes after the last record that may be written before it is complete.
  static constexpr size_t kScratch = 16;
  uint8_t* Next() {
    if (used_ + length_ + kScratch > buf_.size()) Flush();
    uint8_t* p = reinterpret_cast<uint8_t*>(buf_.data()) + used_;
    used_ += length_;
    ++count_;
    return p;
  }
  void Flush() {
    if (used_ > 0) out_.Write(buf_.data(), used_);
    used_ = 0;
  }
  size_t count() const { return count_; }

 private:
  SetFile& out_;
  size_t length_;
  PageBuffer buf_;
  size_t used_ = 0;
  size_t count_ = 0;
};

// "Zone: z Net: n Node: x" on the current output line, redrawn at most
// ten times a second, and only on a terminal.
class Progress {
 public:
  explicit Progress(bool enabled) : enabled_(enabled) {}
  ~Progress() { Clear(); }

  // Called for every node line; looks at the clock every 1024th.
  void Tick(const NodeLineState& st) {
    if (!enabled_ || (++calls_ & 1023) != 0) return;
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    Draw(st);
  }
  void Clear() {
    if (!shown_) return;
    Screen& s = Out();
    uint8_t attr = s.text_attr();
    s.TextColor(15);
    s.TextBackground(0);
    s.GotoXY(1, s.WhereY());
    s.ClrEol();
    s.Flush();
    s.set_row_dirty(s.cursor_y(), false);
    s.SetTextAttr(attr);
    shown_ = false;
  }

 private:
  static std::string Column(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%-6u", unsigned(v));
    return b;
  }
  void Draw(const NodeLineState& st) {
    Screen& s = Out();
    uint8_t attr = s.text_attr();
    s.GotoXY(1, s.WhereY());
    s.TextColor(15);
    s.TextBackground(1);
    s.Write("Zone: " + Column(st.zone) + " Net: " + Column(st.net) + " Node: " + Column(st.node));
    s.SetTextAttr(attr);
    s.ClrEol();
    s.Flush();
    shown_ = true;
  }

  bool enabled_;
  bool shown_ = false;
  uint32_t calls_ = 0;
  std::chrono::steady_clock::time_point last_;
};

struct ListFacts {
  std::string date, time;
  int32_t size = 0;
};

// Reads one list into the user index and the node entries. Returns false
// when the file cannot be read (or is too large for 32-bit offsets).
bool ReadList(const std::string& name, uint8_t list, NodeLineState& state,
              NodeCollection& nodes, RecordWriter& users, Progress& progress,
              ListFacts* facts) {
  std::optional<File> file = File::TryOpen(name, OpenMode::kReadInput);
  if (!file) return false;
  uint64_t size = file->Size();
  if (size > uint64_t(INT32_MAX)) return false;
  // Taken before reading: a list that changes while it is read leaves a
  // stamp that no longer matches it.
  facts->date = FileDateText(name);
  facts->time = FileTimeText(name);
  facts->size = int32_t(size);

  // Room for a line of every 40 bytes; only what is used takes memory.
  nodes.entries.reserve(nodes.entries.size() + size_t(size / 40));
  NodelistLineScanner scanner(*file, kNodelistLineCapacity);
  ScannedLine line;
  while (scanner.Next(&line)) {
    bool node_line;
    const char* raw_sysop = nullptr;  // 48 bytes readable from here
    char padded[48];
    if (line.comma_bits != nullptr) {
      node_line = ParseLine<true>(
          line.text, &state,
          [&](std::string_view s) {
            size_t base = line.bit_base + size_t(s.data() - line.text.data());
            return nodelist_bytes::BitmapCommas(line.comma_bits, base, s.size());
          },
          &raw_sysop);
    } else {
      node_line = ParseNodelistLine(line.text, &state);
      std::memset(padded, 0, sizeof padded);
      std::memcpy(padded, state.sysop, state.sysop_length);
      raw_sysop = padded;
    }
    if (!node_line) continue;
    if (line.offset > uint64_t(INT32_MAX)) break;  // the file grew meanwhile
    int32_t offset = int32_t(line.offset);
    if (state.zone != 0) nodes.Add(state.zone, state.net, state.node, list, offset);
    uint8_t* rec = users.Next();
    rec[0] = state.sysop_length;
    // Bytes 1 to 35, and scratch up to byte 43 (the writer has room).
    nodelist_bytes::UserIndexName(raw_sysop, state.sysop_length,
                                  reinterpret_cast<char*>(rec + 1));
    rec[36] = list;
    EncodeFixed32(rec + 37, uint32_t(offset));
    progress.Tick(state);
  }
  return true;
}

// Throws std::bad_alloc when memory for the sort runs out (before anything
// is written).
void WriteNodeIndex(NodeCollection& nodes, SetFile& out) {
  // Records of a write: whole pages (see PageBuffer), few enough to stay in
  // the processor's cache.
  constexpr size_t kChunk = 8192;
  PageBuffer buf(kChunk * TNodeIndexRec::kEncodedLength);
  size_t used = 0;
  ForEachInIndexOrder(nodes, [&](uint16_t zone, uint16_t net, const NodeEntry& e) {
    uint8_t* p = reinterpret_cast<uint8_t*>(buf.data()) + used;
    EncodeFixed16(p + 0, zone);
    EncodeFixed16(p + 2, net);
    EncodeFixed16(p + 4, e.node);
    p[6] = e.list;
    EncodeFixed32(p + 7, uint32_t(e.offset));
    used += TNodeIndexRec::kEncodedLength;
    if (used == buf.size()) {
      out.Write(buf.data(), used);
      used = 0;
    }
  });
  if (used > 0) out.Write(buf.data(), used);
}

bool IsSetFileName(const char* name) {
  for (const char* ours : {kNodeIndexFileName, kUserIndexFileName, kNodelistStampFileName})
    if (::strcasecmp(name, ours) == 0) return true;
  return false;
}

// The entries of a folder that are not files of the index set.
std::vector<std::string> OtherEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      if (n != "." && n != ".." && !IsSetFileName(e->d_name)) names.emplace_back(n);
    }
    ::closedir(d);
  }
  return names;
}

bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_ino == sb.st_ino &&
         sa.st_dev == sb.st_dev;
}

// Puts the set built in `staging` in the place of the set in `dir`. The two
// folders are exchanged in one step: a reader that opens the files of a set
// through one folder (NodelistIsValid, DUMP) sees the whole old set or the
// whole new one. Whatever else the folder holds stays in it. Where the file
// system cannot exchange folders, the old stamp goes before any index is
// replaced, so that a mix of the two sets is never taken for valid.
void InstallSet(TempFolder& staging, const std::string& dir) {
  const std::string& stage = staging.host_path();
  // The other files go along into the new folder as links, so that at no
  // moment are they in one folder only. What cannot be linked (a folder)
  // could not be carried over safely: the set is then installed file by
  // file, around it.
  std::vector<std::string> others = OtherEntries(dir);
  bool exchange = true;
  for (const std::string& name : others)
    if (exchange && ::link((dir + name).c_str(), (stage + name).c_str()) != 0) exchange = false;
  CrashPoint("nodelist.staged");
  int rc = exchange ? ExchangePaths(stage, dir) : 87;
  if (rc == 0) {
    CrashPoint("nodelist.exchanged");
    // `stage` holds the old folder now; what came there since the links
    // were made is moved over.
    for (const std::string& name : OtherEntries(stage))
      if (!SameEntry(stage + name, dir + name))
        ::rename((stage + name).c_str(), (dir + name).c_str());
    staging.Remove();
    return;
  }
  if (rc != 87) TW_THROW_DOS(rc, dir);
  // One file after the other, the stamp first out and last in.
  int gone = RemoveFile(dir + kNodelistStampFileName);
  if (gone != 0 && gone != 2) TW_THROW_DOS(gone, dir + kNodelistStampFileName);
  CrashPoint("nodelist.stamp-removed");
  for (const char* name : {kNodeIndexFileName, kUserIndexFileName, kNodelistStampFileName}) {
    if (::rename((stage + name).c_str(), (dir + name).c_str()) != 0)
      TW_THROW_DOS(DosCodeFromErrno(errno, true), dir + name);
    CrashPoint("nodelist.file-replaced");
  }
  staging.Remove();
}

}  // namespace

int CompileNodelist(char id, std::string_view own_address, std::string_view node_path,
                    std::string_view public_list, std::string_view private_list,
                    NodelistCompiler& work) {
  if (!NodelistIdIsValid(id)) return kCompileNoLists;
  std::string dir = CompiledNodelistDir(node_path, id);
  // The one directory: a NodePath that does not exist is a setting to fix.
  if (!DirectoryExists(dir) && MakeDirectory(dir) != 0) return kCompileNoLists;

  std::string names[2] = {std::string(public_list), std::string(private_list)};
  ResolveNodelistFiles(&names[0], &names[1]);
  if (names[0].empty() && names[1].empty()) return kCompileNoLists;

  // The new set is built in a folder of its own beside the old one.
  RemoveStaleTempFiles(AddBackslash(node_path));
  TempFolder staging = TempFolder::Create(AddBackslash(node_path));
  const std::string& stage = staging.host_path();
  SetFile node_file(stage, kNodeIndexFileName);
  SetFile user_file(stage, kUserIndexFileName);
  RecordWriter users(user_file, TUserIndexRec::kEncodedLength);
  NodeCollection nodes;

  // Node lines before the first Zone, Region or Host line belong to the
  // network's own zone and net.
  NodeLineState state;
  TFidoAddr own = ParseAddress(own_address);
  state.zone = uint16_t(own.zone);
  state.net = uint16_t(own.net);

  ListFacts facts[2];
  try {
    Progress progress(work.show_progress);
    for (int i = 0; i < 2; ++i) {
      if (names[i].empty()) continue;
      if (!ReadList(names[i], uint8_t(i + 1), state, nodes, users, progress, &facts[i]))
        names[i].clear();
    }
  } catch (const std::bad_alloc&) {
    return kCompileSortFailed;
  }
  users.Flush();
  if (users.count() == 0) return kCompileNoNodes;

  ShowStatus(true, 6, "Sorting nodes in memory. Please wait.... ", 0, 0, "", false);
  // Nodes of zone 0 are kept out of the node index. With no node of any
  // other zone there is no zone to sort by: the sort fails, and the old
  // indexes stay.
  if (nodes.entries.empty()) return kCompileSortFailed;
  try {
    WriteNodeIndex(nodes, node_file);
  } catch (const std::bad_alloc&) {
    return kCompileSortFailed;
  }

  TNodelistStamp& stamp = work.stamp;
  stamp = TNodelistStamp{};
  stamp.public_name = names[0];
  stamp.private_name = names[1];
  if (!names[0].empty()) {
    stamp.public_date = facts[0].date;
    stamp.public_time = facts[0].time;
    stamp.public_size = facts[0].size;
  }
  if (!names[1].empty()) {
    stamp.private_date = facts[1].date;
    stamp.private_time = facts[1].time;
    stamp.private_size = facts[1].size;
  }
  stamp.node_index_size = int32_t(node_file.size());
  stamp.user_index_size = int32_t(user_file.size());

  // The stamp is small and is flushed to the disk; the indexes are not
  // (after a power loss their sizes no longer match the stamp, and the set
  // reads as invalid until the next compile).
  uint8_t bytes[TNodelistStamp::kEncodedLength];
  stamp.EncodeTo(bytes);
  SetFile stamp_file(stage, kNodelistStampFileName);
  stamp_file.Write(bytes, sizeof bytes);
  stamp_file.file().Sync();
  node_file.file().Close();
  user_file.file().Close();
  stamp_file.file().Close();
  InstallSet(staging, HostPath(dir));
  return kCompileOk;
}

// ---------------------------------------------------------------------------
// Reading a compiled nodelist

bool NodelistIsValid(char id, std::string_view node_path, NodelistCompiler& work) {
  work.stamp = TNodelistStamp{};
  work.set_folder.reset();
  if (!NodelistIdIsValid(id)) return false;
  // Every file of the set through one open folder: one set, old or new.
  work.set_folder = DirectoryHandle::Open(CompiledNodelistDir(node_path, id));
  std::optional<File> stamp_file = work.OpenSetFile(kNodelistStampFileName);
  if (!stamp_file) return false;
  uint8_t bytes[TNodelistStamp::kEncodedLength];
  if (stamp_file->Read(bytes, sizeof bytes) < sizeof bytes) return false;
  TNodelistStamp& st = work.stamp;
  st.DecodeFrom(bytes);

  auto same = [](const std::string& name, const std::string& date, const std::string& time,
                 int32_t size) {
    if (name.empty()) return true;
    std::optional<DirEntry> e = StatPath(name);
    if (!e || e->is_dir) return false;
    return e->size == uint64_t(uint32_t(size)) && FileDateText(name) == date &&
           FileTimeText(name) == time;
  };
  if (!same(st.public_name, st.public_date, st.public_time, st.public_size)) return false;
  if (!same(st.private_name, st.private_date, st.private_time, st.private_size)) return false;

  std::optional<File> nodes = work.OpenSetFile(kNodeIndexFileName);
  std::optional<File> users = work.OpenSetFile(kUserIndexFileName);
  return nodes && users && nodes->Size() == uint64_t(uint32_t(st.node_index_size)) &&
         users->Size() == uint64_t(uint32_t(st.user_index_size));
}

bool ReadNodeLine(NodelistCompiler& work, uint8_t list, int32_t offset) {
  work.line.clear();
  const TNodelistStamp& st = work.stamp;
  const std::string* name = list == kPublicList    ? &st.public_name
                            : list == kPrivateList ? &st.private_name
                                                   : nullptr;
  if (name == nullptr || name->empty()) return false;
  int32_t size = list == kPublicList ? st.public_size : st.private_size;
  uint64_t limit = size < 0 ? 0 : uint64_t(size);
  uint64_t at = offset < 0 ? limit : uint64_t(offset);
  if (!work.cache().Read(list, *name, limit, at, kNodelistLineCapacity, &work.line))
    return false;
  size_t end = 0;
  while (end < work.line.size() && work.line[end] != '\r' && work.line[end] != '\n' &&
         work.line[end] != kDosTextEnd)
    ++end;
  work.line.resize(end);
  return true;
}

}  // namespace tw
