/*
 * Keeps a fixed pool of big bubbles on free and rising chains. take moves one from free to rising.
 * move advances each rising bubble along a closed-form path, returns those at the surface to free,
 * and writes the rest as squares into the vertex buffer, counted by drawn_.
 */
#include "fish/big_bubbles.h"

#include <cmath>

namespace fish {
namespace {

constexpr float kLift = 0.49f;
constexpr float kPicturesPerSecond = 20.0f;

}  // namespace

BigBubblePool::BigBubblePool()
    : bubbles_(kCapacity), vertices_(static_cast<std::size_t>(kCapacity) * kVerticesPerSquare) {}

void BigBubblePool::clear() {
  chains_.clear();
  drawn_ = 0;
}

BigBubble* BigBubblePool::take() {
  const int node = chains_.pop(Chains::kFree);
  if (node == Chains::kEnd) return nullptr;
  chains_.push(kRising, node);
  return &bubbles_[static_cast<std::size_t>(node)];
}

void BigBubblePool::move(float dt, float surface_level, std::uint32_t colour) {
  drawn_ = 0;
  chains_.filter(kRising, Chains::kFree, [&](int node) {
    BigBubble& b = bubbles_[static_cast<std::size_t>(node)];
    b.time += dt;
    // Height is rise_speed t plus 0.49 t squared: with rise_speed 0.2, after 1 s the bubble is
    // 0.69 above its origin.
    const float rise = b.time * (kLift * b.time + b.rise_speed);
    const float y = b.origin.y + rise;
    if (!(y < surface_level)) return false;  // also a NaN
    b.clock += dt * kPicturesPerSecond;
    if (b.clock >= static_cast<float>(kFrames)) b.clock = 0.0f;
    const float frame = std::floor(b.clock);
    // The pictures are stacked along v, the first at the top.
    const SquareUv uv{0.0f, 1.0f, (frame + 1.0f) / kFrames, frame / kFrames};
    const auto first = static_cast<std::size_t>(drawn_) * kVerticesPerSquare;
    write_square(std::span<ParticleVertex, kVerticesPerSquare>(vertices_.data() + first, kVerticesPerSquare),
                 {b.origin.x, y, b.origin.z}, b.half_size + rise * b.growth, colour, uv);
    ++drawn_;
    return true;
  });
}

}  // namespace fish
