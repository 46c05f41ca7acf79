#pragma once

#include <span>
#include <vector>

#include "base/vector.h"
#include "fish/node_chains.h"
#include "fish/particle_vertex.h"

namespace fish {

// One small bubble. A straight bubble keeps its origin in `position` and
// counts the time since it set off in `clock`; a zigzag bubble keeps its
// current position, and `clock` counts down the leg of length `period`
// after which it swings the other way.
struct Bubble {
  base::Vec3 position;
  base::Vec3 velocity;
  float period = 0.0f;
  float clock = 0.0f;
};

// The small bubbles of one size: 256 made once, free or rising on a
// straight or a zigzag path, and the squares they were drawn as in the
// last move.
class BubbleGroup {
 public:
  static constexpr int kCapacity = 256;
  enum Path { kStraight = 1, kZigzag = 2 };

  explicit BubbleGroup(float half_size);

  // Every bubble free, nothing drawn.
  void clear();
  // A free bubble to set off, or -1 when all are rising; it rises once
  // set_off puts it on its path.
  int take();
  Bubble& bubble(int node) { return bubbles_[static_cast<std::size_t>(node)]; }
  void set_off(int node, Path path) { chains_.push(path, node); }

  // Moves every rising bubble by dt; a bubble that reaches the surface
  // level is free again. Writes the squares of the others, straight ones
  // first.
  void move(float dt, float surface_level, std::uint32_t colour);

  float half_size() const { return half_size_; }
  int rising(Path path) const { return chains_.count(path); }
  int drawn() const { return drawn_; }
  std::span<const ParticleVertex> vertices() const {
    return std::span<const ParticleVertex>(vertices_).first(static_cast<std::size_t>(drawn_) * kVerticesPerSquare);
  }
  template <class Visit>
  void for_each_rising(Path path, Visit&& visit) const {
    for (int node = chains_.head(path); node != Chains::kEnd; node = chains_.next(node)) {
      visit(bubbles_[static_cast<std::size_t>(node)]);
    }
  }

 private:
  using Chains = NodeChains<kCapacity, 3>;
  void write(const base::Vec3& centre, std::uint32_t colour);

  float half_size_;
  std::vector<Bubble> bubbles_;
  Chains chains_;
  std::vector<ParticleVertex> vertices_;
  int drawn_ = 0;
};

}  // namespace fish
