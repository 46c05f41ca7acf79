#pragma once

#include <cstdint>
#include <span>

#include "base/vector.h"
#include "platform/vertex_format.h"

namespace fish {

// One corner of a particle's square: food, bubbles and specks all draw
// with this vertex and the one particle program.
struct ParticleVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::uint32_t colour = 0;  // 0xAARRGGBB
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(ParticleVertex) == 24);

inline constexpr std::uint32_t kParticleFvf = gfx::fvf::kXyz | gfx::fvf::kDiffuse | gfx::fvf::tex_count(1);
// Two triangles per square.
inline constexpr int kVerticesPerSquare = 6;

// Where a square samples its texture: u from left to right edge, v at its
// bottom and at its top edge.
struct SquareUv {
  float left = 0.0f;
  float right = 1.0f;
  float bottom = 1.0f;
  float top = 0.0f;
};

// The colour of light level L with an offset: the byte floor(min(L +
// offset, 1) x 255) in all four bytes, so the particles dim with the light
// and fade into the water.
inline std::uint32_t particle_colour(float light_level, float offset) {
  float alpha = light_level + offset;
  if (!(alpha > 0.0f)) alpha = 0.0f;  // also a NaN
  if (alpha > 1.0f) alpha = 1.0f;
  const auto byte = static_cast<std::uint32_t>(alpha * 255.0f);
  return byte * 0x01010101u;
}

// Writes the square of half-edge `half` centred on `centre` in the world's
// x-y plane: six vertices, clockwise as seen from the front (-z).
inline void write_square(std::span<ParticleVertex, kVerticesPerSquare> out, const base::Vec3& centre, float half,
                         std::uint32_t colour, const SquareUv& uv) {
  const ParticleVertex top_left{centre.x - half, centre.y + half, centre.z, colour, uv.left, uv.top};
  const ParticleVertex top_right{centre.x + half, centre.y + half, centre.z, colour, uv.right, uv.top};
  const ParticleVertex bottom_right{centre.x + half, centre.y - half, centre.z, colour, uv.right, uv.bottom};
  const ParticleVertex bottom_left{centre.x - half, centre.y - half, centre.z, colour, uv.left, uv.bottom};
  out[0] = top_left;
  out[1] = top_right;
  out[2] = bottom_right;
  out[3] = top_left;
  out[4] = bottom_right;
  out[5] = bottom_left;
}

}  // namespace fish
