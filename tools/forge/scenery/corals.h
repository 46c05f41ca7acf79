#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/vector.h"
#include "forge/scenery/picture.h"
#include "model/mesh_node.h"

namespace forge::scenery {

// A branching coral: a short trunk that forks again and again into tapering
// round branches, pale at the base and bright towards the growing tips.
struct BranchingCoral {
  std::string name;
  std::uint32_t seed = 1;
  int forks = 3;              // generations of branches after the trunk
  float length = 6.0f;        // of the trunk; each generation is shorter
  float radius = 1.0f;        // of the trunk at its base
  float spread = 0.55f;       // angle of a fork from its parent, radians
  base::Vec4 base{0.7f, 0.6f, 0.5f, 1.0f};
  base::Vec4 tip{0.9f, 0.4f, 0.6f, 1.0f};
};

// A sea fan: one flat, slightly cupped lattice of fine branches standing on
// a short stalk, its outline cut by the texture's alpha.
struct SeaFan {
  std::string name;
  std::uint32_t seed = 1;
  float width = 16.0f;
  float height = 14.0f;
  base::Vec4 colour{0.6f, 0.2f, 0.55f, 1.0f};
};

// A cluster of tube sponges: open tubes of different heights growing from
// one patch, their insides dark.
struct TubeSponges {
  std::string name;
  std::uint32_t seed = 1;
  int tubes = 5;
  float min_height = 5.0f;
  float max_height = 12.0f;
  float radius = 1.3f;
  base::Vec4 colour{0.9f, 0.55f, 0.15f, 1.0f};
};

// Each in one root node with its base at y = 0, ready to be an obstacle.
std::unique_ptr<model::MeshNode> make_branching_coral(const BranchingCoral& coral);
std::unique_ptr<model::MeshNode> make_sea_fan(const SeaFan& fan);
std::unique_ptr<model::MeshNode> make_tube_sponges(const TubeSponges& sponges);

}  // namespace forge::scenery
