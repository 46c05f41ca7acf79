#include "fish/bubble_group.h"

#include <algorithm>
#include <cmath>

namespace fish {
namespace {

// The upward acceleration of a straight bubble: gentle for one rising from
// the source, strong for one jetted down from the surface, which it brakes
// and turns back up.
constexpr float kRisingLift = 0.49f;
constexpr float kJettedLift = 8.0f;
// A straight bubble drifts sideways only this long (seconds).
constexpr float kSideDrift = 0.8f;
// A small bubble's square shows its texture with v growing upwards.
constexpr SquareUv kBubbleUv{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

BubbleGroup::BubbleGroup(float half_size)
    : half_size_(half_size),
      bubbles_(kCapacity),
      vertices_(static_cast<std::size_t>(kCapacity) * kVerticesPerSquare) {}

void BubbleGroup::clear() {
  chains_.clear();
  drawn_ = 0;
}

int BubbleGroup::take() {
  const int node = chains_.pop(Chains::kFree);
  return node == Chains::kEnd ? -1 : node;
}

void BubbleGroup::write(const base::Vec3& centre, std::uint32_t colour) {
  const auto first = static_cast<std::size_t>(drawn_) * kVerticesPerSquare;
  write_square(std::span<ParticleVertex, kVerticesPerSquare>(vertices_.data() + first, kVerticesPerSquare), centre,
               half_size_, colour, kBubbleUv);
  ++drawn_;
}

void BubbleGroup::move(float dt, float surface_level, std::uint32_t colour) {
  drawn_ = 0;
  chains_.filter(kStraight, Chains::kFree, [&](int node) {
    Bubble& b = bubbles_[static_cast<std::size_t>(node)];
    b.clock += dt;
    const float lift = b.velocity.y > 0.0f ? kRisingLift : kJettedLift;
    const float y = b.position.y + b.clock * (b.velocity.y + b.clock * lift);
    if (!(y < surface_level)) return false;  // also a NaN
    write({b.position.x + std::min(b.clock, kSideDrift) * b.velocity.x, y, b.position.z + b.clock * b.velocity.z},
          colour);
    return true;
  });
  chains_.filter(kZigzag, Chains::kFree, [&](int node) {
    Bubble& b = bubbles_[static_cast<std::size_t>(node)];
    b.clock -= dt;
    b.position += b.velocity * dt;
    if (b.clock <= 0.0f) {
      b.clock = b.period;
      b.velocity.x = -b.velocity.x;
      b.velocity.z = -b.velocity.z;
    }
    if (!(b.position.y < surface_level)) return false;
    write(b.position, colour);
    return true;
  });
}

}  // namespace fish
