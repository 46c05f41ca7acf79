// A screen saver runs for hours: once the tank is up, a frame of the
// application must not allocate. Allocations are counted through operator
// new (the GL driver's own C allocations are not ours).

#include <gtest/gtest.h>

#include "app_harness.h"
#include "host/accelerators.h"
#include "platform/window_messages.h"
#include "support/allocation_counter.h"
#include "support/gl_window.h"

namespace {

// The free-standing run with its tank loaded, on a real device.
struct RunningTank : ::testing::Test {
  void SetUp() override {
    if (!test_support::allocations_counted()) GTEST_SKIP() << "the sanitizers' allocator is not counted";
    harness.services.create_device = [&](platform::Window& window, const gfx::PresentParams&,
                                         std::string* why) -> std::unique_ptr<gfx::Device> {
      const base::Rect client = window.client_rect();
      if (!gl.open(client.width(), client.height(), why, "frame allocations")) return nullptr;
      return std::move(gl.device);
    };
    app = &harness.make();
    ASSERT_TRUE(app->create_application());
    harness.drain();
    ASSERT_TRUE(app->aquarium().scene().loaded());
  }

  // `settle` frames of 0.1 s, then `counted` frames of about that, whose
  // allocations are counted; `each_frame` runs before every frame.
  template <typename EachFrame>
  long allocations_in_frames(int settle, int counted, EachFrame each_frame) {
    for (int frame = 0; frame < settle; ++frame) {
      each_frame(frame);
      harness.now += 0.1;
      app->render_frame();
    }
    const long before = test_support::allocations();
    for (int frame = 0; frame < counted; ++frame) {
      each_frame(frame);
      // Frame times that vary, so that the rate shown changes.
      harness.now += frame % 3 == 0 ? 0.09 : 0.12;
      app->render_frame();
    }
    return test_support::allocations() - before;
  }

  // The window outlives the application, which releases its GL objects on
  // the window's context.
  test_support::GlWindow gl;
  host_test::AppHarness harness{"Brinewick.scr /r"};
  host::AquariumApplication* app = nullptr;
};

// What is counted does not depend on the number of pixels: a small screen
// spares the software renderer most of its work.
struct RunningTankOnASmallScreen : RunningTank {
  RunningTankOnASmallScreen() { harness.set_screen(320, 240); }
};

TEST_F(RunningTankOnASmallScreen, AllocatesNothingOnceTheTankIsUp) {
  ASSERT_EQ(app->back_buffer_width(), 320);
  // The overlays show throughout: the logo, the information box (its text
  // rebuilt every frame, its rate changing every second) and the help box.
  app->on_command(host::command::kInfoBox);
  app->on_command(host::command::kHelp);
  ASSERT_NE(app->overlays(), nullptr);
  ASSERT_TRUE(app->overlays()->info_box().built());
  ASSERT_TRUE(app->overlays()->help_box().built());
  // Six seconds to settle, then eighteen more counted: every once-a-second
  // step runs in them, and the tank cycle (every 30 s) does not yet change
  // the tank, which would load.
  // Food dropped by a click, in the settling time too: the software
  // renderer compiles its program for the flakes' blending the first time
  // they are drawn (with C++ allocations of its own), which is no frame's
  // cost. The flakes and bubbles are drawn from their own fixed storage.
  const base::Rect& view = app->view_rect();
  const auto each_frame = [&](int frame) {
    if (frame == 20) {
      const std::int64_t at = platform::make_point_lparam(view.left + view.width() / 2, view.top + view.height() / 6);
      app->window_procedure(platform::WM_MOUSEMOVE, 0, at);
      app->window_procedure(platform::WM_LBUTTONDOWN, 1, at);
    }
    if (frame == 40) app->on_command(host::command::kBubblesLeft);
  };
  EXPECT_EQ(allocations_in_frames(60, 150, each_frame), 0) << "allocations in 150 frames";
  EXPECT_GT(app->aquarium().food().tally().dropped, 0u) << "the click dropped food";
}

TEST_F(RunningTank, AllocatesNothingWithTheSettingsPanelOpen) {
  app->on_command(host::command::kSettings);
  ASSERT_TRUE(app->gui().shown());
  // The mouse goes round the page buttons, one a frame: each move redraws
  // two buttons and the hint line and uploads what changed. Two rounds to
  // settle, then five counted over three seconds.
  const gui::Point panel = app->gui().panel_position();
  const long counted = allocations_in_frames(10, 25, [&](int frame) {
    const base::Rect& button = app->gui().page_button(1 + frame % 5).rect;
    app->window_procedure(platform::WM_MOUSEMOVE, 0,
                          platform::make_point_lparam(panel.x + button.left + 5, panel.y + button.top + 5));
  });
  EXPECT_EQ(counted, 0) << "allocations in 25 frames";
}

TEST_F(RunningTank, AllocatesNothingWithThePopupToolbarOpen) {
  // A right click at the view's centre opens the strip there; it fades in
  // over the first frames.
  const base::Rect& view = app->view_rect();
  const std::int64_t centre = platform::make_point_lparam(view.left + view.width() / 2, view.top + view.height() / 2);
  app->window_procedure(platform::WM_MOUSEMOVE, 0, centre);
  app->window_procedure(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, centre);
  ASSERT_TRUE(app->gui().toolbar_visible());
  // The mouse rests on each icon for twelve frames (about 1.2 s): the
  // highlight and tooltip move, the hint changes, the wait indicator grows
  // and the balloon is built with the icon's hint. Two rounds to settle
  // (every balloon text is laid out once), then two counted.
  const auto each_frame = [&](int frame) {
    const base::Rect icon = app->gui().toolbar().icon_rect(frame / 12 % 5);
    app->window_procedure(platform::WM_MOUSEMOVE, 0,
                          platform::make_point_lparam((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
  };
  const long counted = allocations_in_frames(120, 120, each_frame);
  EXPECT_TRUE(app->gui().toolbar_visible());
  EXPECT_EQ(counted, 0) << "allocations in 120 frames";
}

}  // namespace
