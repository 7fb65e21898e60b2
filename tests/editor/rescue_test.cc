// The changed texts kept when the editor ends without asking: beside
// their files under new names, untitled ones in the configuration
// directory, nothing existing overwritten.
#include "editor/rescue.h"

#include <algorithm>

#include "tests/editor/editor_fixture.h"
#include "tui/editor.h"

namespace tw::editor {
namespace {

using RescueTest = EditorAppTest;

TEST_F(RescueTest, ChangedTextsGoToNewFilesAndTheirOwnStayAsSaved) {
  MakeDirectory(Path("txt"));
  MakeDirectory(Path("gone"));
  Put("txt/NOTE.TXT", "note\r\n");
  Put("txt/SAME.TXT", "same\r\n");
  Put("gone/LOST.TXT", "lost\r\n");
  Put("txt/NOTE.TXT.save", "an older copy");
  tui::EditWindow* note = app_->OpenEditorWindow(Path("txt/NOTE.TXT"), true);
  app_->OpenEditorWindow(Path("txt/SAME.TXT"), true);
  tui::EditWindow* lost = app_->OpenEditorWindow(Path("gone/LOST.TXT"), true);
  tui::EditWindow* untitled = app_->OpenEditorWindow("", true);
  note->editor()->InsertText("new ", false);
  lost->editor()->InsertText("still ", false);
  untitled->editor()->InsertText("fresh", false);
  // Text in the clipboard is not kept.
  tui::Editor::clipboard->InsertText("clipped", false);
  // The directory of LOST.TXT goes away meanwhile.
  ASSERT_EQ(RemoveFile(Path("gone/LOST.TXT")), 0);
  ASSERT_EQ(RemoveDirectory(Path("gone")), 0);

  std::vector<std::string> kept = KeepChangedTexts(*app_->desktop(), dir_.path());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{Path("LOST.TXT.save"), Path("twedit.save"),
                                            Path("txt/NOTE.TXT.save.1")}));
  EXPECT_EQ(ReadWholeFile(Path("txt/NOTE.TXT.save.1")).value_or(""), "new note\r\n");
  EXPECT_EQ(ReadWholeFile(Path("txt/NOTE.TXT.save")).value_or(""), "an older copy");
  EXPECT_EQ(ReadWholeFile(Path("txt/NOTE.TXT")).value_or(""), "note\r\n");
  EXPECT_EQ(ReadWholeFile(Path("LOST.TXT.save")).value_or(""), "still lost\r\n");
  EXPECT_EQ(ReadWholeFile(Path("twedit.save")).value_or(""), "fresh");
  EXPECT_FALSE(FileExists(Path("txt/SAME.TXT.save")));

  // Every name taken: nothing is written over.
  for (int n = 1; n <= kRescueNames; ++n) Put("twedit.save." + std::to_string(n), "taken");
  EXPECT_EQ(KeepChangedTexts(*app_->desktop(), dir_.path()),
            (std::vector<std::string>{Path("LOST.TXT.save.1"), Path("txt/NOTE.TXT.save.2")}));
  EXPECT_EQ(ReadWholeFile(Path("twedit.save")).value_or(""), "fresh");
}

}  // namespace
}  // namespace tw::editor
