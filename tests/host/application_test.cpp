/*
 * Tests of the aquarium application, run entirely on the AppHarness fakes. Each test builds a
 * harness from a command line, calls make() and then create_application(), and often calls drain()
 * so the messages posted during startup get handled. It then drives the application through
 * send_message, on_command or render_frame and checks what the fakes recorded: window shape and
 * rectangles, instance deliveries, semaphore counts, dialogs, device calls and files under the
 * isolated home. The settings, runtime state and feature locks are process-wide, and each harness
 * clears them when it is constructed. Service overrides such as the clock, caps provider or
 * executable path are assigned before make().
 */
#include <gtest/gtest.h>

#include "app_harness.h"
#include "base/png.h"
#include "program_runs.h"
#include "support/temp_folder.h"
#include "host/accelerators.h"
#include "host/saver_mode.h"
#include "host/settings_file.h"
#include "render/fake_caps_provider.h"

namespace {

using host::SaverMode;
using host_test::AppHarness;
using platform::make_point_lparam;

// One harness per row. Both the bare command line and "/c:77" give a framed standalone window with
// configure requested. Preview and desktop mode are child windows of the foreign window 4242 that
// the harness set up. Only those two get a fixed timer, and a full-screen or standalone run
// reports 0. The checks come after draining, once startup has run through the queue.
TEST(Application, EachModeGetsItsWindowCadenceAndInput) {
  struct Case {
    const char* command_line;
    SaverMode mode;
    platform::WindowShape shape;
    bool windowed;
    bool interactive;
    bool configure;
    int timer;  // ms after the start, 0 = rendering when idle
  };
  const Case cases[] = {
      {"Brinewick.scr /s", SaverMode::FullScreenSaver, platform::WindowShape::Popup, false, true, false, 0},
      {"Brinewick.scr /p 4242", SaverMode::Preview, platform::WindowShape::Child, true, false, false, 30},
      {"Brinewick.scr /d 4242", SaverMode::ActiveDesktop, platform::WindowShape::Child, true, true, false,
       15},
      {"Brinewick.scr", SaverMode::Standalone, platform::WindowShape::Framed, false, true, true, 0},
      {"Brinewick.scr /c:77", SaverMode::Standalone, platform::WindowShape::Framed, false, true, true, 0},
  };
  for (const Case& c : cases) {
    AppHarness harness(c.command_line);
    auto& app = harness.make();
    // Each expectation streams the command line, so a failure names its row.
    ASSERT_TRUE(app.create_application()) << c.command_line;
    harness.drain();
    EXPECT_EQ(app.mode(), c.mode) << c.command_line;
    EXPECT_EQ(harness.window().shape, c.shape) << c.command_line;
    EXPECT_EQ(app.windowed(), c.windowed) << c.command_line;
    EXPECT_EQ(app.interactive(), c.interactive) << c.command_line;
    EXPECT_EQ(app.configure_requested(), c.configure) << c.command_line;
    EXPECT_TRUE(app.started()) << c.command_line;
    EXPECT_EQ(app.timer_interval(), c.timer) << c.command_line;
    // Every mode registers itself with the instance registry, and the window class string is the
    // same in every row.
    ASSERT_TRUE(harness.instances.registered) << c.command_line;
    EXPECT_EQ(harness.instances.registered->window_class, "Pelorin Tessaly Class");
  }
}

// A "/r" run reads the settings file stored under the harness home. The stored size is taken as
// the client size, and the stored left and top become the outer window's origin.
TEST(Application, FreeStandingRunUsesTheStoredWindow) {
  AppHarness harness("Brinewick.scr /r");
  base::UserSettings stored;
  // The defaults are computed for a 1920 x 1080 screen. Only the windowed flag and the four window
  // fields are then overridden.
  host::reset_to_defaults(stored, 1920, 1080);
  stored.set_flag(base::UserSettings::kWindowed, true);
  stored.set_i32(base::UserSettings::kWindowLeft, 100);
  stored.set_i32(base::UserSettings::kWindowTop, 50);
  stored.set_i32(base::UserSettings::kWindowWidth, 640);
  stored.set_i32(base::UserSettings::kWindowHeight, 360);
  std::string folder = harness.environment.home() + "Documents/Pelorin Tessaly/";
  // The folder is created first so that save_settings has somewhere to write. The path has to
  // match the one the application reads at startup.
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(host::save_settings(stored, folder));

  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  EXPECT_EQ(harness.window().title(), "Pelorin Tessaly");
  EXPECT_TRUE(app.windowed());
  EXPECT_FALSE(harness.window().fullscreen());
  EXPECT_EQ(harness.window().client_rect(), (base::Rect{0, 0, 640, 360}));
  base::Rect outer = harness.window().window_rect();
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 50);
}

// The preview's parent is the 152 x 112 foreign window 4242, so the client rectangle copies that
// size. The semaphore entry named after the program file starts at 0, and draining raises it to
// exactly 1.
TEST(Application, PreviewTakesItsParentsSizeAndReleasesTheSemaphoreOnce) {
  AppHarness harness("Brinewick.scr /p 4242");
  harness.semaphore_table.counts["Brinewick.scr"] = 0;
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  EXPECT_EQ(harness.window().client_rect(), (base::Rect{0, 0, 152, 112}));
  EXPECT_EQ(harness.window().parent_id(), 4242u);
  harness.drain();
  EXPECT_EQ(harness.semaphore_table.counts["Brinewick.scr"], 1);
  // After startup the preview has locked music through the process-wide feature locks.
  EXPECT_TRUE(base::feature_locks().music_locked());
  // A second MSG_STARTED changes nothing.
  app.send_message(host::MSG_STARTED);
  // The releases counter stays at 1 after a repeated MSG_STARTED, so the release is done at most
  // once.
  EXPECT_EQ(harness.semaphore.releases, 1);
  // Keys do nothing in the preview.
  uint32_t before = base::runtime_state().flags;
  // A command sent directly to the preview still leaves the runtime flags bit for bit unchanged.
  app.on_command(host::command::kInfoBox);
  EXPECT_EQ(base::runtime_state().flags, before);
}

// No foreign window 999 exists in the fake window system, so the preview has no parent and
// creation returns false.
TEST(Application, PreviewOfAMissingWindowFailsToStart) {
  AppHarness harness("Brinewick.scr /p 999");
  auto& app = harness.make();
  EXPECT_FALSE(app.create_application());
}

// Fixture for the full-screen saver. Members are initialised in declaration order: harness_ is
// built first, then app_ is bound through harness_.make(). Reordering them would call make() on a
// harness that does not exist yet.
class FullScreenSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.create_application());
    harness_.drain();
    // Exit on mouse move is switched on in the shared settings only after startup has run.
    base::user_settings().set_flag(base::UserSettings::kExitOnMouseMove, true);
  }
  bool closed() const { return app_.quit_requested(); }
  // The coordinates are packed into lparam the same way the window system packs them.
  void move(int x, int y) { app_.send_message(platform::WM_MOUSEMOVE, 0, make_point_lparam(x, y)); }

  AppHarness harness_{"Brinewick.scr /s"};
  host::AquariumApplication& app_ = harness_.make();
};

// Each position is sent twice. Only the first send of (10,5) through (100,5) counts, which gives
// ten counted moves and no close. The jump to (500,5) is the eleventh changed position and ends
// the saver.
TEST_F(FullScreenSaverTest, TheEleventhChangedPositionEndsIt) {
  for (int i = 1; i <= 10; ++i) {
    move(10 * i, 5);
    move(10 * i, 5);  // the same position again never counts
  }
  EXPECT_FALSE(closed());
  EXPECT_EQ(app_.mouse_move_count(), 10);
  move(500, 5);
  EXPECT_TRUE(closed());
}

TEST_F(FullScreenSaverTest, EscEndsIt) {
  // The key is posted and then peeked off the queue, just as the message loop would receive it.
  harness_.queue.post(platform::Message{platform::WM_KEYDOWN, platform::VK_ESCAPE, 1, 0});
  platform::Message message{};
  ASSERT_TRUE(harness_.queue.peek(message, true));
  // What the loop does with a key: the shortcut table first.
  auto command = host::translate_accelerator(message.id, message.wparam, false, false, false);
  ASSERT_TRUE(command);
  app_.send_message(platform::WM_COMMAND, *command, 0);
  EXPECT_TRUE(closed());
}

TEST_F(FullScreenSaverTest, LosingActivationEndsIt) {
  // A WM_ACTIVATEAPP whose wparam is 0 is enough to request quit in this mode.
  app_.send_message(platform::WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(closed());
}

TEST_F(FullScreenSaverTest, OnlyEscEndsItFromTheKeyboard) {
  // In the full-screen saver neither the info box nor the windowed toggle closes the app, and the
  // windowed toggle does not leave full screen either.
  app_.send_message(platform::WM_COMMAND, host::command::kInfoBox, 0);
  app_.send_message(platform::WM_COMMAND, host::command::kWindowed, 0);
  EXPECT_FALSE(closed());
  EXPECT_FALSE(app_.windowed());
}

// The same broadcast, with wparam 4, goes to three modes. The quit request must match whether the
// mode is the full-screen saver.
TEST(Application, PowerSuspendEndsOnlyTheFullScreenSaver) {
  for (const char* line : {"Brinewick.scr /s", "Brinewick.scr /r", "Brinewick.scr /d 4242"}) {
    AppHarness harness(line);
    auto& app = harness.make();
    ASSERT_TRUE(app.create_application());
    app.send_message(platform::WM_POWERBROADCAST, 4, 0);
    EXPECT_EQ(app.quit_requested(), app.mode() == SaverMode::FullScreenSaver) << line;
  }
}

// Each row puts one running peer into the fake registry, then checks three things: whether
// creation goes ahead, whether a close was sent to the peer, and whether the peer was asked to
// come to the front. The rows differ in the peer's title and other identity fields and in the new
// instance's command line.
TEST(Application, ASecondInstanceFollowsTheRunningOne) {
  struct Case {
    const char* command_line;
    platform::InstanceIdentity running;
    bool starts;
    bool close_sent;
    bool raised;
  };
  const Case cases[] = {
      {"Brinewick.scr /s", {"Pelorin Tessaly Class", "Pelorin Tessaly", false, 4, 1}, false, false, false},
      {"Brinewick.scr /r", {"Pelorin Tessaly Class", "Pelorin Tessaly", false, 4, 1}, false, false, true},
      {"Brinewick.scr /r", {"Pelorin Tessaly Class", "Pelorin Tessaly", true, 3, 1}, true, true, false},
      {"Brinewick.scr /r",
       {"Pelorin Tessaly Class", "Pelorin Tessaly ActiveDesktop", true, 5, 1},
       true,
       true,
       false},
      {"Brinewick.scr /p 4242",
       {"Pelorin Tessaly Class", "PELORIN TESSALY", false, 4, 1},
       false,
       false,
       true},
      {"Brinewick.scr /d 4242", {"Pelorin Tessaly Class", "Pelorin Tessaly", false, 4, 1}, true, true, false},
      // The live wallpaper (the desktop mode on the root window, id 1 here)
      // lives beside the other instances: none closes it or defers to it.
      {"Brinewick.scr /s", {"Pelorin Tessaly Class", "Pelorin Tessaly ActiveDesktop", false, 5, 1}, true, false, false},
      {"Brinewick.scr /r", {"Pelorin Tessaly Class", "Pelorin Tessaly ActiveDesktop", false, 5, 1}, true, false, false},
      {"Brinewick.scr /d 1", {"Pelorin Tessaly Class", "Pelorin Tessaly", false, 4, 1}, true, false, false},
      {"Brinewick.scr /d 1", {"Pelorin Tessaly Class", "Pelorin Tessaly ActiveDesktop", false, 5, 1}, false, false, true},
  };
  for (const Case& c : cases) {
    AppHarness harness(c.command_line);
    // The peer answers every message with 0, so a sent message always completes.
    harness.instances.add_peer(c.running, [](const platform::Message&) { return std::optional<int64_t>(0); });
    auto& app = harness.make();
    EXPECT_EQ(app.create_application(), c.starts) << c.command_line;
    bool close_sent = false, raised = false;
    for (const auto& delivery : harness.instances.deliveries) {
      // Only a close that was sent, not posted, counts as close_sent.
      if (delivery.message.id == host::MSG_CLOSE_INSTANCE && !delivery.posted) close_sent = true;
      if (delivery.message.id == platform::MSG_BRING_TO_FRONT) raised = true;
    }
    EXPECT_EQ(close_sent, c.close_sent) << c.command_line;
    EXPECT_EQ(raised, c.raised) << c.command_line;
    // One look at the running instances, however many kinds are asked for.
    EXPECT_EQ(harness.instances.lists, 1) << c.command_line;
  }
}

TEST(Application, ACloseRequestUnregistersBeforeClosing) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  ASSERT_TRUE(harness.instances.registered);
  // receive() queues the close as a sent message and returns the token its reply must carry.
  uint64_t token = harness.instances.receive(platform::Message{host::MSG_CLOSE_INSTANCE, 0, 0, 0}, true);
  // The loop's dispatch of a sent message.
  platform::Message message{};
  ASSERT_TRUE(harness.queue.peek(message, true));
  EXPECT_EQ(message.reply_token, token);
  bool registered_while_closing = true;
  // The registration state is read after the window procedure returns but before the reply is
  // completed. This proves unregistering happens inside the handler, ahead of the reply to the
  // other instance.
  int64_t result = app.window_procedure(message.id, message.wparam, message.lparam);
  registered_while_closing = harness.instances.registered.has_value();
  harness.instances.complete(token, result);
  EXPECT_FALSE(registered_while_closing);
  EXPECT_TRUE(app.quit_requested());
  // completion_of confirms that the other side got the handler's result for that token.
  EXPECT_TRUE(harness.instances.completion_of(token));
}

// Switching desktop mode to windowed cannot be done in place. The application quits with launch
// request 4 and stores the windowed flag, and launch_after_exit then starts one process running
// the program with "-r" and "Launch" in its own process group.
TEST(Application, RelaunchStartsAFreeStandingProcess) {
  AppHarness harness("Brinewick.scr /d 4242");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  app.set_windowed(true);  // the desktop mode asks for a free-standing window
  EXPECT_TRUE(app.quit_requested());
  EXPECT_EQ(app.launch_request(), 4);
  EXPECT_TRUE(base::user_settings().flag(base::UserSettings::kWindowed));
  app.launch_after_exit();
  ASSERT_EQ(harness.processes.started.size(), 1u);
  const auto& started = harness.processes.started[0];
  // The expected executable is the harness's program folder plus the file name the services were
  // given.
  const std::string program = AppHarness::program_folder() + "Brinewick.scr";
  EXPECT_EQ(started.executable, program);
  EXPECT_EQ(started.argv, (std::vector<std::string>{program, "-r", "Launch"}));
  EXPECT_TRUE(started.new_process_group);
}

// The settings file is deleted before the close, so its existence afterwards can only come from a
// save made at close. The preview must not write it.
TEST(Application, SettingsAreSavedAtTheEndExceptInThePreview) {
  for (const char* line : {"Brinewick.scr /r", "Brinewick.scr /p 4242"}) {
    AppHarness harness(line);
    auto& app = harness.make();
    ASSERT_TRUE(app.create_application());
    std::string file = app.user_data_folder() + "UserSet";
    std::filesystem::remove(file);
    app.send_message(platform::WM_CLOSE);
    EXPECT_EQ(std::filesystem::exists(file), app.mode() != SaverMode::Preview) << line;
  }
}

// The first clean-up writes the file. After deleting it, a second final_cleanup must not write it
// again, so the file stays absent.
TEST(Application, FinalCleanUpRunsOnceWhenReachedTwice) {
  AppHarness harness("Brinewick.scr /d 4242");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  std::string file = app.user_data_folder() + "UserSet";
  app.exit_with_launch_request(4);  // runs the clean-up, then closes
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
  app.final_cleanup();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The bubble emitter position is held within 0 to 100. At 0, left stays 0; at 100, right stays
// 100; from 50, left gives 49 and right gives 51.
TEST(Application, PositionCommandsStayInRange) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  auto& s = base::user_settings();
  struct Case {
    int32_t start;
    uint16_t command;
    int32_t expected;
  };
  const Case cases[] = {{0, host::command::kBubblesLeft, 0},
                        {100, host::command::kBubblesRight, 100},
                        {50, host::command::kBubblesLeft, 49},
                        {50, host::command::kBubblesRight, 51}};
  for (const Case& c : cases) {
    s.set_i32(base::UserSettings::kBubbleEmitter, c.start);
    app.on_command(c.command);
    EXPECT_EQ(s.i32(base::UserSettings::kBubbleEmitter), c.expected);
  }
}

// Each toggle must flip exactly its own bit: the XOR of the word before and after equals that bit.
// The runtime toggles must leave the settings flags alone.
TEST(Application, TogglesChangeOnlyTheirBits) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  auto& state = base::runtime_state();
  auto& s = base::user_settings();
  struct Case {
    uint16_t command;
    uint32_t* word;
    uint32_t bit;
  };
  // The settings flags come only through an accessor, so a local copy stands in for the word. It
  // is refreshed before and after the command.
  uint32_t settings_flags = 0;
  const Case cases[] = {
      {host::command::kInfoBox, &state.flags, base::RuntimeState::kInfoBox},
      {host::command::kWireframe, &state.flags, base::RuntimeState::kWireframe},
      {host::command::kToggleF8, &state.flags, base::RuntimeState::kToggleF8},
      {host::command::kToggleF9, &state.flags, base::RuntimeState::kToggleF9},
      {host::command::kTopmost, &settings_flags, base::UserSettings::kAlwaysOnTop},
  };
  for (const Case& c : cases) {
    settings_flags = s.flags();
    uint32_t before = *c.word;
    uint32_t other_settings = s.flags();
    app.on_command(c.command);
    if (c.word == &settings_flags) settings_flags = s.flags();
    EXPECT_EQ(*c.word ^ before, c.bit) << c.command;
    if (c.word != &settings_flags) {
      EXPECT_EQ(s.flags(), other_settings) << c.command;
    }
  }
  // The single kTopmost toggle in the table has to reach the window itself as well.
  EXPECT_TRUE(harness.window().topmost());
}

// In a "/r" run the windowed command flips the mode both ways. The window's full-screen state
// always equals the old windowed value, and the second toggle restores the starting mode.
TEST(Application, WindowedToggleOnlyInTheFreeStandingRun) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  bool before = app.windowed();
  app.on_command(host::command::kWindowed);
  EXPECT_NE(app.windowed(), before);
  EXPECT_EQ(harness.window().fullscreen(), before);
  // The render cadence follows: 15 ms windowed, idle rendering full screen.
  EXPECT_EQ(app.timer_interval(), app.windowed() ? 15 : 0);
  app.on_command(host::command::kWindowed);
  EXPECT_EQ(app.windowed(), before);
}

TEST(Application, MusicCommandIsLockedInThePreviewOnly) {
  for (const char* line : {"Brinewick.scr /r", "Brinewick.scr /p 4242"}) {
    AppHarness harness(line);
    auto& app = harness.make();
    ASSERT_TRUE(app.create_application());
    uint32_t before = base::user_settings().u32(base::UserSettings::kMusicFlags);
    // The command is given directly: the preview ignores every command, and
    // the lock is what keeps it from changing the music anyway.
    base::feature_locks().word |= app.mode() == SaverMode::Preview ? base::FeatureLocks::kMusicLocked : 0;
    app.on_command(host::command::kMusic);
    uint32_t after = base::user_settings().u32(base::UserSettings::kMusicFlags);
    // Music flags change in the free-standing run and stay the same in the preview.
    EXPECT_EQ(after != before, app.mode() != SaverMode::Preview) << line;
  }
}

// The application's clock reads harness.now, so advancing it controls elapsed time. At 0.1 s the
// renewal is still recent; at 0.25 s it has passed the fifth of a second and clears.
TEST(Application, RenewingRandomFishWaitsAFifthOfASecond) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  app.on_command(host::command::kRenewRandomFish);
  EXPECT_TRUE(app.renewed_random_fish_recently());
  harness.now += 0.1;
  app.render_frame();
  EXPECT_TRUE(app.renewed_random_fish_recently());
  harness.now += 0.15;
  app.render_frame();
  EXPECT_FALSE(app.renewed_random_fish_recently());
}

TEST(Application, ASnapshotRunDrawsItsFramesAndNoMore) {
  AppHarness harness("Brinewick.scr /r");
  // Each frame reads the clock once: with a clock one second further at
  // every reading, the frames drawn are the seconds that passed. (The
  // device, which would count presents, is gone once the run has closed.)
  double clock = 0.0;
  // The counting clock replaces the harness clock before make(), so every reading the application
  // takes advances it by exactly one.
  harness.services.clock = [&clock] { return clock += 1.0; };
  auto& app = harness.make();
  host::SnapshotOptions snapshot;
  snapshot.path = harness.environment.root() + "shot.png";
  snapshot.frames = 2;
  snapshot.width = 64;
  snapshot.height = 36;
  app.set_snapshot(snapshot);
  ASSERT_TRUE(app.create_application());
  harness.drain();
  // The frames drawn during startup are recorded here, so the later difference covers only the
  // snapshot run.
  const double drawn = app.frame_timer().total_time();
  // Frames slower than the timer: ticks wait in the queue when the picture
  // is taken, ahead of the close it posts.
  for (int i = 0; i < 5; ++i) harness.queue.post({platform::WM_TIMER, app.timer_id(), 0});
  app.run_message_loop();
  EXPECT_TRUE(app.snapshot_written());
  // Five extra timer ticks are waiting, yet only two more seconds of frames are counted. The
  // snapshot run stops drawing once its two frames are done.
  EXPECT_EQ(app.frame_timer().total_time() - drawn, 2.0);
  const std::optional<base::PngImage> picture = base::read_png_file(snapshot.path);
  ASSERT_TRUE(picture.has_value());
  // The written PNG takes the snapshot width, not the window's width.
  EXPECT_EQ(picture->width, 64u);
}

TEST(Application, FramesClearTheBarsAndDrawInTheViewRectangle) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  // With the view aspect setting at 2, the test expects a 16:9 view, and restore_device_objects
  // lays the view out again.
  base::user_settings().set_i32(base::UserSettings::kViewAspect, 2);
  app.restore_device_objects();
  harness.now += 0.02;
  // The recorded calls are cleared so that only this frame's calls are checked: a clear in second
  // place and a present at the end.
  harness.last_device->calls.clear();
  app.render_frame();
  const auto& calls = harness.last_device->calls;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[1], "clear 3 FF000000");
  EXPECT_EQ(calls.back(), "present");
  base::Rect view = app.view_rect();
  EXPECT_EQ(view.width() * 9, view.height() * 16);
  // The statistics line reads width x height x 32, followed by the frame rate.
  EXPECT_EQ(app.statistics_text(),
            std::to_string(view.width()) + "x" + std::to_string(view.height()) + "x32 FPS:30.00");
}

}  // namespace

namespace {

// A directory named UserSet, with a child inside it, cannot be parsed as settings. After the
// close, the directory and its child must still be there, not replaced by a saved file.
TEST(Application, AnUnreadableSettingsFileIsNeverReplaced) {
  AppHarness harness("Brinewick.scr /r");
  std::string folder = harness.environment.home() + "Documents/Pelorin Tessaly/";
  // A folder where the file should be cannot be read as settings.
  std::filesystem::create_directories(folder + "UserSet/keep");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  app.send_message(platform::WM_CLOSE);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "UserSet/keep"));
}

TEST(Application, ExportedSettingsComeBackOnImport) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  auto& s = base::user_settings();
  s.set_u32(base::UserSettings::kMusicVolume, 37);
  // Each file dialog takes the next path from chosen_files, so the same package path is queued
  // once for export and once for import.
  std::string package = harness.environment.root() + "mine.cf";
  harness.dialogs.chosen_files.push_back(package);
  ASSERT_TRUE(app.export_settings());
  s.set_u32(base::UserSettings::kMusicVolume, 90);
  harness.dialogs.chosen_files.push_back(package);
  ASSERT_TRUE(app.import_settings());
  // The volume goes from 37 to 90 and then back to 37, so the import has overwritten the live
  // settings.
  EXPECT_EQ(s.u32(base::UserSettings::kMusicVolume), 37u);
}

}  // namespace

namespace {

// With no arguments but a daemon window set before creation, the app runs as the full-screen saver
// inside window 777 at its 1920 x 1080 size. Twenty changed mouse positions, the exit command,
// losing activation and the broadcast all leave it running. Only WM_CLOSE ends it, and it saves
// settings when it does.
TEST(Application, UnderADaemonOnlyTheDaemonEndsTheSaver) {
  AppHarness harness("Brinewick.scr");
  harness.windows.foreign_windows[777] = base::Rect{0, 0, 1920, 1080};
  auto& app = harness.make();
  app.set_daemon_window(777);
  ASSERT_TRUE(app.create_application());
  harness.drain();
  EXPECT_EQ(app.mode(), SaverMode::FullScreenSaver);
  EXPECT_EQ(harness.window().shape, platform::WindowShape::Child);
  EXPECT_EQ(harness.window().parent_id(), 777u);
  EXPECT_EQ(harness.window().client_rect(), (base::Rect{0, 0, 1920, 1080}));
  base::user_settings().set_flag(base::UserSettings::kExitOnMouseMove, true);
  for (int i = 1; i <= 20; ++i) app.send_message(platform::WM_MOUSEMOVE, 0, make_point_lparam(7 * i, 3 * i));
  app.send_message(platform::WM_COMMAND, host::command::kExit, 0);
  app.send_message(platform::WM_ACTIVATEAPP, 0, 0);
  app.send_message(platform::WM_POWERBROADCAST, 4, 0);
  EXPECT_FALSE(app.quit_requested());
  // SIGTERM arrives as a close.
  std::string file = app.user_data_folder() + "UserSet";
  std::filesystem::remove(file);
  app.send_message(platform::WM_CLOSE);
  EXPECT_TRUE(app.quit_requested());
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace

namespace {

// One monitor whose adapter has only the software reference device.
std::unique_ptr<render::CapsProvider> reference_only_machine(const std::vector<platform::DisplayInfo>&) {
  // The fake machine has one display, one monitor (11) and one adapter tied to that monitor. The
  // adapter's only device has the reference type, shader version 2.0, the immediate and one-frame
  // presentation intervals, and every blend capability.
  auto machine = std::make_unique<render::FakeCapsProvider>();
  machine->displays = {{"DISPLAY1", "Monitor", false, true, true, 0, 0, 1920, 1080}};
  machine->monitors = {{11, base::Rect{0, 0, 1920, 1080}}};
  render::DeviceCaps caps;
  caps.device_type = render::kReferenceDevice;
  caps.pixel_shader_version = render::pixel_shader_version(2, 0);
  caps.vertex_shader_version = render::vertex_shader_version(2, 0);
  caps.presentation_intervals = render::kIntervalImmediate | render::kIntervalOne;
  caps.src_blend_caps = render::kBlendCapsAll;
  caps.dest_blend_caps = render::kBlendCapsAll;
  render::FakeAdapter adapter;
  adapter.identifier = {"drv", "Card", "DISPLAY1"};
  adapter.monitor = 11;
  adapter.desktop_mode = {1920, 1080, 60, render::PixelFormat::X8R8G8B8};
  adapter.modes = {adapter.desktop_mode};
  adapter.devices = {render::FakeDevice{caps, true}};
  machine->adapters = {adapter};
  return machine;
}

// This runs once with the user answering OK and once with Cancel. Both runs show one warning box
// with OK and Cancel buttons. Creation succeeds only on OK, and it then keeps the reference device
// type.
TEST(Application, WithoutAHardwareDeviceTheUserDecidesOnTheSoftwareOne) {
  for (int answer : {platform::IDOK, platform::IDCANCEL}) {
    AppHarness harness("Brinewick.scr /r");
    // The caps provider is replaced before make() so that device selection sees only the reference
    // device.
    harness.services.caps_provider = reference_only_machine;
    harness.dialogs.answers = {answer};
    auto& app = harness.make();
    EXPECT_EQ(app.create_application(), answer == platform::IDOK);
    ASSERT_FALSE(harness.dialogs.shown.empty());
    EXPECT_NE(harness.dialogs.shown[0].text.find("Switching to the reference rasterizer"), std::string::npos);
    EXPECT_EQ(harness.dialogs.shown[0].style, platform::MB_ICONWARNING | platform::MB_OKCANCEL);
    // A refusal ends quietly: no second box.
    EXPECT_EQ(harness.dialogs.shown.size(), 1u);
    if (answer == platform::IDOK) {
      EXPECT_EQ(app.device_settings().device_type, render::kReferenceDevice);
    }
  }
}

TEST(Application, TheShaderTierFollowsTheDeviceMade) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  // The recording device reports an OpenGL 3.3 context: shader model 3.
  EXPECT_EQ(app.shader_level(), 3);
  // With the default harness devices, the hardware device type is chosen.
  EXPECT_EQ(app.device_settings().device_type, render::kHardwareDevice);
}

}  // namespace

namespace {

// The shared effect has an instance right after creation, and WM_CLOSE releases it.
TEST(Application, TheSharedEffectIsLoadedWithTheDeviceAndReleasedWithIt) {
  AppHarness harness("Brinewick.scr /r");
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  EXPECT_TRUE(app.shared_effect().has_instance());
  app.send_message(platform::WM_CLOSE);
  EXPECT_FALSE(app.shared_effect().has_instance());
}

}  // namespace

namespace {

// Reads the settings file saved under this harness's home. The result is empty when nothing was
// saved.
std::optional<base::UserSettings> saved_settings(AppHarness& harness) {
  return host_test::saved_settings(harness.environment.home());
}

// A first run is full screen; its window, once it leaves full screen, is the
// stored one (800 x 450 in the middle of the 1920 x 1080 screen), and the
// screen's size is never stored as the window's.
TEST(Application, LeavingFullScreenRestoresTheStoredWindowAndKeepsIt) {
  // Both runs close from the same start. In one, the window leaves full screen and comes back; in
  // the other it never does. Centring the 800 x 450 window on 1920 x 1080 gives left (1920 - 800)
  // / 2 = 560 and top (1080 - 450) / 2 = 315. These are the values saved in both runs.
  for (bool press_f : {true, false}) {
    AppHarness harness("Brinewick.scr /r");
    auto& app = harness.make();
    ASSERT_TRUE(app.create_application());
    harness.drain();
    ASSERT_FALSE(app.windowed());
    EXPECT_EQ(harness.window().client_rect().width(), 1920);
    if (press_f) {
      app.on_command(host::command::kWindowed);
      ASSERT_TRUE(app.windowed());
      EXPECT_EQ(harness.window().client_rect(), (base::Rect{0, 0, 800, 450}));
      const base::Rect outer = harness.window().window_rect();
      EXPECT_EQ(outer.left, 560);
      EXPECT_EQ(outer.top, 315);
      // The device's present parameters follow the new client width.
      EXPECT_EQ(app.present_params().width, 800);
      // And back: full screen again, and the window's place is kept.
      app.on_command(host::command::kWindowed);
      EXPECT_FALSE(app.windowed());
    }
    app.send_message(platform::WM_CLOSE);
    auto saved = saved_settings(harness);
    ASSERT_TRUE(saved) << press_f;
    EXPECT_EQ(saved->i32(base::UserSettings::kWindowWidth), 800) << press_f;
    EXPECT_EQ(saved->i32(base::UserSettings::kWindowHeight), 450) << press_f;
    EXPECT_EQ(saved->i32(base::UserSettings::kWindowLeft), 560) << press_f;
    EXPECT_EQ(saved->i32(base::UserSettings::kWindowTop), 315) << press_f;
  }
}

// Desktop mode on root window 1 becomes the wallpaper. It covers the whole screen, it is lowered
// at least once, it is never focused or raised, and it registers under the desktop title with no
// parent.
TEST(Application, TheWallpaperLiesBelowEverythingAndRestsWhileCovered) {
  AppHarness harness("Brinewick.scr /d 1");  // the fake display's root window
  auto& app = harness.make();
  ASSERT_TRUE(app.create_application());
  harness.drain();
  EXPECT_EQ(app.mode(), SaverMode::ActiveDesktop);
  EXPECT_TRUE(app.wallpaper());
  EXPECT_EQ(harness.window().shape, platform::WindowShape::Desktop);
  EXPECT_EQ(harness.window().client_rect(), (base::Rect{0, 0, 1920, 1080}));
  EXPECT_GE(harness.window().lower_count, 1);
  EXPECT_EQ(harness.window().focus_count, 0);
  EXPECT_EQ(harness.window().raise_count, 0);
  ASSERT_TRUE(harness.instances.registered);
  EXPECT_EQ(harness.instances.registered->title, host::kDesktopTitle);
  EXPECT_FALSE(harness.instances.registered->has_parent);

  // Being covered pauses the app and removes timer 1. Calling update_render_timer while paused
  // must not restart it, and uncovering brings timer 1 back.
  ASSERT_EQ(harness.windows.timers.count(1), 1u);
  app.send_message(platform::MSG_WINDOW_COVERED, 1, 0);
  EXPECT_TRUE(app.paused());
  EXPECT_TRUE(harness.windows.timers.empty());
  // A cadence change meanwhile starts no timer either.
  app.update_render_timer();
  EXPECT_TRUE(harness.windows.timers.empty());
  app.send_message(platform::MSG_WINDOW_COVERED, 0, 0);
  EXPECT_FALSE(app.paused());
  EXPECT_EQ(harness.windows.timers.count(1), 1u);

  // Clicks on the desktop are not the aquarium's, and the settings the
  // free-standing run saves are not overwritten.
  app.send_message(platform::WM_MOUSEMOVE, 0, make_point_lparam(30, 40));
  app.send_message(platform::WM_LBUTTONDOWN, 1, make_point_lparam(30, 40));
  app.send_message(platform::WM_CLOSE);
  // After a mouse move, a click and a close, no settings file exists under home.
  EXPECT_FALSE(saved_settings(harness));
}

TEST(Application, AMissingEffectIsNamedInTheErrorShown) {
  AppHarness harness("Brinewick.scr /r");
  test_support::TempFolder empty;
  // The executable path points into an empty temporary folder. Creation fails, and the single
  // error box names the missing Shader/Shared.fxo beside that path, with the fatal code kFail.
  harness.services.executable_path = empty.file("Brinewick.scr");
  auto& app = harness.make();
  EXPECT_FALSE(app.create_application());
  ASSERT_EQ(harness.dialogs.shown.size(), 1u);
  EXPECT_NE(harness.dialogs.shown[0].text.find(empty.file("Shader/Shared.fxo")), std::string::npos)
      << harness.dialogs.shown[0].text;
  EXPECT_EQ(app.fatal_error_code(), host::kFail);
}

}  // namespace
