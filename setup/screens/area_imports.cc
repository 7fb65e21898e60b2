// Area Manager > Import Config [390]: the areas of an AREAS.BBS-style file
// [3A0], the message areas of a RemoteAccess 2.00 MESSAGES.RA with the
// addresses of its CONFIG.RA [3B0], and its message groups MGROUPS.RA
// [3C0]. Each screen holds its choices until Execute! runs the import;
// nothing changes on disk before that, and an import that fails leaves
// FOLDERS.TW and GROUPS.TW as they were.
#include <string>

#include "core/files.h"
#include "core/text.h"
#include "platform/file.h"
#include "setup/areas/areas_bbs.h"
#include "setup/areas/ra_import.h"
#include "setup/engine/config_screen.h"
#include "setup/engine/record_form.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/progress.h"
#include "setup/ui/text_files.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// Function key scan codes are consecutive, so F3 is F1 plus 2.
constexpr uint8_t kF3 = scan::kF1 + 2;
constexpr std::string_view kFileNotFound = "File not found! Press ESC";

const ConfigScreen kImportMenu{
    "390",
    {
        {'0', "~AREAS.BBS", "Import message areas from an AREAS.BBS file", edit::Submenu("3A0")},
        {'1', "~MESSAGES.RA", "Import message areas from RemoteAccess 2.00", edit::Submenu("3B0")},
        {'2', "M~GROUPS.RA", "Import message groups from RemoteAccess 2.00", edit::Submenu("3C0")},
        {'3', "Quit", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kImportMenu);

// A file name typed: stored upper-cased and trimmed; a name of a file that
// is not there is stored all the same and shown as not found.
FormItem FileItem(char item, std::string_view label, std::string_view help, std::string_view field,
                  const RecordLayout& layout, void* record) {
  // The editor is copied into the callback below, but the layout is held by reference and the
  // record by pointer. Both must outlive the item.
  FieldEditor e = edit::Text(field, 128).Trimmed().Upper();
  return {item, label, help, e, [e, &layout, record](const ValuePlace& place) {
            FieldRef ref = ResolveField(layout, record, e);
            // A copy is needed here, because ref leads to the field itself, which is overwritten
            // before the comparison at the end.
            std::string before = ref.as<std::string>();
            LineEntryResult in = TypeText(e, ref, place, before);
            if (!in.entered) return false;
            // Trimming comes before the cut, so blanks around the name don't use up any of the 128
            // characters.
            ref.as<std::string>() = Cut(UpperText(TrimText(in.text)), 128);
            const std::string& name = ref.as<std::string>();
            // The message is a warning and doesn't undo the entry. An empty name is exempt, so the
            // field can be cleared without an error.
            if (!name.empty() && !FileExists(name)) ErrorNear(place, kFileNotFound);
            // The comparison uses the stored form: typing "areas.bbs" over "AREAS.BBS" counts as
            // no change.
            return name != before;
          }};
}

// Execute!: the import with its progress boxes, then what went wrong or
// was left out.
using Import = std::function<ImportResult(const PassProgress& progress)>;
// The item keeps its own copy of the import function and calls it when the item is chosen, so the
// import sees the options as they stand at that moment, not as they were when the menu was built.
FormItem ExecuteItem(char item, Import import) {
  return {item, "E~xecute!", "Run the import", FieldEditor{}, [import](const ValuePlace&) {
            ImportResult r;
            {
              // The boxes live only for the import. The inner block destroys them before a message
              // about the result appears.
              ProgressBoxes boxes(30, 12);
              r = import([&](std::string_view text) { boxes.Show(text); });
            }
            if (!r.pass.ok) {
              ShowPassFailure(r.pass.reason);
            } else if (!r.notes.empty()) {
              // The notes of an import that passed are joined into one line: notes "A" and "B"
              // give "Left out; A; B". After a failure the reason alone is shown and the notes are
              // dropped.
              std::string text = "Left out";
              for (const std::string& n : r.notes) text += "; " + n;
              ShowPassFailure(text);
            }
            // Running the import edits no field of the form, so it reports no change.
            return false;
          }};
}

// The form stores bare pointers to the layout and the record and owns neither. The caller keeps
// both alive until the form has finished; the items are moved in.
RecordForm ImportForm(const RecordLayout& layout, void* record, std::string_view menu,
                      std::vector<FormItem> items) {
  RecordForm f;
  f.layout = &layout;
  f.record = record;
  f.windows = {{menu, std::move(items)}};
  return f;
}

// The callbacks keep references to st and o after this function has returned. That works because
// both parameters refer to objects of the caller, which must outlive the returned items.
std::vector<FormItem> AreasBbsItems(SetupState& st, AreasBbsOptions& o) {
  const RecordLayout& l = AreasBbsOptions::Layout();
  return {
      {'0', "~Message Base", "The first entry of each line names the message base",
       edit::Switch("message_base")},
      FileItem('1', "~File Name", "The file to import. F3 to edit it", "file_name", l, &o),
      {'2', "Only ~Nodes", "Areas already there only take the nodes of their line",
       edit::Switch("only_nodes"),
       [&st, &o](const ValuePlace& p) {
         FieldEditor e = edit::Switch("only_nodes");
         bool changed = EditField(e, ResolveField(AreasBbsOptions::Layout(), &o, e), st, p);
         // Taking only nodes and starting from no areas exclude each other, so switching this one
         // on clears overwrite. Switching it off again leaves overwrite off; the earlier setting
         // isn't restored.
         if (o.only_nodes) o.overwrite = false;
         return changed;
       }},
      {'3', "~Overwrite config", "Start from no areas: every area of FOLDERS.TW is replaced",
       edit::Switch("overwrite"),
       [&st, &o](const ValuePlace& p) {
         // While only_nodes is on, the switch can't be turned, which keeps both options from being
         // on together.
         if (o.only_nodes) return false;
         FieldEditor e = edit::Switch("overwrite");
         return EditField(e, ResolveField(AreasBbsOptions::Layout(), &o, e), st, p);
       },
       [&o] {
         // Both texts are three characters wide, "ON " with its blank. The second value is the
         // same condition that blocks the edit above.
         return ShownValue{o.overwrite ? "ON " : "OFF", o.only_nodes};
       }},
      ExecuteItem('4', [&](const PassProgress& p) { return ImportAreasBbs(st.cfg, o, p); }),
      {'5', "Quit", "Return to Previous Menu", edit::Quit()},
  };
}

void AreasBbsScreen(SetupState& st, int x, int y) {
  // The options live on the stack for one visit, so each opening of the screen starts from their
  // defaults. They are declared before the form, which points to them.
  AreasBbsOptions o;
  RecordForm f = ImportForm(AreasBbsOptions::Layout(), &o, "3A", AreasBbsItems(st, o));
  f.keys = {{kF3, [&](const FormPlace& at) {
               // F3 acts on the file name item alone, and only once a name is there; elsewhere the
               // key does nothing.
               if (at.item == '1' && !TrimText(o.file_name).empty())
                 EditTextFile(st, TrimText(o.file_name), "");
               return false;
             }}};
  RunRecordForm(f, st, x, y);
}
TW_REGISTER_SCREEN("3A0", AreasBbsScreen);

// As with the AREAS.BBS items, the callbacks refer to the caller's st and o. Overwrite has no
// rival option here, so a plain switch without callbacks is enough.
std::vector<FormItem> MessagesRaItems(SetupState& st, MessagesRaOptions& o) {
  const RecordLayout& l = MessagesRaOptions::Layout();
  return {
      FileItem('0', "~MESSAGES.RA", "The message areas of RemoteAccess 2.00", "messages", l,
               &o),
      FileItem('1', "~CONFIG.RA", "The configuration of RemoteAccess 2.00, for its addresses",
               "config", l, &o),
      {'2', "~Overwrite config", "Start from no areas: every area of FOLDERS.TW is replaced",
       edit::Switch("overwrite")},
      ExecuteItem('3', [&](const PassProgress& p) { return ImportMessagesRa(st.cfg, o, p); }),
      {'4', "Quit", "Return to Previous Menu", edit::Quit()},
  };
}

void MessagesRaScreen(SetupState& st, int x, int y) {
  MessagesRaOptions o;
  // The form is a temporary that lives until RunRecordForm returns, and the options outlast it.
  RunRecordForm(ImportForm(MessagesRaOptions::Layout(), &o, "3B", MessagesRaItems(st, o)), st,
                x, y);
}
TW_REGISTER_SCREEN("3B0", MessagesRaScreen);

// The Execute! callback reads o when it runs, so the file name and the switch may be set in either
// order before it.
std::vector<FormItem> MgroupsRaItems(SetupState& st, MgroupsRaOptions& o) {
  const RecordLayout& l = MgroupsRaOptions::Layout();
  return {
      FileItem('0', "~MGROUPS.RA", "The message groups of RemoteAccess 2.00", "file_name", l,
               &o),
      {'1', "~Overwrite config", "Start from no groups: every group of GROUPS.TW is replaced",
       edit::Switch("overwrite")},
      ExecuteItem('2', [&](const PassProgress& p) { return ImportMgroupsRa(st.cfg, o, p); }),
      {'3', "Quit", "Return to Previous Menu", edit::Quit()},
  };
}

void MgroupsRaScreen(SetupState& st, int x, int y) {
  MgroupsRaOptions o;
  // Nothing is kept from the form on return: the options go when the function ends, whether or not
  // Execute! was used.
  RunRecordForm(ImportForm(MgroupsRaOptions::Layout(), &o, "3C", MgroupsRaItems(st, o)), st, x,
                y);
}
TW_REGISTER_SCREEN("3C0", MgroupsRaScreen);

// The three import screens in the manual.
std::vector<ManualTable> ImportTables() {
  // The labels need no loaded configuration, so a default state and default options are enough to
  // build the items. No import runs here, since that takes the choice of an Execute! item.
  SetupState st;
  AreasBbsOptions areas;
  MessagesRaOptions messages;
  MgroupsRaOptions groups;
  return {{"3A0", FormWindowLabels({"3A", AreasBbsItems(st, areas)})},
          {"3B0", FormWindowLabels({"3B", MessagesRaItems(st, messages)})},
          {"3C0", FormWindowLabels({"3C", MgroupsRaItems(st, groups)})}};
}
TW_REGISTER_LABEL_TABLES(ImportTables);

}  // namespace
}  // namespace tw
