/*
 * Builds the Find and Replace dialogs and answers each editor question with a message box or a
 * dialog. StandardEditorDialog switches on the question; texts and options travel in
 * EditorDialogArgs, which is written back only when a dialog was not cancelled. The order in which
 * a Make function adds its controls is the order of the DialogData that goes with it, so the two
 * must change together.
 */
#include "tui/editor_dialogs.h"

#include "tui/application.h"
#include "tui/controls.h"
#include "tui/desktop.h"
#include "tui/history.h"
#include "tui/message_box.h"
#include "tui/std_dialogs.h"

namespace tw::tui {
namespace {

// An input line with its label and history.
InputLine* AddLine(Dialog& d, int y, int width, const char* label, uint8_t history) {
  // The input line comes first because the label and the history both need its pointer. With y 2
  // and width 29 it covers columns 3 to 31 of row 3, and the history takes columns 32 to 34 beside
  // it.
  InputLine* in = d.Add(std::make_unique<InputLine>(Rect(3, y + 1, 3 + width, y + 2), 80));
  d.Add(std::make_unique<Label>(Rect(2, y, 3 + HotStrWidth(label) + 1, y + 1), label, in));
  d.Add(std::make_unique<History>(Rect(3 + width, y + 1, 6 + width, y + 2), in, history));
  return in;
}

}  // namespace

std::unique_ptr<Dialog> MakeFindDialog() {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 38, 12), "Find");
  d->options |= ofCentered;
  AddLine(*d, 2, 29, "~T~ext to find", kFindHistory);
  d->Add(std::make_unique<CheckBoxes>(
      Rect(3, 5, 35, 7), std::vector<std::string>{"~C~ase sensitive", "~W~hole words only"}));
  d->Add(std::make_unique<Button>(Rect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
  d->Add(std::make_unique<Button>(Rect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
  return d;
}

std::unique_ptr<Dialog> MakeReplaceDialog() {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 40, 16), "Replace");
  d->options |= ofCentered;
  AddLine(*d, 2, 31, "~T~ext to find", kFindHistory);
  AddLine(*d, 5, 31, "~N~ew text", kReplaceHistory);
  // The boxes stand in the order of the option bits: the first is 0x0001 (efCaseSensitive), the
  // fourth 0x0008 (efReplaceAll). Reordering them would swap the options without any compile
  // error.
  d->Add(std::make_unique<CheckBoxes>(
      Rect(3, 8, 37, 12), std::vector<std::string>{"~C~ase sensitive", "~W~hole words only",
                                                   "~P~rompt on replace", "~R~eplace all"}));
  d->Add(std::make_unique<Button>(Rect(17, 13, 27, 15), "O~K~", cmOK, bfDefault));
  d->Add(std::make_unique<Button>(Rect(28, 13, 38, 15), "Cancel", cmCancel, bfNormal));
  return d;
}

Command StandardEditorDialog(EditorDialog kind, EditorDialogArgs& args) {
  Application* app = Application::Current();
  // Without an application there is nothing to show a dialog in, so the answer is Cancel.
  if (!app) return cmCancel;
  switch (kind) {
    case EditorDialog::kOutOfMemory:
      return MessageBox("Not enough memory for this operation.", mfError | mfOKButton);
    case EditorDialog::kReadError:
      return MessageBox(mfError | mfOKButton, "Error reading file %s.", {args.file_name});
    case EditorDialog::kWriteError:
      return MessageBox(mfError | mfOKButton, "Error writing file %s.", {args.file_name});
    case EditorDialog::kCreateError:
      return MessageBox(mfError | mfOKButton, "Error creating file %s.", {args.file_name});
    case EditorDialog::kSaveModify:
      return MessageBox(mfInformation | mfYesNoCancel, "%s has been modified. Save?",
                        {args.file_name});
    case EditorDialog::kSaveUntitled:
      return MessageBox("Save untitled file?", mfInformation | mfYesNoCancel);
    case EditorDialog::kSaveAs: {
      auto d = std::make_unique<FileDialog>("*.*", "Save file as", "~N~ame", fdOKButton,
                                            kSaveAsHistory);
      FileDialog* f = d.get();
      if (!args.file_name.empty()) f->SetName(args.file_name);
      // The dialog is destroyed after it ran: the name is taken on the way.
      std::string chosen;
      Group* host = app->desktop() ? static_cast<Group*>(app->desktop()) : app;
      std::unique_ptr<View> v = app->ValidView(std::move(d));
      // When ValidView gives back null, f must not be used any more, so this return comes before
      // the first use of it.
      if (!v) return cmCancel;
      host->Insert(std::move(v));
      Command c = host->ExecView(f);
      if (c != cmCancel) chosen = f->FileName();
      host->Destroy(f);
      if (c != cmCancel) args.file_name = chosen;
      return c;
    }
    case EditorDialog::kFind: {
      // Just the two bits that have a box go in, and after OK the options hold the box bits alone:
      // a caller that needs efBackupFiles or efDoReplace has to keep it itself.
      DialogData data{args.find, uint32_t(args.options & (efCaseSensitive | efWholeWordsOnly))};
      Command c = app->ExecuteDialog(MakeFindDialog(), &data);
      if (c != cmCancel && data.size() == 2) {
        args.find = std::get<std::string>(data[0]);
        args.options = uint16_t(std::get<uint32_t>(data[1]));
      }
      return c;
    }
    case EditorDialog::kReplace: {
      DialogData data{args.find, args.replace,
                      uint32_t(args.options & (efCaseSensitive | efWholeWordsOnly |
                                               efPromptOnReplace | efReplaceAll))};
      Command c = app->ExecuteDialog(MakeReplaceDialog(), &data);
      if (c != cmCancel && data.size() == 3) {
        args.find = std::get<std::string>(data[0]);
        args.replace = std::get<std::string>(data[1]);
        args.options = uint16_t(std::get<uint32_t>(data[2]));
      }
      return c;
    }
    case EditorDialog::kSearchFailed:
      return MessageBox("Search string not found.", mfError | mfOKButton);
    case EditorDialog::kReplacePrompt: {
      // Out of the way of the text found: at the top, or at the bottom
      // when the text is in the upper part.
      Rect desk = app->desktop() ? app->desktop()->extent() : app->extent();
      Rect r(0, 1, 40, 8);
      r = r.Moved((desk.b.x - r.b.x) / 2, 0);
      Point t = app->desktop() ? app->desktop()->MakeLocal(args.cursor) : args.cursor;
      // On an 80 by 23 desktop the box starts at rows 1 to 7. Text at row 8 or above moves it down
      // by 23 - 8 - 2 = 13, to rows 14 to 20; text at row 9 leaves it at the top.
      if (t.y <= r.b.y) r = r.Moved(0, desk.b.y - r.b.y - 2);
      return MessageBoxRect(r, "Replace this occurence?", mfYesNoCancel | mfInformation);
    }
  }
  return cmCancel;
}

}  // namespace tw::tui
