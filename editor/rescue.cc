#include "editor/rescue.h"

#include <optional>

#include "platform/dos_error.h"
#include "platform/file.h"
#include "tui/editor.h"

namespace tw::editor {
namespace {

// The code of creating a file whose name is taken.
constexpr int kFileExists = 80;

// Writes the text to a new file named `base` or `base`.N; the name written,
// or nothing when no new file could be made there.
std::optional<std::string> WriteNew(const tui::TextBuffer& text, const std::string& base) {
  for (int n = 0; n <= kRescueNames; ++n) {
    std::string name = n == 0 ? base : base + "." + std::to_string(n);
    int error = 0;
    std::optional<File> f = File::TryOpen(name, OpenMode::kCreateNew, &error);
    if (!f) {
      if (error == kFileExists) continue;
      return std::nullopt;  // the directory takes no new file
    }
    try {
      text.ForEachPiece(0, text.size(), [&](const char* p, size_t len) {
        f->Write(p, len);
        return true;
      });
      f->Sync();  // a kill may come with the machine going down
      f->Close();
      return name;
    } catch (const DosError&) {
      f.reset();
      (void)RemoveFile(name);  // a part of the text is no copy of it
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> KeepChangedTexts(const tui::Desktop& desktop,
                                          const std::string& config_dir) {
  std::vector<std::string> written;
  for (tui::View* v : desktop.Windows()) {
    auto* w = dynamic_cast<tui::EditWindow*>(v);
    if (!w || !w->editor() || w->editor() == tui::Editor::clipboard || !w->editor()->modified())
      continue;
    const std::string& file = w->editor()->file_name();
    std::string own = file.empty() ? std::string() : file + ".save";
    size_t slash = file.find_last_of('/');
    std::string name = file.empty() ? "twedit.save" : own.substr(slash + 1);
    std::optional<std::string> done;
    if (!own.empty()) done = WriteNew(w->editor()->buffer(), own);
    if (!done) done = WriteNew(w->editor()->buffer(), config_dir + name);
    if (done) written.push_back(*done);
  }
  return written;
}

}  // namespace tw::editor
