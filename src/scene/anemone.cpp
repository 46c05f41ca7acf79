/*
 * Builds and steps a sea anemone scene node. Construction finds the body and hand meshes and reads
 * the ACTI data. It then places six template nodes along the hand's height and weights the hand's
 * vertices to them. It packs skinned copies of the hand into one vertex and index batch, makes one
 * tentacle per root and sorts the draw order. Each update steps the tentacles in the shared water
 * current, lets the contact spheres added since the last update push them aside, then clears the
 * spheres. The build order matters: template nodes need hand_height_, weights need the nodes, and
 * bounds need hand_height_ and slack.
 */
#include "scene/anemone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/vertex_edit.h"
#include "model/water_current.h"
#include "scene/scene.h"

namespace scene {
namespace {

// Vertices this close on every axis share one normal.
constexpr float kSmoothTolerance = 0.00001f;
// 75 times 0.05, so any frame longer than 1/20 s gets the same factor as one of exactly 1/20 s.
constexpr float kMaxTimeFactor = 3.75f;

void put(std::uint8_t* at, const void* value, std::size_t size) { std::memcpy(at, value, size); }

}  // namespace

float tentacle_time_factor(float dt, float previous) {
  if (!std::isfinite(dt)) dt = 0.0f;
  float t = 75.0f * dt;
  // The negated comparison also catches a zero or negative dt, and the 0 left by a non-finite dt.
  if (!(t > 0.0f) || t > kMaxTimeFactor) t = kMaxTimeFactor;
  // A rise takes effect at once; a fall only closes the fraction dt of the gap.
  if (t < previous) t += (previous - t) * (1.0f - dt);
  return t;
}

Anemone::Anemone(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement, std::uint8_t kind,
                 base::CrtRandom& random)
    : SceneNode(std::move(mesh), placement, kind), tentacles_(random) {
  build(random);
}

void Anemone::build(base::CrtRandom& random) {
  // Without a mesh nothing is built and every member keeps its default.
  if (!mesh()) return;
  model::MeshNode& root = *mesh();
  body_ = root.find("body");
  if (body_ != nullptr && body_->has_geometry) model::smooth_normals(*body_, kSmoothTolerance);
  hand_ = root.find("hand");
  // A hand without vertices or positions is dropped, so make_batch builds no batch and batch_size_
  // stays 0.
  if (hand_ != nullptr && hand_->has_geometry && hand_->vertex_count > 0 && hand_->has_positions()) {
    model::smooth_normals(*hand_, kSmoothTolerance);
    hand_vertex_count_ = hand_->vertex_count;
    hand_triangle_count_ = hand_->triangle_count();
    hand_positions_.resize(hand_vertex_count_);
    // The positions are kept apart from the vertex bytes so the batch and the weights read them
    // whatever the source format.
    for (std::uint32_t v = 0; v < hand_vertex_count_; ++v) hand_positions_[v] = hand_->position(v);
    hand_height_ = std::fabs(hand_->box.max.y - hand_->box.min.y);
    // A flat hand has no height to divide by.
    inverse_hand_height_ = hand_height_ > 0.0f && std::isfinite(hand_height_) ? 1.0f / hand_height_ : 0.0f;
  } else {
    hand_ = nullptr;
  }

  // Without an ACTI tag every parameter takes its default and the root list starts empty.
  data_ = root.tag && root.tag->code == model::tag_code("ACTI") ? AnemoneData::read(root.tag->data)
                                                                  : AnemoneData{};
  for (std::size_t i = 0; i < model::kTentacleNodes; ++i) {
    // Nodes lie on the y axis: with a hand 2 high, the default 0.93 puts node 0 at y 1.86 and the
    // last node at 0.002.
    template_nodes_[i] = {0.0f, hand_height_ * data_.node_heights[i], 0.0f};
  }
  const AnemoneParams& p = data_.params;
  // Needs template_nodes_ filled by the loop above.
  hand_weights_ = model::hand_weights(hand_positions_, template_nodes_, p.bones_per_vertex, p.bone_reach,
                                      p.root_height);
  make_batch();

  // Only when the ACTI data gave no roots.
  if (data_.roots.empty()) roots_from_base();
  build_tentacles(random);

  draw_order_.resize(tentacles_.tentacle_count());
  for (std::uint32_t i = 0; i < draw_order_.size(); ++i) draw_order_[i] = i;
  // Row 3, column 2 of the base matrix is the root's z translation.
  const auto root_z = [&](std::uint32_t i) { return tentacles_.tentacles()[i].base_matrix.m[3][2]; };
  std::sort(draw_order_.begin(), draw_order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    // Ties fall back to the index so equal z values keep a fixed order.
    return root_z(a) != root_z(b) ? root_z(a) < root_z(b) : a < b;
  });
  glow_colour_ = colour_of(p.glow_colour);
  base_colour_ = colour_of(p.base_colour);
  // Last, because it reads hand_height_ and the slack parameter set above.
  update_bounds();
}

void Anemone::make_batch() {
  if (hand_ == nullptr) return;
  const std::optional<gfx::VertexLayout> from = gfx::decode_vertex_format(hand_->fvf);
  const std::optional<gfx::VertexLayout> to = gfx::decode_vertex_format(kBatchFormat);
  if (!from || !to) return;
  const std::uint32_t count = hand_vertex_count_;
  // Three copies need three times the vertices under 16-bit indices.
  batch_size_ = static_cast<std::size_t>(count) * kBatchSize <= 65536u ? kBatchSize : 1;
  // Above 65536 even one copy's indices overflow 16 bits, so no batch is built at all.
  if (count > 65536u) {
    batch_size_ = 0;
    return;
  }
  const std::uint8_t* source = hand_->vertices.bytes().data();
  // Zero-filled so a normal or texture pair the source lacks stays zero.
  std::vector<std::uint8_t> vertices(static_cast<std::size_t>(to->stride) * count * batch_size_, 0);
  for (std::uint32_t k = 0; k < batch_size_; ++k) {
    for (std::uint32_t v = 0; v < count; ++v) {
      const std::uint8_t* in = source + static_cast<std::size_t>(v) * from->stride;
      std::uint8_t* out = vertices.data() + (static_cast<std::size_t>(k) * count + v) * to->stride;
      put(out, &hand_positions_[v], 12);
      const model::HandWeight& weight = hand_weights_[v];
      // Three float weights; the last beta slot holds the four bone bytes written next.
      put(out + to->blend_offset, weight.weights.data(), 12);
      std::array<std::uint8_t, 4> bones = weight.bones;
      // Copy k uses palette matrices 6k to 6k + 5: bone 3 of copy 2 becomes 15.
      for (std::uint8_t& bone : bones) bone = static_cast<std::uint8_t>(bone + 6 * k);
      put(out + to->indices_offset, bones.data(), 4);
      if (from->normal_offset >= 0) put(out + to->normal_offset, in + from->normal_offset, 12);
      // Copied only when the source's first texture set has at least two floats.
      if (from->texture_sets > 0 && from->texture_floats[0] >= 2) put(out + to->texture_offset[0], in + from->texture_offset[0], 8);
    }
  }
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(hand_->index_count) * 2 * batch_size_);
  for (std::uint32_t k = 0; k < batch_size_; ++k) {
    for (std::uint32_t i = 0; i < hand_->index_count; ++i) {
      // Shifts each copy's indices into its own vertex range; the checks above keep every value
      // below 65536.
      const auto index = static_cast<std::uint16_t>(hand_->vertex_index(i) + k * count);
      put(indices.data() + (static_cast<std::size_t>(k) * hand_->index_count + i) * 2, &index, 2);
    }
  }
  // The byte vectors are moved into the device buffers.
  batch_vertices_.assign(std::move(vertices));
  batch_indices_.assign(std::move(indices));
}

void Anemone::roots_from_base() {
  model::MeshNode* base = mesh()->find("base");
  if (base == nullptr || !base->has_geometry || !base->has_positions()) return;
  std::vector<base::Vec3> positions;
  std::vector<base::Vec3> normals;
  // Exactly equal positions make one root; its direction is their mean
  // normal as it is.
  if (!model::smooth_normals(*base, 0.0f, &positions, &normals)) return;
  // One root per merged position, its normal as the growth direction.
  data_.roots.resize(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) data_.roots[i] = {positions[i], normals[i]};
}

void Anemone::build_tentacles(base::CrtRandom& random) {
  const AnemoneParams& p = data_.params;
  base::Vec3 mean;
  for (const AnemoneRoot& root : data_.roots) mean += root.position;
  // The mean of the root positions is the crown centre that side directions point away from.
  if (!data_.roots.empty()) mean = mean * (1.0f / static_cast<float>(data_.roots.size()));
  for (const AnemoneRoot& root : data_.roots) {
    model::TentacleScale scale;
    // Each scale is drawn between the minimum at index 1 and the maximum at index 0: height {1,
    // 0.5} and unit 0.4 give 0.7.
    scale.height = p.height_scale[1] + random.unit() * (p.height_scale[0] - p.height_scale[1]);
    scale.width = p.width_scale[1] + random.unit() * (p.width_scale[0] - p.width_scale[1]);
    scale.shade = p.shade_scale[1] + random.unit() * (p.shade_scale[0] - p.shade_scale[1]);
    base::Vec3 side{1, 0, 0};
    if (p.side_spread != 0.0f) {
      const float r1 = random.unit();
      const float r2 = random.unit();
      // The root's offset from the centre, turned about y by (r1 - r2) × spread, so the angle lies
      // within ±spread.
      base::Vec3 v = base::transform_normal(root.position - mean, base::rotation_y((r1 - r2) * p.side_spread));
      // A negative spread turns the side toward the centre.
      if (p.side_spread < 0.0f) v = -v;
      v = base::normalize(v);
      // A root at the middle of the crown points nowhere from it.
      side = base::length_sq(v) > 0.0f ? v : base::Vec3{1, 0, 0};
    }
    tentacles_.add_tentacle(
        model::TentacleShape{root.direction, scale, side, p.jitter_length, template_nodes_, root.position});
  }
  // The system is built once, after all tentacles are added.
  tentacles_.build(model::TentacleParams{p.mass, p.slack, p.stiffness, p.damping});
}

void Anemone::update_bounds() {
  world_ = mesh()->local_matrix * placement();
  world_inverse_ = base::inverse(world_);
  const float scale = mesh()->scale_of(world_);
  // A zero or non-finite scale gives 0, so collision radii become 0 rather than infinite.
  inverse_scale_ = scale > 0.0f && std::isfinite(scale) ? 1.0f / scale : 0.0f;
  // Example: a hand 2 high with slack 0.1 reaches 2.2.
  const float reach = hand_height_ * (1.0f + data_.params.slack);
  reach_box_ = mesh()->box;
  reach_box_.min.x -= reach;
  reach_box_.min.z -= reach;
  reach_box_.max.x += reach;
  reach_box_.max.z += reach;
  // The top rises by reach minus the hand height, that is by slack × hand height.
  reach_box_.max.y = reach_box_.max.y - hand_height_ + reach;
  bounding_centre_ = base::transform_coord((reach_box_.min + reach_box_.max) * 0.5f, world_);
  // The distance to the transformed min corner, half the transformed box diagonal.
  bounding_radius_ = base::length(base::transform_coord(reach_box_.min, world_) - bounding_centre_);
}

void Anemone::update(float dt) {
  if (tentacles_.tentacle_count() > 0) {
    const model::WaterCurrent& current = model::water_current();
    const float t = current.time_factor();
    tentacles_.set_hit_decay_time(dt);
    // The integration step is the time factor times time_step: factor 1.5 with 0.04 gives 0.06.
    tentacles_.step(current.scaled(current_strength() * data_.params.current_factor), t,
                    t * data_.params.time_step);
    // Without an inverse world the spheres are skipped but still cleared below.
    if (!spheres_.empty() && world_inverse_) {
      tentacles_.begin_collisions(tentacles_.mean_spring_length());
      for (ContactSphere& sphere : spheres_) {
        // Spheres go into model space; the radius is scaled by inverse_scale_ to match.
        sphere.result = tentacles_.collide_sphere(base::transform_coord(sphere.centre, *world_inverse_),
                                                  sphere.radius * inverse_scale_);
      }
    }
  }
  // Cleared every update, even with no tentacles, so callers must add their spheres again each
  // frame.
  spheres_.clear();
}

void Anemone::release_device(gfx::Device& device) {
  SceneNode::release_device(device);
  batch_vertices_.release_device(device);
  batch_indices_.release_device(device);
}

}  // namespace scene
