#include "forge/scenery/plant_sway.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "base/quaternion.h"
#include "model/vertex_edit.h"
#include "platform/vertex_format.h"

namespace forge::scenery {
namespace {

constexpr std::uint32_t kSkinnedFormat =
    gfx::fvf::kXyzB2 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::tex_count(1);
constexpr double kTicksPerSecond = 30.0;
constexpr int kKeysPerSway = 24;
constexpr float kTurn = 6.2831855f;

std::string bone_name(int joint) { return "Sway" + std::to_string(joint); }

// The own-bone weight and neighbour of a vertex `along` bone lengths up the
// chain: inside the middle of a bone it follows that bone alone, towards
// each joint it shares half and half with the bone beyond the joint.
struct Blend {
  int bone = 0;
  int neighbour = 0;
  float weight = 1.0f;
};

Blend blend_at(float along, int joints) {
  Blend b;
  const float clamped = std::clamp(along, 0.0f, static_cast<float>(joints) - 1e-4f);
  b.bone = static_cast<int>(std::floor(clamped));
  b.neighbour = b.bone;
  const float t = clamped - static_cast<float>(b.bone);
  if (t < 0.5f && b.bone > 0) {
    b.neighbour = b.bone - 1;
    b.weight = 0.5f + t;
  } else if (t > 0.5f && b.bone < joints - 1) {
    b.neighbour = b.bone + 1;
    b.weight = 1.5f - t;
  }
  return b;
}

}  // namespace

std::unique_ptr<model::MeshNode> add_sway(std::unique_ptr<model::MeshNode> plant, const Sway& sway) {
  if (!plant || !plant->has_geometry || plant->vertex_count == 0 || sway.joints < 1 ||
      sway.joints > static_cast<int>(model::kMaxPaletteMatrices)) {
    return nullptr;
  }
  if (!model::change_fvf(*plant, kSkinnedFormat)) return nullptr;
  const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(kSkinnedFormat);
  const float height = plant->box.max.y;
  if (!layout || !(height > 0.0f)) return nullptr;
  const int joints = sway.joints;
  const float segment = height / static_cast<float>(joints);

  // The bones: a chain of frames up the stem, each at the foot of its
  // stretch of the plant.
  auto skin = std::make_unique<model::SkinData>();
  skin->fvf = kSkinnedFormat;
  skin->vertex_count = plant->vertex_count;
  skin->palette_size = static_cast<std::uint32_t>(joints);
  skin->max_face_influences = 2;
  skin->bones.resize(static_cast<std::size_t>(joints));
  std::unique_ptr<model::MeshNode>* slot = &plant->first_child;
  while (*slot) slot = &(*slot)->next_sibling;
  for (int j = 0; j < joints; ++j) {
    auto bone = std::make_unique<model::MeshNode>();
    bone->name = bone_name(j);
    bone->local_matrix = base::translation(0.0f, j == 0 ? 0.0f : segment, 0.0f);
    bone->rest_matrix = bone->local_matrix;
    *slot = std::move(bone);
    slot = &(*slot)->first_child;
    model::Bone& record = skin->bones[static_cast<std::size_t>(j)];
    record.name = bone_name(j);
    record.bind_matrix = base::translation(0.0f, segment * static_cast<float>(j), 0.0f);
    record.offset_matrix = base::translation(0.0f, -segment * static_cast<float>(j), 0.0f);
  }
  model::BoneCombination all;
  all.face_count = plant->index_count / 3;
  all.vertex_count = plant->vertex_count;
  for (int j = 0; j < joints; ++j) all.bone_ids.push_back(static_cast<std::uint32_t>(j));
  skin->combinations.push_back(std::move(all));

  // Each vertex's blend, in its blend fields and as the bones' influences.
  std::uint8_t* bytes = plant->vertices.data();
  for (std::uint32_t v = 0; v < plant->vertex_count; ++v) {
    std::uint8_t* vertex = bytes + std::size_t{v} * layout->stride;
    const Blend b = blend_at(plant->position(v).y / segment, joints);
    std::memcpy(vertex + layout->blend_offset, &b.weight, sizeof b.weight);
    std::uint8_t* indices = vertex + layout->indices_offset;
    indices[0] = static_cast<std::uint8_t>(b.bone);
    indices[1] = indices[2] = indices[3] = static_cast<std::uint8_t>(b.neighbour);
    skin->bones[static_cast<std::size_t>(b.bone)].vertices.push_back(v);
    skin->bones[static_cast<std::size_t>(b.bone)].weights.push_back(b.weight);
    if (b.neighbour != b.bone) {
      skin->bones[static_cast<std::size_t>(b.neighbour)].vertices.push_back(v);
      skin->bones[static_cast<std::size_t>(b.neighbour)].weights.push_back(1.0f - b.weight);
    }
  }
  plant->vertices.changed();
  plant->skin = std::move(skin);

  // The sway: every joint leans about x and z, there and back in one
  // period and across at twice the pace, so the tip draws a figure of
  // eight; higher joints follow a little later.
  model::AnimationSet set;
  set.name = kSwaySet;
  set.ticks_per_second = kTicksPerSecond;
  set.playback = model::PlaybackType::Loop;
  const double ticks_per_sway = static_cast<double>(sway.period) * kTicksPerSecond;
  for (int j = 0; j < joints; ++j) {
    model::NodeAnimation animation;
    animation.node_name = bone_name(j);
    const base::Vec3 rest = base::translation_of(base::translation(0.0f, j == 0 ? 0.0f : segment, 0.0f));
    animation.translation = {{0.0f, rest}, {static_cast<float>(ticks_per_sway), rest}};
    for (int k = 0; k <= kKeysPerSway; ++k) {
      const float phase = kTurn * static_cast<float>(k) / kKeysPerSway - sway.lag * static_cast<float>(j);
      const float across = sway.bend * std::sin(phase);
      const float along = sway.bend * 0.55f * std::sin(2.0f * phase + 0.7f);
      const float time = static_cast<float>(ticks_per_sway * k / kKeysPerSway);
      animation.rotation.push_back({time, base::quaternion_yaw_pitch_roll(0.0f, along, across)});
    }
    set.animations.push_back(std::move(animation));
  }
  model::AnimationData data;
  data.max_outputs = static_cast<std::uint32_t>(joints);
  data.max_tracks = 2;
  data.max_events = 8;
  data.sets.push_back(std::move(set));
  plant->animation = std::move(data);

  model::PlaybackParameters playback;
  playback.rate_variation = sway.rate_variation;
  plant->playback_block = playback;
  plant->index_tree();
  return plant;
}

}  // namespace forge::scenery
