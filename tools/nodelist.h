// The compiled nodelist: the node index NODELIST.MDX, the sysop index
// USERLIST.MDX and the stamp VALIDNDE.DAT, built by TWTOOLS COMPILE from a
// network's public and private FTS-0005 lists and read by TWTOOLS DUMP and
// the gateway engine.
//
// The files of nodelist ID c lie in NodePath + "FIDO_" + c. Only the index
// is kept; a node's text is read from the list file at the offset its
// index record holds, which is the byte offset of the line's first
// character whatever the line ends of the file (CR LF, LF or CR).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw {

inline constexpr const char* kNodeIndexFileName = "NODELIST.MDX";
inline constexpr const char* kUserIndexFileName = "USERLIST.MDX";
inline constexpr const char* kNodelistStampFileName = "VALIDNDE.DAT";

// Longest nodelist line that is looked at; the rest of a longer line is
// skipped (its length still counts for the offsets after it).
inline constexpr size_t kNodelistLineCapacity = 255;
inline constexpr size_t kSysopNameCapacity = 35;

// Source list of an index record.
inline constexpr uint8_t kPublicList = 1;
inline constexpr uint8_t kPrivateList = 2;

// Results of CompileNodelist.
inline constexpr int kCompileOk = 0;
inline constexpr int kCompileSortFailed = 1;
inline constexpr int kCompileNoNodes = 2;
inline constexpr int kCompileNoLists = 255;

// One record of NODELIST.MDX (sorted by zone, net, node as unsigned words).
struct TNodeIndexRec {
  static constexpr size_t kEncodedLength = 11;

  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;   // 0 for a Zone, Region or Host line
  uint8_t list = 0;    // kPublicList or kPrivateList
  int32_t offset = 0;  // of the node's line in that list file

  void EncodeTo(uint8_t* dst) const;
  void DecodeFrom(const uint8_t* src);
  bool operator==(const TNodeIndexRec&) const = default;
};

// One record of USERLIST.MDX (in nodelist order).
struct TUserIndexRec {
  static constexpr size_t kEncodedLength = 41;

  std::string name;  // string[35]: upper case, surname first
  uint8_t list = 0;
  int32_t offset = 0;

  void EncodeTo(uint8_t* dst) const;
  void DecodeFrom(const uint8_t* src);
  bool operator==(const TUserIndexRec&) const = default;
};

// VALIDNDE.DAT: which list files the indexes were built from.
struct TNodelistStamp {
  static constexpr size_t kEncodedLength = 310;
  static constexpr size_t kNameCapacity = 128;

  std::string public_name;   // string[128]; empty when none
  std::string private_name;  // string[128]
  std::string public_date;   // string[8], MM-DD-YY
  std::string public_time;   // string[8], HH:MM:SS
  int32_t public_size = 0;
  std::string private_date;
  std::string private_time;
  int32_t private_size = 0;
  int32_t node_index_size = 0;  // bytes of NODELIST.MDX
  int32_t user_index_size = 0;  // bytes of USERLIST.MDX

  void EncodeTo(uint8_t* dst) const;
  void DecodeFrom(const uint8_t* src);
  bool operator==(const TNodelistStamp&) const = default;
};

// A nodelist ID names a directory and files: a digit or a letter.
bool NodelistIdIsValid(char id);

// The directory of a compiled nodelist: NodePath + "FIDO_" + id + "\".
std::string CompiledNodelistDir(std::string_view node_path, char id);

// What ParseNodelistLine keeps from line to line.
struct NodeLineState {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  // The sysop name of the last node line, underscores as blanks, at most
  // 35 characters, zeros after it (the room after 35 serves word access).
  alignas(8) char sysop[48] = {};
  uint8_t sysop_length = 0;

  std::string_view sysop_name() const { return {sysop, sysop_length}; }
};

// Reads one nodelist line, trimmed of blanks. Returns true for a node line
// (Zone, Region, Host, Hub, Pvt, Hold, Down or an ordinary ",n," line) and
// updates the zone, net and node and the sysop name; other lines (comments,
// Point, Boss, lines without a comma) leave the state alone. A number that
// is not a decimal of 0 to 65535 reads as 0.
bool ParseNodelistLine(std::string_view line, NodeLineState* state);

// The user index name of a sysop name: its last word first ("Jane Q
// Public" gives "PUBLIC JANE Q"), upper case, at most 35 characters.
// Writes into `out` (35 bytes) and returns the length.
size_t MakeUserIndexName(std::string_view sysop, char* out);
std::string UserIndexName(std::string_view sysop);

// Turns the base names of the public and the private list into the files
// to read. A name with an extension is kept when the file exists and made
// empty otherwise; a name without one becomes the first name.NNN (decimal
// extension) of a directory search, or stays as it is when there is none.
void ResolveNodelistFiles(std::string* public_list, std::string* private_list);

class NodelistReaderCache;

// How a compile reads its lists. The defaults suit lists of every size;
// the others are there to reach every path in tests and benchmarks.
struct NodelistCompileOptions {
  // Bytes of list text per block: a list is parsed in blocks, which are
  // joined in list order, so that several can be parsed at once.
  size_t block_size = size_t(256) << 10;
  // Blocks parsed at once; 0 picks by the list's size and the processors.
  unsigned threads = 0;
};

// The work object of a compile or a dump: the current node line, the stamp
// read by NodelistIsValid, and open list files for ReadNodeLine.
class NodelistCompiler {
 public:
  NodelistCompiler();
  ~NodelistCompiler();
  NodelistCompiler(const NodelistCompiler&) = delete;
  NodelistCompiler& operator=(const NodelistCompiler&) = delete;

  std::string line;      // the node line read last (at most 255 characters)
  TNodelistStamp stamp;  // as read by NodelistIsValid or written by CompileNodelist

  // Live progress ("Zone: Net: Node:") while compiling; on by default when
  // the console is a terminal, and then redrawn at most ten times a second.
  bool show_progress;
  NodelistCompileOptions options;

  // The folder of the set that NodelistIsValid looked at. Its indexes are
  // opened through it (OpenSetFile), so that they belong to the stamp that
  // was checked even when a compile puts a new set in place meanwhile.
  std::optional<DirectoryHandle> set_folder;
  std::optional<File> OpenSetFile(const char* name) const {
    return set_folder ? set_folder->OpenFile(name) : std::nullopt;
  }

  NodelistReaderCache& cache() { return *cache_; }

 private:
  std::unique_ptr<NodelistReaderCache> cache_;
};

// Compiles the public and the private list (base names) of nodelist `id`
// into CompiledNodelistDir(node_path, id). `own_address` (the network's own
// node) gives the zone and net of node lines before the first Zone, Region
// or Host line. Returns kCompileOk, kCompileNoNodes when the lists hold no
// node line, kCompileNoLists when the directory cannot be made or neither
// name resolves (or the ID is not valid), kCompileSortFailed when memory
// for the sort runs out or no node line lies in a zone other than 0.
// The new set (both indexes and the stamp) is built in a temporary folder
// beside the old one and replaces it as one (see InstallSet in the source):
// readers see the whole old set or the whole new one, and a failed or
// killed compile leaves the old set. The directory CompiledNodelistDir is
// made when missing, but not NodePath itself. Write errors throw DosError.
int CompileNodelist(char id, std::string_view own_address, std::string_view node_path,
                    std::string_view public_list, std::string_view private_list,
                    NodelistCompiler& work);

// True when the stamp of nodelist `id` can be read (it is then in
// work.stamp), every list it names still has the date, time and size it
// records, and both indexes have the sizes it records. The set's folder is
// kept open in work.set_folder (also when the set is not valid).
bool NodelistIsValid(char id, std::string_view node_path, NodelistCompiler& work);

// Reads the line at `offset` of list `list` (the file that work.stamp names
// for it, up to the size it records) into work.line: up to 255 bytes, up to
// the first CR, LF or Ctrl-Z. Returns false, with work.line empty, when the stamp
// names no such file or it cannot be read.
bool ReadNodeLine(NodelistCompiler& work, uint8_t list, int32_t offset);
inline bool ReadNodeLine(NodelistCompiler& work, const TNodeIndexRec& rec) {
  return ReadNodeLine(work, rec.list, rec.offset);
}
inline bool ReadNodeLine(NodelistCompiler& work, const TUserIndexRec& rec) {
  return ReadNodeLine(work, rec.list, rec.offset);
}

// The fields of a node line (keyword, number, system name, location, sysop
// name, phone, speed, flags). The text fields have underscores as blanks;
// the phone is unchanged; the rest is the line from the speed field on.
std::string NodeSystemName(std::string_view line);
std::string NodeLocation(std::string_view line);
std::string NodeSysopName(std::string_view line);
std::string NodePhone(std::string_view line);
std::string NodeSpeedAndFlags(std::string_view line);

}  // namespace tw
