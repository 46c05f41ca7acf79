// The fish page driven with the mouse: single fish added and taken out in
// the list, the random set chosen, counted and applied, the renewal flags
// and their interval.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/interval_scale.h"
#include "fish/fish_population.h"
#include "forge/language/language_tables.h"
#include "gui/language.h"
#include "gui/look.h"
#include "page_fixture.h"
#include "pages/fish_page.h"
#include "render/package_builder.h"
#include "render/package_reader.h"

namespace {

using namespace pages_test;
using base::UserSettings;
using fish::kRandomKind;
using pages::FishGrid;
using pages::FishPage;

// The tests count on these two being the only kinds of the six that may swim: "all that may swim"
// selects just them, and with unique random fish the maximum is 2.
constexpr int kBlue = 10008;  // the two kinds that may swim come first
constexpr int kGold = 30001;

// Stands in for the fish manager: keeps the kind of each slot's fish.
class FakeSlots : public fish::FishSlots {
 public:
  // Records the kind under its slot and reports success, so each fish the population adds shows up
  // here and the map's size can be checked against population.count().
  bool create_fish(int slot, int kind, render::PackageReader&) override {
    fish[slot] = kind;
    return true;
  }
  // Erasing a slot the map does not hold is a no-op for std::map, so removals of absent fish leave
  // the map unchanged.
  void remove_fish(int slot) override { fish.erase(slot); }
  void remove_all() override { fish.clear(); }
  void drop_food() override {}

  // Keyed by slot, so a second fish created in the same slot replaces the first and the size is
  // the number of occupied slots.
  std::map<int, int> fish;  // slot -> kind
};

// PanelFixture supplies the manager, the shipped folder and the mouse helpers (click_page, run,
// drag_page, on_page) that every test here drives the page with.
class FishPageTest : public ::testing::Test, public PanelFixture {
 protected:
  // Six kinds, two of which may swim: one column of six rows cannot show
  // them all with the random cell.
  void SetUp() override {
    // Each kind gets its own package under Fish/ named after the kind, so the catalogue built from
    // that folder has six entries.
    for (int kind : {kBlue, kGold, 30005, 12345, 20001, 20002}) {
      render::PackageBuilder builder;
      builder.add(std::vector<std::uint8_t>{1, 2, 3}, "fish.m8", true);
      shipped.folder.write("Fish/" + std::to_string(kind) + ".vmf", *builder.encode(std::to_string(kind)));
    }
    // Set before the catalogue is built: every kind then starts selected for the random pool, as
    // the first random-mode case shows by deselecting blue and leaving the other five.
    base::user_settings().set_flag(UserSettings::kAllKindsInPool, true);
    population.BuildCatalogue(shipped.folder.path() + "Fish/");
    // Only the population is linked; the test without a tank passes empty links instead, and the
    // page then stores the table alone.
    pages::SceneLinks links;
    links.population = &population;
    manager.set_scene_links(links);
  }
  // Destroying the manager here tears the page down before the fixture's members, which the page
  // points at through the links, go away.
  void TearDown() override { manager.destroy(); }

  FishPage& page() { return open_page<FishPage>(FishPage::kType); }

  // A point of a grid's cell in page coordinates: its picture or its count.
  gui::Point cell_point(FishGrid& grid, int index, bool count_part) {
    // cell_rect is relative to the grid, so the grid's own origin is added below to give page
    // coordinates.
    const base::Rect r = grid.cell_rect(index);
    // The picture part is hit 12 pixels into the cell, the count part 10 pixels past the picture;
    // for a cell at left 0 with a 90-pixel picture that is x 12 or x 100.
    const std::int32_t x = count_part ? r.left + grid.picture_width() + 10 : r.left + 12;
    return gui::Point{grid.rect.left + x, grid.rect.top + (r.top + r.bottom) / 2};
  }
  void click_cell(FishGrid& grid, int index, bool count_part = false) {
    const gui::Point at = cell_point(grid, index, count_part);
    click_page(at.x, at.y);
  }
  // Linear search over the grid's cells; -1 when no cell holds the kind.
  int cell_of(FishGrid& grid, int kind) {
    for (std::size_t i = 0; i < grid.cells().size(); ++i) {
      if (grid.cells()[i] == kind) return static_cast<int>(i);
    }
    return -1;
  }
  void click_kind(FishGrid& grid, int kind, bool count_part = false) { click_cell(grid, cell_of(grid, kind), count_part); }

  // Each slot in the settings record is a 4-byte i32, so slot i is read at kFishSlots + 4 * i;
  // slot 2, for example, sits at kFishSlots + 8.
  int slots_of(int kind) const {
    int n = 0;
    for (std::size_t i = 0; i < UserSettings::kFishSlotCount; ++i) {
      if (base::user_settings().i32(UserSettings::kFishSlots + 4 * i) == kind) ++n;
    }
    return n;
  }
  // Kinds come out in catalogue order, so the expected vectors in the random-mode test list blue
  // and gold before 12345, 20001, 20002 and 30005.
  std::vector<int> selected_kinds() const {
    std::vector<int> kinds;
    for (std::size_t i = 0; i < population.catalogue().size(); ++i) {
      if (population.catalogue().item(i)->selected) kinds.push_back(population.catalogue().item(i)->kind);
    }
    return kinds;
  }
  bool flag(std::uint32_t bit) const { return base::user_settings().flag(bit); }

  // Declared before the population so it is constructed first; the population is built around a
  // reference to it.
  FakeSlots slots;
  fish::FishPopulation population{slots};
};

TEST_F(FishPageTest, TheListAddsAndTakesOutSingleFish) {
  FishPage& p = page();
  FishGrid& grid = p.fish_grid();
  // The page opens in list mode with the random cell at index 0, which the cases below and
  // cell_point's callers rely on.
  ASSERT_EQ(p.mode(), FishPage::kListMode);
  ASSERT_EQ(grid.cells().front(), kRandomKind) << "the random cell comes first";
  struct Case {
    const char* step;
    int kind;  // 0: the clear button
    bool count_part;
    int blue, gold, random, fish;
  };
  // A click on the picture part adds one fish, on the count part takes one out; removals with none
  // left and additions of a kind that may not swim leave every count as it was.
  const Case cases[] = {
      {"+1 blue", kBlue, false, 1, 0, 0, 1},
      {"+1 gold", kGold, false, 1, 1, 0, 2},
      {"+1 random", kRandomKind, false, 1, 1, 1, 3},
      {"+1 blue again", kBlue, false, 2, 1, 1, 4},
      {"-1 blue", kBlue, true, 1, 1, 1, 3},
      {"-1 random", kRandomKind, true, 1, 1, 0, 2},
      {"-1 random with none", kRandomKind, true, 1, 1, 0, 2},
      {"+1 on a kind that may not swim", 30005, false, 1, 1, 0, 2},
      {"clear", 0, false, 0, 0, 0, 0},
      {"-1 blue with none", kBlue, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Kind 0 stands for list_button(1), which empties the tank at once.
    if (c.kind == 0) {
      click_page(p.list_button(1).rect);
    } else {
      click_kind(grid, c.kind, c.count_part);
    }
    EXPECT_EQ(slots_of(kBlue), c.blue);
    EXPECT_EQ(slots_of(kGold), c.gold);
    EXPECT_EQ(slots_of(kRandomKind), c.random);
    // The population's count and the fake's occupied slots must agree after each step, so no fish
    // is counted without a slot.
    EXPECT_EQ(population.count(), c.fish);
    EXPECT_EQ(static_cast<int>(slots.fish.size()), c.fish);
    EXPECT_EQ(p.label(FishPage::kFishCount).text, "Fish: " + std::to_string(c.fish));
  }
  // The capacity label stays at 15 through every case because it reads the tank's size, not the
  // fish in it.
  EXPECT_EQ(p.label(FishPage::kCapacityLabel).text, "Room for 15");
}

TEST_F(FishPageTest, TheTankHoldsNoMoreThanItsCapacity) {
  FishPage& p = page();
  // Three clicks beyond capacity must be refused, so the count stops at kCapacity and every stored
  // slot holds gold.
  for (int i = 0; i < fish::FishPopulation::kCapacity + 3; ++i) click_kind(p.fish_grid(), kGold);
  EXPECT_EQ(population.count(), fish::FishPopulation::kCapacity);
  EXPECT_EQ(slots_of(kGold), fish::FishPopulation::kCapacity);
}

TEST_F(FishPageTest, HintsAndHoldingTheButtonRepeatEveryThirdTick) {
  FishPage& p = page();
  // Cell 1 is the first kind after the random cell; the blue count at the end shows it is blue.
  const gui::Point picture = on_page(cell_point(p.fish_grid(), 1, false).x, cell_point(p.fish_grid(), 1, false).y);
  const gui::Point count = on_page(cell_point(p.fish_grid(), 1, true).x, cell_point(p.fish_grid(), 1, true).y);
  run({move(picture.x, picture.y), move(picture.x + 1, picture.y)});
  EXPECT_EQ(manager.hint_text(), "+1");
  run({move(count.x, count.y)});
  EXPECT_EQ(manager.hint_text(), "-1");

  // Moving onto the picture first makes the press land on the hovered part.
  run({move(picture.x, picture.y), press(picture.x, picture.y)});
  EXPECT_EQ(population.count(), 0) << "a press alone changes nothing";
  // The first repeat comes 0.3 s after the press, then one every 0.2 s;
  // every third makes a change.
  const int expected_after_tick[] = {0, 0, 0, 1, 1, 1, 2};
  for (int i = 0; i < 7; ++i) {
    run({tick(0.2)});
    EXPECT_EQ(population.count(), expected_after_tick[i]) << "tick " << i + 1;
  }
  run({release(picture.x, picture.y)});
  // Two changes from repeats plus one from the release give three blue fish.
  EXPECT_EQ(population.count(), 3) << "the release makes the click's change";
  EXPECT_EQ(slots_of(kBlue), 3);
}

TEST_F(FishPageTest, TheColumnButtonTogglesTheGridAndEveryKindHasACell) {
  FishPage& p = page();
  FishGrid& grid = p.fish_grid();
  // The grid's width includes the scroll track, read from the look so the expectations follow
  // whatever size the look gives it.
  const std::int32_t bar = gui::part_size(gui::part::kScrollTrack).width;
  struct Expect {
    bool flag;
    int columns;
    std::int32_t width;
    std::size_t cells;
  };
  // One column: seven cells (the random one and six kinds) for six rows
  // shown: the grid gets a seventh row instead of a negative padding.
  const Expect expects[] = {{false, 1, bar + 103 + 2, 7}, {true, 3, bar + 309 + 2, 18}, {false, 1, bar + 103 + 2, 7}};
  for (std::size_t i = 0; i < std::size(expects); ++i) {
    SCOPED_TRACE(i);
    // The first case checks the default before any click; each later click toggles the column
    // flag.
    if (i > 0) click_page(p.list_button(2).rect);
    const Expect& e = expects[i];
    EXPECT_EQ(flag(UserSettings::kThreeFishColumns), e.flag);
    EXPECT_EQ(grid.columns(), e.columns);
    EXPECT_EQ(grid.rect.width(), e.width);
    // Six rows of 41 pixels plus one pixel: 247 in either layout, since only the width changes.
    EXPECT_EQ(grid.rect.height(), 41 * 6 + 1);
    EXPECT_EQ(grid.cells().size(), e.cells);
    // With three columns the seven cells are padded to 18, six rows of three, so rows times
    // columns always equals the cell count.
    EXPECT_EQ(grid.count() * grid.columns(), static_cast<int>(e.cells));
    EXPECT_EQ(grid.cells()[6], 30005) << "the last kind keeps its cell";
  }
}

TEST_F(FishPageTest, TheRandomModeChoosesCountsAndAppliesTheSet) {
  FishPage& p = page();
  // list_button(0) switches to random mode, swapping the list panel for the random panel.
  click_page(p.list_button(0).rect);
  ASSERT_EQ(p.mode(), FishPage::kRandomMode);
  ASSERT_TRUE(p.has_window(&p.random_panel()));
  ASSERT_FALSE(p.has_window(&p.list_panel()));
  FishGrid& kinds = p.kind_grid();
  EXPECT_EQ(kinds.cells().size(), 20u) << "six kinds, padded to the four rows shown";

  struct Case {
    const char* step;
    std::function<void()> act;
    std::vector<int> selected;
    int requested, maximum, random_fish;
    bool pending;
  };
  // Builds a case action that clicks random_button(i); i is copied so each case keeps its own
  // index. The buttons used are 0 back to the list, 1 none, 2 all that may swim, 3 more, 4 fewer
  // and 5 apply.
  const auto button = [&](int i) { return [&, i] { click_page(p.random_button(i).rect); }; };
  // The requested count is capped by the maximum, 0 when nothing is chosen; any change marks the
  // set pending until apply or a return to the list puts the random fish in the tank.
  const Case cases[] = {
      {"deselect blue", [&] { click_kind(kinds, kBlue); }, {kGold, 12345, 20001, 20002, 30005}, 0, 15, 0, true},
      {"a kind that may not swim stays", [&] { click_kind(kinds, 30005); },
       {kGold, 12345, 20001, 20002, 30005}, 0, 15, 0, true},
      {"none", button(1), {}, 0, 0, 0, true},
      {"more with none chosen", button(3), {}, 0, 0, 0, true},
      {"all that may swim", button(2), {kBlue, kGold}, 0, 15, 0, true},
      {"more", button(3), {kBlue, kGold}, 1, 15, 0, true},
      {"more", button(3), {kBlue, kGold}, 2, 15, 0, true},
      {"more", button(3), {kBlue, kGold}, 3, 15, 0, true},
      {"fewer", button(4), {kBlue, kGold}, 2, 15, 0, true},
      {"apply", button(5), {kBlue, kGold}, 2, 15, 2, false},
      {"select blue off", [&] { click_kind(kinds, kBlue); }, {kGold}, 2, 15, 2, true},
      {"more", button(3), {kGold}, 3, 15, 2, true},
      {"back to the list applies", button(0), {kGold}, 3, 15, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    c.act();
    EXPECT_EQ(selected_kinds(), c.selected);
    EXPECT_EQ(p.requested_random(), c.requested);
    EXPECT_EQ(p.random_maximum(), c.maximum);
    EXPECT_EQ(slots_of(kRandomKind), c.random_fish);
    EXPECT_EQ(population.count(), c.random_fish);
    EXPECT_EQ(p.random_pending(), c.pending);
    EXPECT_EQ(p.label(FishPage::kRandomCount).text, "Random: " + std::to_string(c.requested));
    // No chosen fish are in the tank, so all 15 places stay open for random fish.
    EXPECT_EQ(p.label(FishPage::kRandomRoom).text, "Places: 15");
  }
  EXPECT_EQ(p.mode(), FishPage::kListMode);
  EXPECT_EQ(p.random_button(0).state, gui::kStateNormal) << "no pressed look left for the next time";
  EXPECT_EQ(p.list_button(0).state, gui::kStateNormal);
  // Gold is the only selected kind when the set is applied, so each of the three random fish drew
  // it.
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(population.random_kind(slot), kGold) << "drawn from the set";
  // The selection is stored: gold alone.
  EXPECT_FALSE(flag(UserSettings::kAllKindsInPool));
  EXPECT_EQ(base::user_settings().u32(UserSettings::kRandomPoolCount), 1u);
  EXPECT_EQ(base::user_settings().i32(UserSettings::kRandomPool), kGold);
}

TEST_F(FishPageTest, RandomCountEdges) {
  FishPage& p = page();
  // Three fish of chosen kinds leave twelve places for random fish.
  for (int i = 0; i < 3; ++i) click_kind(p.fish_grid(), kBlue);
  click_kind(p.fish_grid(), kRandomKind);
  click_page(p.list_button(0).rect);
  // Entering random mode starts the request from the random fish already in the tank.
  EXPECT_EQ(p.requested_random(), 1) << "the random fish in the tank";
  EXPECT_EQ(p.random_room(), 12);
  EXPECT_EQ(p.label(FishPage::kRandomRoom).text, "Places: 12");

  // Each of another kind: as many as the kinds that may swim, though all
  // six are chosen.
  click_page(p.unique_box().rect);
  EXPECT_TRUE(flag(UserSettings::kUniqueRandomFish));
  EXPECT_TRUE(p.unique_box().checked);
  for (int i = 0; i < 5; ++i) click_page(p.random_button(3).rect);
  EXPECT_EQ(p.requested_random(), 2);
  EXPECT_EQ(p.random_maximum(), 2);
  click_page(p.random_button(5).rect);
  EXPECT_EQ(slots_of(kRandomKind), 2);
  // The two random fish follow the three blue ones in slots 3 and 4, and unique drawing gives them
  // different kinds.
  EXPECT_NE(population.random_kind(3), population.random_kind(4));

  // No kind chosen: nothing to draw, and applying takes every random fish
  // out.
  click_page(p.random_button(1).rect);
  EXPECT_EQ(p.requested_random(), 0);
  click_page(p.random_button(3).rect);
  EXPECT_EQ(p.requested_random(), 0);
  click_page(p.random_button(4).rect);
  EXPECT_EQ(p.requested_random(), 0);
  click_page(p.random_button(5).rect);
  EXPECT_EQ(slots_of(kRandomKind), 0);
  EXPECT_EQ(slots_of(kBlue), 3) << "the chosen fish stay";
  EXPECT_EQ(population.count(), 3);
}

TEST_F(FishPageTest, TakingOutAKindLeavesTheRandomFishThatDrewIt) {
  FishPage& p = page();
  // Chooses blue alone and asks for one random fish; returning to the list applies it, so the
  // random fish drawn is blue.
  click_page(p.list_button(0).rect);
  click_page(p.random_button(1).rect);  // none
  click_kind(p.kind_grid(), kBlue);
  click_page(p.random_button(3).rect);
  click_page(p.random_button(0).rect);  // back to the list: applied
  ASSERT_EQ(population.random_kind(0), kBlue);
  click_kind(p.fish_grid(), kBlue);
  ASSERT_EQ(slots_of(kBlue), 1);
  // The first count-part click takes out the chosen blue fish; the second finds none and must not
  // touch the random fish that drew blue.
  click_kind(p.fish_grid(), kBlue, true);
  click_kind(p.fish_grid(), kBlue, true);
  EXPECT_EQ(slots_of(kBlue), 0);
  EXPECT_EQ(slots_of(kRandomKind), 1);
  EXPECT_EQ(population.random_kind(0), kBlue) << "only the random cell takes a random fish out";
  EXPECT_EQ(population.count(), 1);
}

TEST_F(FishPageTest, LeavingThePageOrClosingThePanelAppliesAPendingSet) {
  FishPage& p = page();
  click_page(p.list_button(0).rect);
  click_page(p.random_button(3).rect);
  click_page(p.random_button(3).rect);
  ASSERT_TRUE(p.random_pending());
  EXPECT_EQ(population.count(), 0);
  // Selecting another page applies the two pending random fish before the fish page is left.
  manager.select_page(0);
  EXPECT_EQ(population.count(), 2);
  EXPECT_FALSE(p.random_pending());
  manager.select_page(FishPage::kType);
  EXPECT_EQ(p.mode(), FishPage::kRandomMode) << "the mode stays while the page exists";
  EXPECT_EQ(p.requested_random(), 2);

  // Closing the panel leaves the page too.
  click_page(p.random_button(4).rect);
  ASSERT_TRUE(p.random_pending());
  manager.close();
  EXPECT_EQ(population.count(), 1);
  EXPECT_FALSE(p.random_pending());
}

TEST_F(FishPageTest, TheRenewalBoxesExcludeEachOtherAndTheSliderFollows) {
  FishPage& p = page();
  // The renewal boxes and the slider sit on the random panel, so random mode is entered first.
  click_page(p.list_button(0).rect);
  struct Case {
    const char* step;
    gui::CheckBox* box;
    bool on_tank_change, periodic, slider_on;
  };
  // Checking either box clears the other; the slider is enabled only while the periodic box is
  // checked.
  const Case cases[] = {
      {"tank change on", &p.tank_change_box(), true, false, false},
      {"periodic on clears tank change", &p.periodic_box(), false, true, true},
      {"tank change on clears periodic", &p.tank_change_box(), true, false, false},
      {"tank change off", &p.tank_change_box(), false, false, false},
      {"periodic on", &p.periodic_box(), false, true, true},
      {"periodic off", &p.periodic_box(), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    click_page(c.box->rect);
    EXPECT_EQ(flag(UserSettings::kRerollOnTankChange), c.on_tank_change);
    EXPECT_EQ(flag(UserSettings::kRerollPeriodically), c.periodic);
    EXPECT_EQ(p.tank_change_box().checked, c.on_tank_change);
    EXPECT_EQ(p.periodic_box().checked, c.periodic);
    EXPECT_EQ(p.interval_slider().state != gui::kStateDisabled, c.slider_on);
  }
}

TEST_F(FishPageTest, TheSliderSetsTheRerollInterval) {
  FishPage& p = page();
  click_page(p.list_button(0).rect);
  // The periodic box enables the slider, which the drags below need.
  click_page(p.periodic_box().rect);
  gui::Slider& slider = p.interval_slider();
  ASSERT_NE(slider.state, gui::kStateDisabled);
  const std::int32_t y = (slider.rect.top + slider.rect.bottom) / 2;
  struct Case {
    std::int32_t to_x;
    std::uint32_t position;
    double seconds;
    const char* hint;
  };
  // Dragging 30 pixels past either end of the track pins the slider at its ends: position 201
  // gives 86400 s and position 0 gives 30 s.
  const Case cases[] = {
      {slider.track().right + 30, 201, 86400, "Renew every 24:00:00"},
      {slider.track().left - 30, 0, 30, "Renew every 00:00:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    const gui::Point from{(slider.rect.left + slider.rect.right) / 2, y};
    // The drag goes through the slider's middle to the target in three points, so the slider sees
    // a press, a move and a release.
    drag_page({from, gui::Point{(from.x + c.to_x) / 2, y}, gui::Point{c.to_x, y}});
    EXPECT_EQ(base::user_settings().u32(UserSettings::kRerollInterval), c.position);
    // The population's interval must change with the setting, not only the stored position.
    EXPECT_EQ(population.reroll_interval(), c.seconds) << "the population runs on the new interval";
    EXPECT_EQ(slider.hint, c.hint);
  }
}

// Hints that are not the formats the page expects are shown as they stand
// or give way to a plain caption and value, never read as formats.
TEST_F(FishPageTest, FormatsFromTheTablesAreCheckedBeforeUse) {
  const std::string shipped_hints = forge::language_table_text(forge::LanguageTable::GuiHint);
  std::string hints;
  // Copies the shipped hint table line by line, each kept with its newline, dropping the two
  // entries that are replaced below.
  for (std::size_t at = 0; at < shipped_hints.size();) {
    const std::size_t end = shipped_hints.find('\n', at) + 1;
    const std::string line = shipped_hints.substr(at, end - at);
    // rfind with position 0 matches only at the start of the line, so this tests a prefix.
    if (line.rfind("2002 ", 0) != 0 && line.rfind("2113 ", 0) != 0) hints += line;
    at = end;
  }
  // The replacements carry format specifiers the page does not expect; the label must show its
  // line verbatim and the slider hint fall back to the plain caption and value.
  hints += "2002 %s fish %n\r\n2113 %d %s\r\n";
  shipped.folder.write(forge::language_table_file(forge::LanguageTable::GuiHint), hints);
  // Resetting the tables before the page opens makes the page read the rewritten file.
  gui::reset_tables();
  FishPage& p = page();
  EXPECT_EQ(p.label(FishPage::kFishCount).text, "%s fish %n");
  click_page(p.list_button(0).rect);
  click_page(p.periodic_box().rect);
  EXPECT_EQ(p.interval_slider().hint, "Renew every 00:00:30");
}

TEST(FishPageWithoutTank, ThePageStoresTheTableOnly) {
  PanelFixture panel;
  // Empty links: the page has no population, so clicks change only the stored slot table.
  panel.manager.set_scene_links(pages::SceneLinks{});
  panel.manager.select_page(FishPage::kType);
  auto& p = dynamic_cast<FishPage&>(*panel.manager.page(FishPage::kType));
  ASSERT_EQ(p.fish_grid().cells().front(), kRandomKind);
  const base::Rect r = p.fish_grid().cell_rect(0);
  const auto click = [&](std::int32_t x) {
    panel.click_page(p.fish_grid().rect.left + r.left + x, p.fish_grid().rect.top + (r.top + r.bottom) / 2);
  };
  // Two clicks on the random cell's picture store the random kind in slots 0 and 1.
  click(10);
  click(10);
  EXPECT_EQ(base::user_settings().i32(UserSettings::kFishSlots), kRandomKind);
  EXPECT_EQ(base::user_settings().i32(UserSettings::kFishSlots + 4), kRandomKind);
  // A click on the count part clears the last filled slot, slot 1, leaving one fish.
  click(p.fish_grid().picture_width() + 10);
  EXPECT_EQ(base::user_settings().i32(UserSettings::kFishSlots + 4), 0);
  EXPECT_EQ(p.label(FishPage::kFishCount).text, "Fish: 1");
}

}  // namespace
