/*
 * Finds the rectangle the camera sees at a given distance ahead of the eye and where a screen ray
 * meets it. view_section_ahead checks the distance and that every corner is finite.
 * ray_through_view_section builds on it: it spans the rectangle from its left-top corner,
 * intersects the screen ray with that plane, and keeps the hit only if it falls inside.
 */
#include "fish/view_section.h"

#include <cmath>

#include "scene/camera.h"

namespace fish {
namespace {

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Points on the rectangle's edges count as inside, up to rounding.
constexpr float kEdgeTolerance = 1e-4f;

}  // namespace

std::optional<std::array<base::Vec3, 4>> view_section_ahead(const scene::Camera& camera, float distance) {
  // Written as !(distance > 0) so that a NaN distance is turned away as well.
  if (!(distance > 0.0f) || !std::isfinite(distance)) return std::nullopt;
  const std::array<base::Vec3, 4> corners = camera.cross_section(distance);
  for (const base::Vec3& corner : corners) {
    if (!finite(corner)) return std::nullopt;
  }
  return corners;
}

std::optional<base::Vec3> ray_through_view_section(const scene::Camera& camera, float x, float y, float distance) {
  const std::optional<std::array<base::Vec3, 4>> corners = view_section_ahead(camera, distance);
  if (!corners) return std::nullopt;
  const base::Vec3& left_top = (*corners)[0];
  const base::Vec3 across = (*corners)[1] - left_top;
  const base::Vec3 down = (*corners)[2] - left_top;
  const float across_sq = base::length_sq(across);
  const float down_sq = base::length_sq(down);
  if (!(across_sq > 0.0f) || !(down_sq > 0.0f)) return std::nullopt;
  const base::Vec3 normal = base::cross(across, down);

  const scene::Camera::Ray ray = camera.screen_ray(x, y);
  const float along = base::dot(ray.direction, normal);
  // The parallel test scales with both vector lengths, so it does not depend on how long the ray
  // direction or the edges are.
  if (!(std::fabs(along) > 1e-6f * base::length(normal) * base::length(ray.direction))) return std::nullopt;
  const float t = base::dot(left_top - ray.origin, normal) / along;
  if (!(t > 0.0f) || !std::isfinite(t)) return std::nullopt;
  const base::Vec3 hit = ray.origin + ray.direction * t;

  const base::Vec3 offset = hit - left_top;
  // a and b are the hit's fractions along the top and left edges: the centre gives a = b = 0.5.
  // These fractions hold because the edges are at right angles.
  const float a = base::dot(offset, across) / across_sq;
  const float b = base::dot(offset, down) / down_sq;
  if (a < -kEdgeTolerance || a > 1.0f + kEdgeTolerance || b < -kEdgeTolerance || b > 1.0f + kEdgeTolerance) {
    return std::nullopt;
  }
  return hit;
}

}  // namespace fish
