// The default tank on the headless display: how long the program takes from
// its start to its first frame and to the end of a one-frame snapshot run,
// what one frame of the tank costs at three screen sizes, and what each
// layer of the picture adds to a frame.
//
// Counters: "fps" is frames per second of wall-clock time; "cpu_ms" is the
// CPU time of the whole process (every thread, the renderer's included,
// user and system) per frame. On a shared machine the CPU time is the
// steadier figure.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "host/app_harness.h"
#include "platform/heap_tuning.h"
#include "platform/posix_process.h"
#include "support/gl_window.h"
#include "support/headless_display.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// User and system CPU seconds of this process (who = RUSAGE_SELF, every
// thread) or of its waited-for children (RUSAGE_CHILDREN).
double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames the driver needs before it runs at its pace: the first draws of
// each program compile it.
constexpr int kWarmUpFrames = 20;

// The application in the full-screen run on a screen of the given size,
// drawing through a real GL window, with the default tank loaded.
class RunningTank {
 public:
  RunningTank(int width, int height) : width_(width), height_(height) {}

  // False, with the reason in *why, when the tank cannot run.
  bool start(std::string* why) {
    if (!test_support::ensure_display(why)) return false;
    platform::keep_freed_memory();  // as the program does
    harness_.set_screen(width_, height_);
    harness_.services.create_device = [this](platform::Window& window, const gfx::PresentParams&,
                                             std::string* error) -> std::unique_ptr<gfx::Device> {
      const base::Rect client = window.client_rect();
      if (!gl_.open(client.width(), client.height(), error, "tank bench")) return nullptr;
      return std::move(gl_.device);
    };
    host::AquariumApplication& app = harness_.make();
    if (!app.create_application()) {
      *why = "the application did not start";
      return false;
    }
    harness_.drain();
    if (!app.aquarium().scene().loaded()) {
      *why = "the default tank did not load";
      return false;
    }
    return true;
  }

  void frame() {
    harness_.now += 1.0 / 60.0;
    harness_.app->render_frame();
  }

  host::AquariumApplication& app() { return *harness_.app; }

 private:
  int width_;
  int height_;
  // The window outlives the application, which releases its GL objects on
  // the window's context.
  test_support::GlWindow gl_;
  host_test::AppHarness harness_{"Brinewick.scr /s"};
};

// The whole program: start, open the window, load the tank, draw one frame
// to a picture and exit. cpu_ms is the program's own CPU time.
void BM_SnapshotOneFrame(benchmark::State& state) {
  std::string why;
  if (!test_support::ensure_display(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform_test::IsolatedEnvironment environment;
  const std::string program = host_test::AppHarness::program_folder() + "Brinewick.scr";
  const std::string picture = environment.root() + "first.png";
  platform::PosixProcess processes;
  double cpu = 0.0;
  for (auto _ : state) {
    const double cpu_before = cpu_seconds(RUSAGE_CHILDREN);
    const platform::ProcessStart started = processes.start(
        program, {program, "/r", "--snapshot", picture, "--frames", "1", "--size", "1280x720", "--seed", "1"},
        false);
    if (!started.handle) {
      state.SkipWithError(started.error.c_str());
      return;
    }
    const std::optional<int> code = processes.wait(*started.handle, 60000);
    if (code != 0 || !std::filesystem::exists(picture)) {
      state.SkipWithError("the program wrote no picture");
      return;
    }
    cpu += cpu_seconds(RUSAGE_CHILDREN) - cpu_before;
  }
  state.counters["cpu_ms"] = 1000.0 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SnapshotOneFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Inside the process: from making the application to its first frame
// presented (the window, the device, the effects, the tank, the fish).
void BM_StartToFirstFrame(benchmark::State& state) {
  double cpu = 0.0;
  for (auto _ : state) {
    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    const Clock::time_point start = Clock::now();
    RunningTank tank(1280, 720);
    std::string why;
    if (!tank.start(&why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    tank.frame();
    // Closing is not part of the start.
    state.SetIterationTime(seconds_since(start));
    cpu += cpu_seconds(RUSAGE_SELF) - cpu_before;
  }
  state.counters["cpu_ms"] = 1000.0 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// One frame of the default tank in the full-screen run at width x height:
// the frame step, the drawing and the present.
void BM_TankFrame(benchmark::State& state) {
  RunningTank tank(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string why;
  if (!tank.start(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  state.SetLabel(std::to_string(tank.app().back_buffer_width()) + "x" +
                 std::to_string(tank.app().back_buffer_height()));
  for (int i = 0; i < kWarmUpFrames; ++i) tank.frame();
  const double cpu_before = cpu_seconds(RUSAGE_SELF);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) tank.frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = frames / seconds_since(start);
  state.counters["cpu_ms"] = 1000.0 * (cpu_seconds(RUSAGE_SELF) - cpu_before) / frames;
}
BENCHMARK(BM_TankFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({640, 360})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->UseRealTime();

// What each layer adds to a frame at 1280 x 720: rounds of frames drawn
// with everything and with one layer left out, interleaved so that a change
// in the machine's load touches every figure alike. A layer's counter is the
// CPU milliseconds per frame it costs; "all_ms" is the whole frame and
// "bare_ms" a frame with every layer left out (the water's colour, the
// particles, the frame step and the present).
void BM_LayerCosts(benchmark::State& state) {
  struct Layer {
    const char* name;
    std::uint32_t mask;
  };
  using Scene = host::AquariumScene;
  constexpr std::uint32_t kEveryLayer = Scene::kLayerFloor | Scene::kLayerBackdrop | Scene::kLayerRocks |
                                         Scene::kLayerPlants | Scene::kLayerAnemone | Scene::kLayerFish |
                                         Scene::kLayerOverlays;
  constexpr std::array<Layer, 9> kLayers = {{{"all_ms", 0},
                                             {"floor_ms", Scene::kLayerFloor},
                                             {"backdrop_ms", Scene::kLayerBackdrop},
                                             {"rocks_ms", Scene::kLayerRocks},
                                             {"plants_ms", Scene::kLayerPlants},
                                             {"anemone_ms", Scene::kLayerAnemone},
                                             {"fish_ms", Scene::kLayerFish},
                                             {"overlays_ms", Scene::kLayerOverlays},
                                             {"bare_ms", kEveryLayer}}};
  constexpr int kRounds = 3;
  constexpr int kFramesEach = 10;
  RunningTank tank(1280, 720);
  std::string why;
  if (!tank.start(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::array<double, kLayers.size()> cpu{};
  for (auto _ : state) {
    for (int i = 0; i < kWarmUpFrames; ++i) tank.frame();
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t layer = 0; layer < kLayers.size(); ++layer) {
        tank.app().aquarium().leave_out_layers(kLayers[layer].mask);
        tank.frame();  // the first frame of a new set of draws is not counted
        const double before = cpu_seconds(RUSAGE_SELF);
        for (int frame = 0; frame < kFramesEach; ++frame) tank.frame();
        cpu[layer] += cpu_seconds(RUSAGE_SELF) - before;
      }
    }
    tank.app().aquarium().leave_out_layers(0);
  }
  const double frames = static_cast<double>(kRounds * kFramesEach) * static_cast<double>(state.iterations());
  const double all = cpu[0] / frames;
  state.counters[kLayers[0].name] = 1000.0 * all;
  for (std::size_t layer = 1; layer + 1 < kLayers.size(); ++layer) {
    state.counters[kLayers[layer].name] = 1000.0 * (all - cpu[layer] / frames);
  }
  state.counters[kLayers.back().name] = 1000.0 * cpu.back() / frames;
}
BENCHMARK(BM_LayerCosts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
