#pragma once

// The anemone the program ships, made by the content generator, standing on
// the floor under the hiding zone of the shipped swim box: for the anemone
// tests, the soak and the tentacle benchmark.

#include <memory>

#include "base/matrix.h"
#include "forge/scenery/anemone.h"
#include "forge/scenery/scenery_meshes.h"
#include "model/mesh_node.h"

namespace fish_kit {

inline const base::Matrix kShippedAnemonePlacement =
    base::scaling(forge::scenery::kAnemoneScale, forge::scenery::kAnemoneScale, forge::scenery::kAnemoneScale) *
    base::translation(12, 0, -12);

inline std::shared_ptr<model::MeshNode> shipped_anemone_mesh() {
  return std::shared_ptr<model::MeshNode>(forge::scenery::make_anemone(forge::scenery::kAnemoneMesh));
}

}  // namespace fish_kit
