/*
 * Gives each animated scene object its own pose over a shared mesh tree. The constructor flattens
 * the tree into per-handle arrays of parents, local matrices and world matrices. It clones the
 * tree's animation player to write into this object's locals and gives each skinned part a bone
 * palette. place_parts composes worlds from parents to children and fills each part's world, light
 * and palette matrices. update advances the player, scaled by rate_factor_, then calls place_parts
 * again.
 */
#include "scene/animated_node.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/appearance_random.h"
#include "model/skin_data.h"
#include "platform/vertex_format.h"

namespace scene {
namespace {

// Where in its set an object starts, from where it stands: a fraction that
// changes quickly with the position, so objects a few units apart differ.
float start_fraction(const base::Matrix& placement) {
  const base::Vec3 at = base::translation_of(placement);
  // Example: a position of (10, 0, 5) gives 1.371 + 0.3865 = 1.7575, so the fraction is 0.7575.
  const float mixed = at.x * 0.1371f + at.z * 0.0773f + at.y * 0.0311f;
  if (!std::isfinite(mixed)) return 0.0f;
  return mixed - std::floor(mixed);
}

// The first node of the tree that carries a player.
const model::MeshNode* player_owner(const model::MeshNode& root) {
  const model::MeshNode* owner = nullptr;
  model::for_each_node(root, [&](const model::MeshNode& node) {
    // Only the first player node found in traversal order is kept.
    if (owner == nullptr && node.player) owner = &node;
  });
  return owner;
}

}  // namespace

AnimatedNode::AnimatedNode(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement, std::uint8_t kind)
    : SceneNode(std::move(mesh), placement, kind) {
  if (!this->mesh()) return;
  const model::MeshNode& root = *this->mesh();
  const std::size_t count = root.node_count();
  locals_.resize(count);
  worlds_.resize(count);
  parents_.assign(count, model::kNoNode);
  // An iterative walk: siblings share their parent, children get this node's handle as theirs.
  std::vector<std::pair<const model::MeshNode*, std::uint32_t>> stack{{&root, model::kNoNode}};
  while (!stack.empty()) {
    const auto [node, parent] = stack.back();
    stack.pop_back();
    // A handle outside the arrays is skipped and its subtree is not visited.
    if (node->handle() >= count) continue;
    parents_[node->handle()] = parent;
    locals_[node->handle()] = node->local_matrix;
    if (node->next_sibling) stack.emplace_back(node->next_sibling.get(), parent);
    if (node->first_child) stack.emplace_back(node->first_child.get(), node->handle());
  }

  if (const model::MeshNode* owner = player_owner(root)) {
    // A clone per object keeps each object's time apart from every other one using the same mesh.
    player_ = owner->player->clone_for_object();
    if (const model::KeyframedSet* set = player_->current_set) {
      player_->loop = set->playback() != model::PlaybackType::Once;
      if (model::AnimationController* controller = player_->controller()) {
        // Starting at the fraction times the period staggers neighbouring objects through the same
        // set.
        controller->set_track_position(static_cast<std::size_t>(player_->active_track),
                                       start_fraction(placement) * set->period());
      }
    }
    // The player writes its animated matrices into this object's locals_, which must already be
    // sized.
    player_->register_outputs(root, locals_);
  }
  if (root.playback) {
    playback_ = *root.playback;
    // A negative loop count asks for a random one.
    if (playback_->loops < 0) playback_->randomise(base::appearance_rand());
    const float ratio = playback_->rate_actual / playback_->rate;
    // Example: rate 30 played at 45 gives 1.5; a zero rate gives a non-finite ratio and leaves the
    // factor unchanged.
    if (std::isfinite(ratio) && ratio > 0.0f) rate_factor_ = std::clamp(ratio, 0.25f, 4.0f);
  }

  refresh_parts();
  std::vector<Part>& parts = mutable_parts();
  // palettes_ runs parallel to parts and must not be resized later, since parts keep pointers into
  // it.
  palettes_.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const model::MeshNode& node = *parts[i].node;
    if (!node.skin || !node.skin->bound()) continue;
    const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(node.fvf);
    if (!layout || !layout->blend_indices) continue;
    // At least one entry, even for a skin that names no palette entries.
    palettes_[i].resize(std::max<std::uint32_t>(node.skin->palette_entries(), 1));
    parts[i].palette = &palettes_[i];
    // Blend weights are clamped to 0 to 3.
    parts[i].blend_weights = std::clamp(layout->blend_weights, 0, 3);
  }
  // Places the starting pose so the parts are valid before the first update.
  place_parts();
}

AnimatedNode::~AnimatedNode() = default;

const base::Matrix& AnimatedNode::local_of(const model::MeshNode& node) const {
  // Falls back to the mesh's own matrix for a node outside this object's handles.
  return node.handle() < locals_.size() ? locals_[node.handle()] : node.local_matrix;
}

void AnimatedNode::update(float dt) {
  if (!player_) return;
  // A set that has played to its end holds its last pose: nothing to do.
  const bool still =
      player_->speed == 0.0f && player_->time >= player_->transition_end && player_->pending_set == nullptr;
  if (still) return;
  // Playback time is scaled by the clamped rate ratio.
  player_->advance(dt * rate_factor_);
  place_parts();
}

void AnimatedNode::place_parts() {
  // Handles number parents before their children.
  for (std::size_t h = 0; h < worlds_.size(); ++h) {
    const std::uint32_t parent = parents_[h];
    // The local matrix comes first, then the parent's world; a root takes the object's placement.
    worlds_[h] = locals_[h] * (parent == model::kNoNode ? placement() : worlds_[parent]);
  }
  std::vector<Part>& parts = mutable_parts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    Part& part = parts[i];
    const std::uint32_t handle = part.node->handle();
    if (handle < worlds_.size()) part.world = worlds_[handle];
    if (const std::optional<render::Light>& light = this->light()) {
      const std::optional<base::Matrix> inverse = base::inverse(part.world);
      // A world matrix with no inverse leaves the part without a light in model space.
      part.light_in_model = inverse ? render::light_in_model(*light, *inverse) : std::nullopt;
    }
    if (part.palette == nullptr) continue;
    // Bone i of the palette: from mesh space to its bone at rest, then with
    // the bone as it is now into the world.
    const model::SkinData& skin = *part.node->skin;
    std::vector<base::Matrix>& palette = palettes_[i];
    for (std::size_t slot = 0; slot < palette.size(); ++slot) {
      std::uint32_t bone = static_cast<std::uint32_t>(slot);
      if (!skin.combinations.empty()) {
        const std::vector<std::uint32_t>& ids = skin.combinations.front().bone_ids;
        // With bone combinations, slots map through the first combination's bone ids, and slots
        // past its end get kUnusedBone.
        bone = slot < ids.size() ? ids[slot] : model::kUnusedBone;
      }
      if (bone >= skin.bones.size() || skin.bone_nodes[bone] >= worlds_.size()) {
        // A bone that is unknown or outside the tree falls back to the part's own world matrix.
        palette[slot] = part.world;
        continue;
      }
      palette[slot] = skin.bones[bone].offset_matrix * worlds_[skin.bone_nodes[bone]];
    }
  }
}

}  // namespace scene
