// The logo and the information and help boxes of the running application,
// on the recording device with the generated content.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app_harness.h"
#include "host/accelerators.h"
#include "host/aquarium_overlays.h"

namespace {

using host_test::AppHarness;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each corner sits 8 in from the view's edges, for example 100 + 8 = 108 and 350 - 8 = 342, with
// its fractions at 0 or 1. Anchor 5 expects the centre (300, 200) with both fractions at 0.5.
TEST(AnchorPlacement, CornersKeepTheirMarginAndOthersCentre) {
  const base::Rect view{100, 50, 500, 350};
  struct Case {
    int anchor;
    host::AnchorPlacement expected;
  };
  const Case cases[] = {
      {0, {108, 58, 0.0f, 0.0f}},    {1, {108, 342, 0.0f, 1.0f}},  {16, {492, 58, 1.0f, 0.0f}},
      {17, {492, 342, 1.0f, 1.0f}}, {5, {300, 200, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    const host::AnchorPlacement at = host::anchor_placement(view, c.anchor, 8);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
    EXPECT_EQ(at.fx, c.expected.fx);
    EXPECT_EQ(at.fy, c.expected.fy);
  }
}

struct OverlaysTest : ::testing::Test {
  // Each call replaces the harness. The drain after create_application handles the queued messages
  // before the overlays are checked.
  host::AquariumApplication& start(const std::string& command_line) {
    harness = std::make_unique<AppHarness>(command_line);
    host::AquariumApplication& app = harness->make();
    EXPECT_TRUE(app.create_application());
    harness->drain();
    EXPECT_NE(app.overlays(), nullptr);
    return app;
  }
  std::unique_ptr<AppHarness> harness;
};

TEST_F(OverlaysTest, InformationBoxShowsTheInfoTextAndTheStatistics) {
  host::AquariumApplication& app = start("Brinewick.scr /r");
  // No bubbles and specks: a single one is drawn as two triangles too.
  base::UserSettings& settings = base::user_settings();
  settings.set_i32(base::UserSettings::kSmallBubbleRate, 0);
  settings.set_i32(base::UserSettings::kBigBubbleRate, 0);
  settings.set_i32(base::UserSettings::kSpeckCount, 0);
  // The settings are changed in place, so they take effect only after being applied to the
  // aquarium.
  app.aquarium().apply_water_settings();
  app.on_command(host::command::kInfoBox);
  const gui::TextureText& box = app.overlays()->info_box();
  ASSERT_TRUE(box.built());
  // rfind at position 0 tests for a prefix: the box must begin with this line.
  EXPECT_EQ(box.text().rfind("Pelorin Tessaly - press S again to hide this.\n", 0), 0u) << box.text();
  char statistics[128];
  app.statistics_text(statistics, sizeof statistics);
  // The box is expected to hold the statistics text, then a newline, then the device description.
  EXPECT_TRUE(contains(box.text(), std::string(statistics) + "\n" + app.device_description())) << box.text();
  EXPECT_EQ(box.box_rect().left, app.view_rect().left);
  EXPECT_EQ(box.box_rect().top, app.view_rect().top);

  // Drawn after the scene, and rebuilt each frame it shows.
  harness->last_device->clear_calls();
  // The clock is advanced so that the frame rendered here is a new one.
  harness->now += 0.05;
  app.render_frame();
  const auto& calls = harness->last_device->calls;
  // The search runs from the end of the calls. A smaller distance from rbegin means a later call,
  // so the overlay's draw must come after the last indexed draw of the scene.
  const auto scene = std::find_if(calls.rbegin(), calls.rend(),
                                  [](const std::string& c) { return c.rfind("draw_indexed", 0) == 0; });
  const auto overlay = std::find(calls.rbegin(), calls.rend(), "draw 4 0 2");
  ASSERT_NE(overlay, calls.rend()) << "the box is drawn";
  EXPECT_LT(overlay - calls.rbegin(), scene - calls.rbegin()) << "after the scene";

  app.on_command(host::command::kInfoBox);
  harness->last_device->clear_calls();
  app.render_frame();
  // `calls` refers to the device's list, so after clear_calls it holds only this frame's calls.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw 4 0 2"), 0) << "hidden again";
}

TEST_F(OverlaysTest, HelpBoxListsTheKeysOfTheRunMode) {
  struct Case {
    const char* command_line;
    const char* shown;
    const char* left_out;
  };
  // Each run mode lists its own Esc line and leaves out the other mode's line. Only /r offers
  // switching between a window and full screen.
  const Case cases[] = {
      {"Brinewick.scr /r", "Esc: close the aquarium\n", "Esc: end the screen saver"},
      {"Brinewick.scr /s", "Esc: end the screen saver\n", "F: switch between a window and full screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command_line);
    host::AquariumApplication& app = start(c.command_line);
    app.on_command(host::command::kHelp);
    ASSERT_TRUE(base::runtime_state().has(base::RuntimeState::kHelpBox));
    const gui::TextureText& box = app.overlays()->help_box();
    EXPECT_TRUE(contains(box.text(), c.shown)) << box.text();
    EXPECT_FALSE(contains(box.text(), c.left_out));
    EXPECT_TRUE(contains(box.text(), "F1: show or hide this help\n"));
    EXPECT_FALSE(contains(box.text(), "Ctrl + right click"));
    // In the middle of the back buffer.
    const base::Rect rect = box.box_rect();
    // Integer halving of the box and of the back buffer can differ by one, hence the tolerance of
    // 1.
    EXPECT_NEAR((rect.left + rect.right) / 2, app.back_buffer_width() / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, app.back_buffer_height() / 2, 1);
    // F1 again, or Space, hides it.
    app.on_command(host::command::kHelp);
    EXPECT_FALSE(base::runtime_state().has(base::RuntimeState::kHelpBox));
    // The help box is opened again, to show that Space (kSettings) also hides it.
    app.on_command(host::command::kHelp);
    app.on_command(host::command::kSettings);
    EXPECT_FALSE(base::runtime_state().has(base::RuntimeState::kHelpBox));
  }
}

TEST_F(OverlaysTest, LogoSitsAtTheBottomLeftOfTheView) {
  host::AquariumApplication& app = start("Brinewick.scr /r");
  ASSERT_TRUE(app.overlays()->has_logo());
  const base::Rect logo = app.overlays()->logo().covered();
  const base::Rect view = app.view_rect();
  // The logo keeps an 8-pixel margin from the view's left and bottom edges.
  EXPECT_EQ(logo.left, view.left + 8);
  EXPECT_EQ(logo.bottom, view.bottom - 8);
  EXPECT_GT(logo.width(), 0);
  EXPECT_LE(logo.width(), 160) << "a small emblem";
}

}  // namespace
