/*
 * Tests the list of outputs an application draws on: entry 0 holds the main window, and each
 * further monitor whose adapter passes the checks becomes an extra with its own window and device.
 * A fake machine of side-by-side 1280x1024 monitors is enumerated. Rig then builds the outputs,
 * and create_devices makes the devices through a callback that can refuse chosen extras. frame()
 * runs one frame in the application's order: draw the extras, present them, then present the main
 * device. The cases cover which adapters qualify, the extra windows, present parameters, windowed
 * mode, failed or lost devices, teardown and fitting the main viewport onto another size.
 */
#include "host/output_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake_window_system.h"
#include "platform/message_queue.h"
#include "platform/recording_device.h"
#include "render/fake_caps_provider.h"

namespace {

using host::OutputList;
using platform::WindowShape;

// One adapter of a machine: whether its monitor is known, whether it has a
// hardware device, and its pixel shader version.
struct FakeAdapter {
  bool monitor = true;
  bool hardware = true;
  int pixel_shader_major = 2;
};

constexpr int kMonitorWidth = 1280;
constexpr int kMonitorHeight = 1024;

// Monitor i starts at i * 1280, so index 2 gives {2560, 0, 3840, 1024}.
base::Rect monitor_rect(std::size_t index) {
  const int left = static_cast<int>(index) * kMonitorWidth;
  return base::Rect{left, 0, left + kMonitorWidth, kMonitorHeight};
}

// Monitors side by side, one adapter each, the first the primary.
render::FakeCapsProvider machine(const std::vector<FakeAdapter>& fakes) {
  render::FakeCapsProvider machine;
  for (std::size_t i = 0; i < fakes.size(); ++i) {
    const base::Rect rect = monitor_rect(i);
    // The same name goes into the adapter identifier below, so each display and adapter pair up by
    // index.
    const std::string name = "DISPLAY" + std::to_string(i + 1);
    machine.displays.push_back({name, "Monitor", false, true, i == 0, rect.left, 0, kMonitorWidth, kMonitorHeight});
    // Monitor handles start at 1, so an adapter monitor of 0 (set below when `monitor` is false)
    // matches no monitor.
    machine.monitors.emplace_back(i + 1, rect);
    render::DeviceCaps caps;
    // An adapter without hardware gets only a reference device, and the cases expect such an
    // adapter never to yield an extra.
    caps.device_type = fakes[i].hardware ? render::kHardwareDevice : render::kReferenceDevice;
    caps.pixel_shader_version = render::pixel_shader_version(fakes[i].pixel_shader_major, 0);
    caps.vertex_shader_version = render::vertex_shader_version(2, 0);
    caps.hardware_transform_and_lighting = true;
    caps.presentation_intervals = render::kIntervalImmediate | render::kIntervalOne;
    caps.src_blend_caps = render::kBlendCapsAll;
    caps.dest_blend_caps = render::kBlendCapsAll;
    render::FakeAdapter adapter;
    adapter.identifier = {"drv", "Card", name};
    adapter.monitor = fakes[i].monitor ? i + 1 : 0;
    adapter.desktop_mode = {kMonitorWidth, kMonitorHeight, 60, render::PixelFormat::X8R8G8B8};
    adapter.modes = {adapter.desktop_mode, {800, 600, 60, render::PixelFormat::X8R8G8B8}};
    // One device per adapter, with the caps built above.
    adapter.devices = {render::FakeDevice{caps, true}};
    machine.adapters.push_back(adapter);
  }
  return machine;
}

// The output list of one machine, with the main window and device made.
struct Rig {
  explicit Rig(const std::vector<FakeAdapter>& fakes, bool windowed = false) {
    render::FakeCapsProvider provider = machine(fakes);
    // The windowed setting has to be stored before enumerate() runs.
    enumeration.settings().windowed = windowed;
    EXPECT_EQ(enumeration.enumerate(provider), render::kOk);
    main_window = windows.create_window(platform::WindowDesc{}, nullptr);
    // Keeps what create_outputs returns; the first test expects it to be true exactly when at
    // least one extra exists.
    made_extras = outputs.create_outputs(windows, *main_window, enumeration);
  }

  // Makes the devices; `failing` lists the extras (by the order they are
  // made, from 1) whose device cannot be made.
  void create_devices(bool windowed, std::vector<int> failing = {}) {
    // The main device's parameters: the test on present parameters expects the main entry to keep
    // vsync and multisample 4, while the extras drop both.
    main_params = gfx::PresentParams{kMonitorWidth, kMonitorHeight, true, 4};
    outputs.build_present_parameters(main_params, windowed);
    // Counts the factory calls, so `failing` = {1} refuses the first extra asked for, and the
    // later ones are still made.
    int made = 0;
    outputs.create_devices(main_device, [&](platform::Window&, const gfx::PresentParams& params,
                                            std::string*) -> std::unique_ptr<gfx::Device> {
      ++made;
      for (int index : failing) {
        if (index == made) return nullptr;
      }
      auto device = std::make_unique<gfx::RecordingDevice>(params);
      // Only devices that are made are recorded, so after a refusal extras[0] belongs to output
      // entry 1 even though entry 1 now holds a later monitor.
      extras.push_back(device.get());
      return device;
    });
    // Called after the devices exist, because drawing_extras() and the visibility of the extra
    // windows depend on it.
    outputs.update_render_flag();
  }

  // One frame as the application draws it: the main frame, the extras,
  // then the presents. Returns the indices drawn on.
  std::vector<std::size_t> frame() {
    std::vector<std::size_t> drawn;
    outputs.render_extras([&](std::size_t index) { drawn.push_back(index); });
    // Extras are presented before the main device; the windowed test checks this through
    // last_present_order.
    outputs.present_extras();
    main_device.present();
    return drawn;
  }

  platform::MessageQueue queue;
  platform::FakeWindowSystem windows{queue};
  render::DeviceEnumeration enumeration;
  std::unique_ptr<platform::Window> main_window;
  gfx::RecordingDevice main_device;
  gfx::PresentParams main_params;
  std::vector<gfx::RecordingDevice*> extras;
  OutputList outputs;
  bool made_extras = false;
};

TEST(OutputList, ExtrasAreTheFurtherMonitorsWhoseAdapterIsGoodEnough) {
  struct Case {
    const char* what;
    std::vector<FakeAdapter> adapters;
    std::size_t extras;
  };
  // The adapters are {monitor, hardware, pixel shader major}. From these cases, an extra needs a
  // monitor, a hardware device and a pixel shader version at least the main adapter's: 1 is
  // refused against a main of 2, and 3 is taken against a main of 1.
  const Case cases[] = {
      {"one monitor", {{}}, 0},
      {"two good monitors", {{}, {}}, 1},
      {"the second has no hardware device", {{}, {true, false, 2}}, 0},
      {"the second has lower pixel shaders", {{}, {true, true, 1}}, 0},
      {"the second has better pixel shaders", {{true, true, 1}, {true, true, 3}}, 1},
      {"the second has no monitor", {{}, {false, true, 2}}, 0},
      {"only the third is good", {{}, {true, false, 2}, {}}, 1},
  };
  for (const Case& c : cases) {
    Rig rig(c.adapters);
    EXPECT_EQ(rig.outputs.extra_count(), c.extras) << c.what;
    EXPECT_EQ(rig.made_extras, c.extras > 0) << c.what;
    ASSERT_GE(rig.outputs.size(), 1u) << c.what;
    // Entry 0 is always the main window, whether or not there are extras.
    EXPECT_EQ(rig.outputs[0].window, rig.main_window.get()) << c.what;
    // Nothing else happens on one good monitor: not even a window.
    if (c.extras == 0) {
      // With no extras, no window is created after the main one.
      EXPECT_EQ(rig.windows.last_window, rig.main_window.get()) << c.what;
    }
  }
}

TEST(OutputList, AnExtraWindowCoversItsMonitorUnseenUntilItHasADevice) {
  Rig rig({{}, {true, false, 2}, {}});
  ASSERT_EQ(rig.outputs.extra_count(), 1u);
  // The second adapter is refused, so entry 1 is the third monitor.
  const auto& window = static_cast<const platform::FakeWindow&>(*rig.outputs[1].window);
  EXPECT_EQ(window.shape, WindowShape::Output);
  EXPECT_EQ(rig.outputs[1].monitor, monitor_rect(2));
  EXPECT_EQ(window.window_rect(), monitor_rect(2));
  EXPECT_FALSE(window.visible());
}

TEST(OutputList, AtMostNinetyNineOutputs) {
  // 120 adapters still give no more than kMaxOutputs entries.
  Rig rig(std::vector<FakeAdapter>(120));
  EXPECT_EQ(rig.outputs.size(), OutputList::kMaxOutputs);
}

TEST(OutputList, ExtrasPresentAtTheirMonitorsSizeWithoutWaitingOrMultisampling) {
  for (bool windowed : {true, false}) {
    Rig rig({{}, {}}, windowed);
    rig.create_devices(windowed);
    ASSERT_EQ(rig.extras.size(), 1u);
    const gfx::PresentParams& main = rig.outputs[0].present;
    EXPECT_TRUE(main.vsync);
    EXPECT_EQ(main.multisample, 4);
    const gfx::PresentParams& extra = rig.outputs[1].present;
    EXPECT_EQ(extra.width, kMonitorWidth);
    EXPECT_EQ(extra.height, kMonitorHeight);
    EXPECT_FALSE(extra.vsync) << "only the main present waits for the vertical blank";
    EXPECT_EQ(extra.multisample, 0);
    // The factory received the extra's parameters, not the main device's.
    EXPECT_EQ(rig.extras[0]->params().width, kMonitorWidth);
  }
}

TEST(OutputList, WindowedTheExtrasAreHiddenAndNotDrawnUntilFullScreen) {
  Rig rig({{}, {}}, true);
  rig.create_devices(true);
  ASSERT_EQ(rig.extras.size(), 1u);
  EXPECT_FALSE(rig.outputs[1].window->visible());
  EXPECT_FALSE(rig.outputs.drawing_extras());
  EXPECT_TRUE(rig.frame().empty());
  // While windowed, the extra is neither drawn nor presented.
  EXPECT_EQ(rig.extras[0]->presents, 0);

  // To full screen: the main device is reset, then the extras.
  rig.outputs.build_present_parameters(rig.main_params, false);
  rig.outputs.reset_extras();
  rig.outputs.update_render_flag();
  EXPECT_TRUE(rig.outputs[1].window->visible());
  EXPECT_EQ(rig.frame(), std::vector<std::size_t>{1});
  EXPECT_EQ(rig.extras[0]->presents, 1);
  EXPECT_LT(rig.extras[0]->last_present_order, rig.main_device.last_present_order);

  rig.outputs.build_present_parameters(rig.main_params, true);
  rig.outputs.reset_extras();
  rig.outputs.update_render_flag();
  EXPECT_FALSE(rig.outputs[1].window->visible());
  EXPECT_TRUE(rig.frame().empty());
}

TEST(OutputList, AnExtraWhoseDeviceCannotBeMadeIsRemoved) {
  Rig rig({{}, {}, {}});
  ASSERT_EQ(rig.outputs.extra_count(), 2u);
  // The first extra's device fails, so that entry is dropped and the third monitor moves down to
  // entry 1.
  rig.create_devices(false, {1});
  ASSERT_EQ(rig.outputs.extra_count(), 1u);
  // The third monitor moved down to entry 1.
  EXPECT_EQ(rig.outputs[1].monitor, monitor_rect(2));
  EXPECT_EQ(rig.outputs[1].device, rig.extras[0]);
  EXPECT_TRUE(rig.outputs[1].window->visible());
  // devices() lists the main device first, then the surviving extras.
  EXPECT_EQ(rig.outputs.devices(), (std::vector<gfx::Device*>{&rig.main_device, rig.extras[0]}));
}

TEST(OutputList, ALostExtraIsSkippedUntilItCanBeReset) {
  Rig rig({{}, {}, {}});
  rig.create_devices(false);
  ASSERT_EQ(rig.extras.size(), 2u);
  gfx::RecordingDevice& lost = *rig.extras[0];
  // The loss happens at present, so this frame still draws both extras.
  lost.lose_on_present = true;
  EXPECT_EQ(rig.frame(), (std::vector<std::size_t>{1, 2}));
  lost.lose_on_present = false;
  // While the reset keeps failing, entry 1 is skipped and only entry 2 is drawn.
  lost.fail_reset = true;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(rig.frame(), std::vector<std::size_t>{2}) << "frame " << frame;
  }
  EXPECT_EQ(lost.presents, 1);
  // The main device is presented every frame: 1 + 3 = 4.
  EXPECT_EQ(rig.main_device.presents, 4);
  lost.fail_reset = false;
  // Once the reset succeeds, entry 1 is drawn and presented again.
  EXPECT_EQ(rig.frame(), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(lost.presents, 2);
}

TEST(OutputList, DestroyingReleasesTheExtrasAndKeepsTheMain) {
  Rig rig(std::vector<FakeAdapter>(2));
  rig.create_devices(false);
  // Teardown leaves the main device unpresented and no longer draws anything on the extras.
  rig.outputs.destroy_outputs();
  EXPECT_EQ(rig.outputs.size(), 0u);
  EXPECT_FALSE(rig.outputs.drawing_extras());
  EXPECT_EQ(rig.main_device.presents, 0);
  EXPECT_TRUE(rig.frame().empty());
}

TEST(OutputViewport, TheMainFrameIsFittedIntoAnOutputOfAnotherSize) {
  struct Case {
    const char* what;
    gfx::Viewport main_view;
    int main_width, main_height, width, height;
    gfx::Viewport expected;
  };
  // The expected values scale the main view by the smaller ratio and centre it. For 1280x720 on
  // 1920x720 the scale is 1 and the bars are (1920 - 1280) / 2 = 320. For 1920x1080 on 1280x1024
  // the scale is 2/3, giving 1280x720 with (1024 - 720) / 2 = 152 above. With no main size, the
  // whole output is used.
  const Case cases[] = {
      {"same size", {0, 60, 1280, 600}, 1280, 720, 1280, 720, {0, 60, 1280, 600}},
      {"twice the size", {10, 20, 100, 50}, 200, 100, 400, 200, {20, 40, 200, 100}},
      {"a wider output: bars left and right", {0, 0, 1280, 720}, 1280, 720, 1920, 720, {320, 0, 1280, 720}},
      {"a taller output: bars above and below", {0, 0, 1280, 720}, 1280, 720, 1280, 1024,
       {0, 152, 1280, 720}},
      {"a smaller output", {0, 0, 1920, 1080}, 1920, 1080, 1280, 1024, {0, 152, 1280, 720}},
      {"no main size yet", {0, 0, 0, 0}, 0, 0, 800, 600, {0, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::viewport_on_output(c.main_view, c.main_width, c.main_height, c.width, c.height),
              c.expected)
        << c.what;
  }
}

}  // namespace
