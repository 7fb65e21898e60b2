// Area Manager > Default Areas [370]/[380] and Global [370]/[380]/[39A]:
// the area template (DefaultArea of TW.CFG), and the same screen on a copy
// of it whose fields and links Execute! pushes into every area of one
// group. Each field is edited as in the area editor.
#include <array>
#include <string>

#include "core/runtime.h"
#include "core/text.h"
#include "setup/areas/area_rules.h"
#include "setup/areas/global.h"
#include "setup/databases/area_fields.h"
#include "setup/engine/record_form.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/progress.h"
#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

// Each key is F1 plus its distance from it, so F10 is F1 plus 9.
constexpr uint8_t kF2 = scan::kF1 + 1, kF3 = scan::kF1 + 2, kF4 = scan::kF1 + 3,
                  kF6 = scan::kF1 + 5, kF10 = scan::kF1 + 9;
// The corner of the screen. The link and subscriber editors open at 3 columns and 1 row from it,
// thus at 5, 5.
constexpr int kX = 2, kY = 4;
// Both marks are two characters wide, so toggling a field doesn't shift its line.
constexpr const char kIncluded[] = "\xDB ";  // a block: the field is copied
constexpr const char kLeftOut[] = "  ";

using G = GlobalField;

// The include switch of each item of the left and the right window.
constexpr std::array<std::pair<char, G>, 9> kLeftSwitches = {{
    {'1', G::kReadLevel},
    {'2', G::kWriteLevel},
    {'3', G::kSysopLevel},
    {'4', G::kMainNode},
    {'5', G::kOriginLine},
    {'6', G::kTearLine},
    {'7', G::kAreaType},
    {'8', G::kEchoToss},
    {'9', G::kEchoNet},
}};
// The characters must match the items of the right window in Windows(). The links, items C and D,
// are absent because they step through modes instead of being on or off.
constexpr std::array<std::pair<char, G>, 12> kRightSwitches = {{
    {'0', G::kPostMaster},
    {'1', G::kListUserbase},
    {'2', G::kWelcomeFile},
    {'3', G::kQueryFile},
    {'4', G::kFileServer},
    {'5', G::kFaxBase},
    {'6', G::kFaxGrade},
    {'7', G::kDistribution},
    {'8', G::kFolderFlags2},
    {'9', G::kFolderFlags3},
    {'A', G::kSignature},
    {'B', G::kGetPaths},
}};

// The window index is needed because both windows use the same characters: item 1 is kReadLevel in
// window 0 and kListUserbase in window 1. Items without a switch, such as the area group, give
// nullopt.
std::optional<G> SwitchOf(size_t window, char item) {
  auto find = [&](const auto& table) -> std::optional<G> {
    for (const auto& [c, f] : table)
      if (c == item) return f;
    return std::nullopt;
  };
  return window == 0 ? find(kLeftSwitches) : find(kRightSwitches);
}

// Runs both variants of the template screen over one area reference. In Global it is bound to
// copy_, so edits stay out of DefaultArea; otherwise it is bound to DefaultArea itself. The
// callbacks built by Windows() capture this, so the object has to stay in place while they can
// still be called.
class TemplateScreen {
 public:
  // Default Areas edits DefaultArea itself, Global a copy of it.
  TemplateScreen(SetupState& st, bool global)
      : st_(st),
        global_(global),
        copy_(st.cfg.DefaultArea),
        area_(global ? copy_ : st.cfg.DefaultArea) {
    // The group also has to be in options_, which is handed to RunGlobal together with the area.
    options_.group = area_.group;
  }

  // The two windows: the left one [370], the right one [380].
  std::vector<FormWindow> Windows() {
    FormWindow left{"37",
                    {
                        {'0', "~Area group", "", area_edit::kGroup,
                         [this](const ValuePlace& p) {
                           // The group may be edited any number of times before Execute!, so
                           // options_ is brought into line after each edit. Without this the two
                           // would name different groups.
                           bool changed = EditAreaGroup(st_, area_, p);
                           options_.group = area_.group;
                           return changed;
                         }},
                        {'1', "~Read level", "", area_edit::kReadLevel},
                        {'2', "~Write level", "", area_edit::kWriteLevel},
                        {'3', "~Sysop level", "", area_edit::kSysopLevel},
                        {'4', "~Main Node", "", area_edit::kMainNode},
                        {'5', "~Origin Line", "", area_edit::kOriginLine,
                         [this](const ValuePlace& p) { return EditOriginLine(st_, area_, p); }},
                        {'6', "~Tear Line", "", area_edit::kTearLine},
                        {'7', "Area T~ype", "", area_edit::kAreaType},
                        {'8', "E~cho toss", "", area_edit::kEchoToss},
                        {'9', "Echo/~Net", "", area_edit::kEchoNet},
                    }};
    // The variants part at item A. Global ends with Execute! at A and Quit at B, while Default
    // Areas has two configuration switches at A and B and Quit at C.
    if (global_) {
      FormItem execute{'A', "E~xecute!", "", FieldEditor{}, [this](const ValuePlace&) {
                         Execute();
                         return false;
                       }};
      // The window's own menu is 37, so without this the item would be labelled under that number.
      execute.menu = "39";  // the label [39A]
      left.items.push_back(execute);
      left.items.push_back({'B', "Quit", "", edit::Quit()});
    } else {
      left.items.push_back(ConfigSwitch('A', "News Nam~e", "NewsNameFromArea"));
      left.items.push_back(ConfigSwitch('B', "~List Name", "ListNameFromArea"));
      left.items.push_back({'C', "Quit", "", edit::Quit()});
    }
    // The two link items have an empty FieldEditor because a link list isn't a single field. Their
    // own callbacks open the list editor and supply the text shown.
    FormWindow right{
        "38",
        {
            {'0', "~PostMaster", "", area_edit::kPostMaster},
            {'1', "~List Userbase", "", area_edit::kListUserbase},
            {'2', "~Welcome file", "", area_edit::kWelcomeFile},
            {'3', "Q~uery file", "", area_edit::kQueryFile},
            {'4', "File ~Server", "", area_edit::kFileServer},
            {'5', "Fax ~Base", "", area_edit::kFaxBase,
             [this](const ValuePlace& p) { return EditFaxBase(st_, area_, p); }},
            {'6', "Fax ~Grade", "", area_edit::kFaxGrade},
            {'7', "~Distribution", "", area_edit::kDistribution},
            {'8', "Folder Flag ~2", "", area_edit::kFlags2},
            {'9', "Folder Flag ~3", "", area_edit::kFlags3},
            {'A', "S~ignature", "", area_edit::kSignature},
            {'B', "G~ET paths", "", area_edit::kGetPaths},
            {'C', "~Fido Links", "", FieldEditor{},
             [this](const ValuePlace&) { return EditFidoLinks(st_, area_, kX + 3, kY + 1); },
             [this] { return LinksValue(true); }},
            {'D', "~News Links", "", FieldEditor{},
             [this](const ValuePlace&) { return EditNewsLinks(st_, area_, kX + 3, kY + 1); },
             [this] { return LinksValue(false); }},
        }};
    return {left, right};
  }

  // The form works directly on area_, so edits take effect as they are made. In Global, leaving
  // without Execute! drops them together with the copy.
  void Run() {
    RecordForm f;
    f.layout = &TFolder::Layout();
    f.record = &area_;
    f.windows = Windows();
    f.bottom_line = global_
                        ? " <F2> ListBase <F3> Edit <F4> UUCP Base <F6> Echomail Base <F10> Toggle"
                        : " <F2> ListBase <F3> Edit <F4> UUCP Base <F6> Echomail Base";
    // Edits in Global touch only the copy, so they must not mark the configuration as modified.
    f.changed = [this] {
      if (!global_) st_.modified = true;
    };
    // F2, F4 and F6 work from any item. F4 and F6 open the same editors as the right window's link
    // items and pass on whether something changed.
    f.keys = {
        {kF2,
         [this](const FormPlace&) {
           EditSubscribers(st_, area_, kX + 3, kY + 1);
           return false;
         }},
        {kF3,
         [this](const FormPlace& at) {
           // Ties the items that name a list file to their fields in the area record. The window
           // test matters, since items 2 and 3 of the left window are access levels. On any other
           // item F3 does nothing.
           static constexpr std::pair<char, std::string_view> kFiles[] = {
               {'2', "welcome_file"}, {'3', "query_file"}, {'A', "signature"}, {'B', "get_paths"}};
           for (const auto& [item, field] : kFiles)
             if (at.window == 1 && at.item == item) EditListFile(st_, area_, field);
           return false;
         }},
        {kF4, [this](const FormPlace&) { return EditNewsLinks(st_, area_, kX + 3, kY + 1); }},
        {kF6, [this](const FormPlace&) { return EditFidoLinks(st_, area_, kX + 3, kY + 1); }},
    };
    if (global_) {
      // This must come after the assignment to f.keys above, which replaces the whole list and
      // would drop F10.
      f.keys.push_back({kF10, [this](const FormPlace& at) {
                          Toggle(at);
                          return false;
                        }});
      // An empty mark goes to items that have no include switch. The links are among them; their
      // mode appears in their value text instead.
      f.mark = [this](size_t window, char item) -> std::string {
        std::optional<G> g = SwitchOf(window, item);
        if (!g) return "";
        return options_.includes(*g) ? kIncluded : kLeftOut;
      };
    }
    RunRecordForm(f, st_, kX, kY);
  }

 private:
  // Counts used slots, not the size of the list: one gives "1 link", none gives "0 links". Global
  // adds the link mode after a comma.
  ShownValue LinksValue(bool fido) const {
    size_t n = fido ? UsedSlots(area_.fido_links).size() : UsedSlots(area_.news_links).size();
    std::string text = std::to_string(n) + (n == 1 ? " link" : " links");
    if (global_) text += ", " + std::string(LinkModeName(fido ? options_.fido : options_.news));
    return {text};
  }

  // An item for a switch of the configuration in the template's menu.
  FormItem ConfigSwitch(char item, std::string_view label, std::string_view field) {
    // The switch belongs to the configuration, while the form is laid out for an area record. It
    // is therefore resolved against TConfig here, and the item gets its own edit and show
    // callbacks in place of a FieldEditor.
    FieldEditor e = edit::Switch(field);
    FieldRef ref = ResolveField(TConfig::Layout(), &st_.cfg, e);
    return {item,
            label,
            "",
            FieldEditor{},
            [this, e, ref](const ValuePlace& p) {
              bool changed = EditField(e, ref, st_, p);
              // The switch writes straight into st_.cfg, so the change is recorded at once.
              if (changed) st_.modified = true;
              return changed;
            },
            [this, e, ref] { return ShowField(e, ref, st_); }};
  }

  // The link items step to their next mode, and fields with an include switch flip it. On items
  // with neither, such as Quit or the area group, nothing happens.
  void Toggle(const FormPlace& at) {
    if (at.window == 1 && at.item == 'C') {
      options_.fido = NextLinkMode(options_.fido);
    } else if (at.window == 1 && at.item == 'D') {
      options_.news = NextLinkMode(options_.news);
    } else if (std::optional<G> g = SwitchOf(at.window, at.item)) {
      // The enum value is the index into include, so the order of GlobalField and that array
      // belong together.
      options_.include[size_t(*g)] = !options_.include[size_t(*g)];
    }
  }

  void Execute() {
    // Yes is the default here, unlike a question that guards a file. Answering no returns before
    // any area is touched.
    if (!AskYesNo(30, 12, "Confirm operation? Y/n", true)) return;
    GlobalResult r;
    {
      // The guard is declared before the boxes, so it is destroyed after them when the block ends.
      ScreenGuard guard;
      MessageBox(true, 30, 12, kWhite, kBlue, kYellow, kBlue, kBlack, false, "Wait....");
      // Sends the waiting message out before the long run starts.
      Out().Flush();
      ProgressBoxes boxes(30, 15);
      r = RunGlobal(st_.cfg, area_, options_, [&](std::string_view t) { boxes.Show(t); });
    }
    // The failure is shown after the block, when the guard and the boxes are gone.
    if (!r.pass.ok) ShowPassFailure(r.pass.reason);
  }

  SetupState& st_;
  bool global_;
  TFolder copy_;
  // Refers either to copy_ or to the configuration's DefaultArea, as chosen in the constructor.
  // Copying this object would leave the reference pointing at the original's area.
  TFolder& area_;
  GlobalOptions options_;
};

// The position passed in is ignored by both entries, because the screen places itself at kX, kY.
TW_REGISTER_SCREEN("370", [](SetupState& st, int, int) { TemplateScreen(st, false).Run(); });
TW_REGISTER_ITEM("324", [](SetupState& st, int, int) { TemplateScreen(st, true).Run(); });

// The two windows of Default Areas in the manual.
std::vector<ManualTable> TemplateTables() {
  SetupState st;
  // With false the tables show the Default Areas layout, so they list the two name switches and
  // not Execute!.
  std::vector<FormWindow> windows = TemplateScreen(st, false).Windows();
  return {{"370", FormWindowLabels(windows[0])}, {"380", FormWindowLabels(windows[1])}};
}
TW_REGISTER_LABEL_TABLES(TemplateTables);

}  // namespace
}  // namespace tw
