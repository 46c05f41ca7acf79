// The controls' own behaviour: slider values, keys and wheel, list lines,
// selection and scrolling, the drop-down of a combo, the scroll bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/combo_box.h"
#include "gui/gui_focus.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui_fixture.h"

namespace {

using namespace gui_test;
using namespace platform;

// Controls in a page window that fills a shown 300 x 200 root at (0, 0).
struct ControlsTest : ::testing::Test {
  // Sets up a 300 x 200 root whose mouse capture goes to the fake and which holds one page
  // covering all of it, then shows it; the fixtures below add their controls to this page.
  ControlsTest() {
    root.create_surfaces(300, 200);
    root.set_screen_size(300, 200);
    root.set_capture_host(&capture.windows);
    page.rect = base::Rect{0, 0, 300, 200};
    root.add_window(&page);
    root.show();
  }
  void run(const std::vector<Step>& steps) {
    // Each step is sent through the root, using the root's panel position.
    for (const Step& step : steps) send(root, log, step, root.panel_position());
  }

  TestSkin skin;
  // The log is declared before the root and the page because both hold a reference to it, and
  // members are built in declaration order.
  EventLog log;
  FakeCapture capture;
  LoggedRoot root{log};
  LoggedWindow page{log};
};

struct SliderTest : ControlsTest {
  SliderTest() {
    page.add_element(&slider);
    // A 110-pixel track at (10, 10); the thumb picture is 10 x 16, which
    // leaves 100 pixels of travel.
    slider.setup(5, 10, 10, 110, 30, nullptr, "level");
  }
  gui::Slider slider;
};

TEST_F(SliderTest, SetUpFromTheThumbPicture) {
  // The track is 110 wide from x = 10 and takes its height of 16 from the thumb picture, giving a
  // right edge of 120 and a bottom of 26. The thumb rect is 10 wide at the track's left edge
  // because the value starts at the minimum.
  EXPECT_EQ(slider.track(), (base::Rect{10, 10, 120, 26}));
  EXPECT_EQ(slider.rect, (base::Rect{10, 10, 20, 26}));
  EXPECT_TRUE(slider.draggable);
}

TEST_F(SliderTest, ValuesOutsideTheRangeStoreTheNearestBound) {
  // 150 is above the maximum of 100, so the value becomes 100 and the thumb's left edge becomes
  // 120 - 10 = 110, the end of its travel.
  slider.set_value(150, false);
  EXPECT_EQ(slider.value, 100);
  EXPECT_EQ(slider.rect.left, 110);
  slider.set_value(-5, false);
  EXPECT_EQ(slider.value, 0);
  EXPECT_EQ(slider.rect.left, 10);
  // Narrowing the range to the single value 30 pulls the value up to 30. With no span to travel,
  // the thumb stays at the track start.
  slider.set_range(30, 30);  // an empty range
  EXPECT_EQ(slider.value, 30);
  EXPECT_EQ(slider.rect.left, 10);
  EXPECT_TRUE(log.events.empty()) << "no notification was asked for";
}

TEST_F(SliderTest, KeysStepThroughTheRange) {
  struct Case {
    std::uint32_t key;
    int value;
  } cases[] = {{VK_PRIOR, 45}, {VK_NEXT, 55}, {VK_END, 100}, {VK_HOME, 0},
               {VK_RIGHT, 51}, {VK_DOWN, 51}, {VK_LEFT, 49}, {VK_UP, 49}};
  // Each key starts again from 50. Page keys move by 5, arrow keys by 1, and Home and End jump to
  // the bounds. A return of 0 means the key was used.
  for (const Case& c : cases) {
    slider.set_value(50, false);
    EXPECT_EQ(slider.key(WM_KEYDOWN, c.key), 0) << c.key;
    EXPECT_EQ(slider.value, c.value) << c.key;
  }
  slider.set_value(50, false);
  EXPECT_EQ(slider.key(WM_KEYDOWN, 'A'), 1) << "other keys are left to the program";
  EXPECT_EQ(slider.key(WM_KEYUP, VK_HOME), 1);
  EXPECT_EQ(slider.value, 50);
}

TEST_F(SliderTest, TheWheelAwayFromTheUserLowersTheValue) {
  slider.set_value(50, false);
  // The wheel delta sits in the high 16 bits. One notch away from the user (+120) takes 1 off the
  // value. The encoded -240 is two notches toward the user, so 49 becomes 51. Each wheel message
  // notifies once.
  slider.mouse(WM_MOUSEWHEEL, std::uint64_t{120} << 16, 0, 0);
  EXPECT_EQ(slider.value, 49);
  slider.mouse(WM_MOUSEWHEEL, static_cast<std::uint64_t>(static_cast<std::uint16_t>(-240)) << 16, 0, 0);
  EXPECT_EQ(slider.value, 51);
  EXPECT_EQ(log.joined(), "fire 5@0.0; fire 5@0.0");
}

TEST_F(SliderTest, PressesBesideTheThumbPageAndTheThumbDrags) {
  // At value 50 the thumb's left edge is 10 + 50 x 100 / 100 = 60.
  slider.set_value(50, false);  // thumb at 60..70
  // x = 100 lies right of the thumb, so the press pages up by 5. The press at x = 20 lies left of
  // it and pages back down.
  run({move(100, 15), press(100, 15), release(100, 15)});
  EXPECT_EQ(slider.value, 55);
  run({move(20, 15), press(20, 15), release(20, 15)});
  EXPECT_EQ(slider.value, 50);
  // Grab the thumb at its left edge and drag it 25 pixels to the right.
  log.events.clear();
  // Dragging the thumb's left edge to 85 gives (85 - 10) of 100 pixels of travel, so the value
  // becomes 75 and one notification is sent.
  run({move(60, 15), press(60, 15), drag(85, 15)});
  EXPECT_EQ(slider.value, 75);
  EXPECT_EQ(slider.rect.left, 85);
  EXPECT_EQ(log.events.back(), "fire 5@0.0");
  // Past the end of the track the thumb stops there.
  run({drag(400, 15), release(400, 15)});
  EXPECT_EQ(slider.value, 100);
  EXPECT_EQ(slider.rect.left, 110);
}

// A list that notes its notifications.
class LoggedList : public gui::ListBox {
 public:
  // Each hook appends a short entry to the shared log, so the tests can compare the order of
  // notifications as a single string.
  explicit LoggedList(EventLog& log) : log_(log) {}
  void selection_changed() override { log_.add("selected " + std::to_string(selected)); }
  void item_removed(const gui::ListItem& item) override { log_.add("removed " + item.text); }
  void press(std::int32_t, std::int32_t) override { log_.add("press"); }
  void release(std::int32_t, std::int32_t) override { log_.add("release"); }
  void items_swapped(int a, int b) override { log_.add("swapped " + std::to_string(a) + " " + std::to_string(b)); }

 private:
  EventLog& log_;
};

struct ListTest : ControlsTest {
  ListTest() {
    list.set_row_height(20);
    // The 116-pixel width is a 100-pixel body plus the 16-pixel bar. The body is 100 high with
    // 20-pixel rows.
    list.place(10, 10, 116, 100);  // a 100-pixel body: five rows; the bar is 16 wide
    page.add_window(&list);
  }
  void fill(int count) {
    // Line i carries the data i x 10, which lets select_by_data and data_of be checked against the
    // index.
    for (int i = 0; i < count; ++i) list.add(("line " + std::to_string(i)).c_str(), i * 10, false);
  }
  std::string texts() const {
    std::string out;
    for (const gui::ListItem& item : list.items) {
      if (!out.empty()) out += ',';
      // substr(5) drops the "line " prefix, so the lines read as their original indices.
      out += item.text.substr(5);
    }
    return out;
  }
  LoggedList list{log};
};

TEST_F(ListTest, FewerLinesThanRowsHideTheThumbAndAPressBelowSelectsTheLast) {
  fill(3);
  EXPECT_EQ(list.visible_rows, 5);
  EXPECT_FALSE(list.bar.thumb.visible);
  // (100 - 10) / 20 gives body row 4, beyond the three lines, so the press selects the last line.
  run({move(50, 100), press(50, 100), release(50, 100)});  // row 4 of the body: no line there
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(log.joined(), "hint -; selected 2; press; release");
  // Five more lines make 8, more than the 5 rows, so the scroll thumb appears.
  fill(5);
  EXPECT_TRUE(list.bar.thumb.visible);
}

TEST_F(ListTest, RemovingKeepsTheSelectionInPlace) {
  struct Case {
    int selected;
    int removed;
    int selected_after;
  } cases[] = {
      {2, 2, 2},    // the line that takes its index
      {4, 4, 3},    // the new last line
      {3, 1, 2},    // a line before it moves it up
      {1, 3, 1},    // a line after it changes nothing
      {-1, 0, -1},  // no selection stays none
  };
  for (const Case& c : cases) {
    list.clear(false);
    fill(5);
    list.selected = c.selected;
    // remove returns the index it removed, and -1 when the index is outside the list.
    EXPECT_EQ(list.remove(c.removed, true), c.removed);
    EXPECT_EQ(list.selected, c.selected_after) << "selected " << c.selected << ", removed " << c.removed;
  }
  EXPECT_EQ(list.remove(7, true), -1);
  EXPECT_EQ(list.remove(-1, true), -1);
  list.clear(true);
  EXPECT_EQ(list.selected, -1);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(ListTest, SelectingFindsAndClamps) {
  fill(8);
  // 20 is clamped to the last index, 7. To show it, the first row becomes 8 - 5 = 3.
  EXPECT_EQ(list.select(20, true), 7);
  EXPECT_EQ(list.first, 3) << "the last line scrolled into view";
  EXPECT_EQ(list.select_by_text("LINE 2"), 2);
  EXPECT_EQ(list.first, 2);
  EXPECT_EQ(list.select_by_data(50), 5);
  EXPECT_EQ(list.select_by_text("nothing"), -1);
  EXPECT_EQ(list.text_of(5), std::string("line 5"));
  EXPECT_EQ(list.text_of(8), nullptr);
  EXPECT_EQ(list.data_of(3), 30);
}

TEST_F(ListTest, KeysMoveTheSelection) {
  fill(12);
  struct Case {
    std::uint32_t key;
    int from;
    int to;
  } cases[] = {{VK_DOWN, 0, 1}, {VK_UP, 0, 0},     {VK_NEXT, 2, 7},  {VK_PRIOR, 2, 0},
               {VK_END, 2, 11}, {VK_HOME, 9, 0},   {VK_RIGHT, 11, 11}, {VK_LEFT, 5, 4}};
  // Page keys move by the 5 visible rows and clamp at the ends, so 2 goes to 7 and back to 0.
  // Right and Left act like Down and Up.
  for (const Case& c : cases) {
    list.select(c.from, true);
    EXPECT_EQ(list.body.key(WM_KEYDOWN, c.key), 0) << c.key;
    EXPECT_EQ(list.selected, c.to) << c.key << " from " << c.from;
    EXPECT_GE(list.selected, list.first);
    EXPECT_LT(list.selected, list.first + list.visible_rows) << "scrolled into view";
  }
  EXPECT_EQ(list.body.key(WM_KEYDOWN, 'Q'), 1);
  list.clear(false);
  EXPECT_EQ(list.body.key(WM_KEYDOWN, VK_DOWN), 1) << "an empty list leaves keys alone";
}

TEST_F(ListTest, WheelAndScrollBarMoveTheRows) {
  fill(12);
  list.body.mouse(WM_MOUSEWHEEL, static_cast<std::uint64_t>(static_cast<std::uint16_t>(-120)) << 16, 50, 50);
  EXPECT_EQ(list.first, 5) << "one notch toward the user: a page of rows";
  EXPECT_EQ(list.bar.first, 5);
  list.body.mouse(WM_MOUSEWHEEL, std::uint64_t{240} << 16, 50, 50);
  EXPECT_EQ(list.first, 0);
  // The down button of the bar, at the bottom of the list (12 pixels high).
  run({move(120, 105), press(120, 105), release(120, 105)});
  EXPECT_EQ(list.first, 1);
}

TEST_F(ListTest, ReorderingByDraggingSwapsLines) {
  fill(4);
  list.reorder = true;
  run({move(50, 15), press(50, 15), drag(50, 35), drag(50, 55), release(50, 55)});
  EXPECT_EQ(texts(), "1,2,0,3");
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(log.joined(), "hint -; selected 0; press; swapped 0 1; selected 1; swapped 1 2; selected 2; release");
}

// Zero height gives no visible rows. Presses, drags, the wheel, paging and painting must still
// leave the selection a valid index.
TEST_F(ListTest, AListWithoutHeightStaysQuiet) {
  list.place(10, 10, 116, 0);
  fill(3);
  EXPECT_EQ(list.visible_rows, 0);
  list.body.mouse(WM_LBUTTONDOWN, MK_LBUTTON, 20, 10);
  list.body.mouse(WM_MOUSEMOVE, MK_LBUTTON, 20, 400);
  list.body.mouse(WM_MOUSEWHEEL, std::uint64_t{120} << 16, 20, 10);
  list.body.key(WM_KEYDOWN, VK_NEXT);
  root.paint_all(nullptr);
  EXPECT_GE(list.selected, 0);
  EXPECT_LT(list.selected, 3);
}

struct ComboTest : ControlsTest {
  ComboTest() {
    combo.notify_id = 77;
    combo.place(10, 10, 120, 120);
    page.add_window(&combo);
    for (const char* text : {"one", "two", "three"}) combo.add(text, 0, false);
    combo.select(0, false);
  }
  gui::ComboBox combo;
};

TEST_F(ComboTest, TheDropDownOpensBelowTheFieldAndAPressOutsideClosesIt) {
  run({move(50, 20), press(50, 20), release(50, 20)});
  ASSERT_TRUE(combo.is_open());
  EXPECT_EQ(gui::open_popup(), &combo);
  // When open, the height is the field plus three 20-pixel lines plus 5.
  EXPECT_EQ(combo.rect.height(), gui::ComboBox::kFieldHeight + 3 * 20 + 5);
  // A press outside closes the drop-down without choosing anything, so no notification with id 77
  // is sent.
  run({move(250, 150), press(250, 150), release(250, 150)});
  EXPECT_FALSE(combo.is_open());
  EXPECT_EQ(gui::open_popup(), nullptr);
  EXPECT_EQ(combo.rect.height(), gui::ComboBox::kFieldHeight);
  EXPECT_EQ(combo.selected, 0);
  EXPECT_EQ(log.joined().find("fire 77"), std::string::npos);
}

TEST_F(ComboTest, AReleaseOnALineChoosesIt) {
  run({move(50, 20), press(50, 20), release(50, 20)});
  // The second line of the drop-down: below the 24-pixel field.
  run({move(50, 10 + 24 + 25), release(50, 10 + 24 + 25)});
  EXPECT_FALSE(combo.is_open());
  EXPECT_EQ(combo.selected, 1);
  EXPECT_NE(log.joined().find("fire 77"), std::string::npos);
  // Choosing the line already chosen tells nobody.
  log.events.clear();
  combo.open();
  combo.choose(1);
  EXPECT_EQ(log.joined().find("fire 77"), std::string::npos);
}

TEST_F(ComboTest, KeysOpenAndChoose) {
  run({move(50, 20)});
  // The hover makes the drop button the hot element, so the root sends the following keys to the
  // combo.
  ASSERT_EQ(gui::hot_element(), &combo.drop);
  EXPECT_TRUE(root.key_message(WM_KEYDOWN, 0x73));  // F4
  EXPECT_TRUE(combo.is_open());
  EXPECT_TRUE(root.key_message(WM_KEYDOWN, VK_DOWN));
  EXPECT_TRUE(root.key_message(WM_KEYDOWN, VK_DOWN));
  EXPECT_TRUE(root.key_message(WM_KEYDOWN, VK_RETURN));
  EXPECT_FALSE(combo.is_open());
  EXPECT_EQ(combo.selected, 2);
  EXPECT_FALSE(root.key_message(WM_KEYDOWN, VK_SPACE)) << "keys the combo has no use for go on";
}

// The temporary combo is destroyed while its drop-down is open. Afterwards the open popup reads
// null, and the later press outside is routed with no popup left to close.
TEST_F(ComboTest, ADestroyedDropDownIsForgotten) {
  {
    gui::ComboBox temporary;
    temporary.place(150, 10, 100, 100);
    page.add_window(&temporary);
    temporary.add("x", 0, false);
    temporary.open();
    ASSERT_EQ(gui::open_popup(), &temporary);
  }
  EXPECT_EQ(gui::open_popup(), nullptr);
  run({move(250, 150), press(250, 150), release(250, 150)});
}

}  // namespace
