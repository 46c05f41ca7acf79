// The settings panel over the default tank at 1280 x 720 on the headless
// display (Mesa's software renderer): a frame with the panel open and
// nothing changing, and one in which the hovered button changes.
#include <benchmark/benchmark.h>

#include "gui/gui_overlay.h"
#include "host/accelerators.h"
#include "host/app_harness.h"
#include "platform/window_messages.h"
#include "support/gl_window.h"
#include "support/headless_display.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The full-screen run with the default tank, its panel open or not.
class PanelRun {
 public:
  bool start(benchmark::State& state, bool panel) {
    std::string why;
    if (!test_support::ensure_display(&why)) {
      state.SkipWithError(why.c_str());
      return false;
    }
    platform::DisplayInfo& screen = harness_.windows.display_list.at(0);
    screen.rect = base::Rect{0, 0, kWidth, kHeight};
    screen.desktop_mode.width = kWidth;
    screen.desktop_mode.height = kHeight;
    harness_.services.create_device = [this](platform::Window& window, const gfx::PresentParams&,
                                             std::string* error) -> std::unique_ptr<gfx::Device> {
      const base::Rect client = window.client_rect();
      if (!gl_.open(client.width(), client.height(), error, "panel bench")) return nullptr;
      return std::move(gl_.device);
    };
    app_ = &harness_.make();
    if (!app_->create_application()) {
      state.SkipWithError("the application did not start");
      return false;
    }
    harness_.drain();
    if (panel) app_->on_command(host::command::kSettings);
    if (panel && (!app_->gui().shown() || app_->gui().overlay() == nullptr)) {
      state.SkipWithError("the panel did not open");
      return false;
    }
    return true;
  }

  void frame() {
    harness_.now += 1.0 / 60.0;
    app_->render_frame();
  }
  host::AquariumApplication& app() { return *app_; }
  // A mouse move to a point of the panel.
  void hover(int x, int y) {
    const gui::Point panel = app_->gui().panel_position();
    app_->window_procedure(platform::WM_MOUSEMOVE, 0, platform::make_point_lparam(panel.x + x, panel.y + y));
  }

 private:
  // The window outlives the application, which releases its GL objects on
  // the window's context.
  test_support::GlWindow gl_;
  host_test::AppHarness harness_{"Brinewick.scr /s"};
  host::AquariumApplication* app_ = nullptr;
};

void BM_TankFrameWithoutPanel(benchmark::State& state) {
  PanelRun run;
  if (!run.start(state, false)) return;
  for (auto _ : state) run.frame();
}
BENCHMARK(BM_TankFrameWithoutPanel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The panel open, nothing in it changing: its tiles are drawn, never
// uploaded.
void BM_TankFrameWithIdlePanel(benchmark::State& state) {
  PanelRun run;
  if (!run.start(state, true)) return;
  run.frame();
  const std::uint64_t uploads = run.app().gui().overlay()->uploads();
  for (auto _ : state) run.frame();
  state.counters["uploads/frame"] = benchmark::Counter(
      static_cast<double>(run.app().gui().overlay()->uploads() - uploads) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TankFrameWithIdlePanel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Every frame the mouse moves between two page buttons: two buttons drawn
// and their rectangles uploaded.
void BM_TankFrameWithChangingPanel(benchmark::State& state) {
  PanelRun run;
  if (!run.start(state, true)) return;
  bool left = false;
  for (auto _ : state) {
    left = !left;
    run.hover(left ? 69 : 171, 28);
    run.frame();
  }
}
BENCHMARK(BM_TankFrameWithChangingPanel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
