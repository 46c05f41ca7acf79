/*
 * Builds a deforming object's own instances of its mesh's part controls, points each drawable part
 * at that instance's copy of its vertices, and advances the instances each frame.
 */
#include "scene/deforming_node.h"

#include <utility>

namespace scene {

DeformingNode::DeformingNode(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement,
                             std::uint8_t kind, base::CrtRandom& random)
    : SceneNode(std::move(mesh), placement, kind), parts_(random) {
  if (!this->mesh()) return;
  parts_.attach(this->mesh());
  for (Part& part : mutable_parts()) part.own_vertices = parts_.vertices_of(part.node->handle());
}

void DeformingNode::update(float dt) { parts_.update(dt); }

}  // namespace scene
