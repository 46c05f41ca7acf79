// The tank page driven with the mouse: switching tanks, building the tank
// cycle, its order and its interval, which the tank list takes at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/interval_scale.h"
#include "pages/tank_page.h"
#include "page_fixture.h"
#include "render/package_builder.h"
#include "scene/tank_list.h"

namespace {

using namespace pages_test;
using base::UserSettings;
using pages::TankPage;

// The PanelFixture base is built before SetUp runs, so the panel is already open; the scene files
// and links set here are in place before any test calls page().
class TankPageTest : public ::testing::Test, public PanelFixture {
 protected:
  // Three tanks that can be used and one without its package.
  void SetUp() override {
    // Every name gets a scene picture, but Tank04_D gets no package, so the tank list holds four
    // entries of which only the first three are usable.
    for (const char* name : {"Tank01_A", "Tank02_B", "Tank03_C", "Tank04_D"}) {
      render::PackedDib dib;
      dib.create(64, 40, 24);
      shipped.folder.write(std::string("Scene/") + name + ".bmp", dib.encode_bmp());
      if (std::string(name) == "Tank04_D") continue;
      render::PackageBuilder builder;
      // One three-byte entry is enough to give the tank a package file; the tests only look at
      // which tanks have one.
      builder.add(std::vector<std::uint8_t>{1, 2, 3}, "SeaSet01", false);
      shipped.folder.write(std::string("Scene/") + name + ".vmf", *builder.encode(name));
    }
    // Scanned after all the files are written, so the list sees which tanks have a package.
    tanks.scan(shipped.folder.path() + "Scene/");
    // Tank02_B is the second of the four names, which is why the tank list opens with selected and
    // first at 1.
    base::user_settings().set_text(UserSettings::kTankName, UserSettings::kTankNameSize, "Tank02_B");
    pages::SceneLinks links;
    links.tanks = &tanks;
    // Counts each start of a tank change, so a click that switches tanks can be told from one that
    // is refused.
    links.start_tank_change = [this] { ++tank_changes; };
    manager.set_scene_links(links);
  }
  // Members of this class, tanks among them, are destroyed before the PanelFixture base, so the
  // manager, whose scene links point at tanks, is destroyed here first; the base's destructor then
  // calls destroy once more.
  void TearDown() override { manager.destroy(); }

  // Selects the tank page on every call and returns the live page, so a test always holds the page
  // the manager shows.
  TankPage& page() { return open_page<TankPage>(TankPage::kType); }
  // The centre of a list's row, in page coordinates.
  gui::Point row_of(gui::ListBox& list, int row) {
    // x is the middle of the list's body; y goes down from the body's top past a one-pixel edge by
    // whole rows counted from the first shown row, then half a row. With first 1 and row 1 that is
    // top + body.top + 1 + row_height / 2; a row above first or below the shown rows gives a point
    // off the list.
    return gui::Point{list.rect.left + list.body.rect.width() / 2,
                      list.rect.top + list.body.rect.top + 1 + (row - list.first) * list.row_height + list.row_height / 2};
  }
  void click_row(gui::ListBox& list, int row) {
    const gui::Point at = row_of(list, row);
    click_page(at.x, at.y);
  }
  // The cycle as the tank list holds it, compared against the rows the page's cycle list shows.
  std::vector<std::string> cycle_names() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < tanks.cycle_size(); ++i) names.push_back(tanks.cycle_entry(static_cast<int>(i))->name);
    return names;
  }
  std::vector<std::string> cycle_rows(TankPage& p) const {
    std::vector<std::string> rows;
    for (const gui::ListItem& item : p.cycle_list().items) rows.push_back(item.text);
    return rows;
  }

  // The order of these names is the list order: Tank02_B is row 1, and adding every usable tank
  // follows this order.
  scene::TankList tanks{std::vector<std::string>{"Tank01_A", "Tank02_B", "Tank03_C", "Tank04_D"}};
  int tank_changes = 0;
};

TEST_F(TankPageTest, AClickInTheTankListChangesToAUsableTank) {
  TankPage& p = page();
  ASSERT_EQ(p.tank_list().count(), 4);
  EXPECT_EQ(p.tank_list().visible_rows, 1) << "one tank at a time";
  EXPECT_EQ(p.tank_list().selected, 1) << "the current tank";
  EXPECT_EQ(p.tank_list().first, 1);
  click_row(p.tank_list(), 1);
  EXPECT_EQ(tanks.pending(), "Tank02_B");
  EXPECT_EQ(tank_changes, 1);

  // The tank without its package is listed but not switched to.
  tanks.take_pending();
  // With one row shown, row_of reaches row 3 only once it is the first row, so it is selected
  // before the click.
  p.tank_list().select(3, true);
  click_row(p.tank_list(), 3);
  EXPECT_EQ(tanks.pending(), "");
  EXPECT_EQ(tank_changes, 1);
}

TEST_F(TankPageTest, TheButtonsAndBoxesBuildTheCycle) {
  TankPage& p = page();
  // boxes_on and slider_on say whether the two boxes and the interval slider are enabled; in these
  // steps the boxes are enabled whenever the cycle has an entry, and the slider only while one of
  // the boxes is also ticked.
  struct Expect {
    std::vector<std::string> cycle;
    int selected;
    bool boxes_on, slider_on, in_order, random;
  };
  const auto check = [&](const char* step, const Expect& e) {
    SCOPED_TRACE(step);
    EXPECT_EQ(cycle_names(), e.cycle);
    EXPECT_EQ(cycle_rows(p), e.cycle) << "the list shows the cycle";
    EXPECT_EQ(p.cycle_list().selected, e.selected);
    EXPECT_EQ(p.in_order_box().state != gui::kStateDisabled, e.boxes_on);
    EXPECT_EQ(p.random_box().state != gui::kStateDisabled, e.boxes_on);
    EXPECT_EQ(p.interval_slider().state != gui::kStateDisabled, e.slider_on);
    EXPECT_EQ(base::user_settings().flag(UserSettings::kCycleInOrder), e.in_order);
    EXPECT_EQ(base::user_settings().flag(UserSettings::kCycleRandom), e.random);
    EXPECT_EQ(p.in_order_box().checked, e.in_order);
    EXPECT_EQ(p.random_box().checked, e.random);
  };
  check("empty", {{}, -1, false, false, false, false});
  click_page(p.button(0).rect);  // add the tank shown
  check("add", {{"Tank02_B"}, 0, true, false, false, false});
  click_page(p.in_order_box().rect);
  check("in order", {{"Tank02_B"}, 0, true, true, true, false});
  // Ticking random unticks in order: in none of these steps are both flags on.
  click_page(p.random_box().rect);
  check("random turns in order off", {{"Tank02_B"}, 0, true, true, false, true});
  click_page(p.button(1).rect);  // add every usable tank after the selection
  // Tank01_A and Tank03_C are added after the selected Tank02_B, which is not added twice, and
  // Tank04_D has no package; the selection moves to the last one added, row 2.
  check("add all", {{"Tank02_B", "Tank01_A", "Tank03_C"}, 2, true, true, false, true});
  click_page(p.button(0).rect);
  check("adding a tank twice selects it", {{"Tank02_B", "Tank01_A", "Tank03_C"}, 0, true, true, false, true});
  // Removal acts on the row clicked in the cycle list; removing the last row leaves the selection
  // on the new last row, and removing row 0 leaves it on row 0.
  click_row(p.cycle_list(), 2);
  click_page(p.button(2).rect);  // remove the last
  check("remove the last", {{"Tank02_B", "Tank01_A"}, 1, true, true, false, true});
  click_row(p.cycle_list(), 0);
  click_page(p.button(2).rect);  // remove the first
  check("remove the first", {{"Tank01_A"}, 0, true, true, false, true});
  click_page(p.random_box().rect);
  check("random off", {{"Tank01_A"}, 0, true, false, false, false});
  click_page(p.button(3).rect);  // empty the cycle
  check("clear", {{}, -1, false, false, false, false});
  click_page(p.button(2).rect);
  check("remove without a selection", {{}, -1, false, false, false, false});
}

TEST_F(TankPageTest, TheIntervalAppliesAtOnce) {
  TankPage& p = page();
  // The slider is enabled only once the cycle has entries and a box is ticked, so both are done
  // before dragging.
  click_page(p.button(1).rect);
  click_page(p.in_order_box().rect);
  gui::Slider& slider = p.interval_slider();
  ASSERT_NE(slider.state, gui::kStateDisabled);
  const gui::Point thumb{(slider.rect.left + slider.rect.right) / 2, (slider.rect.top + slider.rect.bottom) / 2};
  struct Case {
    std::int32_t to_x;
    std::uint32_t position;
    std::int64_t seconds;
    const char* hint;
  };
  // Dragging 30 pixels past either end of the track pins the thumb at the slider's ends: position
  // 201 at the right and 0 at the left, which the tank list takes as 86400 and 30 seconds.
  const Case cases[] = {
      {slider.track().right + 30, 201, 86400, "Change every 24:00:00"},
      {slider.track().left - 30, 0, 30, "Change every 00:00:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    const gui::Point from{(slider.rect.left + slider.rect.right) / 2, thumb.y};
    // The drag passes through the midpoint, so the thumb moves in more than one step before the
    // release.
    drag_page({from, gui::Point{(from.x + c.to_x) / 2, thumb.y}, gui::Point{c.to_x, thumb.y}});
    EXPECT_EQ(base::user_settings().u32(UserSettings::kTankCycleInterval), c.position);
    EXPECT_EQ(tanks.cycle_interval(), c.seconds) << "the tank list runs on the new interval";
    EXPECT_EQ(slider.hint, c.hint);
  }
}

TEST_F(TankPageTest, DraggingReordersTheCycleAndADoubleClickShowsTheTank) {
  TankPage& p = page();
  click_page(p.button(1).rect);  // every usable tank, in list order
  ASSERT_EQ(cycle_names(), (std::vector<std::string>{"Tank01_A", "Tank02_B", "Tank03_C"}));
  // Dragging row 0 onto row 1 moves Tank01_A below Tank02_B.
  drag_page({row_of(p.cycle_list(), 0), row_of(p.cycle_list(), 1)});
  EXPECT_EQ(cycle_names(), (std::vector<std::string>{"Tank02_B", "Tank01_A", "Tank03_C"}));
  EXPECT_EQ(cycle_rows(p), cycle_names());
  EXPECT_EQ(p.cycle_list().selected, 1) << "the selection follows the dragged entry";

  // A double click is sent as move, press and release followed by a DoubleClick step and its
  // release, here on the third cycle row, Tank03_C.
  const gui::Point at = on_page(row_of(p.cycle_list(), 2).x, row_of(p.cycle_list(), 2).y);
  run({move(at.x, at.y), press(at.x, at.y), release(at.x, at.y), Step{Input::DoubleClick, at.x, at.y},
       release(at.x, at.y)});
  // Tank03_C is row 2 of the tank list; with one row shown, first becomes 2 as well.
  EXPECT_EQ(p.tank_list().selected, 2);
  EXPECT_EQ(p.tank_list().first, 2) << "scrolled into view";
}

}  // namespace
