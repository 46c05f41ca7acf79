#pragma once

#include <cstdint>
#include <memory>

#include "base/appearance_random.h"
#include "base/crt_random.h"
#include "model/part_instances.h"
#include "scene/scene_node.h"

namespace scene {

// An object whose mesh carries a deformer list or morph groups (node kind
// 10): it runs its own instances of the mesh's part controls, the same
// controls fish parts use, and draws its own copies of the frames they
// move.
class DeformingNode : public SceneNode {
 public:
  DeformingNode(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement, std::uint8_t kind,
                base::CrtRandom& random = base::appearance_rand());

  void update(float dt) override;
  void release_device(gfx::Device& device) override {
    SceneNode::release_device(device);
    parts_.release_device(device);
  }

  model::PartInstances& instances() { return parts_; }

 private:
  model::PartInstances parts_;
};

}  // namespace scene
