#pragma once

#include <memory>

#include "model/mesh_node.h"

namespace forge::scenery {

// How a plant sways in the current.
struct Sway {
  int joints = 4;          // bones up the stem, each bending at its foot
  float period = 6.0f;     // seconds of one sway, there and back
  float bend = 0.05f;      // radians each joint bends at most
  float lag = 0.45f;       // radians each joint lags the one below it
  std::uint8_t rate_variation = 15;  // percent: objects sway at their own pace
};

// Gives a plant mesh (one node, vertices of position, normal and one
// texture set, rooted at y = 0) a chain of bones up its height that the
// current bends, and the looping animation set "Sway" that bends them
// back and forth in a slow figure of eight, each joint a little after the
// one below, so the tips lag like leaves in water. Every vertex is skinned
// to the bone of its height and blended with its neighbour towards each
// joint. nullptr for a mesh it cannot convert.
std::unique_ptr<model::MeshNode> add_sway(std::unique_ptr<model::MeshNode> plant, const Sway& sway);

// The name of the animation set plants sway with.
inline constexpr const char* kSwaySet = "Sway";

}  // namespace forge::scenery
