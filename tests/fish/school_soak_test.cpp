// Runs the default population for a long stretch of simulated time, fed by
// the feeding timer, with the bubbles and specks of the tank, and checks
// that the school stays sane: finite, in the box, within its speed limits,
// apart, schooling, hiding, eating, with consistent bookkeeping of hunts,
// claims and zones and finite deformed parts, and reproducible from its seed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/crt_random.h"
#include "fish/behaviour.h"
#include "fish/fish_manager.h"
#include "fish/food_pool.h"
#include "fish/obstacle.h"
#include "fish/water_effects.h"
#include "model/mesh_builder.h"
#include "platform/vertex_format.h"
#include "shipped_tank.h"
#include "soak_clock.h"
#include "tank_view.h"

namespace {

constexpr double kSimulatedSeconds = 30.0 * 60.0 * fish_kit::kSoakSanitizerShare;
// The feeding timer fires this often.
constexpr double kFeedingInterval = 60.0;

// The highest speed limit a fish gets: while fleeing.
constexpr float kFastest = 2.4f;
const scene::AlignedBox& kSwimBox = fish_kit::kShippedSwimBox;

struct SoakResult {
  std::uint64_t fish_frames = 0;
  std::uint64_t outside_box = 0;
  std::uint64_t non_finite = 0;
  std::uint64_t over_speed = 0;
  std::uint64_t pair_frames = 0;
  std::uint64_t close_pairs = 0;
  std::uint64_t broken_invariants = 0;
  double schooling_alignment = 0.0;
  double other_alignment = 0.0;
  std::uint64_t dweller_frames = 0;
  std::uint64_t dweller_zone_frames = 0;
  std::uint64_t broken_food = 0;
  std::uint64_t non_finite_particles = 0;
  fish::FoodPool::Tally food;
  int food_left = 0;
  std::uint64_t bubbles_drawn = 0;
  // Deformed vertices checked, and those with a position or normal that is
  // not a finite number.
  std::uint64_t deformed_vertices = 0;
  std::uint64_t broken_vertices = 0;
  std::vector<float> final_state;
};

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every vertex of every frame a fish's deformers move: positions and
// normals (the first 12 bytes of a vertex, and 12 from the normal's
// offset) must be finite.
void check_deformed(const fish::FishManager& manager, SoakResult& result) {
  for (const fish::Fish* f : manager.fish()) {
    const model::PartInstances& parts = f->deformers.parts();
    if (parts.set() == nullptr) continue;
    for (std::size_t i = 0; i < parts.frame_count(); ++i) {
      const std::span<const std::uint8_t> bytes = parts.frame_bytes(i);
      const model::MeshNode& frame = *parts.set()->model()->node(parts.set()->deformed_frames()[i]);
      const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(frame.fvf);
      if (!layout) continue;
      for (std::size_t at = 0; at + layout->stride <= bytes.size(); at += layout->stride) {
        ++result.deformed_vertices;
        float values[6] = {};
        std::memcpy(values, bytes.data() + at, 12);
        if (layout->normal_offset >= 0) std::memcpy(values + 3, bytes.data() + at + layout->normal_offset, 12);
        for (float v : values) {
          if (!std::isfinite(v)) {
            ++result.broken_vertices;
            break;
          }
        }
      }
    }
  }
}

std::uint64_t broken_invariants(const fish::FishManager& manager) {
  std::uint64_t broken = 0;
  int hunting = 0;
  for (const fish::Fish* f : manager.fish()) {
    if (f->state() == fish::kHuntFood) ++hunting;
    if (f->state() == fish::kChase || f->state() == fish::kFlee) {
      const fish::Fish* partner = f->current()->partner();
      const int expected = f->state() == fish::kChase ? fish::kFlee : fish::kChase;
      if (partner == nullptr || partner->state() != expected || partner->current()->partner() != f) ++broken;
    }
  }
  if (hunting != manager.context().hunters) ++broken;
  for (const fish::HidingZone& zone : manager.context().zones.zones()) {
    if (zone.occupants < 0 || zone.occupied_length < -1e-3f) ++broken;
  }
  return broken;
}

// Every claimed flake is the item of exactly one hunt and every hunt's
// flake (while it is in the water) is claimed; a flake held still has a
// fish biting it (or chewing it, which holds a flake it spits out), one
// being eaten a fish chewing it; the count matches the flakes in the water.
std::uint64_t broken_food(const fish::FishManager& manager, const fish::FoodPool& pool) {
  std::uint64_t broken = 0;
  std::set<const fish::FoodItem*> hunted;
  std::set<const fish::FoodItem*> bitten;
  std::set<const fish::FoodItem*> chewed;
  for (const fish::Fish* f : manager.fish()) {
    const fish::FoodHandle item = f->current()->food();
    if (!pool.present(item)) continue;
    if (f->state() == fish::kHuntFood) {
      if (!hunted.insert(item.item).second || !item->claimed) ++broken;
    }
    if (f->state() == fish::kBite) bitten.insert(item.item);
    if (f->state() == fish::kChew) chewed.insert(item.item);
  }
  int in_water = 0;
  pool.for_each_in_water([&](const fish::FoodItem& flake) {
    ++in_water;
    if (flake.claimed != (hunted.count(&flake) == 1)) ++broken;
    if (flake.sink_speed == 0.0f && bitten.count(&flake) == 0 && chewed.count(&flake) == 0) ++broken;
    if (flake.being_eaten && chewed.count(&flake) == 0) ++broken;
  });
  if (in_water != pool.count()) ++broken;
  return broken;
}

std::uint64_t non_finite_particles(const fish::FoodPool& pool, const fish::WaterEffects& water) {
  std::uint64_t bad = 0;
  const auto check = [&](std::span<const fish::ParticleVertex> vertices) {
    for (const fish::ParticleVertex& v : vertices) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) ++bad;
    }
  };
  check(pool.vertices());
  for (int i = 0; i < fish::WaterEffects::kGroupCount; ++i) check(water.group(i).vertices());
  check(water.big_bubbles().vertices());
  check(water.specks().vertices());
  return bad;
}

SoakResult soak(double seconds) {
  base::crt_rand().seed(20240611);
  model::MeshLibrary library;
  fish_kit::TankView view;
  // The food outlives the manager: removing the fish lets go of it.
  fish::FoodPool food;
  food.set_camera(&view.camera);
  fish::FishManager manager(fish::FishManager::kDefaultCapacity, base::crt_rand(), library);
  manager.set_food_source(&food);
  manager.set_camera(&view.camera);
  manager.set_light_level(0.8f);
  // The bubbles and specks of the default settings.
  base::UserSettings bubble_settings = fish_kit::bubble_settings(100, 20, 20);
  fish::WaterEffects water(bubble_settings);
  water.ApplySettings();

  // The anemone's zone on the floor, and rocks.
  fish_kit::set_shipped_swim_box(manager);
  std::vector<fish::Obstacle> rocks;
  const model::Material stone = model::plain_material({0.5f, 0.5f, 0.5f, 1});
  const auto boulder = model::make_sphere(6.0f, 8, 12, stone, "rock");
  const auto slab = model::make_box({8.0f, 3.0f, 5.0f}, stone, "slab");
  rocks.push_back(fish::Obstacle::from_node(*boulder, base::translation(-30, 6, 0)));
  rocks.push_back(fish::Obstacle::from_node(*slab, base::translation(35, 5, -10)));
  rocks.push_back(fish::Obstacle::from_node(*boulder, base::translation(0, 4, 12)));
  manager.set_obstacles(std::move(rocks));
  water.SetTank(kSwimBox, fish_kit::kShippedBubbleSource, &view.camera);

  // The default population: seven of the schooling kind, two dwellers.
  int slot = 0;
  for (const auto& [kind, count] : {std::pair{10008, 7}, std::pair{30001, 2}}) {
    fish_kit::ShippedKind package(kind);
    EXPECT_TRUE(package.opened) << kind;
    for (int i = 0; i < count; ++i) EXPECT_TRUE(manager.create_fish(slot++, kind, package.reader)) << kind;
  }

  SoakResult result;
  double alignment_sums[2] = {0.0, 0.0};
  std::uint64_t alignment_counts[2] = {0, 0};
  double time = 0.0;
  double next_feed = kFeedingInterval;
  for (std::uint64_t frame = 1; time < seconds; ++frame) {
    const float dt = fish_kit::soak_frame_time(frame);
    time += dt;
    if (time >= next_feed) {
      manager.drop_food();
      next_feed += kFeedingInterval;
    }
    manager.UpdateFish(dt);
    water.Update(dt, 0.8f);
    result.broken_invariants += broken_invariants(manager);
    result.broken_food += broken_food(manager, food);
    result.non_finite_particles += non_finite_particles(food, water);
    for (int i = 0; i < fish::WaterEffects::kGroupCount; ++i) {
      result.bubbles_drawn += static_cast<std::uint64_t>(water.group(i).drawn());
    }
    if (frame % 1000 == 0) check_deformed(manager, result);

    const std::span<fish::Fish* const> all = manager.fish();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const fish::Fish& f = *all[i];
      ++result.fish_frames;
      const base::Vec3 c = f.centre();
      if (!finite(c) || !finite(f.motion.velocity) || !finite(f.motion.push) || !std::isfinite(f.motion.speed)) {
        ++result.non_finite;
      }
      const float grow = f.length;
      if (c.x < kSwimBox.min.x - grow || c.x > kSwimBox.max.x + grow || c.y < kSwimBox.min.y - grow ||
          c.y > kSwimBox.max.y + grow || c.z < kSwimBox.min.z - grow || c.z > kSwimBox.max.z + grow) {
        ++result.outside_box;
      }
      // The push may add one frame's worth of speed on top of the limit.
      if (f.motion.speed > kFastest * (1.0f + dt) * 1.001f) ++result.over_speed;
      if (f.is_dweller) {
        ++result.dweller_frames;
        if (f.state() >= fish::kGoToZone) ++result.dweller_zone_frames;
      }
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        const fish::Fish& g = *all[j];
        ++result.pair_frames;
        if (base::length(c - g.centre()) < 0.25f * (f.length + g.length)) ++result.close_pairs;
        if (f.kind == g.kind) {
          const int k = f.school != nullptr ? 0 : 1;
          alignment_sums[k] += base::dot(f.forward(), g.forward());
          ++alignment_counts[k];
        }
      }
    }
  }
  result.schooling_alignment = alignment_sums[0] / static_cast<double>(std::max<std::uint64_t>(1, alignment_counts[0]));
  result.other_alignment = alignment_sums[1] / static_cast<double>(std::max<std::uint64_t>(1, alignment_counts[1]));
  check_deformed(manager, result);
  for (const fish::Fish* f : manager.fish()) {
    for (const base::Vec3& v : {f->position(), f->forward(), f->motion.velocity}) {
      result.final_state.insert(result.final_state.end(), {v.x, v.y, v.z});
    }
    result.final_state.push_back(f->drives.energy);
    result.final_state.push_back(static_cast<float>(f->state()));
  }
  food.for_each_in_water([&](const fish::FoodItem& flake) {
    result.final_state.insert(result.final_state.end(), {flake.position.x, flake.position.y, flake.position.z});
  });
  for (const fish::ParticleVertex& v : water.group(0).vertices()) result.final_state.push_back(v.y);
  for (int k = 0; k < water.specks().count(); ++k) result.final_state.push_back(water.specks().speck(k).position.x);
  result.food = food.tally();
  result.food_left = food.count();
  return result;
}

TEST(SchoolSoak, DefaultPopulationStaysSaneForHalfAnHour) {
  const SoakResult r = soak(kSimulatedSeconds);
  ASSERT_GT(r.fish_frames, 0u);
  const double frames = static_cast<double>(r.fish_frames);
  EXPECT_EQ(r.non_finite, 0u);
  EXPECT_EQ(r.over_speed, 0u);
  EXPECT_EQ(r.broken_invariants, 0u);
  EXPECT_GT(r.deformed_vertices, 0u) << "the shipped fish move their parts";
  EXPECT_EQ(r.broken_vertices, 0u) << "deformed vertices that are not finite";
  EXPECT_LE(static_cast<double>(r.outside_box) / frames, 0.01) << r.outside_box << " fish frames outside";
  EXPECT_LE(static_cast<double>(r.close_pairs) / static_cast<double>(r.pair_frames), 0.01)
      << r.close_pairs << " close pair frames";
  EXPECT_GT(r.schooling_alignment, r.other_alignment + 0.1)
      << "schooling " << r.schooling_alignment << ", others " << r.other_alignment;
  EXPECT_GT(static_cast<double>(r.dweller_zone_frames) / static_cast<double>(r.dweller_frames), 0.05)
      << r.dweller_zone_frames << " of " << r.dweller_frames << " dweller frames by the zone";

  // Fed every minute, the fish eat: every flake dropped was eaten, reached
  // the floor or is still in the water, and none ever hung untended.
  EXPECT_EQ(r.broken_food, 0u);
  EXPECT_EQ(r.non_finite_particles, 0u);
  const fish::FoodPool::Tally& food = r.food;
  EXPECT_GT(food.dropped, 0u);
  EXPECT_EQ(food.dropped, food.eaten + food.floored + food.risen + food.cleared + static_cast<std::uint64_t>(r.food_left));
  EXPECT_EQ(food.cleared, 0u) << "no flake went wrong";
  EXPECT_GT(food.eaten * 2, food.dropped) << food.eaten << " of " << food.dropped << " eaten, " << food.floored
                                          << " on the floor, " << food.risen << " rose out";
  EXPECT_GT(r.bubbles_drawn, 0u);
}

TEST(SchoolSoak, SameSeedGivesTheSameFinalState) {
  const double seconds = 120.0;
  const SoakResult first = soak(seconds);
  const SoakResult second = soak(seconds);
  ASSERT_FALSE(first.final_state.empty());
  EXPECT_EQ(first.final_state, second.final_state);
}

}  // namespace
