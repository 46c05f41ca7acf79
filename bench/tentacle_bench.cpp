// The anemone's frame, in microseconds: the tentacle step of the shipped
// anemone (87 tentacles, 522 particles) and of one with ten times as many
// tentacles, alone and with a fish's three contact spheres in the crown.

#include <benchmark/benchmark.h>

#include <memory>

#include "base/crt_random.h"
#include "fish/shipped_anemone.h"
#include "model/water_current.h"
#include "scene/anemone.h"
#include "scene/anemone_data.h"

namespace {

// The shipped anemone mesh with its roots repeated `copies` times, each copy
// turned a little about the column's axis.
std::shared_ptr<model::MeshNode> anemone_mesh(int copies) {
  std::shared_ptr<model::MeshNode> mesh = fish_kit::shipped_anemone_mesh();
  if (copies <= 1) return mesh;
  scene::AnemoneData data = scene::AnemoneData::read(mesh->tag->data);
  const std::vector<scene::AnemoneRoot> roots = data.roots;
  data.roots.clear();
  for (int copy = 0; copy < copies; ++copy) {
    const base::Matrix turn = base::rotation_y(0.037f * static_cast<float>(copy));
    for (const scene::AnemoneRoot& root : roots) {
      data.roots.push_back({base::transform_coord(root.position, turn), base::transform_normal(root.direction, turn)});
    }
  }
  mesh->tag->data = data.encode();
  return mesh;
}

void BM_AnemoneFrame(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const bool fish = state.range(1) != 0;
  base::CrtRandom random(1);
  scene::Anemone anemone(anemone_mesh(copies), fish_kit::kShippedAnemonePlacement, model::kKindActinia, random);
  anemone.reserve_contact_spheres(3);
  model::water_current().setup();
  const float dt = 1.0f / 60.0f;
  const auto frame = [&] {
    model::water_current().update(scene::tentacle_time_factor(dt, 0.0f));
    if (fish) {
      // A fish of length 5 across the crown, in the world.
      const base::Vec3 head = base::transform_coord({0.3f, 1.3f, 0.0f}, anemone.world());
      anemone.add_contact_sphere({false, 0.625f, head});
      anemone.add_contact_sphere({false, 0.8f, head - base::Vec3{2.0f, 0, 0}});
      anemone.add_contact_sphere({false, 0.5f, head - base::Vec3{4.0f, 0, 0}});
    }
    anemone.update(dt);
  };
  // Past the first seconds, with the tentacles risen into their crown.
  for (int i = 0; i < 300; ++i) frame();
  for (auto _ : state) {
    frame();
    benchmark::ClobberMemory();
  }
  state.counters["particles"] = static_cast<double>(anemone.tentacles().particles().size());
}
BENCHMARK(BM_AnemoneFrame)
    ->ArgNames({"copies", "fish"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
