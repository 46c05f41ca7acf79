// What a full-screen frame of the default tank costs on one monitor and on
// two, each 1024 x 768: an X server of that many monitors side by side
// (Xorg's dummy driver, started here; the benchmark is skipped where it
// cannot start), the saver on it, the frame step, the drawing on every
// monitor and the presents, timed by the clock on the wall (the software
// renderer draws on threads of its own).
#include <benchmark/benchmark.h>

#include <string>

#include "host/display_app.h"
#include "support/multi_monitor_display.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void BM_FullScreenFrame(benchmark::State& state) {
  const int monitors = static_cast<int>(state.range(0));
  test_support::MultiMonitorDisplay display(monitors, kWidth, kHeight);
  if (!display.ok()) {
    state.SkipWithError(display.why().c_str());
    return;
  }
  host_test::DisplayApp run;
  std::string why;
  if (!run.start("Brinewick.scr /s", &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  if (run.app->outputs().size() != static_cast<std::size_t>(monitors)) {
    state.SkipWithError("the saver does not cover every monitor");
    return;
  }
  // The first frames make what each device draws with.
  run.frames(10);
  for (auto _ : state) {
    run.harness.now += 1.0 / 60.0;
    run.app->render_frame();
  }
  state.SetLabel(std::to_string(monitors) + " x " + std::to_string(kWidth) + "x" + std::to_string(kHeight));
  state.counters["pixels"] = static_cast<double>(monitors) * kWidth * kHeight;
}
BENCHMARK(BM_FullScreenFrame)->ArgName("monitors")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
