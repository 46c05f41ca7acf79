#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/crt_random.h"
#include "base/vector.h"
#include "fish/particle_vertex.h"
#include "scene/group_box.h"

namespace fish {

// A floating speck: it drifts with its velocity for the rest of its life,
// then turns a little and lives on.
struct Speck {
  base::Vec3 position;
  base::Vec3 velocity;
  float life = 0.0f;  // seconds
  float half_size = 0.0f;
};

// Up to 64 specks drifting slowly through the swim box.
class SpeckField {
 public:
  static constexpr int kCapacity = 64;
  static constexpr int kFrames = 4;
  static constexpr float kAlphaOffset = 0.1f;

  explicit SpeckField(base::CrtRandom& random) : random_(random) {}

  // A new box: no specks until the count is set again.
  void set_box(const scene::AlignedBox& box);
  // Keeps the first n specks, or adds specks anywhere in the box up to n,
  // with half-sizes from `size_percentage` (0 to 100).
  void set_count(int n, int size_percentage);
  // Draws every speck's half-size anew from `size_percentage`.
  void resize(int size_percentage);
  // The colour is worked out again at the next update.
  void forget_light() { light_level_ = -1.0f; }

  // Drifts the specks by dt, keeps them in the box and writes their
  // squares.
  void update(float dt, float light_level);

  int count() const { return count_; }
  const Speck& speck(int k) const { return specks_[static_cast<std::size_t>(k)]; }
  const scene::AlignedBox& box() const { return box_; }
  std::span<const ParticleVertex> vertices() const {
    return std::span<const ParticleVertex>(vertices_).first(static_cast<std::size_t>(drawn_) * kVerticesPerSquare);
  }

 private:
  float fresh_life();
  float fresh_half_size(int size_percentage);
  base::Vec3 fresh_velocity();

  base::CrtRandom& random_;
  scene::AlignedBox box_{};
  std::array<Speck, kCapacity> specks_{};
  int count_ = 0;
  int drawn_ = 0;
  float light_level_ = -1.0f;
  std::uint32_t colour_ = 0;
  std::array<ParticleVertex, static_cast<std::size_t>(kCapacity) * kVerticesPerSquare> vertices_{};
};

}  // namespace fish
