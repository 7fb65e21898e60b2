// Forms over a record in memory: one or two windows, the form's own
// editors, keys and marks, fed keys on the headless terminal.
#include "setup/engine/record_form.h"

#include <gtest/gtest.h>

#include "db/area_records.h"
#include "engine_fixture.h"

namespace tw::testing {
namespace {

constexpr uint8_t kF2 = scan::kF1 + 1;

class RecordFormTest : public EngineTest {
 protected:
  // A form over group_: name and number on the left, security, flags and
  // an item of the form's own on the right.
  RecordForm Form(bool two_windows) {
    RecordForm f;
    f.layout = &TGroup::Layout();
    f.record = &group_;
    FormWindow left{"36",
                    {
                        {'0', "Group N~ame", "", edit::Text("name", 51).Trimmed()},
                        {'1', "Group ~Number", "", edit::Number("number")},
                        {'2', "Quit", "", edit::Quit()},
                    }};
    FormWindow right{
        "37",
        {
            {'0', "~Security", "", edit::Number("security")},
            {'1', "~Double", "", edit::Quit(),
             [this](const ValuePlace&) {
               group_.security = uint16_t(group_.security * 2);
               return true;
             },
             [this] { return ShownValue{"x" + std::to_string(group_.security)}; }},
            {'2', "E~xecute", "", edit::Quit(), [](const ValuePlace&) { return false; }, {}, "39"},
        }};
    if (two_windows) {
      f.windows = {left, right};
    } else {
      left.items.insert(left.items.begin() + 2, right.items[0]);
      left.items[2].item = '2';
      left.items[3].item = '3';
      f.windows = {left};
    }
    f.bottom_line = " <F2> Count";
    f.keys = {{kF2, [this](const FormPlace& at) {
                 keys_seen_ += at.item;
                 return false;
               }}};
    f.changed = [this] { ++changes_; };
    return f;
  }

  std::vector<ScreenImage> Run(const RecordForm& f, const std::string& keys) {
    Keys(keys);
    SetupState st;
    st.cfg = cfg_;
    RunRecordForm(f, st, 2, 4);
    EXPECT_EQ(backend_->remaining(), 0u);
    return backend_->frames();
  }

  TGroup group_;
  int changes_ = 0;
  std::string keys_seen_;
};

TEST_F(RecordFormTest, TwoWindowsAreJoinedByTabLeftAndRightAndEndOnQ) {
  group_.security = 5;
  RecordForm f = Form(true);
  ASSERT_EQ(CheckRecordForm(f), "");
  // Name typed on the left, TAB to the right, Double twice, Left back,
  // number typed, Right over, F2 on Double, then Q (no item there) ends.
  std::vector<ScreenImage> frames = Run(f, "Aboard{ENTER}{TAB}DD{LEFT}N7{ENTER}{RIGHT}{F2}q");
  EXPECT_EQ(group_.name, "board");
  EXPECT_EQ(group_.number, 7);
  EXPECT_EQ(group_.security, 20);
  EXPECT_EQ(changes_, 4);
  EXPECT_EQ(keys_seen_, "1");
  // Both windows with their values, the custom value row, the bottom line
  // and the label under the other menu number.
  const ScreenImage& shown = frames.back();
  EXPECT_TRUE(shown.Contains("board"));
  EXPECT_TRUE(shown.Contains("x20"));
  EXPECT_TRUE(shown.Contains(" <F2> Count"));
  EXPECT_TRUE(shown.Contains("Execute"));
}

// Both windows are on the screen from the first key on, and Shift-TAB
// moves between them as TAB does.
TEST_F(RecordFormTest, TheOtherWindowIsShownAndShiftTabSwitches) {
  RecordForm f = Form(true);
  std::vector<ScreenImage> frames = Run(f, "{STAB}S9{ENTER}q");
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(frames.front().Contains("Group Name"));
  EXPECT_TRUE(frames.front().Contains("Security"));
  EXPECT_EQ(group_.security, 9);
}

TEST_F(RecordFormTest, OneWindowEndsOnLeftAndQuit) {
  RecordForm f = Form(false);
  ASSERT_EQ(CheckRecordForm(f), "");
  Run(f, "S3{ENTER}{LEFT}");
  EXPECT_EQ(group_.security, 3);
  Run(f, "{TAB}Q");  // TAB chooses nothing in one window; Q is Quit
  EXPECT_EQ(changes_, 1);
}

TEST_F(RecordFormTest, FaultsOfAFormAreFound) {
  RecordForm good = Form(true);
  RecordForm no_record = good;
  no_record.record = nullptr;
  RecordForm bad_field = good;
  bad_field.windows[0].items[0].editor = edit::Text("nmae");
  RecordForm out_of_order = good;
  std::swap(out_of_order.windows[0].items[0], out_of_order.windows[0].items[1]);
  RecordForm three = good;
  three.windows.push_back(good.windows[0]);
  for (const RecordForm* bad : {&no_record, &bad_field, &out_of_order, &three})
    EXPECT_NE(CheckRecordForm(*bad), "");
}

}  // namespace
}  // namespace tw::testing
