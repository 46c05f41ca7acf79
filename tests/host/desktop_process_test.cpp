// The real program on a desktop: a private X server with a window manager.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "host/saver_mode.h"
#include "program_runs.h"
#include "platform/isolated_environment.h"
#include "platform/message_queue.h"
#include "platform/posix_instance_registry.h"
#include "platform/posix_process.h"
#include "support/desktop_client.h"
#include "support/desktop_session.h"
#include "support/x_session.h"

namespace {

using namespace std::chrono_literals;

// Polls every 50 ms until the limit passes, then checks once more, so a condition that comes true
// right at the deadline still counts.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = 15s) {
  for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

// Each test skips when no desktop session could be had; session_ is declared first, so it is built
// before the other members and destroyed after them.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session_.ok()) GTEST_SKIP() << session_.why();
    x_ = std::make_unique<test_support::XSession>();
    ASSERT_TRUE(x_->ok());
  }

  // A failed start is recorded but yields a default handle, so the test goes on to its later
  // checks.
  platform::ProcessHandle start(std::vector<std::string> arguments) {
    auto started = runs_.start(PT_BRINEWICK, std::move(arguments));
    EXPECT_TRUE(started);
    return started.value_or(platform::ProcessHandle{});
  }

  // False on a timeout of 15 s as well as on any other exit code.
  bool ends_with_code(platform::ProcessHandle handle, int expected) {
    auto code = processes_.wait(handle, 15000);
    return code && *code == expected;
  }

  // The lambda keeps the result of the last lookup; nullopt when no window with that title appears
  // within 15 s.
  std::optional<uint64_t> window_titled(const std::string& title) {
    std::optional<uint64_t> found;
    eventually([&] { return (found = x_->find_window(title)).has_value(); });
    return found;
  }

  test_support::DesktopSession session_;
  platform_test::IsolatedEnvironment environment_;
  platform::MessageQueue queue_;
  platform::PosixInstanceRegistry registry_{queue_};
  platform::PosixProcess processes_;
  host_test::ProgramRuns runs_{processes_};
  std::unique_ptr<test_support::XSession> x_;
};

// A right click opens the pop-up toolbar centred on the pointer; its icons
// act and hide it: zoom flips the stored zoom direction, startle sets what a
// left click in the tank does, and that click leaves the strip closed.
TEST_F(DesktopTest, ARightClickOpensTheToolbarWhoseIconsActAndHideIt) {
  test_support::DesktopClient screen;
  ASSERT_TRUE(screen.ok());
  auto run = start({"/r", "--seed", "1"});
  ASSERT_TRUE(window_titled(host::kWindowTitle));
  // The strip (256 x 64 around the pointer at the screen's centre) has a
  // light teal rim along its top edge.
  auto strip_shows = [&] {
    int rim = 0;
    // The strip spans x 512 to 768 and y 328 to 392; this band of 160 x 6 pixels lies just under
    // its top edge.
    for (std::uint32_t rgb : screen.capture(base::Rect{560, 330, 720, 336})) {
      const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
                b = static_cast<int>(rgb & 0xFF);
      // Teal here means high green and blue with low red; more than 100 such pixels in the band
      // count as the strip showing.
      if (g > 150 && b > 160 && r < 140) ++rim;
    }
    return rim > 100;
  };
  // The right click (button 3) is repeated until the strip shows within 3 s, since the program may
  // not yet take input.
  auto open_strip = [&] {
    return eventually([&] {
      x_->click(640, 360, 3);
      return eventually(strip_shows, 3s);
    });
  };
  ASSERT_TRUE(open_strip());
  x_->click(640, 360);  // the middle icon: zoom
  EXPECT_TRUE(eventually([&] { return !strip_shows(); }));
  ASSERT_TRUE(open_strip());
  // The strip's left edge is 640 - 128 = 512; the first icon's centre is 26 pixels in.
  x_->click(640 - 128 + 26, 360);  // the first icon: startle the fish
  EXPECT_TRUE(eventually([&] { return !strip_shows(); }));
  // With startle chosen, this left click lands 200 pixels below the strip and must not reopen it.
  x_->click(640, 560);  // into the tank
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(strip_shows());

  processes_.send_signal(run, SIGTERM);
  ASSERT_TRUE(ends_with_code(run, 0));
  auto saved = host_test::saved_settings(environment_.home());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->i32(base::UserSettings::kZoomDirection), 1) << "flipped from the default -1";
}

// A first run is full screen; F gives the stored window, 800 x 450 in the
// middle of the screen, and that is what is saved.
TEST_F(DesktopTest, FLeavesAFullScreenStartForTheStoredWindowInsideTheScreen) {
  auto run = start({"/r", "--seed", "1"});
  auto window = window_titled(host::kWindowTitle);
  ASSERT_TRUE(window);
  // The clicks at (640, 360) and this rectangle both take the session's screen as 1280 x 720.
  const base::Rect screen{0, 0, 1280, 720};
  EXPECT_TRUE(eventually([&] { return x_->screen_rect(*window) == screen; })) << "not full screen";
  // The program takes keys once it has started up.
  EXPECT_TRUE(eventually([&] {
    x_->press_key("f");
    return eventually([&] { return x_->screen_rect(*window)->width() == 800; }, 2s);
  }));
  auto rect = x_->screen_rect(*window);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->width(), 800);
  EXPECT_EQ(rect->height(), 450);
  EXPECT_GE(rect->left, 0);
  EXPECT_GE(rect->top, 0);
  EXPECT_LE(rect->right, screen.right);
  EXPECT_LE(rect->bottom, screen.bottom);

  processes_.send_signal(run, SIGTERM);
  ASSERT_TRUE(ends_with_code(run, 0));
  auto saved = host_test::saved_settings(environment_.home());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->flag(base::UserSettings::kWindowed));
  EXPECT_EQ(saved->i32(base::UserSettings::kWindowWidth), 800);
  EXPECT_EQ(saved->i32(base::UserSettings::kWindowHeight), 450);
}

TEST_F(DesktopTest, ThePreviewFollowsItsParentAndEndsQuietlyWithIt) {
  uint64_t parent = x_->create_window(20, 20, 200, 150);
  auto preview = start({"/p", std::to_string(parent), "--seed", "1"});
  ASSERT_TRUE(eventually([&] { return registry_.find(host::kWindowClass, host::kWindowTitle).has_value(); }));
  ASSERT_TRUE(eventually([&] { return x_->children(parent).size() == 1; }));
  const uint64_t child = x_->children(parent).front();
  EXPECT_EQ(x_->geometry(child)->width(), 200);

  // The child must follow its parent's new size while the preview keeps running.
  x_->resize_window(parent, 320, 240);
  EXPECT_TRUE(eventually([&] {
    auto geometry = x_->geometry(child);
    return geometry && geometry->width() == 320 && geometry->height() == 240;
  }));
  EXPECT_TRUE(processes_.is_running(preview));

  x_->destroy_window(parent);
  // Destroying the parent ends the preview with exit code 0.
  EXPECT_TRUE(ends_with_code(preview, 0));
}

TEST_F(DesktopTest, TheWallpaperLiesBelowOtherWindowsAndOutlivesTheSaver) {
  auto wallpaper = start({"--desktop", "--seed", "1"});
  auto window = window_titled(host::kDesktopTitle);
  ASSERT_TRUE(window);
  // The window must carry only the desktop window type, and its states must include skipping the
  // taskbar.
  EXPECT_EQ(x_->atom_property(*window, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DESKTOP"});
  auto states = x_->atom_property(*window, "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  EXPECT_EQ(x_->screen_rect(*window), (base::Rect{0, 0, 1280, 720}));

  uint64_t normal = x_->create_window(100, 100, 400, 300);
  auto below = [&] {
    auto order = x_->stacking_order();
    auto ours = std::find(order.begin(), order.end(), *window);
    auto theirs = std::find(order.begin(), order.end(), normal);
    // An earlier place in stacking_order is read as lower; both windows must be listed.
    return ours != order.end() && theirs != order.end() && ours < theirs;
  };
  EXPECT_TRUE(eventually(below));
  // The wallpaper must not take the focus.
  EXPECT_NE(x_->active_window(), *window);

  // The saver starts beside it and leaves it running.
  auto saver = start({"/s", "--seed", "1"});
  // The saver finds no other saver instance and runs; ending it must leave the wallpaper running.
  EXPECT_TRUE(eventually([&] { return registry_.find(host::kWindowClass, host::kWindowTitle).has_value(); }));
  EXPECT_TRUE(processes_.is_running(saver));
  EXPECT_TRUE(processes_.is_running(wallpaper));
  processes_.send_signal(saver, SIGTERM);
  EXPECT_TRUE(ends_with_code(saver, 0));
  EXPECT_TRUE(processes_.is_running(wallpaper));

  processes_.send_signal(wallpaper, SIGTERM);
  EXPECT_TRUE(ends_with_code(wallpaper, 0));
  x_->destroy_window(normal);
}

}  // namespace
