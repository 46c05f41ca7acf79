// Test meshes of the "Test/" folder: small, lit and textured, for checking
// the mesh reader, the drawing, the animation and the tools on real
// packages.
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "base/quaternion.h"

#include "forge/generator.h"
#include "model/mesh_builder.h"
#include "model/mesh_texture.h"
#include "model/mesh_writer.h"

namespace {

// A 64 x 64 checker of sea green and sand, 8 squares a side.
std::vector<std::uint8_t> checker_rgba() {
  constexpr std::uint32_t kSize = 64;
  std::vector<std::uint8_t> rgba(kSize * kSize * 4);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) {
      const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      std::uint8_t* pixel = rgba.data() + (y * kSize + x) * 4;
      pixel[0] = dark ? 0x2E : 0xE8;
      pixel[1] = dark ? 0x8B : 0xD8;
      pixel[2] = dark ? 0x7A : 0xA8;
      pixel[3] = 0xFF;
    }
  }
  return rgba;
}

model::Material textured_material(const char* texture_name) {
  model::Material material = model::plain_material(base::Vec4{1, 1, 1, 1});
  material.ambient = base::Vec4{0.3f, 0.3f, 0.3f, 1};
  material.texture_name = texture_name;
  material.texture = std::make_shared<model::MeshTexture>(texture_name, 64, 64, checker_rgba());
  return material;
}

bool write_mesh(const forge::Output& output, const model::MeshNode* root, const char* name) {
  if (root == nullptr) return false;
  const std::optional<std::vector<std::uint8_t>> package = model::encode_mesh_package(*root, name);
  return package && output.write(std::string("Test/") + name + ".vmf", *package);
}

// A rotation key every tenth of a set: a turn of `turns` times 2 pi about
// `axis` for "Turn", a swing of half a radian each way for "Nod".
std::vector<model::RotationKey> rotation_keys(const base::Vec3& axis, double ticks, bool full_turn) {
  std::vector<model::RotationKey> keys;
  constexpr int kKeys = 10;
  for (int k = 0; k <= kKeys; ++k) {
    const float share = static_cast<float>(k) / kKeys;
    const float angle = full_turn ? 6.2831855f * share : 0.5f * std::sin(6.2831855f * share);
    keys.push_back({static_cast<float>(ticks * share), base::quaternion_rotation_axis(axis, angle)});
  }
  return keys;
}

// A post with an arm and a ball at its end. Two looping sets move the arm:
// "Nod" swings it up and down in 2 s, "Turn" turns it round the post in
// 3.5 s; players crossfade between them. The arm's and the ball's keyframe
// tracks last 2 s and 3.5 s, so the playback duration is 3.5 s.
std::unique_ptr<model::MeshNode> make_swing() {
  constexpr double kTicksPerSecond = 30.0;
  std::unique_ptr<model::MeshNode> post = model::make_box({0.2f, 1.0f, 0.2f}, textured_material("Checker.png"), "Swing");
  std::unique_ptr<model::MeshNode> arm = model::make_box({1.0f, 0.1f, 0.1f}, textured_material("Checker.png"), "Arm");
  std::unique_ptr<model::MeshNode> ball = model::make_sphere(0.3f, 8, 12, textured_material("Checker.png"), "Ball");
  if (!post || !arm || !ball) return nullptr;
  arm->local_matrix = arm->rest_matrix = base::translation(0.0f, 1.0f, 0.0f);
  ball->local_matrix = ball->rest_matrix = base::translation(1.0f, 0.0f, 0.0f);
  arm->tracks = model::KeyframeTracks{};
  arm->tracks->first = {{0.0f, {0, 1, 0}}, {2.0f, {0, 1, 0}}};
  ball->tracks = model::KeyframeTracks{};
  ball->tracks->first = {{0.0f, {1, 0, 0}}, {3.5f, {1, 0, 0}}};

  model::AnimationData animation;
  animation.max_outputs = 1;
  animation.max_tracks = 2;
  animation.max_events = 8;
  for (const auto& [name, seconds, axis, full_turn] :
       {std::tuple{"Nod", 2.0, base::Vec3{0, 0, 1}, false}, std::tuple{"Turn", 3.5, base::Vec3{0, 1, 0}, true}}) {
    model::AnimationSet set;
    set.name = name;
    set.ticks_per_second = kTicksPerSecond;
    model::NodeAnimation arm_keys;
    arm_keys.node_name = "Arm";
    arm_keys.rotation = rotation_keys(axis, seconds * kTicksPerSecond, full_turn);
    arm_keys.translation = {{0.0f, {0, 1, 0}}};
    set.animations.push_back(std::move(arm_keys));
    animation.sets.push_back(std::move(set));
  }
  post->animation = std::move(animation);
  post->playback_block = model::PlaybackParameters{};

  arm->first_child = std::move(ball);
  post->first_child = std::move(arm);
  post->index_tree();
  return post;
}

bool write_test_models(const forge::Output& output) {
  std::unique_ptr<model::MeshNode> box = model::make_box({1, 1, 1}, textured_material("Checker.png"), "Box");
  if (box) box->index_tree();
  std::unique_ptr<model::MeshNode> sphere =
      model::make_sphere(1.0f, 12, 24, textured_material("Checker.png"), "Sphere");
  if (sphere) sphere->index_tree();
  const bool boxes = write_mesh(output, box.get(), "Box");
  const bool spheres = write_mesh(output, sphere.get(), "Sphere");
  const std::unique_ptr<model::MeshNode> swing = make_swing();
  const bool swings = write_mesh(output, swing.get(), "Swing");
  return boxes && spheres && swings;
}

}  // namespace

FORGE_GENERATOR("test_models", write_test_models);
