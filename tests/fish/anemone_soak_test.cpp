// The shipped anemone with the default population swimming round it for
// half an hour of simulated time: the tentacles stay finite and within reach
// of their roots, whatever the fish and the frame times do.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "base/crt_random.h"
#include "fake_food.h"
#include "fish/fish_manager.h"
#include "model/mesh_library.h"
#include "model/water_current.h"
#include "scene/anemone.h"
#include "scene/scene.h"
#include "shipped_anemone.h"
#include "shipped_tank.h"
#include "soak_clock.h"

namespace {

// The tentacles cost the sanitizers more than the fish: they soak for a
// tenth of the time there.
#ifdef SOAK_UNDER_SANITIZER
constexpr double kSimulatedSeconds = 30.0 * 60.0 * 0.1;
#else
constexpr double kSimulatedSeconds = 30.0 * 60.0;
#endif

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(AnemoneSoak, TentaclesStayWholeForHalfAnHour) {
  base::crt_rand().seed(424242);
  model::MeshLibrary library;
  fish_kit::FakeFood food;
  fish::FishManager manager(fish::FishManager::kDefaultCapacity, base::crt_rand(), library);
  manager.set_food_source(&food);
  fish_kit::set_shipped_swim_box(manager);
  int slot = 0;
  for (const auto& [kind, count] : {std::pair{10008, 7}, std::pair{30001, 2}}) {
    fish_kit::ShippedKind package(kind);
    ASSERT_TRUE(package.opened) << kind;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(manager.create_fish(slot++, kind, package.reader));
  }
  scene::Anemone anemone(fish_kit::shipped_anemone_mesh(), fish_kit::kShippedAnemonePlacement,
                         model::kKindActinia);
  manager.set_anemones({&anemone});
  scene::Scene clock;  // the water current, its time factor and its strength
  model::water_current().setup();

  // How far a particle may be from its root: the chain's rest length with
  // every spring at its slack (lengths are measured with the fast square
  // root, good to 0.2 %).
  const model::TentacleSystem& system = anemone.tentacles();
  const float slack = 1.0f + anemone.params().slack;
  std::uint64_t non_finite = 0;
  std::uint64_t out_of_reach = 0;
  std::uint64_t touched_frames = 0;
  float farthest = 0.0f;  // in reaches, pushes included
  double time = 0.0;
  double next_second = 1.0;
  for (std::uint64_t frame = 1; time < kSimulatedSeconds; ++frame) {
    const float dt = fish_kit::soak_frame_time(frame);
    time += dt;
    if (time >= next_second) {
      clock.one_second_tick();
      next_second += 1.0;
    }
    manager.UpdateFish(dt);
    // A fish pushes a particle out of its way after the step has held it
    // within reach: by up to the largest sphere's radius, for each sphere.
    float push = 0.0f;
    for (const scene::ContactSphere& sphere : anemone.contact_spheres()) push += sphere.radius;
    push *= anemone.inverse_scale();
    if (!anemone.contact_spheres().empty()) ++touched_frames;
    clock.update(dt);
    anemone.update(dt);

    for (std::size_t t = 0; t < system.tentacle_count(); ++t) {
      const std::uint32_t first = system.tentacles()[t].first_particle;
      const base::Vec3 root = system.particles()[first + model::kTentacleRoot].position;
      const float allowance = system.touched(t) ? push : 0.0f;
      for (std::size_t k = 0; k < model::kTentacleRoot; ++k) {
        const model::Particle& p = system.particles()[first + k];
        if (!finite(p.position) || !finite(p.velocity)) ++non_finite;
        const float reach = slack * base::length(system.rest_positions()[first + k] -
                                                 system.rest_positions()[first + model::kTentacleRoot]);
        const float beyond = base::length(p.position - root) - reach * 1.002f - allowance;
        farthest = std::max(farthest, base::length(p.position - root) / reach);
        if (!(beyond <= 0.0f)) ++out_of_reach;
      }
    }
  }
  EXPECT_EQ(non_finite, 0u);
  EXPECT_EQ(out_of_reach, 0u) << "farthest at " << farthest << " of its reach";
  EXPECT_GT(touched_frames, 1000u) << "fish came by the anemone";
}

}  // namespace
