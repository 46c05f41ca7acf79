// The aquarium on a real X server of two monitors side by side: what each
// monitor shows, the extra window's life, and the keyboard lock as other
// programs meet it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "display_app.h"
#include "host/accelerators.h"
#include "host/settings_file.h"
#include "host/settings_record.h"
#include "support/allocation_counter.h"
#include "support/desktop_client.h"
#include "support/multi_monitor_display.h"
#include "support/x_session.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr base::Rect kFirst{0, 0, kWidth, kHeight};
constexpr base::Rect kSecond{kWidth, 0, 2 * kWidth, kHeight};
constexpr int kGrabSuccess = 0;
constexpr int kAlreadyGrabbed = 1;

// The two-monitor server, then the application on it.
class TwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no two-monitor X server: " << display_.why();
    ASSERT_TRUE(desktop_.ok());
  }

  void store_settings(bool windowed, bool key_lock) {
    base::UserSettings stored;
    host::reset_to_defaults(stored, kWidth, kHeight);
    stored.set_flag(base::UserSettings::kWindowed, windowed);
    stored.set_flag(base::UserSettings::kWindowsKeyLock, key_lock);
    const std::string folder = run_.harness.environment.home() + "Documents/Pelorin Tessaly/";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(host::save_settings(stored, folder));
  }

  void start(const std::string& command_line) {
    std::string why;
    ASSERT_TRUE(run_.start(command_line, &why)) << why;
  }

  // Pumps the application until the condition holds, for at most 10 s of
  // the X server's time.
  template <class Condition>
  bool eventually(Condition condition) {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < deadline;) {
      run_.pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  test_support::MultiMonitorDisplay display_{2, kWidth, kHeight};
  test_support::DesktopClient desktop_;
  host_test::DisplayApp run_;
};

// How many colours a picture has: a tank has hundreds, a black or cleared
// window one.
std::size_t colours(const std::vector<std::uint32_t>& pixels) {
  return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

// The share of pixels of two pictures of one size that differ by more than
// a few steps in a channel.
double share_different(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t different = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int x = static_cast<int>((a[i] >> shift) & 0xFF), y = static_cast<int>((b[i] >> shift) & 0xFF);
      if (std::abs(x - y) > 8) {
        ++different;
        break;
      }
    }
  }
  return a.empty() ? 1.0 : static_cast<double>(different) / static_cast<double>(a.size());
}

TEST_F(TwoMonitors, TheFullScreenSaverShowsTheTankOnBothAndAllocatesNothingPerFrame) {
  start("Brinewick.scr /s");
  host::AquariumApplication& app = *run_.app;
  ASSERT_EQ(app.outputs().extra_count(), 1u);
  const platform::Window& extra = *app.outputs()[1].window;
  EXPECT_EQ(desktop_.screen_rect(extra.native_id()), kSecond);
  EXPECT_TRUE(desktop_.viewable(extra.native_id()));
  EXPECT_EQ(desktop_.screen_rect(app.window()->native_id()), kFirst);

  // Six seconds to settle: every once-a-second step has run.
  run_.frames(15, 0.4);
  const std::vector<std::uint32_t> first = desktop_.capture(kFirst);
  const std::vector<std::uint32_t> second = desktop_.capture(kSecond);
  EXPECT_GT(colours(first), 200u);
  EXPECT_GT(colours(second), 200u);
  // The same frame of the same tank on both.
  EXPECT_LT(share_different(first, second), 0.05);

  if (!test_support::allocations_counted()) return;
  const long before = test_support::allocations();
  for (int frame = 0; frame < 20; ++frame) {
    run_.harness.now += 0.12;
    app.render_frame();
  }
  EXPECT_EQ(test_support::allocations() - before, 0) << "allocations in 20 frames on two monitors";
}

TEST_F(TwoMonitors, GoingWindowedHidesTheExtraWindow) {
  store_settings(false, false);
  start("Brinewick.scr /r");
  host::AquariumApplication& app = *run_.app;
  ASSERT_FALSE(app.windowed());
  ASSERT_EQ(app.outputs().extra_count(), 1u);
  const std::uint64_t extra = app.outputs()[1].window->native_id();
  EXPECT_TRUE(eventually([&] { return desktop_.viewable(extra); }));

  app.on_command(host::command::kWindowed);
  ASSERT_TRUE(app.windowed());
  EXPECT_TRUE(eventually([&] { return !desktop_.viewable(extra); }));
  EXPECT_FALSE(app.outputs().drawing_extras());

  app.on_command(host::command::kWindowed);
  EXPECT_TRUE(eventually([&] { return desktop_.viewable(extra); }));
  run_.frames(5);
  EXPECT_GT(colours(desktop_.capture(kSecond)), 200u);
}

TEST_F(TwoMonitors, ThePreviewMakesNoWindowOnTheOtherMonitor) {
  test_support::XSession session;
  ASSERT_TRUE(session.ok());
  const std::uint64_t parent = session.create_window(kWidth + 20, 20, 152, 112);
  const std::size_t windows_before = session.children(session.root()).size();
  start("Brinewick.scr /p " + std::to_string(parent));
  run_.frames(3);
  EXPECT_EQ(run_.app->outputs().extra_count(), 0u);
  EXPECT_EQ(session.children(session.root()).size(), windows_before);
  EXPECT_EQ(colours(desktop_.capture(base::Rect{kWidth + 200, 200, kWidth + 300, 300})), 1u);
  // The application goes before the window it lives in.
  run_.app.reset();
}

TEST_F(TwoMonitors, TheLockKeepsTheKeyboardAndTheSuperKeyFromOtherPrograms) {
  store_settings(false, true);
  desktop_.keep_super_key();
  start("Brinewick.scr /r");
  host::AquariumApplication& app = *run_.app;
  ASSERT_FALSE(app.windowed());

  // Locked in full screen once the window has the focus.
  EXPECT_TRUE(eventually([&] { return desktop_.try_grab_keyboard() == kAlreadyGrabbed; }));
  EXPECT_TRUE(base::runtime_state().has(base::RuntimeState::kWindowsKeyLocked));
  run_.pump();
  desktop_.press_super_key();
  // The key as it arrives, before the application takes it.
  bool reached = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !reached && std::chrono::steady_clock::now() < deadline;) {
    run_.windows().pump();
    platform::Message message{};
    while (run_.harness.queue.peek(message, true)) {
      reached = reached || (message.id == platform::WM_KEYDOWN && message.wparam == platform::VK_LWIN);
      run_.app->window_procedure(message.id, message.wparam, message.lparam);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(reached) << "the Super key reaches the aquarium";
  EXPECT_FALSE(desktop_.super_key_received(200)) << "and not the desktop";

  // The setting off: other programs may take the keyboard, and the desktop
  // has its key.
  base::user_settings().set_flag(base::UserSettings::kWindowsKeyLock, false);
  app.update_keyboard_lock();
  EXPECT_TRUE(eventually([&] { return desktop_.try_grab_keyboard() == kGrabSuccess; }));
  desktop_.press_super_key();
  EXPECT_TRUE(desktop_.super_key_received(5000));

  // Windowed with the setting on: no lock either.
  base::user_settings().set_flag(base::UserSettings::kWindowsKeyLock, true);
  app.on_command(host::command::kWindowed);
  ASSERT_TRUE(app.windowed());
  EXPECT_FALSE(base::runtime_state().has(base::RuntimeState::kWindowsKeyLocked));
  EXPECT_TRUE(eventually([&] { return desktop_.try_grab_keyboard() == kGrabSuccess; }));
}

}  // namespace
