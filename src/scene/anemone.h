#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/crt_random.h"
#include "base/matrix.h"
#include "model/device_buffer.h"
#include "model/tentacle_skin.h"
#include "model/tentacle_system.h"
#include "platform/vertex_format.h"
#include "scene/anemone_data.h"
#include "scene/scene_node.h"

namespace scene {

// A sphere of a fish's body that pushes tentacles aside this frame, in the
// world; `result` tells whether it touched any.
struct ContactSphere {
  bool result = false;
  float radius = 0.0f;
  base::Vec3 centre;
};

// The tentacles' time factor for a frame of dt seconds: 75 dt, or 3.75
// for a frame of 0 or longer than 1/20 s; a factor below the previous
// frame's only falls by the fraction dt of the gap.
float tentacle_time_factor(float dt, float previous);

// The sea anemone: its "body" mesh and a crown of tentacles simulated as
// particles and springs (model::TentacleSystem) and drawn as copies of the
// "hand" mesh, skinned by six matrices each. The roots and the parameters
// come from the "ACTI" data of the mesh root, or the roots from the
// vertices of a "base" frame. Fish push the tentacles aside through the
// contact spheres they add each frame.
class Anemone final : public SceneNode {
 public:
  // Tentacles per draw call: 3 x 6 matrices fit the skinning palette.
  static constexpr std::uint32_t kBatchSize = 3;
  // The batch vertices: position, three weights and four bone numbers,
  // normal, one texture coordinate pair.
  static constexpr std::uint32_t kBatchFormat =
      gfx::fvf::kXyzB4 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::tex_count(1);

  Anemone(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement, std::uint8_t kind,
          base::CrtRandom& random = base::crt_rand());

  // One frame: the tentacle step with the shared water current, then the
  // contact spheres of this frame push particles away; the spheres go.
  void update(float dt) override;
  void release_device(gfx::Device& device) override;

  // --- the fish's contact spheres, in the world
  void clear_contact_spheres() { spheres_.clear(); }
  void add_contact_sphere(const ContactSphere& sphere) { spheres_.push_back(sphere); }
  // Room for this many spheres, so adding them never allocates.
  void reserve_contact_spheres(std::size_t count) { spheres_.reserve(count); }
  std::span<const ContactSphere> contact_spheres() const { return spheres_; }
  // The sphere around the anemone with its reach, in the world.
  const base::Vec3& bounding_centre() const { return bounding_centre_; }
  float bounding_radius() const { return bounding_radius_; }

  // --- what drawing needs
  const model::MeshNode* body() const { return body_; }
  const model::MeshNode* hand() const { return hand_; }
  float hand_height() const { return hand_height_; }
  float inverse_hand_height() const { return inverse_hand_height_; }
  std::uint32_t hand_vertex_count() const { return hand_vertex_count_; }
  std::uint32_t hand_triangle_count() const { return hand_triangle_count_; }
  // 3, 1 when three copies do not fit 16-bit indices, 0 without a hand.
  std::uint32_t batch_size() const { return batch_size_; }
  const model::DeviceBuffer& batch_vertices() const { return batch_vertices_; }
  const model::DeviceBuffer& batch_indices() const { return batch_indices_; }
  std::span<const model::HandWeight> hand_weights() const { return hand_weights_; }
  const std::array<base::Vec3, model::kTentacleNodes>& template_nodes() const { return template_nodes_; }
  const AnemoneData& data() const { return data_; }
  const AnemoneParams& params() const { return data_.params; }
  // The tentacles by the z of their root, nearest the front first.
  std::span<const std::uint32_t> draw_order() const { return draw_order_; }
  const base::Vec4& glow_colour() const { return glow_colour_; }
  const base::Vec4& base_colour() const { return base_colour_; }
  const model::TentacleSystem& tentacles() const { return tentacles_; }
  model::TentacleSystem& tentacles() { return tentacles_; }
  // The anemone's model space in the world, and back.
  const base::Matrix& world() const { return world_; }
  const std::optional<base::Matrix>& world_inverse() const { return world_inverse_; }
  float inverse_scale() const { return inverse_scale_; }
  // The model box widened by the tentacles' reach.
  const model::Box& reach_box() const { return reach_box_; }

 private:
  void build(base::CrtRandom& random);
  void make_batch();
  void roots_from_base();
  void build_tentacles(base::CrtRandom& random);
  void update_bounds();

  model::MeshNode* body_ = nullptr;
  model::MeshNode* hand_ = nullptr;
  float hand_height_ = 0.0f;
  float inverse_hand_height_ = 0.0f;
  std::uint32_t hand_vertex_count_ = 0;
  std::uint32_t hand_triangle_count_ = 0;
  std::vector<base::Vec3> hand_positions_;
  std::vector<model::HandWeight> hand_weights_;
  std::array<base::Vec3, model::kTentacleNodes> template_nodes_{};
  std::uint32_t batch_size_ = 0;
  model::DeviceBuffer batch_vertices_{model::DeviceBuffer::Kind::Vertex};
  model::DeviceBuffer batch_indices_{model::DeviceBuffer::Kind::Index};
  AnemoneData data_;
  model::TentacleSystem tentacles_;
  std::vector<std::uint32_t> draw_order_;
  base::Vec4 glow_colour_;
  base::Vec4 base_colour_;
  base::Matrix world_ = base::identity();
  std::optional<base::Matrix> world_inverse_;
  float inverse_scale_ = 1.0f;
  model::Box reach_box_;
  base::Vec3 bounding_centre_;
  float bounding_radius_ = 0.0f;
  std::vector<ContactSphere> spheres_;
};

}  // namespace scene
