#pragma once

#include <memory>
#include <vector>

#include "base/matrix.h"
#include "forge/scenery/picture.h"
#include "model/mesh_node.h"
#include "scene/anemone_data.h"

namespace forge::scenery {

// The anemone in its own units: the column is about 2 units wide and the
// tentacle template stands kTentacleHeight tall, so the crown reaches well
// beyond the column. Layouts place it scaled by about kAnemoneScale, so the
// tentacles reach a few centimetres and the water current (in model units)
// sways them visibly.
inline constexpr float kAnemoneScale = 8.0f;
inline constexpr float kTentacleHeight = 1.4f;
// How far the column's foot reaches below its origin.
inline constexpr float kAnemoneFoot = 0.15f;

// The anemone's mesh: a root frame tagged "ACTI" with the tentacle data and
// two children, "body" (the column with its oral disc) and "hand" (one
// tentacle standing on +y, kTentacleHeight tall, texture v running from 0 at
// the root to 1 at the tip), as make_tentacle_ribbon() makes it.
std::unique_ptr<model::MeshNode> make_anemone(const std::string& name);

// A tentacle as a flat ribbon in the x-y plane: each ring of the tentacle is
// a pair of vertices at x = -r and +r (texture u 0.25 and 0.75), the tip one
// vertex on the axis. The anemone's shader turns each ring's pair across the
// line of sight and shades the ribbon as the round tentacle it stands for:
// two triangles a ring instead of a tube's dozen, which a software renderer
// pays for mostly by the triangle, a tentacle being a dozen pixels wide.
std::unique_ptr<model::MeshNode> make_tentacle_ribbon();

// The same tentacle as a six-sided tube, for pictures drawn without that
// shader (the tank thumbnails).
std::unique_ptr<model::MeshNode> make_tentacle_tube();

// The tentacle data the mesh carries: how the tentacles move and look, and
// rings of roots on the oral disc, the outer ones reaching outwards.
scene::AnemoneData anemone_data();

// Each tentacle standing at rest along its growth direction, at the middle
// of its scale ranges: the tentacle template's model-to-anemone transforms,
// for pictures made without the tentacle simulation.
std::vector<base::Matrix> resting_tentacles(const scene::AnemoneData& data);

Picture anemone_body_texture();
Picture anemone_tentacle_texture();

}  // namespace forge::scenery
