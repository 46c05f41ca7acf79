#pragma once

#include <span>
#include <vector>

#include "base/vector.h"
#include "fish/node_chains.h"
#include "fish/particle_vertex.h"

namespace fish {

// A single big bubble rising from the floor: it speeds up and grows as it
// rises, wobbling through four pictures.
struct BigBubble {
  base::Vec3 origin;
  float rise_speed = 0.0f;
  float time = 0.0f;       // since it set off
  float half_size = 0.0f;  // at the start
  float growth = 0.0f;     // half-size gained per unit of rise
  float clock = 0.0f;      // picture clock, 0 to 4
};

// 256 big bubbles made once, free or rising, and the squares they were
// drawn as in the last move.
class BigBubblePool {
 public:
  static constexpr int kCapacity = 256;
  static constexpr int kFrames = 4;

  BigBubblePool();

  void clear();
  // A free bubble put on the rising list, or nullptr when all rise.
  BigBubble* take();
  // Moves every rising bubble by dt; one that reaches the surface level is
  // free again. Writes the squares of the others.
  void move(float dt, float surface_level, std::uint32_t colour);

  int rising() const { return chains_.count(kRising); }
  int drawn() const { return drawn_; }
  std::span<const ParticleVertex> vertices() const {
    return std::span<const ParticleVertex>(vertices_).first(static_cast<std::size_t>(drawn_) * kVerticesPerSquare);
  }
  template <class Visit>
  void for_each_rising(Visit&& visit) const {
    for (int node = chains_.head(kRising); node != Chains::kEnd; node = chains_.next(node)) {
      visit(bubbles_[static_cast<std::size_t>(node)]);
    }
  }

 private:
  using Chains = NodeChains<kCapacity, 2>;
  static constexpr int kRising = 1;

  std::vector<BigBubble> bubbles_;
  Chains chains_;
  std::vector<ParticleVertex> vertices_;
  int drawn_ = 0;
};

}  // namespace fish
