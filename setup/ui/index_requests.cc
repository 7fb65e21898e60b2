#include "setup/ui/index_requests.h"

#include <map>

#include "core/files.h"
#include "platform/file.h"

namespace tw {
namespace {

std::map<IndexRequest, IndexPass>& Passes() {
  static std::map<IndexRequest, IndexPass> m;
  return m;
}

struct Fixed {
  IndexRequest kind;
  const char* name;
  std::string TConfig::*dir;
  char TConfig::*letter;
};

const Fixed kFixed[] = {
    {IndexRequest::kFax, "FAX_.NOW", &TConfig::FaxDirectory, &TConfig::FaxNodelistId},
    {IndexRequest::kMaps, "MAPS_.NOW", &TConfig::UucpServerPath, &TConfig::UucpNodelistId},
    {IndexRequest::kEcho, "UECHO_.NOW", &TConfig::UucpServerPath, &TConfig::UucpNodelistId},
    {IndexRequest::kUucpVip, "UVIP_.NOW", &TConfig::UucpServerPath, &TConfig::UucpNodelistId},
    {IndexRequest::kAlias, "ALIAS_.NOW", &TConfig::NodePath, &TConfig::AliasNodelistId},
    {IndexRequest::kUucpNodes, "UNODES_.NOW", &TConfig::UucpServerPath, &TConfig::UucpNodelistId},
};

std::string UpperName(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

void RegisterIndexPass(IndexRequest kind, IndexPass pass) { Passes()[kind] = std::move(pass); }
void ClearIndexPasses() { Passes().clear(); }

std::vector<IndexRequestFile> FindIndexRequests(const TConfig& cfg) {
  std::vector<IndexRequestFile> out;
  std::string areas = AddBackslash(cfg.AreasPath);
  // The fixed request names as they would appear in AreasPath, so that a
  // shared directory does not take them for list databases.
  std::vector<std::string> fixed_names;
  for (const Fixed& f : kFixed) fixed_names.push_back(SetFileName(f.name, cfg.*(f.letter)));

  bool folders_request = FileExists(areas + "FOLDERS.NOW");
  bool index_missing = FileExists(areas + "FOLDERS.TW") &&
                       (!FileExists(areas + "FOLDERS.NDX") || !FileExists(areas + "NEWS.NDX") ||
                        !FileExists(areas + "LISTS.NDX"));
  if (folders_request || index_missing)
    out.push_back({IndexRequest::kFolders, folders_request ? areas + "FOLDERS.NOW" : "", ""});

  for (const DirEntry& e : FindFiles(areas + "*.NOW")) {
    std::string name = UpperName(e.name);
    if (name == "FOLDERS.NOW") continue;
    bool is_fixed = false;
    for (const std::string& f : fixed_names) is_fixed |= name == f;
    if (is_fixed && areas == AddBackslash(cfg.FaxDirectory)) continue;
    if (is_fixed && areas == AddBackslash(cfg.UucpServerPath)) continue;
    if (is_fixed && areas == AddBackslash(cfg.NodePath)) continue;
    out.push_back({IndexRequest::kList, e.host_path, name.substr(0, name.size() - 4)});
  }
  for (const Fixed& f : kFixed) {
    std::string path = AddBackslash(cfg.*(f.dir)) + SetFileName(f.name, cfg.*(f.letter));
    if (FileExists(path)) out.push_back({f.kind, path, ""});
  }
  return out;
}

void ProcessIndexRequests(SetupState& state) {
  for (const IndexRequestFile& r : FindIndexRequests(state.cfg)) {
    auto it = Passes().find(r.kind);
    if (it == Passes().end()) continue;  // kept for a build that has the pass
    it->second(state, r, 10, 10);
    if (!r.path.empty()) {
      SetReadOnly(r.path, false);
      RemoveFile(r.path);
    }
  }
}

}  // namespace tw
