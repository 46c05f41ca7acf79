// The settings panel inside the application: Space opens it at the mouse,
// and its command buttons reach the program (the settings dialogs, the help
// box, closing, quitting).
#include <gtest/gtest.h>

#include <algorithm>

#include "app_harness.h"
#include "host/accelerators.h"

namespace {

using platform::make_point_lparam;

struct SettingsPanelTest : ::testing::Test {
  void SetUp() override {
    app = &harness.make();
    ASSERT_TRUE(app->create_application());
    harness.drain();
  }
  // A click at the centre of a rectangle of the panel.
  void click(const base::Rect& r) {
    const gui::Point panel = app->gui().panel_position();
    const std::int64_t at = make_point_lparam(panel.x + (r.left + r.right) / 2, panel.y + (r.top + r.bottom) / 2);
    app->window_procedure(platform::WM_MOUSEMOVE, 0, at);
    app->window_procedure(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
    app->window_procedure(platform::WM_LBUTTONUP, 0, at);
  }
  const base::Rect& command_button(std::uint16_t id) {
    return app->gui().layout().command_buttons[static_cast<std::size_t>(id - 9020)];
  }

  host_test::AppHarness harness{"Brinewick.scr /r"};
  host::AquariumApplication* app = nullptr;
};

TEST_F(SettingsPanelTest, SpaceOpensThePanelAtTheMouseAndClosesIt) {
  app->window_procedure(platform::WM_MOUSEMOVE, 0, make_point_lparam(500, 300));
  app->on_command(host::command::kSettings);
  ASSERT_TRUE(app->gui().shown());
  EXPECT_EQ(app->gui().layout_name(), "Layout01");
  const gui::Point panel = app->gui().panel_position();
  const base::Rect view = app->client_rect();
  EXPECT_EQ(panel.x, std::clamp(500 - 340, 0, view.width() - 680));
  EXPECT_EQ(panel.y, std::clamp(300 - 210, 0, view.height() - 420));
  app->on_command(host::command::kSettings);
  EXPECT_FALSE(app->gui().shown());
}

TEST_F(SettingsPanelTest, CommandButtonsReachTheProgram) {
  app->on_command(host::command::kSettings);
  ASSERT_TRUE(app->gui().shown());
  // Load and save ask for a file with the texts of the "System" table.
  click(command_button(9022));
  click(command_button(9023));
  ASSERT_EQ(harness.dialogs.file_requests.size(), 2u);
  EXPECT_FALSE(harness.dialogs.file_requests[0].save);
  EXPECT_EQ(harness.dialogs.file_requests[0].title, "Load settings");
  EXPECT_TRUE(harness.dialogs.file_requests[1].save);
  EXPECT_EQ(harness.dialogs.file_requests[1].title, "Save settings");
  // Reset takes the settings back to their defaults.
  base::user_settings().set_u32(base::UserSettings::kMusicVolume, 3);
  click(command_button(9024));
  EXPECT_NE(base::user_settings().u32(base::UserSettings::kMusicVolume), 3u);
  EXPECT_TRUE(app->gui().shown());
  // Help shows the help box in the panel's place.
  click(command_button(9026));
  EXPECT_TRUE(base::runtime_state().has(base::RuntimeState::kHelpBox));
  EXPECT_FALSE(app->gui().shown());
  // Close, and quit.
  app->on_command(host::command::kSettings);
  click(command_button(9025));
  EXPECT_FALSE(app->gui().shown());
  app->on_command(host::command::kSettings);
  click(command_button(9020));
  EXPECT_TRUE(app->quit_requested());
}

}  // namespace
