// Scene objects that move: animated meshes (kind 8), with the shipped
// swaying plants, and deforming ones (kind 10).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/appearance_random.h"
#include "base/crt_random.h"
#include "model/mesh_library.h"
#include "model/model.h"
#include "render/package_reader.h"
#include "scene/animated_node.h"
#include "scene/deforming_node.h"
#include "scene/scene.h"
#include "tank_fixture.h"

namespace {

using base::Vec3;
using scene_test::Placed;
using scene_test::TankFolder;

// Relies on Linux's /proc/self/exe to find the shipped content beside the running test program;
// the trailing slash lets callers append relative names.
std::string shipped_folder() { return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/"; }

// A plant of the shipped layouts: a mesh package inside "Scene/Layout01".
std::shared_ptr<model::MeshNode> shipped_plant(model::MeshLibrary& library, const std::string& name) {
  render::PackageReader layout;
  // A missing layout package and a missing "<name>.vmf" block both give nullptr, which the
  // caller's ASSERT_TRUE reports.
  if (!layout.open_file((shipped_folder() + "Scene/Layout01").c_str(), true)) return nullptr;
  const render::Block* block = layout.read(name + ".vmf");
  if (block == nullptr) return nullptr;
  return library.load_memory(name, block->bytes());
}

TEST(AnimatedNodes, ShippedPlantsSwayEachAtItsOwnPointOfTheSet) {
  base::CrtRandom random(1);
  model::MeshLibrary library(&random);
  for (const char* name : {"Seagrass01", "Seagrass02", "Seagrass03", "SwordPlant01", "SwordPlant02", "RedPlant01"}) {
    SCOPED_TRACE(name);
    const std::shared_ptr<model::MeshNode> plant = shipped_plant(library, name);
    ASSERT_TRUE(plant) << library.last_error();
    ASSERT_EQ(model::derive_kind(*plant), model::kKindAnimated);
    ASSERT_TRUE(plant->skin && plant->skin->bound()) << "bones bound to the sway chain";

    // Two objects of one shared mesh at different places, so that the test can show each keeps its
    // own playback and neither changes the mesh.
    scene::AnimatedNode here(plant, base::translation(10, 0, 3), model::kKindAnimated);
    scene::AnimatedNode there(plant, base::translation(-27, 0, 21), model::kKindAnimated);
    ASSERT_NE(here.player(), nullptr);
    ASSERT_EQ(here.parts().size(), 1u);
    const scene::SceneNode::Part& part = here.parts()[0];
    ASSERT_NE(part.palette, nullptr) << "the plant draws skinned";
    EXPECT_EQ(part.blend_weights, 1);
    EXPECT_TRUE(here.player()->loop) << "a looping set never stops";
    const double period = here.player()->current_set->period();
    EXPECT_GT(period, 2.0);

    // Reads the time position of the active track in the object's own controller; different values
    // show the two objects did not start at the same point of the set.
    const auto position = [](const scene::AnimatedNode& object) {
      const auto& c = *object.player()->controller();
      return c.track(static_cast<std::size_t>(object.player()->active_track)).position;
    };
    EXPECT_NE(position(here), position(there)) << "objects of one mesh start apart";

    // The top bone swings away from and back to where it was over time.
    const std::vector<base::Matrix> start = *part.palette;
    // The mesh's own node matrices before playing, checked after the loop to prove the objects
    // animate copies.
    std::vector<base::Matrix> shared;
    for (std::uint32_t h = 0; h < plant->node_count(); ++h) shared.push_back(plant->node(h)->local_matrix);
    float furthest = 0.0f;
    // 200 steps of 0.05 advance each object by 10 in total, and every palette value is checked to
    // stay finite along the way.
    for (int frame = 0; frame < 200; ++frame) {
      here.update(0.05f);
      there.update(0.05f);
      const base::Matrix& top = part.palette->back();
      furthest = std::max(furthest, base::length(base::row3(top, 1) - base::row3(start.back(), 1)));
      for (const base::Matrix& bone : *part.palette) {
        for (const auto& row : bone.m) {
          for (float v : row) ASSERT_TRUE(std::isfinite(v));
        }
      }
    }
    EXPECT_GT(furthest, 0.02f) << "the tip's bone turns";
    // The upper bound separates a sway from bones that drift or spin without limit.
    EXPECT_LT(furthest, 0.6f) << "a sway, not a tumble";
    for (std::uint32_t h = 0; h < plant->node_count(); ++h) {
      EXPECT_EQ(plant->node(h)->local_matrix, shared[h]) << "the shared mesh stays as loaded";
    }
  }
}

TEST(AnimatedNodes, AnObjectCopiesThePlaybackAndPlaysAtItsRandomisedRate) {
  base::CrtRandom random(1);
  model::MeshLibrary library(&random);
  const std::shared_ptr<model::MeshNode> plant = shipped_plant(library, "Seagrass01");
  ASSERT_TRUE(plant && plant->playback);
  // A negative loops value is taken here as endless looping, for which each copy is expected to
  // come out active and randomised.
  ASSERT_LT(plant->playback->loops, 0);
  // Seeding appearance_rand makes the 30 rate factors below the same on every run.
  base::appearance_rand().seed(5);
  float lowest = 10.0f;
  float highest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    scene::AnimatedNode object(plant, base::translation(static_cast<float>(i), 0, 0), model::kKindAnimated);
    ASSERT_TRUE(object.playback());
    EXPECT_EQ(object.playback()->active, 1) << "endless loops: the copy is randomised again";
    lowest = std::min(lowest, object.rate_factor());
    highest = std::max(highest, object.rate_factor());
  }
  // rate_variation is scaled by 0.01: a value of 20 would give 0.2, so every factor must lie in
  // [0.8, 1.2], with 1e-5 of float slack.
  const float variation = static_cast<float>(plant->playback->rate_variation) * 0.01f;
  EXPECT_GE(lowest, 1.0f - variation - 1e-5f);
  EXPECT_LE(highest, 1.0f + variation + 1e-5f);
  EXPECT_LT(lowest, highest) << "each object sways at its own pace";
}

TEST(AnimatedNodes, NodeAnimationMovesTheObjectsOwnParts) {
  base::CrtRandom random(1);
  model::MeshLibrary library(&random);
  const std::shared_ptr<model::MeshNode> swing = library.load_file(shipped_folder() + "Test/Swing");
  ASSERT_TRUE(swing) << library.last_error();
  scene::AnimatedNode object(swing, base::translation(0, 0, 5), model::kKindAnimated);
  ASSERT_EQ(object.parts().size(), 3u) << "post, arm and ball";
  const scene::SceneNode::Part* ball = nullptr;
  for (const scene::SceneNode::Part& part : object.parts()) {
    if (part.node->name == "Ball") ball = &part;
    // The swing has no skin, so its parts move as rigid nodes and carry no palette.
    EXPECT_EQ(part.palette, nullptr) << "no skin: rigid parts";
  }
  ASSERT_NE(ball, nullptr);
  const Vec3 before = base::translation_of(ball->world);
  object.update(0.5f);
  const Vec3 after = base::translation_of(ball->world);
  EXPECT_GT(base::length(after - before), 0.1f) << "the ball rides on the moving arm";
  // The test places the arm's pivot at (0, 1, 5), the object's translation plus one unit up; the
  // ball stays one unit from it while the arm moves.
  EXPECT_NEAR(base::length(after - Vec3{0, 1, 5}), 1.0f, 1e-4f) << "one unit out from the arm's pivot";
}

TEST(DeformingNodes, EachObjectMovesItsOwnCopyOfTheFramesItsControlsWrite) {
  // A box whose list waves it along x: each object keeps its own vertices.
  std::unique_ptr<model::MeshNode> box = model::make_box({1, 1, 1}, model::plain_material({1, 1, 1, 1}), "Weed");
  std::vector<std::uint8_t> list;
  // Writes v little-endian, low byte first: 60 becomes the bytes 3C 00 00 00.
  const auto u32 = [&list](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) list.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Writes the float's bit pattern through bit_cast, so the list holds the exact IEEE value.
  const auto f32 = [&u32](float v) { u32(std::bit_cast<std::uint32_t>(v)); };
  u32(1);
  list.push_back(4);
  // The byte 4 before it is the length of this four-character node name.
  list.insert(list.end(), {'W', 'e', 'e', 'd'});
  list.push_back(1);  // box wave
  list.push_back(0);
  u32(60);
  for (float v : {0.0f, 0.0f, 2.0f, 0.3f, 2.0f, 1.0f}) f32(v);
  for (std::uint32_t axis : {1u, 1u, 0u}) u32(axis);
  for (float v : {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}) f32(v);
  // The tag's payload is the list just built; derive_kind below classifies the mesh as deforming
  // from it.
  box->tag = model::NodeTag{model::tag_code("DEFO"), list};
  box->is_root = true;
  box->index_tree();
  const std::shared_ptr<model::MeshNode> mesh(std::move(box));
  ASSERT_EQ(model::derive_kind(*mesh), model::kKindDeforming);
  // A byte copy of the shared vertices, which every check below compares against.
  const std::vector<std::uint8_t> rest = mesh->vertices.bytes();

  scene::DeformingNode first(mesh, base::identity(), model::kKindDeforming);
  scene::DeformingNode second(mesh, base::translation(5, 0, 0), model::kKindDeforming);
  ASSERT_EQ(first.parts().size(), 1u);
  const model::DeviceBuffer* own = first.parts()[0].own_vertices;
  ASSERT_NE(own, nullptr);
  // Each object owns a separate vertex buffer, so bending one cannot show in the other.
  EXPECT_NE(own, second.parts()[0].own_vertices);
  // Only the first object is updated, so any change in the second's buffer or in the mesh would
  // mean shared data.
  first.update(0.4f);
  EXPECT_NE(own->bytes(), rest) << "the first object's weed bends";
  EXPECT_EQ(second.parts()[0].own_vertices->bytes(), rest) << "the second's has not moved yet";
  EXPECT_EQ(mesh->vertices.bytes(), rest) << "the shared mesh stays";
}

TEST(SceneKinds, AnimatedAndDeformingMeshesBecomeLivingObjects) {
  TankFolder tanks;
  tanks.sea_set("Sea", {{"Floor"}}, scene_test::record_with_fov(0.8f), {});
  render::PackageBuilder layout;
  // The shipped test swing (animated) and a box tagged "DEFO" (deforming).
  std::vector<std::uint8_t> swing_bytes;
  {
    std::ifstream in(shipped_folder() + "Test/Swing.vmf", std::ios::binary);
    // Reads the whole shipped file into memory so it can be added to the layout as a package.
    swing_bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // An empty read means the shipped swing file is missing; the check stops the test before an
  // empty package goes into the layout.
  ASSERT_FALSE(swing_bytes.empty());
  layout.add(swing_bytes, "Swing.vmf", false);
  layout.add(scene_test::box_package("Weed", "DEFO"), "Weed.vmf", false);
  layout.add(scene_test::box_package("Rock"), "Rock.vmf", false);
  tanks.write("Layout", layout);
  tanks.tank("Tank", "Sea", "Layout", {{"Swing"}, {"Weed"}, {"Rock", 4}}, {});

  scene::Scene scene;
  ASSERT_TRUE(scene.load_tank(tanks.scene_path("Tank")));
  // One object comes before the three listed ones, so Swing, Weed and Rock sit at indexes 1 to 3.
  ASSERT_EQ(scene.objects().size(), 4u);
  EXPECT_NE(dynamic_cast<scene::AnimatedNode*>(scene.objects()[1]), nullptr);
  EXPECT_EQ(scene.objects()[1]->kind(), model::kKindAnimated);
  EXPECT_NE(dynamic_cast<scene::DeformingNode*>(scene.objects()[2]), nullptr);
  EXPECT_EQ(scene.objects()[2]->kind(), model::kKindDeforming);
  EXPECT_EQ(dynamic_cast<scene::AnimatedNode*>(scene.objects()[3]), nullptr);
  EXPECT_EQ(dynamic_cast<scene::DeformingNode*>(scene.objects()[3]), nullptr);
  // A copy of the second part's world matrix, so a single scene update can be shown to move it.
  const base::Matrix arm = scene.objects()[1]->parts()[1].world;
  scene.update(0.25f);
  EXPECT_NE(scene.objects()[1]->parts()[1].world, arm) << "the scene's update plays it";
}

}  // namespace
