#include "model/tentacle_skin.h"

#include <algorithm>
#include <cmath>

#include "model/tentacle_maths.h"

namespace model {
namespace {

void set_rows(base::Matrix& m, const base::Vec3& x, const base::Vec3& y, const base::Vec3& z,
              const base::Vec3& origin) {
  const base::Vec3 rows[4] = {x, y, z, origin};
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
    m.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
}

// A vertex closer to a bone than this rests on that bone alone.
constexpr float kOnNode = 1e-6f;

}  // namespace

void tentacle_bones(const TentacleSystem& system, std::size_t tentacle,
                    std::array<base::Matrix, kTentacleBones>& bones) {
  const Tentacle& t = system.tentacles()[tentacle];
  const base::Matrix scale = base::scaling(t.scale.width, t.scale.height, t.scale.width);
  bones[0] = scale * t.base_matrix;
  // From the root towards the tip, each frame turns its predecessor's side
  // onto its own axis, so the tentacle never twists against its base.
  base::Vec3 side = base::row3(t.base_matrix, 0);
  base::Vec3 third = base::row3(t.base_matrix, 2);
  base::Matrix frame = base::identity();
  for (std::size_t k = kTentacleRoot; k >= 1; --k) {
    const base::Vec3 origin = system.particle(tentacle, k).position;
    const base::Vec3 axis = fast_normalize(system.particle(tentacle, k - 1).position - origin);
    base::Vec3 z = base::cross(side, axis);
    // A bend straight along the side axis leaves no cross product: the
    // previous third axis is square to the new axis then.
    if (base::length_sq(z) < 1e-12f) z = third;
    z = fast_normalize(z);
    const base::Vec3 x = base::cross(axis, z);
    set_rows(frame, x, axis, z, origin);
    const base::Vec3 moved = origin + base::transform_normal(t.negated_offsets[k], frame);
    frame.m[3][0] = moved.x;
    frame.m[3][1] = moved.y;
    frame.m[3][2] = moved.z;
    bones[k] = scale * frame;
    side = x;
    third = z;
  }
}

std::vector<HandWeight> hand_weights(std::span<const base::Vec3> positions,
                                     const std::array<base::Vec3, kTentacleNodes>& nodes,
                                     std::uint32_t bones_per_vertex, float max_distance, float root_height) {
  const std::size_t keep = std::clamp<std::uint32_t>(bones_per_vertex, 1, 4);
  std::vector<HandWeight> result(positions.size());
  for (std::size_t v = 0; v < positions.size(); ++v) {
    HandWeight& out = result[v];
    const base::Vec3& p = positions[v];
    if (p.y < root_height) {
      out.weights[0] = 1.0f;
      continue;
    }
    struct Near {
      float distance;
      std::uint8_t bone;
    };
    std::array<Near, 5> near{};
    for (std::uint8_t bone = 1; bone <= 5; ++bone) near[bone - 1u] = {base::length(p - nodes[bone]), bone};
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.bone < b.bone;
    });
    float sum = 0.0f;
    for (std::size_t i = 0; i < keep; ++i) {
      out.bones[i] = near[i].bone;
      out.weights[i] = near[i].distance > max_distance ? 0.0f : 1.0f / near[i].distance;
      sum += out.weights[i];
    }
    if (near[0].distance < kOnNode || !(sum > 0.0f) || !std::isfinite(sum)) {
      out.weights = {1.0f, 0.0f, 0.0f, 0.0f};
      continue;
    }
    for (std::size_t i = 0; i < keep; ++i) out.weights[i] /= sum;
  }
  return result;
}

}  // namespace model
