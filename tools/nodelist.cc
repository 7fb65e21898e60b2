#include "tools/nodelist.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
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

// What a line of a list is.
enum class LineKind { kOther, kNode, kNet, kZone };

// NumberField for a field of which 8 bytes from its start may be read.
inline uint16_t NumberFieldReadAhead(const char* p, size_t n) {
  uint32_t v;
  if (n - 1 < 8 && nodelist_bytes::DecimalDigits(p, n, &v)) return v > 0xFFFF ? 0 : uint16_t(v);
  return NumberField(std::string_view(p, n));
}

// ParseNodelistLine, with the commas of the line found by `make_commas`
// (a CommaWalker over the text, or the scanner's comma bitmap). With
// kReadAhead, 96 bytes from any position of the line may be read (the
// scanner's buffer has room after its data).
// With raw_sysop, *raw_sysop gets the sysop field as it is in the line and
// state->sysop is left alone (only its length is set); without, the name
// goes to state->sysop.
template <bool kReadAhead, class MakeCommas>
inline LineKind ParseLine(std::string_view line, NodeLineState* state, MakeCommas make_commas,
                          const char** raw_sysop = nullptr) {
  std::string_view s = TrimBlanks(line);
  if (s.empty() || s[0] == ';' || s[0] == '#') return LineKind::kOther;
  auto commas = make_commas(s);

  LineKind kind = LineKind::kNode;
  size_t pos = 1;  // where the number starts
  if (s[0] != ',') {
    size_t skip = 0;
    if (StartsWithNoCase(s, "ZONE")) {
      kind = LineKind::kZone, skip = 5;
    } else if (StartsWithNoCase(s, "REGION")) {
      kind = LineKind::kNet, skip = 7;
    } else if (StartsWithNoCase(s, "HOST")) {
      kind = LineKind::kNet, skip = 5;
    } else if (StartsWithNoCase(s, "HUB") || StartsWithNoCase(s, "PVT")) {
      skip = 3;
    } else if (StartsWithNoCase(s, "HOLD") || StartsWithNoCase(s, "DOWN")) {
      skip = 4;
    } else {
      return LineKind::kOther;  // Point, Boss and whatever else
    }
    if (s.find(',') == std::string_view::npos) return LineKind::kOther;
    pos = std::min(skip, s.size());
    if (kind == LineKind::kNode) {
      if (pos >= s.size() || s[pos] != ',') return LineKind::kOther;
      ++pos;
    }
    commas.SkipBefore(pos);
  } else {
    commas.SkipBefore(1);
  }

  size_t end_number = commas.Next();
  uint16_t number = kReadAhead ? NumberFieldReadAhead(s.data() + pos, end_number - pos)
                               : NumberField(s.substr(pos, end_number - pos));
  switch (kind) {
    case LineKind::kZone:
      state->zone = number;
      state->net = number;
      state->node = 0;
      break;
    case LineKind::kNet:
      state->net = number;
      state->node = 0;
      break;
    default:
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
    return kind;
  }
  const char* from = s.data() + sysop_at;
  char padded[40];
  if (!kReadAhead && s.size() - sysop_at < sizeof padded) {
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, from, s.size() - sysop_at);
    from = padded;
  }
  nodelist_bytes::BlankUnderscores(from, n, state->sysop);
  return kind;
}

}  // namespace

bool ParseNodelistLine(std::string_view line, NodeLineState* state) {
  return ParseLine<false>(line, state, [](std::string_view s) {
           return nodelist_bytes::CommaWalker(s.data(), s.size());
         }) != LineKind::kOther;
}

size_t MakeUserIndexName(std::string_view sysop, char* out) {
  size_t n = std::min(sysop.size(), kSysopNameCapacity);
  char name[96] = {};
  std::memcpy(name, sysop.data(), n);
  char result[96];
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
// each other in a list form a run, which holds the zone and the net. The
// entries are kept in the pieces the blocks of the lists gave.
struct NodeEntry {
  uint16_t node;
  uint8_t list;
  int32_t offset;
};
struct NetRun {
  uint32_t key;  // zone << 16 | net
  uint32_t count;
  const NodeEntry* entries;
};
struct NodeCollection {
  std::vector<std::unique_ptr<NodeEntry[]>> pieces;
  std::vector<NetRun> runs;
};

// Sorts the entries of each run by node, keeping list order among equal
// nodes. A list holds the nodes of a net mostly in order, so most runs are
// left as they are.
template <class Run>
void SortRunsByNode(NodeEntry* entries, const Run* runs, size_t count) {
  for (size_t r = 0; r < count; ++r) {
    NodeEntry* begin = entries + runs[r].begin;
    NodeEntry* end = entries + runs[r].end;
    auto by_node = [](const NodeEntry& a, const NodeEntry& b) { return a.node < b.node; };
    if (!std::is_sorted(begin, end, by_node)) std::stable_sort(begin, end, by_node);
  }
}

// Calls emit(zone, net, entry) in index order: by zone, net and node, equal
// keys in list order. The runs, each sorted by node already
// (SortRunsByNode), are sorted by zone and net (stably); the runs of a net
// are then merged in list order.
// Throws std::bad_alloc when memory for the sort runs out.
template <class Emit>
void ForEachInIndexOrder(NodeCollection& nodes, Emit emit) {
  std::vector<NetRun>& runs = nodes.runs;
  std::stable_sort(runs.begin(), runs.end(),
                   [](const NetRun& a, const NetRun& b) { return a.key < b.key; });
  auto by_node = [](const NodeEntry& a, const NodeEntry& b) { return a.node < b.node; };
  std::vector<NodeEntry> group;
  for (size_t r = 0; r < runs.size();) {
    size_t q = r + 1;
    while (q < runs.size() && runs[q].key == runs[r].key) ++q;
    uint16_t zone = uint16_t(runs[r].key >> 16), net = uint16_t(runs[r].key);
    bool in_order = true;
    for (size_t k = r + 1; k < q && in_order; ++k)
      in_order = runs[k].entries[0].node >= runs[k - 1].entries[runs[k - 1].count - 1].node;
    if (in_order) {
      for (size_t k = r; k < q; ++k)
        for (uint32_t i = 0; i < runs[k].count; ++i) emit(zone, net, runs[k].entries[i]);
    } else {
      group.clear();
      for (size_t k = r; k < q; ++k) {
        size_t middle = group.size();
        group.insert(group.end(), runs[k].entries, runs[k].entries + runs[k].count);
        std::inplace_merge(group.begin(), group.begin() + ptrdiff_t(middle), group.end(), by_node);
      }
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
  void Write(const std::string_view* pieces, size_t count) {
    file_.WritePieces(pieces, count);
    for (size_t i = 0; i < count; ++i) size_ += pieces[i].size();
  }
  uint64_t size() const { return size_; }
  File& file() { return file_; }

 private:
  File file_;
  uint64_t size_ = 0;
};

// "Zone: z Net: n Node: x" on the current output line, redrawn at most
// ten times a second, and only on a terminal.
class Progress {
 public:
  explicit Progress(bool enabled) : enabled_(enabled) {}
  ~Progress() { Clear(); }

  void Tick(uint16_t zone, uint16_t net, uint16_t node) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    Draw(zone, net, node);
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
  void Draw(uint16_t zone, uint16_t net, uint16_t node) {
    Screen& s = Out();
    uint8_t attr = s.text_attr();
    s.GotoXY(1, s.WhereY());
    s.TextColor(15);
    s.TextBackground(1);
    s.Write("Zone: " + Column(zone) + " Net: " + Column(net) + " Node: " + Column(node));
    s.SetTextAttr(attr);
    s.ClrEol();
    s.Flush();
    shown_ = true;
  }

  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

// What the lines of one block of a list give: the user index records in
// list order and the node entries in runs of one zone and net. A block
// knows zone and net only from its own Zone, Region and Host lines; before
// the first of them they are those of the text before the block, which
// the join (BlockJoiner) fills in.
constexpr uint8_t kZoneFromBefore = 1;
constexpr uint8_t kNetFromBefore = 2;

struct BlockRun {
  uint16_t zone, net;  // where not taken from before the block
  uint8_t from_before;
  uint32_t begin, end;  // of the block's entries
};

struct ParsedBlock {
  // Room for `lines` node lines: what a block of text can hold at most
  // (BlockCapacity). Only the part used takes memory.
  explicit ParsedBlock(size_t lines)
      : capacity(lines),
        users(lines * TUserIndexRec::kEncodedLength + kUserScratch),
        entries(new NodeEntry[lines]),
        runs(new BlockRun[lines]) {}
  // Bytes after the last user record that writing one may touch.
  static constexpr size_t kUserScratch = 96;

  void Clear() {
    user_count = entry_count = run_count = 0;
    from_before = kZoneFromBefore | kNetFromBefore;
    state = NodeLineState{};
    ends_list = false;
  }

  size_t capacity;
  PageBuffer users;
  std::unique_ptr<NodeEntry[]> entries;
  std::unique_ptr<NodeEntry[]> piece;  // the entries, for the collection
  std::unique_ptr<BlockRun[]> runs;
  size_t user_count = 0, entry_count = 0, run_count = 0;
  // After the block: its zone, net and node, and which of zone and net it
  // left as they were before it.
  NodeLineState state;
  uint8_t from_before = kZoneFromBefore | kNetFromBefore;
  // The list ends in this block (a Ctrl-Z, or the file was cut short).
  bool ends_list = false;

  std::string_view user_bytes() const {
    return {users.data(), user_count * TUserIndexRec::kEncodedLength};
  }
};

// The most node lines a block of `bytes` can hold: the lines of a block
// start within its `bytes` (see BlockPipeline), and a node line takes at
// least two bytes with its line end (only the list's last line has none).
size_t BlockCapacity(size_t bytes) { return bytes / 2 + 2; }

// Parses the lines of `scanner` into `b`.
void ParseLines(NodelistLineScanner& scanner, uint8_t list, ParsedBlock* b) {
  // The counts in locals: the records are written through byte pointers,
  // after which the compiler would otherwise read each count again.
  NodeLineState st = b->state;
  size_t user_count = b->user_count, entry_count = b->entry_count, run_count = b->run_count;
  uint8_t from_before = b->from_before;
  uint8_t* users = reinterpret_cast<uint8_t*>(b->users.data());
  NodeEntry* entries = b->entries.get();
  BlockRun* runs = b->runs.get();
  BlockRun* run = run_count > 0 ? &runs[run_count - 1] : nullptr;
  const size_t capacity = b->capacity;
  static const nodelist_bytes::UserIndexNameFn user_index_name =
      nodelist_bytes::FastUserIndexName();
  ScannedLine line;
  while (scanner.Next(&line)) {
    if (user_count == capacity) throw std::logic_error("more node lines than a block can hold");
    const char* raw_sysop = nullptr;  // 96 bytes readable from here
    LineKind kind = ParseLine<true>(
        line.text, &st,
        [&](std::string_view s) {
          size_t base = line.bit_base + size_t(s.data() - line.text.data());
          return nodelist_bytes::BitmapCommas(line.comma_bits, base, s.size());
        },
        &raw_sysop);
    if (kind == LineKind::kOther) continue;
    if (kind == LineKind::kZone) from_before = 0;
    if (kind == LineKind::kNet) from_before &= uint8_t(~kNetFromBefore);
    int32_t offset = int32_t(line.offset);
    // Nodes of zone 0 stay out of the node index.
    if ((from_before & kZoneFromBefore) != 0 || st.zone != 0) {
      if (run == nullptr || run->zone != st.zone || run->net != st.net ||
          run->from_before != from_before) {
        run = &runs[run_count++];
        *run = BlockRun{st.zone, st.net, from_before, uint32_t(entry_count), 0};
      }
      entries[entry_count++] = NodeEntry{st.node, list, offset};
      run->end = uint32_t(entry_count);
    }
    uint8_t* rec = users + user_count++ * TUserIndexRec::kEncodedLength;
    rec[0] = st.sysop_length;
    // Bytes 1 to 35, and scratch after them (the buffer has room).
    user_index_name(raw_sysop, st.sysop_length, reinterpret_cast<char*>(rec + 1));
    rec[36] = list;
    EncodeFixed32(rec + 37, uint32_t(offset));
  }
  b->state = st;
  b->user_count = user_count;
  b->entry_count = entry_count;
  b->run_count = run_count;
  b->from_before = from_before;
}

// Puts the blocks together in list order: the user records go to the user
// index (in writes of several blocks), the node entries to the collection
// with the zone and net that each block took from the text before it.
class BlockJoiner {
 public:
  BlockJoiner(NodeCollection& nodes, SetFile& users, Progress& progress, uint16_t zone,
              uint16_t net)
      : nodes_(nodes), users_(users), progress_(progress), zone_(zone), net_(net) {}

  // Takes block `b`; the block must stay as it is until Flush.
  void Join(ParsedBlock& b) {
    if (b.entry_count > 0) {
      const NodeEntry* piece = b.piece.get();
      nodes_.pieces.push_back(std::move(b.piece));
      for (size_t i = 0; i < b.run_count; ++i) {
        const BlockRun& r = b.runs[i];
        uint16_t zone = (r.from_before & kZoneFromBefore) != 0 ? zone_ : r.zone;
        uint16_t net = (r.from_before & kNetFromBefore) != 0 ? net_ : r.net;
        if (zone == 0) continue;  // the zone before the block was 0
        nodes_.runs.push_back(NetRun{uint32_t(zone) << 16 | net, r.end - r.begin, piece + r.begin});
      }
    }
    if ((b.from_before & kZoneFromBefore) == 0) zone_ = b.state.zone;
    if ((b.from_before & kNetFromBefore) == 0) net_ = b.state.net;
    user_count_ += b.user_count;
    ++pending_blocks_;
    if (b.user_count > 0) {
      pending_.push_back(b.user_bytes());
      pending_bytes_ += pending_.back().size();
      progress_.Tick(zone_, net_, b.state.node);
    }
  }
  // Whether the blocks taken since the last Flush should be written now.
  bool WantsFlush() const {
    return pending_bytes_ >= kWriteBytes || pending_blocks_ >= kMaxPending;
  }
  // Writes the user records of the blocks taken; they may then be reused.
  void Flush() {
    if (!pending_.empty()) users_.Write(pending_.data(), pending_.size());
    pending_.clear();
    pending_bytes_ = 0;
    pending_blocks_ = 0;
  }
  size_t user_count() const { return user_count_; }

  // Blocks held for one write at most (see BlockPipeline).
  static constexpr size_t kMaxPending = 4;

 private:
  // Writes of this size and more cost the system the least for each byte.
  static constexpr size_t kWriteBytes = size_t(192) << 10;

  NodeCollection& nodes_;
  SetFile& users_;
  Progress& progress_;
  uint16_t zone_, net_;
  std::vector<std::string_view> pending_;
  size_t pending_bytes_ = 0;
  size_t pending_blocks_ = 0;  // taken since the last Flush
  size_t user_count_ = 0;
};

// Where the line after the first line end in p[i, to) starts, or SIZE_MAX
// when no line ends there; p holds n bytes. A CR ends a line of its own
// unless a LF follows it.
size_t AfterLineEnd(const char* p, size_t n, size_t i, size_t to) {
  for (; i < to; ++i) {
    if (p[i] == '\n') return i + 1;
    if (p[i] == '\r') return i + 1 < n && p[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return SIZE_MAX;
}

// Parses a list in blocks, on several threads where that pays, and joins
// them in list order.
//
// Block k holds the lines that start at byte k * B or after it and before
// byte (k + 1) * B (B the block size): its worker reads from the byte
// before the block to a little past it and finds where its first line
// starts and where its last one ends, independently of the others. A line
// that reaches more than kLookAhead bytes past the block is cut there, which
// leaves its head (all that is looked at) and all offsets as they are.
//
// Block k goes to slot k % slots; its worker waits until the join has
// written out the block that used the slot before. The join holds at most
// BlockJoiner::kMaxPending blocks for a write, fewer than the slots that
// the workers' next blocks need, so that every block it waits for can be
// parsed.
class BlockPipeline {
 public:
  BlockPipeline(File& file, uint64_t size, uint8_t list, size_t block_size, unsigned threads)
      : file_(file),
        size_(size_t(size)),
        list_(list),
        block_size_(block_size),
        blocks_((size_ + block_size_ - 1) / block_size_),
        threads_(threads) {
    size_t slots = threads_ + BlockJoiner::kMaxPending + 2;
    for (size_t i = 0; i < slots; ++i) {
      slots_.push_back(std::make_unique<Slot>(block_size_));
      slots_.back()->free_for = i;
    }
    for (unsigned i = 0; i < std::max(threads_, 1u); ++i)
      readers_.push_back(std::make_unique<Reader>(block_size_));
  }
  ~BlockPipeline() { Stop(); }

  // Bytes read past a block for its last line.
  static constexpr size_t kLookAhead = 4096;
  static constexpr size_t kPage = 4096;

  void Run(BlockJoiner& joiner) {
    for (unsigned i = 0; i < threads_; ++i)
      workers_.emplace_back([this, i] { Work(*readers_[i]); });
    std::vector<size_t> pending;
    for (size_t k = 0; k < blocks_; ++k) {
      Slot& slot = *slots_[k % slots_.size()];
      if (threads_ == 0) {
        Parse(k, *readers_[0], slot);
      } else {
        std::unique_lock<std::mutex> lock(mutex_);
        joined_.wait(lock, [&] { return slot.done == k; });
      }
      if (slot.error) std::rethrow_exception(slot.error);
      joiner.Join(slot.block);
      pending.push_back(k);
      bool last = slot.block.ends_list || k + 1 == blocks_;
      if (last || joiner.WantsFlush()) {
        joiner.Flush();
        Release(pending);
        pending.clear();
      }
      if (last) break;
    }
    Stop();
  }

 private:
  // What a parsing thread reads a block with.
  struct Reader {
    explicit Reader(size_t block_size)
        : text(kPage + block_size + kLookAhead + NodelistLineScanner::kSlack),
          scanner(kNodelistLineCapacity, block_size + 1 + kLookAhead) {}
    PageBuffer text;  // the bytes read for a block
    NodelistLineScanner scanner;
  };
  // A parsed block, from its parsing until its user records are written.
  struct Slot {
    explicit Slot(size_t block_size) : block(BlockCapacity(block_size)) {}
    ParsedBlock block;
    std::exception_ptr error;  // of reading the block
    size_t free_for = 0;       // the block that may use the slot next
    size_t done = SIZE_MAX;    // the block parsed into it
  };

  void Work(Reader& reader) {
    for (;;) {
      size_t k = next_.fetch_add(1);
      if (k >= blocks_) return;
      Slot& slot = *slots_[k % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [&] { return stop_ || slot.free_for == k; });
        if (stop_) return;
      }
      slot.error = nullptr;
      try {
        Parse(k, reader, slot);
      } catch (...) {
        slot.error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.done = k;
      }
      joined_.notify_one();
    }
  }

  // Block k of the list into `slot`. A file shorter than it was when the
  // compile began ends the list at the block where it ends.
  void Parse(size_t k, Reader& reader, Slot& slot) {
    ParsedBlock& b = slot.block;
    b.Clear();
    size_t lo = k * block_size_, hi = std::min(lo + block_size_, size_);
    // From the byte before the block, read from the start of its page: the
    // system copies fastest from a page to a page (see PageBuffer).
    size_t page_start = lo == 0 ? 0 : (lo - 1) / kPage * kPage;
    size_t want = std::min(size_, hi + kLookAhead) - page_start;
    size_t got = file_.ReadAt(page_start, reader.text.data(), want);
    b.ends_list = got < want;
    size_t from = lo == 0 ? 0 : lo - 1;
    const char* p = reader.text.data() + (from - page_start);
    size_t n = got - std::min(got, from - page_start);
    // The first line that starts in the block ...
    size_t begin = 0;
    if (lo > 0) {
      size_t scan_to = std::min(n, hi - from);
      begin = AfterLineEnd(p, n, 0, scan_to);
      if (begin == SIZE_MAX || from + begin >= hi) {
        // None starts in it. A Ctrl-Z ends the text before the next block.
        b.ends_list |= std::memchr(p, kDosTextEnd, scan_to) != nullptr;
        return;
      }
      // A Ctrl-Z before it ended the text in the block before.
      if (std::memchr(p, kDosTextEnd, begin) != nullptr) {
        b.ends_list = true;
        return;
      }
    }
    // ... and the end of the last one.
    size_t end = n;
    if (hi < size_ && hi - from - 1 < n) end = std::min(n, AfterLineEnd(p, n, hi - from - 1, n));
    if (begin >= end) return;
    NodelistLineScanner& scanner = reader.scanner;
    size_t readable = reader.text.size() - (from - page_start) - begin;
    if (!scanner.Start(p + begin, end - begin, readable, from + begin))
      b.ends_list = true;
    ParseLines(scanner, list_, &b);
    SortRunsByNode(b.entries.get(), b.runs.get(), b.run_count);
    // The entries in a piece of their own, which the collection takes.
    b.piece.reset(new NodeEntry[b.entry_count]);
    std::copy(b.entries.get(), b.entries.get() + b.entry_count, b.piece.get());
  }

  void Release(const std::vector<size_t>& blocks) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (size_t k : blocks) slots_[k % slots_.size()]->free_for = k + slots_.size();
    }
    released_.notify_all();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    released_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
  }

  File& file_;
  size_t size_;
  uint8_t list_;
  size_t block_size_;
  size_t blocks_;
  unsigned threads_;  // parsing besides the joining one; 0: it parses itself
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::unique_ptr<Reader>> readers_;  // one for each parsing thread
  std::vector<std::thread> workers_;
  std::atomic<size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable released_, joined_;
  bool stop_ = false;
};

// Threads that parse a list besides the one that joins the blocks: none
// for a small list, where starting them costs more than they save.
constexpr unsigned kMaxParsingThreads = 4;
unsigned ParsingThreads(uint64_t size, const NodelistCompileOptions& options) {
  if (options.threads != 0) return options.threads == 1 ? 0 : options.threads;
  constexpr uint64_t kBytesPerThread = uint64_t(16) << 20;
  uint64_t n = std::min<uint64_t>({size / kBytesPerThread, std::thread::hardware_concurrency(),
                                   kMaxParsingThreads});
  return n < 2 ? 0 : unsigned(n);
}

struct ListFacts {
  std::string date, time;
  int32_t size = 0;
};

// Reads one list into the user index and the node entries. Returns false
// when the file cannot be read (or is too large for 32-bit offsets).
bool ReadList(const std::string& name, uint8_t list, const NodelistCompileOptions& options,
              BlockJoiner& joiner, ListFacts* facts) {
  std::optional<File> file = File::TryOpen(name, OpenMode::kReadInput);
  if (!file) return false;
  uint64_t size = file->Size();
  if (size > uint64_t(INT32_MAX)) return false;
  // Taken before reading: a list that changes while it is read leaves a
  // stamp that no longer matches it. Only that many bytes are read.
  facts->date = FileDateText(name);
  facts->time = FileTimeText(name);
  facts->size = int32_t(size);
  if (size == 0) return true;

  size_t block_size = std::max<size_t>(options.block_size, 1024);
  BlockPipeline(*file, size, list, block_size, ParsingThreads(size, options)).Run(joiner);
  return true;
}

// Throws std::bad_alloc when memory for the sort runs out (before anything
// is written).
void WriteNodeIndex(NodeCollection& nodes, SetFile& out) {
  // Records of a write: whole pages (see PageBuffer), and enough of them
  // for a write that costs the system little.
  constexpr size_t kChunk = 24 * 4096;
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
  NodeCollection nodes;

  ListFacts facts[2];
  size_t user_count = 0;
  try {
    Progress progress(work.show_progress);
    // Node lines before the first Zone, Region or Host line belong to the
    // network's own zone and net.
    TFidoAddr own = ParseAddress(own_address);
    BlockJoiner joiner(nodes, user_file, progress, uint16_t(own.zone), uint16_t(own.net));
    for (int i = 0; i < 2; ++i) {
      if (names[i].empty()) continue;
      if (!ReadList(names[i], uint8_t(i + 1), work.options, joiner, &facts[i]))
        names[i].clear();
    }
    user_count = joiner.user_count();
  } catch (const std::bad_alloc&) {
    return kCompileSortFailed;
  }
  if (user_count == 0) return kCompileNoNodes;

  ShowStatus(true, 6, "Sorting nodes in memory. Please wait.... ", 0, 0, "", false);
  // Nodes of zone 0 are kept out of the node index. With no node of any
  // other zone there is no zone to sort by: the sort fails, and the old
  // indexes stay.
  if (nodes.runs.empty()) return kCompileSortFailed;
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
