#pragma once

#include <bit>
#include <cstdint>

#include "base/crt_random.h"
#include "base/vector.h"

namespace model {

// The quick inverse square root the tentacle step takes every length and
// direction from: the float whose bits are 0x5F3759DF - (bits(x) >> 1), then
// one Newton step. Within 0.2 % of 1 / sqrt(x) for positive x; finite for
// x = 0 (so a zero vector scaled by it stays zero).
inline float fast_inverse_sqrt(float x) {
  const std::uint32_t bits = 0x5F3759DFu - (std::bit_cast<std::uint32_t>(x) >> 1);
  const float y = std::bit_cast<float>(bits);
  return y * (1.5f - 0.5f * x * y * y);
}

// The length of a vector from its squared length.
inline float fast_length(float length_sq) { return length_sq * fast_inverse_sqrt(length_sq); }

// The vector scaled to about unit length; a zero vector stays zero.
inline base::Vec3 fast_normalize(const base::Vec3& v) { return v * fast_inverse_sqrt(base::length_sq(v)); }

// A direction drawn as three components 2r - 1 (x, y, z in that order) and
// made unit length. No component can be exactly 0 (r is a multiple of
// 1/32767), so the vector never vanishes.
inline base::Vec3 random_direction(base::CrtRandom& random) {
  const float x = random.unit() * 2.0f - 1.0f;
  const float y = random.unit() * 2.0f - 1.0f;
  const float z = random.unit() * 2.0f - 1.0f;
  return fast_normalize({x, y, z});
}

}  // namespace model
