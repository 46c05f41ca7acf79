// One fish's part deformers per frame, in microseconds: the update that
// writes its own copies of the frames they move, and that update with the
// upload of what changed to a real OpenGL device (on the headless display
// the tests use). The counter "uploaded" is the bytes sent per fish and
// frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/crt_random.h"
#include "fish/fish_deformers.h"
#include "fish/fish_model.h"
#include "fish/shipped_tank.h"
#include "model/mesh_library.h"
#include "platform/recording_device.h"
#include "support/gl_window.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fish of a shipped kind swimming at a steady speed.
struct OneFish {
  explicit OneFish(int kind) : package(kind) {
    model = fish::load_fish_model(kind, package.reader, library);
    if (model) deformers.AttachDeformers(model);
  }
  void frame() {
    deformers.UpdateDeformers(kFrame);
    deformers.FollowSpeed(0.6f);
  }

  fish_kit::ShippedKind package;
  model::MeshLibrary library;
  std::shared_ptr<model::MeshNode> model;
  base::CrtRandom random{1};
  fish::FishDeformers deformers{random};
};

void BM_UpdateDeformers(benchmark::State& state) {
  OneFish fish(static_cast<int>(state.range(0)));
  if (!fish.model) {
    state.SkipWithError("no shipped model");
    return;
  }
  for (int i = 0; i < 120; ++i) fish.frame();
  for (auto _ : state) {
    fish.frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UpdateDeformers)->Arg(10008)->Arg(30001)->Unit(benchmark::kMicrosecond);

// The device copy of each frame the fish moves, brought up to date as the
// renderer does before the fish draws.
std::size_t upload(const OneFish& fish, gfx::Device& device) {
  std::size_t frames = 0;
  const model::PartInstances& parts = fish.deformers.parts();
  for (std::uint32_t handle : parts.set()->deformed_frames()) {
    if (const model::DeviceBuffer* own = parts.vertices_of(handle)) frames += own->handle_for(device) != 0 ? 1 : 0;
  }
  return frames;
}

void BM_UpdateAndUploadDeformers(benchmark::State& state) {
  std::string why;
  test_support::GlWindow gl;
  if (!gl.open(64, 64, &why, "deformer bench")) {
    state.SkipWithError(why.c_str());
    return;
  }
  {
    OneFish fish(static_cast<int>(state.range(0)));
    if (!fish.model) {
      state.SkipWithError("no shipped model");
      return;
    }
    for (int i = 0; i < 120; ++i) fish.frame();
    upload(fish, *gl.device);
    // What one frame changes: counted on a recording device, which keeps
    // the bytes each update sends.
    gfx::RecordingDevice recorder;
    upload(fish, recorder);
    recorder.clear_calls();
    fish.frame();
    upload(fish, recorder);
    std::size_t bytes = 0;
    for (const std::string& call : recorder.calls) {
      unsigned id = 0;
      unsigned offset = 0;
      std::size_t size = 0;
      if (std::sscanf(call.c_str(), "update_vertex_buffer %u %u %zu", &id, &offset, &size) == 3) bytes += size;
    }
    for (auto _ : state) {
      fish.frame();
      benchmark::DoNotOptimize(upload(fish, *gl.device));
    }
    state.counters["uploaded"] = static_cast<double>(bytes);
    fish.deformers.parts().release_device(*gl.device);
    fish.deformers.parts().release_device(recorder);
  }
}
BENCHMARK(BM_UpdateAndUploadDeformers)->Arg(10008)->Arg(30001)->Unit(benchmark::kMicrosecond);

}  // namespace
