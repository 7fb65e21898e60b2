/*
 * Enters the view classes into the global type registry, each under an id from stream_id, in a
 * single call.
 */
#include "tui/controls.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/editor.h"
#include "tui/history.h"
#include "tui/list_viewer.h"
#include "tui/scroll_bar.h"
#include "tui/stream.h"
#include "tui/window.h"

namespace tw::tui {

void RegisterTuiTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  using namespace stream_id;
  // The argument in each line is the stream_id constant, not a palette constant of the same name.
  // A further class needs a Register line with an id of its own.
  r.Register<View>(kView);
  r.Register<Group>(kGroup);
  r.Register<Frame>(kFrame);
  r.Register<Window>(kWindow);
  r.Register<Dialog>(kDialog);
  r.Register<ScrollBar>(kScrollBar);
  r.Register<Background>(kBackground);
  r.Register<Desktop>(kDesktop);
  r.Register<Button>(kButton);
  r.Register<StaticText>(kStaticText);
  r.Register<Label>(kLabel);
  r.Register<InputLine>(kInputLine);
  r.Register<CheckBoxes>(kCheckBoxes);
  r.Register<RadioButtons>(kRadioButtons);
  r.Register<ListViewer>(kListViewer);
  r.Register<ListBox>(kListBox);
  r.Register<History>(kHistory);
  r.Register<Indicator>(kIndicator);
  r.Register<Editor>(kEditor);
  r.Register<FileEditor>(kFileEditor);
  r.Register<EditWindow>(kEditWindow);
}

}  // namespace tw::tui
