// A nodelist from outside: every line through the line reader and the
// field readers, then the whole list compiled into the indexes and each
// node read back the way DUMP reads it.
#include <optional>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/records.h"
#include "tools/nodelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  using namespace tw::fuzz;
  std::string_view text = AsText(data, size);

  NodeLineState state;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ParseNodelistLine(line, &state);
    UserIndexName(state.sysop_name());
    NodeSystemName(line);
    NodeLocation(line);
    NodeSysopName(line);
    NodePhone(line);
    NodeSpeedAndFlags(line);
    start = end + 1;
  }

  const std::string list = PutScratchFile("NODELIST.001", text);
  const std::string node_path = Scratch() + "NODES/";
  (void)MakeDirectory(node_path);
  NodelistCompiler work;
  work.show_progress = false;
  if (CompileNodelist('A', "2:250/1", node_path, list, "", work) != kCompileOk) return 0;
  NodelistCompiler reader;
  reader.show_progress = false;
  if (!NodelistIsValid('A', node_path, reader)) return 0;
  std::optional<std::string> index =
      ReadWholeFile(CompiledNodelistDir(node_path, 'A') + kNodeIndexFileName);
  if (!index) return 0;
  constexpr size_t n = RecordSize<TNodeIndexRec>();
  for (size_t at = 0; at + n <= index->size(); at += n) {
    TNodeIndexRec rec = DecodeAnyRecord<TNodeIndexRec>(reinterpret_cast<const uint8_t*>(index->data() + at));
    ReadNodeLine(reader, rec);
    NodeSysopName(reader.line);
  }
  return 0;
}
