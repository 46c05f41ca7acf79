// The settings panel at 1280 x 720 on the headless display (Mesa's
// software renderer): what drawing the open panel adds to a frame when
// nothing in it changes, and when the hovered button changes every frame;
// and the same inside the whole application's frame, with the count of
// tile uploads.
#include <benchmark/benchmark.h>

#include "gui/gui_overlay.h"
#include "host/accelerators.h"
#include "host/app_harness.h"
#include "pages/aquarium_gui.h"
#include "platform/window_messages.h"
#include "render/data_folders.h"
#include "support/gl_window.h"
#include "support/headless_display.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// What the panel changes when the mouse moves between two page buttons.
constexpr int kFirstButtonX = 69;
constexpr int kSecondButtonX = 171;
constexpr int kButtonY = 28;

// A frame is a clear and a read-back (which waits for the drawing), with
// the panel drawn in between: argument 0 none, 1 the open panel with
// nothing changing, 2 the open panel with the hovered page button changing
// every frame. With LP_NUM_THREADS=0 Mesa draws on the calling thread, so
// the CPU column holds the drawing too.
void BM_PanelFrame(benchmark::State& state) {
  test_support::GlWindow gl;
  std::string why;
  if (!test_support::ensure_display(&why) || !gl.open(kWidth, kHeight, &why, "panel bench")) {
    state.SkipWithError(why.c_str());
    return;
  }
  render::set_program_folder(host_test::AppHarness::program_folder());
  auto fonts = platform::create_system_font_service();
  gui::GuiHost host;
  pages::AquariumGui panel(host);
  panel.set_font_service(fonts.get());
  if (!panel.apply_layout_by_name("Layout01", false)) {
    state.SkipWithError("no default layout");
    return;
  }
  panel.set_device(gl.device.get());
  panel.resize(kWidth, kHeight);
  panel.open_at(kWidth / 2, kHeight / 2);
  const gui::Point at = panel.panel_position();
  const bool drawn = state.range(0) != 0;
  const bool changing = state.range(0) == 2;
  bool left = false;
  panel.render_overlay();  // opening uploaded the whole panel once
  const std::uint64_t uploads = panel.overlay()->uploads();
  for (auto _ : state) {
    if (changing) {
      left = !left;
      panel.mouse_message(platform::WM_MOUSEMOVE, 0,
                          platform::make_point_lparam(at.x + (left ? kFirstButtonX : kSecondButtonX), at.y + kButtonY));
    }
    gl.device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF204060, 1.0f, 0);
    if (drawn) panel.render_overlay();
    benchmark::DoNotOptimize(gl.device->read_back());
  }
  state.counters["uploads/frame"] = benchmark::Counter(
      static_cast<double>(panel.overlay()->uploads() - uploads) / static_cast<double>(state.iterations()));
  panel.set_device(nullptr);
}
BENCHMARK(BM_PanelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The full-screen free-standing run with the default tank: one whole frame
// (step, drawing, present), the panel closed (0), open and still (1), or
// open with the hovered page button changing every frame (2).
void BM_TankFrameWithPanel(benchmark::State& state) {
  std::string why;
  if (!test_support::ensure_display(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  // The window outlives the application, which releases its GL objects on
  // the window's context.
  test_support::GlWindow gl;
  host_test::AppHarness harness("Brinewick.scr /c");
  platform::DisplayInfo& screen = harness.windows.display_list.at(0);
  screen.rect = base::Rect{0, 0, kWidth, kHeight};
  screen.desktop_mode.width = kWidth;
  screen.desktop_mode.height = kHeight;
  harness.services.create_device = [&](platform::Window& window, const gfx::PresentParams&,
                                       std::string* error) -> std::unique_ptr<gfx::Device> {
    const base::Rect client = window.client_rect();
    if (!gl.open(client.width(), client.height(), error, "panel bench")) return nullptr;
    return std::move(gl.device);
  };
  host::AquariumApplication& app = harness.make();
  if (!app.create_application()) {
    state.SkipWithError("the application did not start");
    return;
  }
  harness.drain();  // starting with /c opens the panel
  pages::AquariumGui& panel = app.gui();
  if (!panel.shown() || panel.overlay() == nullptr) {
    state.SkipWithError("the panel did not open");
    return;
  }
  if (state.range(0) == 0) app.on_command(host::command::kSettings);
  const gui::Point at = panel.panel_position();
  const bool changing = state.range(0) == 2;
  bool left = false;
  harness.now += 1.0 / 60.0;
  app.render_frame();
  const std::uint64_t uploads = panel.overlay()->uploads();
  for (auto _ : state) {
    if (changing) {
      left = !left;
      app.window_procedure(platform::WM_MOUSEMOVE, 0,
                           platform::make_point_lparam(at.x + (left ? kFirstButtonX : kSecondButtonX), at.y + kButtonY));
    }
    harness.now += 1.0 / 60.0;
    app.render_frame();
  }
  state.counters["uploads/frame"] = benchmark::Counter(
      static_cast<double>(panel.overlay()->uploads() - uploads) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TankFrameWithPanel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
