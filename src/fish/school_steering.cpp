/*
 * Steering helpers that fish behaviours call to build a fish's push. Most of them hand a vector to
 * add_push, which bounds the climb and caps the length at max_speed and reports saturation, so a
 * behaviour can call several in turn and stop once one returns true. standard_steering chains
 * zones, neighbours and the box in this way. Box steering is worked out in the swim box's own
 * frame and turned back with box_turn. slow_down and brake scale the motion directly, while
 * keep_off_floor and top_of_view_check trim the push.
 */
#include "fish/school_steering.h"

#include <algorithm>
#include <cmath>

#include "fish/fish.h"
#include "fish/school_groups.h"
#include "fish/swim_context.h"
#include "scene/camera.h"

namespace fish {

namespace {

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Half extents of the box the fish may roam without being turned back.
constexpr base::Vec3 kInnerBox{0.42f, 0.4f, 0.48f};

// push_magnitude is the length add_push stored last.
bool saturated(const Fish& fish) { return fish.motion.push_magnitude >= fish.motion.max_speed; }

// The fish's forward row turned back by the box's turn, into the box frame
// the box steering works in.
base::Vec3 forward_in_box(const Fish& fish) {
  const base::Matrix& turn = fish.context.box_turn;
  const base::Vec3 f = fish.forward();
  return {base::dot(f, base::row3(turn, 0)), base::dot(f, base::row3(turn, 1)), base::dot(f, base::row3(turn, 2))};
}

}  // namespace

bool add_push(Fish& fish, const base::Vec3& v) {
  MotionState& m = fish.motion;
  if (finite(v)) m.push += v;
  float length = base::length(m.push);
  // The climb may be at most half the total length: a push of (0, 4, 0) has length 4, so y is
  // clamped to 2, and the length is measured again before the speed cap.
  const float climb = 0.5f * length;
  m.push.y = std::clamp(m.push.y, -climb, climb);
  length = base::length(m.push);
  // A negative max_speed counts as zero, which shrinks the push to nothing.
  const float limit = std::max(0.0f, m.max_speed);
  if (length > limit) {
    m.push *= limit / length;
    length = limit;
  }
  m.push_magnitude = length;
  return saturated(fish);
}

base::Vec3 box_steering(const base::Vec3& p, const base::Vec3& forward, float max_speed) {
  // Inside the inner box on all three axes, no steering.
  if (std::fabs(p.x) < kInnerBox.x && std::fabs(p.y) < kInnerBox.y && std::fabs(p.z) < kInnerBox.z) return {};
  const float l = base::length(p);
  // A zero or non-finite distance from the box centre gives nothing, so the divisions below never
  // see zero.
  if (!(l > 0.0f) || !std::isfinite(l)) return {};
  // Each axis past the inner box points back toward the centre, at 0.8 times that axis's share of
  // the unit direction.
  const base::Vec3 s{std::fabs(p.x) > kInnerBox.x ? -0.8f * p.x / l : 0.0f,
                     std::fabs(p.y) > kInnerBox.y ? -0.8f * p.y / l : 0.0f,
                     std::fabs(p.z) > kInnerBox.z ? -0.8f * p.z / l : 0.0f};
  const float f = max_speed * 1.5f;
  if (!(f > 0.0f)) return {};
  // g is how far the fish lies inside the sphere of radius 0.5. Outside it the strength is the
  // full f. More than about 0.08 inside, there is none. In between, the strength falls linearly: g
  // = 0.04 gives m = f / 2.
  const float g = 0.5f - l;
  float m;
  if (g < 0.0f) {
    m = f;
  } else if (g > 0.08000001f) {
    return {};
  } else {
    m = f - g * f * 12.499998f;
  }
  if (m == 0.0f) return {};
  // k rises from 0 at m = 0.5 to 1 at m = 1. When the fish heads outward, dot(s, forward) is
  // negative and -e can exceed k, so the steer grows the more directly it heads out.
  const float k = m < 0.5f ? 0.0f : std::min((m - 0.5f) * 2.0f, 1.0f);
  const float h = m / f;
  const float h2 = h * h;
  const float e = base::dot(s, forward);
  // The sixth power of h makes the steer fall away sharply as m drops below f.
  return s * (f * h2 * h2 * h2 * std::max(k, -e));
}

bool keep_in_box(Fish& fish) {
  // The steering is worked out in the box frame; the vector comes out turned
  // by the box's turn.
  const base::Vec3 p = base::transform_coord(fish.position(), fish.context.box_frame);
  const base::Vec3 v = box_steering(p, forward_in_box(fish), fish.motion.max_speed);
  if (v == base::Vec3{}) return false;
  return add_push(fish, base::transform_normal(v, fish.context.box_turn));
}

bool keep_off_floor(Fish& fish) {
  const base::Matrix& turn = fish.context.box_turn;
  const base::Vec3 p = base::transform_coord(fish.position(), fish.context.box_frame);
  // Acts only under the inner box's floor, measured in the box frame.
  if (!(p.y < -kInnerBox.y)) return false;
  const base::Vec3 up = base::normalize(base::transform_normal({0.0f, 1.0f, 0.0f}, turn));
  MotionState& m = fish.motion;
  const float down = base::dot(m.push, up);
  // Removes only the downward share along the box's up, keeping the sideways push.
  if (down < 0.0f) m.push -= up * down;
  m.push_magnitude = base::length(m.push);
  const base::Vec3 v = box_steering(p, forward_in_box(fish), fish.motion.max_speed);
  // Only an upward box steer is added, and only its up part. The result is true even when nothing
  // was added.
  if (v.y > 0.0f) add_push(fish, up * v.y);
  return true;
}

bool avoid_neighbours(Fish& fish, const Fish* ignore) {
  if (fish.neighbours.empty()) return false;
  base::Vec3 sum;
  for (const NeighbourRecord& record : fish.neighbours) {
    if (record.other == nullptr || record.other == ignore) continue;
    // A fish takes the push of neighbours whose key is no smaller than its own, so of two fish
    // with different keys, only the lower-keyed one gives way.
    if (record.other->sort_key >= fish.sort_key) sum += record.push;
  }
  return add_push(fish, sum * fish.motion.max_speed);
}

bool avoid_zones(Fish& fish, int asking_key) {
  if (fish.is_dweller) return false;
  base::Vec3 away;
  if (!fish.context.zones.repel(fish.position(), asking_key, away)) return false;
  return add_push(fish, away * fish.motion.max_speed);
}

bool follow_school(Fish& fish) {
  const School* school = fish.school;
  if (school == nullptr || school->leader == &fish) return false;
  const base::Vec3 d = school->leader_centre - fish.position();
  const float c = base::length(d);
  // e, the school's base less the fish's own weight, scales both pulls.
  const float e = school->base - fish.school_weight;
  const float reach = 3.0f * fish.length;
  base::Vec3 v;
  // Within three body lengths of the leader's centre the fish turns toward the school heading.
  // Beyond that it is drawn to the centre with a strength e * power that does not depend on the
  // distance, since d / c has unit length. At exactly that reach, neither applies.
  if (c < reach && school->strength != 0.0f) v = (school->heading - fish.forward()) * (e * school->strength);
  if (c > reach && c > 0.0f) v += d * (e * school->power / c);
  return add_push(fish, v);
}

bool cruise(Fish& fish, float x) {
  // When speed and push already reach x together, nothing is added.
  if (fish.motion.speed + fish.motion.push_magnitude >= x) return false;
  add_push(fish, fish.forward() * x);
  return true;
}

bool seek_point(Fish& fish, const base::Vec3& from, const base::Vec3& p, float limit, float gain) {
  const base::Vec3 d = p - from;
  const float distance = base::length(d);
  // A non-finite distance counts as arrived, so no push is added.
  if (!std::isfinite(distance)) return true;
  const float size = fish.base_length;
  // The distance is measured in body lengths. Without a positive base length, any nonzero distance
  // counts as out of reach.
  const float relative = size > 0.0f ? distance / size : (distance > 0.0f ? limit + 1.0f : 0.0f);
  if (relative > limit) {
    add_push(fish, d * gain);
    return false;
  }
  return true;
}

bool seek_point(Fish& fish, const base::Vec3& p, float limit, float gain) {
  return seek_point(fish, fish.position(), p, limit, gain);
}

void slow_down(Fish& fish, float factor) {
  factor = std::clamp(factor, 0.0f, 1.0f);
  fish.motion.velocity *= factor;
  fish.motion.speed *= factor;
  fish.body.scale_chain_velocities(factor);
}

bool brake(Fish& fish, float limit, float factor) {
  // Also false for a NaN speed or factor, since those comparisons fail.
  if (!(fish.motion.speed > limit) || !(factor < 1.0f)) return false;
  const float f = std::max(0.0f, factor);
  slow_down(fish, f * f);
  return true;
}

bool top_of_view_check(Fish& fish, const scene::Camera* camera) {
  if (camera == nullptr || !(fish.motion.push.y > 0.0f)) return false;
  const std::array<base::Vec3, 8> corners = fish.box_corners();
  // The highest of the box's eight corners decides; nothing changes unless it lies above the
  // view's top at that corner's depth.
  const base::Vec3* top = &corners[0];
  for (const base::Vec3& corner : corners) {
    if (corner.y > top->y) top = &corner;
  }
  if (!(camera->view_top_at(top->z) < top->y)) return false;
  fish.motion.push.y = 0.0f;
  fish.motion.push_magnitude = base::length(fish.motion.push);
  // Raising the key changes which neighbours give way to this fish in avoid_neighbours.
  fish.sort_key += 99.0f;
  return true;
}

bool standard_steering(Fish& fish, const Fish* ignore) {
  if (!fish.free()) {
    // The contact's push stands, but not down under the box floor.
    keep_off_floor(fish);
    return true;
  }
  // Each stage runs only if the one before did not saturate the push.
  if (avoid_zones(fish)) return true;
  if (avoid_neighbours(fish, ignore)) return true;
  return keep_in_box(fish);
}

}  // namespace fish
