// The aquarium on further monitors and the Windows-key lock, on fake
// services: which runs cover which monitors, what each frame draws there,
// and when the keyboard is locked.

#include <gtest/gtest.h>

#include <filesystem>

#include "app_harness.h"
#include "host/accelerators.h"
#include "host/keyboard_device.h"
#include "host/settings_file.h"
#include "host/settings_record.h"

namespace {

using host_test::AppHarness;

// A second monitor of another size, right of the primary one.
constexpr base::Rect kSecondMonitor{1920, 0, 3200, 1024};

// Appends a display to the fake window system's list, right of the primary one, whose desktop mode
// is its only mode; the mode's 1280 x 1024 matches kSecondMonitor's width (3200 - 1920) and
// height. Each test calls it before make(), so the display is listed when the application starts.
void add_second_monitor(AppHarness& harness) {
  platform::DisplayInfo second;
  second.name = "second";
  second.rect = kSecondMonitor;
  second.desktop_mode = platform::DisplayMode{1280, 1024, 60, 32};
  second.modes = {second.desktop_mode};
  harness.windows.display_list.push_back(second);
}

// Stored settings for the next start: windowed or full screen, with the
// Windows-key lock or without.
void store_settings(AppHarness& harness, bool windowed, bool key_lock) {
  // Defaults for a 1920 x 1080 screen; only the two flags below differ from them.
  base::UserSettings stored;
  host::reset_to_defaults(stored, 1920, 1080);
  stored.set_flag(base::UserSettings::kWindowed, windowed);
  stored.set_flag(base::UserSettings::kWindowsKeyLock, key_lock);
  // The settings folder under the harness's fake home; create_directories makes any missing
  // parents and does nothing if they already exist.
  const std::string folder = harness.environment.home() + "Documents/Pelorin Tessaly/";
  std::filesystem::create_directories(folder);
  // An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
  // failure here.
  ASSERT_TRUE(host::save_settings(stored, folder));
}

// Counts the device's recorded "draw" calls since its last clear_calls().
int draws(const gfx::RecordingDevice& device) {
  return device.count_calls("draw");
}

TEST(ExtraMonitors, OnlyFullScreenRunsOfTheirOwnCoverTheOtherMonitors) {
  struct Case {
    const char* command_line;
    bool snapshot;
    std::size_t extras;
  };
  // Only the two full-screen runs without a snapshot get an extra output: preview (/p) and /d with
  // a parent id get none, and so does /s with a snapshot path.
  const Case cases[] = {
      {"Brinewick.scr /s", false, 1},
      {"Brinewick.scr /r", false, 1},
      {"Brinewick.scr /p 4242", false, 0},
      {"Brinewick.scr /d 4242", false, 0},
      {"Brinewick.scr /s", true, 0},
  };
  // A fresh harness for each case, so no window, device or setting carries over from the case
  // before.
  for (const Case& c : cases) {
    AppHarness harness(c.command_line);
    add_second_monitor(harness);
    auto& app = harness.make();
    // The snapshot is set before create_application(), which is when the outputs are chosen.
    if (c.snapshot) {
      host::SnapshotOptions snapshot;
      snapshot.path = harness.environment.root() + "shot.png";
      app.set_snapshot(snapshot);
    }
    ASSERT_TRUE(app.create_application()) << c.command_line;
    harness.drain();
    EXPECT_EQ(app.outputs().extra_count(), c.extras) << c.command_line;
    // One recording device for each output, main plus extras: 2 for /s and /r, 1 for the rest.
    EXPECT_EQ(harness.devices.size(), 1 + c.extras) << c.command_line;
  }
}

TEST(ExtraMonitors, UnderADaemonTheSaverStaysInItsWindow) {
  AppHarness harness("Brinewick.scr");
  add_second_monitor(harness);
  auto& app = harness.make();
  // No switch on the command line; the daemon's window, set before start, keeps the saver to one
  // output and one device.
  app.set_daemon_window(4242);
  ASSERT_TRUE(app.create_application());
  EXPECT_EQ(app.outputs().extra_count(), 0u);
  EXPECT_EQ(harness.devices.size(), 1u);
}

TEST(ExtraMonitors, TheFullScreenSaverDrawsTheSceneThereAndPresentsItFirst) {
  AppHarness harness("Brinewick.scr /s");
  add_second_monitor(harness);
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  ASSERT_EQ(harness.devices.size(), 2u);
  gfx::RecordingDevice& main = *harness.devices[0];
  gfx::RecordingDevice& extra = *harness.devices[1];
  const platform::Window& window = *app.outputs()[1].window;
  EXPECT_TRUE(window.visible());
  EXPECT_EQ(window.window_rect(), kSecondMonitor);
  // The extra device's back buffer takes the second monitor's mode, not the primary's size, and
  // its vsync is off.
  EXPECT_EQ(extra.params().width, 1280);
  EXPECT_EQ(extra.params().height, 1024);
  EXPECT_FALSE(extra.params().vsync);

  // Cleared after start-up, so the counts below hold one frame's calls only.
  main.clear_calls();
  extra.clear_calls();
  harness.now += 0.03;
  app.render_frame();
  EXPECT_GT(draws(extra), 0);
  // The main device also draws the logo over the scene; the other monitor
  // shows the scene alone.
  EXPECT_EQ(draws(extra) + 1, draws(main)) << "the same scene, without the overlays, on the other monitor";
  // The frame starts with a viewport over the whole 1280 x 1024 buffer and ends with its present.
  EXPECT_EQ(extra.calls.at(0), "viewport 0 0 1280 1024");
  EXPECT_EQ(extra.calls.back(), "present");
  // The extra monitor's present is ordered before the main device's present in the same frame.
  EXPECT_LT(extra.last_present_order, main.last_present_order);
}

TEST(ExtraMonitors, WindowedTheOtherMonitorIsLeftAlone) {
  AppHarness harness("Brinewick.scr /r");
  store_settings(harness, true, false);
  add_second_monitor(harness);
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  ASSERT_EQ(harness.devices.size(), 2u);
  gfx::RecordingDevice& extra = *harness.devices[1];
  const platform::Window& window = *app.outputs()[1].window;
  // Runs one 0.03 s frame and returns how many calls reached the extra device; 0 means it was left
  // untouched.
  auto frame = [&] {
    extra.clear_calls();
    harness.now += 0.03;
    app.render_frame();
    return extra.calls.size();
  };
  // Stored as windowed, the extra window exists but stays hidden and gets no calls.
  EXPECT_FALSE(window.visible());
  EXPECT_EQ(frame(), 0u);

  // kWindowed toggles: the first switch goes full screen, the second back to windowed.
  app.on_command(host::command::kWindowed);
  ASSERT_FALSE(app.windowed());
  EXPECT_TRUE(window.visible());
  EXPECT_GT(frame(), 0u);

  app.on_command(host::command::kWindowed);
  ASSERT_TRUE(app.windowed());
  EXPECT_FALSE(window.visible());
  EXPECT_EQ(frame(), 0u);
}

TEST(KeyboardLock, HeldOnlyInFullScreenWhenTheSettingsAskForIt) {
  struct Case {
    const char* command_line;
    // The stored flag below decides only for /r; both /s rows store full screen, and the /p row
    // stores windowed.
    bool windowed;  // stored for the free-standing run
    bool key_lock;
    bool locked;
  };
  // Locked only where the run is full screen and key_lock is stored on; the /p row asks for the
  // lock and still gets none.
  const Case cases[] = {
      {"Brinewick.scr /s", false, true, true},
      {"Brinewick.scr /s", false, false, false},
      {"Brinewick.scr /r", false, true, true},
      {"Brinewick.scr /r", true, true, false},
      {"Brinewick.scr /p 4242", true, true, false},
  };
  for (const Case& c : cases) {
    AppHarness harness(c.command_line);
    store_settings(harness, c.windowed, c.key_lock);
    auto& app = harness.make();
    ASSERT_TRUE(app.create_application()) << c.command_line;
    harness.drain();
    // The keyboard is open in every case, locked or not.
    EXPECT_TRUE(app.keyboard().is_open()) << c.command_line;
    // The keyboard is attached to the application's main window in every case.
    EXPECT_EQ(harness.keyboard.window, app.window()) << c.command_line;
    EXPECT_EQ(harness.keyboard.locked, c.locked) << c.command_line;
    // The runtime-state flag follows the fake's lock in every case.
    EXPECT_EQ(base::runtime_state().has(base::RuntimeState::kWindowsKeyLocked), c.locked) << c.command_line;
  }
}

// Counts keyboard opens across the switches: going full screen reopens once (opens + 1), restore
// adds none, the lock turned off then on adds two (opens + 3), and going windowed again one more
// (opens + 4).
TEST(KeyboardLock, FollowsTheSwitchesBetweenWindowedAndFullScreen) {
  AppHarness harness("Brinewick.scr /r");
  store_settings(harness, true, true);
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  EXPECT_FALSE(harness.keyboard.locked);
  const int opens = harness.keyboard.opens;

  app.on_command(host::command::kWindowed);
  EXPECT_TRUE(harness.keyboard.locked);
  EXPECT_EQ(harness.keyboard.opens, opens + 1);
  EXPECT_TRUE(base::runtime_state().has(base::RuntimeState::kWindowsKeyLocked));

  // A restore that wants the same lock leaves the keyboard as it is.
  app.restore_device_objects();
  EXPECT_EQ(harness.keyboard.opens, opens + 1);

  // The settings page turns the lock off.
  base::user_settings().set_flag(base::UserSettings::kWindowsKeyLock, false);
  app.update_keyboard_lock();
  EXPECT_FALSE(harness.keyboard.locked);
  EXPECT_FALSE(base::runtime_state().has(base::RuntimeState::kWindowsKeyLocked));
  base::user_settings().set_flag(base::UserSettings::kWindowsKeyLock, true);
  app.update_keyboard_lock();
  EXPECT_TRUE(harness.keyboard.locked);

  app.on_command(host::command::kWindowed);
  EXPECT_FALSE(harness.keyboard.locked);
  EXPECT_EQ(harness.keyboard.opens, opens + 4);
}

TEST(KeyboardLock, TakenAgainOnActivationAndLetGoAtTheEnd) {
  AppHarness harness("Brinewick.scr /s");
  store_settings(harness, false, true);
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  const int acquires = harness.keyboard.acquires;
  // wparam 0 is a deactivation and takes nothing; 1 acquires the keyboard once more.
  app.window_procedure(platform::WM_ACTIVATE, 0, 0);
  EXPECT_EQ(harness.keyboard.acquires, acquires);
  app.window_procedure(platform::WM_ACTIVATE, 1, 0);
  EXPECT_EQ(harness.keyboard.acquires, acquires + 1);

  // Closing gives the keyboard up: no window, no lock, the device closed.
  app.window_procedure(platform::WM_CLOSE, 0, 0);
  EXPECT_EQ(harness.keyboard.window, nullptr);
  EXPECT_FALSE(harness.keyboard.locked);
  EXPECT_FALSE(app.keyboard().is_open());
}

TEST(KeyboardDevice, ReadsTheKeysOnlyWhilePollingIsOn) {
  platform::MessageQueue queue;
  platform::FakeWindowSystem windows{queue};
  auto window = windows.create_window(platform::WindowDesc{}, nullptr);
  platform::FakeKeyboardLock keyboard;
  // The fake reports key 42 as down.
  keyboard.keys[42] = 0x80;
  host::KeyboardDevice device(&keyboard);
  // Nothing is read before open(), nor after it until polling is switched on.
  EXPECT_FALSE(device.poll()) << "nothing open";
  device.open(*window, false, true, false);
  EXPECT_FALSE(device.poll());
  device.set_polling(true);
  EXPECT_TRUE(device.poll());
  EXPECT_EQ(device.state()[42], 0x80);
  device.close();
  EXPECT_FALSE(device.poll());
  // One read in all, from the only poll that returned true.
  EXPECT_EQ(keyboard.reads, 1);
}

TEST(KeyboardDevice, TheWindowsKeyIsKeptOnlyByANonExclusiveForegroundKeyboard) {
  struct Case {
    bool exclusive, foreground, no_windows_key;
    std::uint32_t flags;
  };
  // In this table the 0x10 bit appears only in the first row, non-exclusive, foreground and asking
  // for it; 0x1 or 0x2 follows the exclusive choice and 0x4 or 0x8 the foreground one.
  const Case cases[] = {
      {false, true, true, 0x2 | 0x4 | 0x10},
      {false, true, false, 0x2 | 0x4},
      {true, true, true, 0x1 | 0x4},
      {false, false, true, 0x2 | 0x8},
      {true, false, false, 0x1 | 0x8},
  };
  platform::MessageQueue queue;
  platform::FakeWindowSystem windows{queue};
  auto window = windows.create_window(platform::WindowDesc{}, nullptr);
  platform::FakeKeyboardLock keyboard;
  host::KeyboardDevice device(&keyboard);
  // The same device is reopened for each case without close(); the fake's lock follows the latest
  // open.
  for (const Case& c : cases) {
    EXPECT_EQ(host::cooperative_flags(c.exclusive, c.foreground, c.no_windows_key), c.flags)
        << c.exclusive << c.foreground << c.no_windows_key;
    device.open(*window, c.exclusive, c.foreground, c.no_windows_key);
    // The fake is locked exactly when the flags carry kCooperativeNoWindowsKey.
    EXPECT_EQ(keyboard.locked, (c.flags & host::kCooperativeNoWindowsKey) != 0);
  }
}

}  // namespace
