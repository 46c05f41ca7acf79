#pragma once

#include <array>
#include <optional>

#include "base/vector.h"

namespace scene {
class Camera;
}

namespace fish {

// The camera's view rectangle at a distance in front of the eye (left-top,
// right-top, left-bottom, right-bottom); none when the distance is not
// ahead of the eye.
std::optional<std::array<base::Vec3, 4>> view_section_ahead(const scene::Camera& camera, float distance);

// Where the ray through a point of the view (relative to its origin) meets
// that rectangle; none when the rectangle is not ahead of the eye, the ray
// runs along its plane or passes outside it.
std::optional<base::Vec3> ray_through_view_section(const scene::Camera& camera, float x, float y, float distance);

}  // namespace fish
