// The colours page driven with the mouse: the swatches open the picker, the
// picker's sliders and wheel edit the colour table of the settings, and the
// tank's colour cycle follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "base/interval_scale.h"
#include "pages/colour_page.h"
#include "page_fixture.h"
#include "scene/environment.h"

namespace {

using namespace pages_test;
using base::UserSettings;
using pages::ColourPage;
using scene::Environment;

constexpr std::size_t kBlock = UserSettings::kColourBlock;

std::uint32_t table_colour(int entry) {
  return base::user_settings().u32(UserSettings::kColourTable + 4 * static_cast<std::size_t>(entry));
}

// The phase colours the tank uses for a colour table entry, as a Windows
// colour value.
std::uint32_t tank_colour(const Environment& environment, int entry) {
  const scene::PhaseColours& phase = environment.phase_colours(static_cast<std::uint32_t>(ColourPage::phase_of_entry(entry)));
  const base::Vec4& c = entry < 6 ? phase.light : (entry % 2 == 0 ? phase.top : phase.bottom);
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)); };
  return byte(c.x) | byte(c.y) << 8 | byte(c.z) << 16;
}

class ColourPageTest : public ::testing::Test, public PanelFixture {
 protected:
  // Every colour of the table grey 0x808080, ambient 20%, cycling.
  void SetUp() override {
    for (int entry = 0; entry < 18; ++entry) {
      base::user_settings().set_u32(UserSettings::kColourTable + 4 * static_cast<std::size_t>(entry), 0x808080);
    }
    base::user_settings().set_u32(kBlock + Environment::kAmbientPercent, 20);
    environment = std::make_unique<Environment>(base::user_settings());
    pages::SceneLinks links;
    links.environment = environment.get();
    manager.set_scene_links(links);
  }
  void TearDown() override { manager.destroy(); }

  ColourPage& page() { return open_page<ColourPage>(ColourPage::kType); }
  // A point of the picker's wheel, (dx, dy) from its centre (up positive),
  // in page coordinates.
  gui::Point on_wheel(ColourPage& p, int dx, int dy) {
    const gui::Point centre = p.picker().wheel_centre();
    return gui::Point{p.picker().rect.left + centre.x + dx, p.picker().rect.top + centre.y - dy};
  }
  // The thumb's centre in page coordinates; a slider of the picker is
  // placed in the picker.
  gui::Point thumb_of(const gui::Slider& slider, ColourPage& p) {
    const gui::Point origin = origin_of(slider, p);
    return gui::Point{origin.x + (slider.rect.left + slider.rect.right) / 2,
                      origin.y + (slider.rect.top + slider.rect.bottom) / 2};
  }
  gui::Point origin_of(const gui::Slider& slider, ColourPage& p) {
    return slider.holder() == &p.picker() ? gui::Point{p.picker().rect.left, p.picker().rect.top} : gui::Point{};
  }
  // Drags a slider's thumb to the left or right end of its track.
  void drag_slider(const gui::Slider& slider, ColourPage& p, bool to_right) {
    const gui::Point from = thumb_of(slider, p);
    const std::int32_t x = origin_of(slider, p).x + (to_right ? slider.track().right + 20 : slider.track().left - 20);
    drag_page({from, gui::Point{(from.x + x) / 2, from.y}, gui::Point{x, from.y}});
  }

  std::unique_ptr<Environment> environment;
};

TEST_F(ColourPageTest, EverySwatchIsPlacedFromTheFirstPhasesAndShowsItsColour) {
  ASSERT_TRUE(layout_read);
  base::user_settings().set_u32(UserSettings::kColourTable + 4 * 13, 0x123456);
  ColourPage& p = page();
  const base::Rect light = p.swatch(0).rect, top = p.swatch(6).rect;
  for (int phase = 0; phase < 6; ++phase) {
    SCOPED_TRACE(phase);
    const std::int32_t dx = phase * (light.width() + ColourPage::kSwatchGap);
    EXPECT_EQ(p.swatch(phase).rect, base::offset(light, dx, 0));
    EXPECT_EQ(p.swatch(6 + 2 * phase).rect, base::offset(top, dx, 0));
    EXPECT_EQ(p.swatch(7 + 2 * phase).rect, base::offset(top, dx, top.height() + 4));
    EXPECT_EQ(p.swatch(phase).id, 3010 + phase);
    EXPECT_EQ(p.swatch(6 + 2 * phase).id, 3020 + 2 * phase);
    EXPECT_EQ(p.swatch(7 + 2 * phase).id, 3021 + 2 * phase);
  }
  EXPECT_EQ(p.swatch(13).colour, 0x123456u);
}

// A swatch opens the picker on its colour, makes its phase the tank's, and
// the wheel and sliders write the colour into the settings and the tank.
TEST_F(ColourPageTest, ThePickerEditsTheSwatchItOpenedOn) {
  struct Case {
    int entry;
    int wheel_dx, wheel_dy;  // a drag from the centre to here
    std::uint32_t after_wheel;
  };
  // Grey 128: the right rim is pure red at that brightness, straight up a
  // hue of 90 (green 128, red 64).
  const Case cases[] = {
      {0, 1000, 0, 0x000080},  // light of phase 0; a drag past the rim keeps the last colour inside
      {5, 0, 43, 0x008040},    // light of phase 5
      {6, 43, 0, 0x000080},    // top of phase 0
      {17, 0, 43, 0x008040},   // bottom of phase 5
  };
  ColourPage& p = page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    click_page(p.swatch(c.entry).rect);
    ASSERT_TRUE(p.picker().is_open());
    EXPECT_EQ(p.picker().entry(), c.entry);
    EXPECT_EQ(p.picker().slider(0).value, 128);
    EXPECT_EQ(p.picker().slider(3).value, 128);
    EXPECT_EQ(environment->phase(), static_cast<std::uint32_t>(ColourPage::phase_of_entry(c.entry)));
    // Inside the page, clear of the swatch.
    EXPECT_EQ(base::intersect(p.picker().rect, base::Rect{0, 0, p.rect.width(), p.rect.height()}), p.picker().rect);
    EXPECT_TRUE(base::intersect(p.picker().rect, p.swatch(c.entry).rect).empty());

    const gui::Point centre = on_wheel(p, 0, 0);
    const gui::Point half = on_wheel(p, std::min(c.wheel_dx / 2, 43), c.wheel_dy / 2);
    const gui::Point end = on_wheel(p, c.wheel_dx, c.wheel_dy);
    drag_page({centre, half, end});
    EXPECT_EQ(table_colour(c.entry), c.after_wheel);
    EXPECT_EQ(p.swatch(c.entry).colour, c.after_wheel);
    EXPECT_EQ(tank_colour(*environment, c.entry), c.after_wheel);
    EXPECT_EQ(p.picker().slider(0).value, static_cast<int>(c.after_wheel & 0xFF)) << "sliders follow the wheel";

    // The brightness slider all the way down: black, still the same hue.
    drag_slider(p.picker().slider(3), p, false);
    EXPECT_EQ(table_colour(c.entry), 0u);
    EXPECT_EQ(tank_colour(*environment, c.entry), 0u);
    drag_slider(p.picker().slider(3), p, true);
    // Hue 90 at full brightness: red 127.5, truncated.
    EXPECT_EQ(table_colour(c.entry) & 0xFF, c.after_wheel == 0x000080 ? 0xFFu : 0x7Fu);

    // Blue all the way up changes only blue.
    const std::uint32_t before = table_colour(c.entry);
    drag_slider(p.picker().slider(2), p, true);
    EXPECT_EQ(table_colour(c.entry), (before & 0xFFFF) | 0xFF0000u);
    EXPECT_EQ(p.picker().slider(3).value, 255);

    // A press outside closes it; the other swatches kept their grey.
    click_page(2, p.rect.height() - 4);
    EXPECT_FALSE(p.picker().is_open());
    EXPECT_FALSE(p.has_window(&p.picker()));
  }
  EXPECT_EQ(table_colour(1), 0x808080u);
  EXPECT_EQ(table_colour(16), 0x808080u);
}

TEST_F(ColourPageTest, GreyStaysGreyUnderTheBrightnessSliderAndTheReadoutsShowTheColour) {
  ColourPage& p = page();
  click_page(p.swatch(3).rect);
  EXPECT_EQ(p.picker().hsb_text(), "H(0)  S(0%)  B(50%)");
  EXPECT_EQ(manager.hint_text(), "H(0)  S(0%)  B(50%)") << "shown at once";
  drag_slider(p.picker().slider(3), p, true);
  EXPECT_EQ(table_colour(3), 0xFFFFFFu);
  EXPECT_EQ(p.picker().slider(0).hint, "R(255)  G(255)  B(255)");
  EXPECT_EQ(p.picker().slider(3).hint, "H(0)  S(0%)  B(100%)");
}

TEST_F(ColourPageTest, HoldingKeepsThePickedPhaseAndLocksTheInterval) {
  ColourPage& p = page();
  EXPECT_FALSE(p.hold_box().checked);
  click_page(p.hold_box().rect);
  EXPECT_TRUE(environment->holding());
  EXPECT_TRUE(p.hold_box().checked);
  EXPECT_EQ(p.hold_slider().state, gui::kStateDisabled);
  EXPECT_EQ(p.hold_label().state, gui::kStateDisabled) << "the label looks like its slider";
  const int position = p.hold_slider().value;
  drag_slider(p.hold_slider(), p, true);
  EXPECT_EQ(p.hold_slider().value, position) << "a disabled slider ignores the mouse";

  // Picking a swatch of phase 4 (its top colour) holds phase 4.
  click_page(p.swatch(14).rect);
  EXPECT_TRUE(environment->holding());
  EXPECT_EQ(environment->phase(), 4u);
  EXPECT_EQ(base::user_settings().u32(kBlock + Environment::kHeldPhase), 4u);
  click_page(2, p.rect.height() - 4);

  click_page(p.hold_box().rect);
  EXPECT_FALSE(environment->holding());
  EXPECT_EQ(p.hold_slider().state, gui::kStateNormal);
}

TEST_F(ColourPageTest, TheSlidersStoreTheIntervalAndTheAmbientLight) {
  ColourPage& p = page();
  EXPECT_EQ(p.ambient_slider().value, 20);
  struct Case {
    gui::Slider* slider;
    bool to_right;
    std::size_t field;
    std::uint32_t stored;
    const char* hint;
  };
  const Case cases[] = {
      {&p.hold_slider(), true, base::kColourHoldInterval, 226, "Each phase lasts 24:00:00"},
      {&p.hold_slider(), false, base::kColourHoldInterval, 0, "Each phase lasts 00:00:05"},
      {&p.ambient_slider(), true, kBlock + Environment::kAmbientPercent, 100, "Ambient light 100%"},
      {&p.ambient_slider(), false, kBlock + Environment::kAmbientPercent, 0, "Ambient light 0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    drag_slider(*c.slider, p, c.to_right);
    EXPECT_EQ(base::user_settings().u32(c.field), c.stored);
    EXPECT_EQ(c.slider->hint, c.hint);
  }
  // The light follows the ambient percentage at once.
  EXPECT_EQ(environment->light().ambient.x, 0.0f);
  drag_slider(p.ambient_slider(), p, true);
  EXPECT_EQ(environment->light().ambient.x, environment->light().diffuse.x);
}

TEST_F(ColourPageTest, TheSliderLabelsTakeTheSlidersLook) {
  ColourPage& p = page();
  const gui::Point thumb = thumb_of(p.ambient_slider(), p);
  const gui::Point at = on_page(thumb.x, thumb.y);
  run({move(at.x, at.y)});
  EXPECT_EQ(p.ambient_slider().state, gui::kStateHover);
  run({press(at.x, at.y)});
  EXPECT_EQ(p.ambient_slider().state, gui::kStatePressed);
  EXPECT_EQ(p.hold_label().state, gui::kStateNormal);
  EXPECT_NE(p.ambient_slider().state, gui::kStateNormal);
  run({release(at.x, at.y), move(1, 1)});
  EXPECT_EQ(p.ambient_slider().state, gui::kStateNormal);
}

TEST_F(ColourPageTest, WithoutTheWheelPictureTheWheelTakesNoClicks) {
  std::filesystem::remove(shipped.folder.path() + "Icons/HSL.tga");
  ColourPage& p = page();
  click_page(p.swatch(2).rect);
  ASSERT_TRUE(p.picker().is_open());
  EXPECT_EQ(p.picker().wheel_radius(), 0.0);
  // Where the wheel would be: the picker's right half.
  const gui::Point at{p.picker().rect.left + 150, p.picker().rect.top + 47};
  drag_page({at, gui::Point{at.x + 5, at.y}});
  EXPECT_EQ(table_colour(2), 0x808080u);
  EXPECT_TRUE(p.picker().is_open());
}

}  // namespace
