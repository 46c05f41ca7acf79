#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/crt_random.h"
#include "fish/food_drift.h"
#include "fish/food_source.h"
#include "fish/node_chains.h"
#include "fish/particle_scale.h"
#include "fish/particle_renderer.h"
#include "fish/particle_vertex.h"
#include "render/texture_manager.h"

namespace scene {
class Camera;
}

namespace fish {

// The food in the tank: 64 flakes that the user drops with the food tool or
// the feeding timer drops by itself. They drift and sink on their own
// curves until a fish eats them, they reach the floor, or they rise out of
// the top of the swim box.
class FoodPool final : public FoodSource {
 public:
  static constexpr int kCapacity = 64;
  static constexpr float kMinSize = 0.08f * kParticleScale;
  static constexpr float kMaxSize = 0.125f * kParticleScale;
  static constexpr float kAlphaOffset = 0.1f;
  // Drops closer together than this (seconds) are one drag of the tool.
  static constexpr double kDragTime = 1.0;

  // How the flakes left the water so far.
  struct Tally {
    std::uint64_t dropped = 0;
    std::uint64_t eaten = 0;
    std::uint64_t floored = 0;  // reached the floor level
    std::uint64_t risen = 0;    // rose out of the top of the swim box
    std::uint64_t cleared = 0;  // taken out by a reset
  };

  // The drift tables are drawn from `random` when the first food is
  // dropped, so that a tank nobody feeds draws exactly the random numbers
  // it would draw without food.
  explicit FoodPool(base::CrtRandom& random = base::crt_rand());

  // The camera that turns points of the view into the water; without one,
  // the process-wide camera.
  void set_camera(const scene::Camera* camera) { camera_ = camera; }

  // Drops a pinch of food under a point of the 3D view (relative to its
  // origin): at a depth that starts between 0.2 and 0.4 of the swim box and,
  // while the tool is dragged, moves back as the point moves down the view
  // and forward as it moves up. Nothing below the swim box's mid level or
  // outside the view. Returns the number of flakes dropped.
  int DropAtScreenPoint(float x, float y);
  // Drops food near the top of the view until there are as many flakes as
  // fish, stopping when a drop brings none.
  void AutoFeed(int fish_count) { auto_feed(fish_count); }
  // Drops up to n flakes scattered by `spread` around p, sinking with
  // factor `sink`; the number dropped.
  int drop(int n, const base::Vec3& p, float spread, float sink);

  // --- FoodSource
  void update(float dt, float light_level) override;
  int count() const override { return in_water_; }
  FoodHandle find_in_view(const base::Matrix& body_frame, float length) override;
  bool present(const FoodHandle& food) const override;
  void remove(const FoodHandle& food) override;
  void set_swim_box(const scene::AlignedBox& box) override;
  void reset() override;
  void auto_feed(int fish_count) override;
  float min_size() const override { return kMinSize; }

  // --- drawing
  // Loads "Food.dds" of the program's "System" resources.
  bool load_texture(render::TextureManager& textures, std::string_view program_folder);
  void release_texture(render::TextureManager& textures);
  // The flakes of the last update; without a texture (or untextured) they
  // show as plain squares of their colour.
  void DrawFood(ParticleRenderer& renderer, std::size_t device, bool untextured) const;

  // --- state
  // The squares the last update wrote, six vertices a flake.
  std::span<const ParticleVertex> vertices() const {
    return std::span<const ParticleVertex>(vertices_).first(static_cast<std::size_t>(drawn_) * kVerticesPerSquare);
  }
  int drawn() const { return drawn_; }
  // The flakes in the water, newest first.
  template <class Visit>
  void for_each_in_water(Visit&& visit) const {
    for (int node = chains_.head(kActive); node != Chains::kEnd; node = chains_.next(node)) {
      visit(flakes_[static_cast<std::size_t>(node)]);
    }
  }
  const Tally& tally() const { return tally_; }
  const DriftTables& drift() const { return drift_; }
  float depth_fraction() const { return depth_fraction_; }
  float floor_level() const { return floor_level_; }
  float mid_level() const { return mid_level_; }
  double time() const { return time_; }
  std::uint32_t colour() const { return colour_; }

 private:
  using Chains = NodeChains<kCapacity, 2>;
  static constexpr int kActive = 1;

  const scene::Camera* camera() const;
  // The slot leaves the water: unclaimed, and every handle to it stale.
  void vacate(int node);

  base::CrtRandom& random_;
  const scene::Camera* camera_ = nullptr;
  DriftTables drift_;
  bool drift_drawn_ = false;
  std::array<FoodItem, kCapacity> flakes_{};
  std::array<bool, kCapacity> in_use_{};
  Chains chains_;
  int in_water_ = 0;
  int drawn_ = 0;
  std::array<ParticleVertex, static_cast<std::size_t>(kCapacity) * kVerticesPerSquare> vertices_{};

  scene::AlignedBox box_{{-50, 5, -25}, {50, 55, 25}};
  float floor_level_ = 0.0f;
  float mid_level_ = 0.0f;
  double time_ = 0.0;
  float depth_fraction_ = 0.3f;
  double last_drop_time_ = -1e30;
  float last_drop_y_ = 0.0f;
  float light_level_ = -1.0f;
  std::uint32_t colour_ = 0;
  Tally tally_;
  render::Texture* texture_ = nullptr;
};

}  // namespace fish
