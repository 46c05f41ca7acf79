#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/matrix.h"
#include "base/vector.h"
#include "model/tentacle_system.h"

namespace model {

// The matrices that carry the tentacle template (standing on +y) onto one
// simulated tentacle: bone 0 the tentacle's base matrix, bones 1 to 5 frames
// at particles 1 to 5, each along the chain towards the tip. All are scaled
// by the tentacle's (width, height, width) first; bone k holds a template
// vertex where node k holds it relative to the particle.
inline constexpr std::size_t kTentacleBones = 6;
void tentacle_bones(const TentacleSystem& system, std::size_t tentacle,
                    std::array<base::Matrix, kTentacleBones>& bones);

// How a template vertex follows the bones: up to four weights and their
// bone numbers (unused ones 0).
struct HandWeight {
  std::array<float, 4> weights{};
  std::array<std::uint8_t, 4> bones{};
};

// The weights of the template's vertices: a vertex below root_height rests
// on bone 0 alone; any other takes the nearest bones_per_vertex (1 to 4) of
// bones 1 to 5 (at nodes[1..5]), each weighted 1 / distance, or 0 farther
// than max_distance, the weights summing to 1. A vertex on a node, or with
// every kept bone out of reach, rests on its nearest bone alone.
std::vector<HandWeight> hand_weights(std::span<const base::Vec3> positions,
                                     const std::array<base::Vec3, kTentacleNodes>& nodes,
                                     std::uint32_t bones_per_vertex, float max_distance, float root_height);

}  // namespace model
