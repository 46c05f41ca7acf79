#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/matrix.h"
#include "model/model.h"
#include "render/shared_constants.h"

namespace scene {

// Which object effect a node draws with.
enum class NodeEffect : std::uint8_t { Model, ModelBlend };

// One placed object of the scene. It keeps, for every node of its mesh
// that has geometry, the node's world matrix and the light as seen in that
// node's model space, so that drawing a static object costs no maths. Of an
// anemone only the "body" is such a part: it draws its tentacles itself.
class SceneNode : public model::ModelObject {
 public:
  struct Part {
    const model::MeshNode* node = nullptr;
    base::Matrix world;
    std::optional<base::Vec3> light_in_model;
    // The object's own copy of the node's vertices (its deformers move
    // them), else nullptr: the mesh's own are drawn.
    const model::DeviceBuffer* own_vertices = nullptr;
    // A skinned node's bone palette, bones to the world (at most 20
    // matrices), and the blend weights each vertex stores; nullptr: the
    // node draws rigidly with `world`.
    const std::vector<base::Matrix>* palette = nullptr;
    int blend_weights = 0;
  };

  SceneNode(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement, std::uint8_t kind);
  ~SceneNode() override;

  NodeEffect effect() const { return kind() == 1 ? NodeEffect::ModelBlend : NodeEffect::Model; }
  bool is_anemone() const { return kind() == model::kKindActinia; }

  // Recomputes the world matrices of the mesh's nodes from the placement.
  void refresh_parts();
  // Recomputes each part's light vector in model space.
  void refresh_light(const render::Light& light);
  virtual void update(float dt) { (void)dt; }
  // Drops the device copies of everything the node draws on this device.
  virtual void release_device(gfx::Device& device);

  const std::vector<Part>& parts() const { return parts_; }
  bool has_transparent() const { return has_transparent_; }
  // The centre of the object's bounding box in the world.
  base::Vec3 world_centre() const;
  // The node whose triangles stop fish: the mesh root, or for an anemone
  // its "body" frame.
  const model::MeshNode* obstacle_node() const;

 protected:
  // The local matrix a node of the mesh has in this object: the mesh's own
  // unless the object animates its own copy.
  virtual const base::Matrix& local_of(const model::MeshNode& node) const { return node.local_matrix; }
  std::vector<Part>& mutable_parts() { return parts_; }
  // The light last given to refresh_light.
  const std::optional<render::Light>& light() const { return light_; }

 private:
  std::vector<Part> parts_;
  bool has_transparent_ = false;
  std::optional<render::Light> light_;
};

}  // namespace scene
