/*
 * Builds every scenery mesh and keeps them together. A fixed table of rock shapes is made once and
 * shared by the mesh factory and by name lookups. make_scenery_meshes builds the sand floor, the
 * back wall, one mesh per rock shape, the swaying seagrass and broad-leaf plants, the anemone, the
 * corals, the fans and the sponges, and hands each one to SceneryMeshes::add. Names are matched
 * ignoring ASCII case, both for meshes and for rock shapes.
 */
#include "forge/scenery/scenery_meshes.h"

#include "forge/scenery/anemone.h"
#include "forge/scenery/backdrop.h"
#include "forge/scenery/corals.h"
#include "forge/scenery/plant_sway.h"
#include "forge/scenery/plants.h"
#include "forge/scenery/sand_floor.h"
#include "platform/ascii.h"

namespace forge::scenery {
namespace {

// Each brace list fills RockShape's fields in declaration order, as the comment below lists them.
// Reordering that struct's fields would quietly shift these values into the wrong fields.
std::vector<RockShape> make_rock_shapes() {
  const base::Vec4 grey_brown{0.42f, 0.40f, 0.37f, 1.0f};
  const base::Vec4 grey_band{0.52f, 0.48f, 0.42f, 1.0f};
  const base::Vec4 slate{0.34f, 0.36f, 0.38f, 1.0f};
  const base::Vec4 slate_band{0.44f, 0.45f, 0.45f, 1.0f};
  const base::Vec4 rust{0.46f, 0.36f, 0.30f, 1.0f};
  const base::Vec4 rust_band{0.56f, 0.45f, 0.36f, 1.0f};
  std::vector<RockShape> shapes;
  // name, seed, radii, lumpiness, crevices, strata, spacing, tilt, tone, band
  shapes.push_back({"Rock01", 11, {15, 11, 12}, 0.22f, 0.08f, 1.1f, 2.4f, 0.10f, grey_brown, grey_band});
  shapes.push_back({"Rock02", 22, {8, 12, 8}, 0.25f, 0.09f, 0.9f, 2.0f, -0.15f, slate, slate_band});
  shapes.push_back({"Rock03", 33, {6, 4.5f, 5.5f}, 0.2f, 0.07f, 0.6f, 1.6f, 0.2f, grey_brown, grey_band});
  shapes.push_back({"Rock04", 44, {14, 5, 9}, 0.15f, 0.06f, 1.0f, 1.5f, 0.05f, rust, rust_band});
  shapes.push_back({"Rock05", 55, {8, 7, 8}, 0.24f, 0.1f, 0.8f, 2.0f, -0.08f, grey_brown, grey_band});
  shapes.push_back({"Rock06", 66, {6, 15, 6.5f}, 0.2f, 0.09f, 1.0f, 2.2f, 0.12f, slate, slate_band});
  // The reef's own rocks: reef limestone grown over with pink, violet and
  // ochre crusts.
  const base::Vec4 coralline{0.54f, 0.40f, 0.45f, 1.0f};
  const base::Vec4 coralline_band{0.68f, 0.48f, 0.55f, 1.0f};
  const base::Vec4 violet{0.42f, 0.36f, 0.48f, 1.0f};
  const base::Vec4 violet_band{0.56f, 0.46f, 0.62f, 1.0f};
  const base::Vec4 ochre{0.56f, 0.46f, 0.34f, 1.0f};
  const base::Vec4 ochre_band{0.68f, 0.58f, 0.40f, 1.0f};
  shapes.push_back({"ReefRock01", 77, {14, 6, 10}, 0.18f, 0.1f, 0.8f, 1.8f, 0.04f, coralline, coralline_band});
  shapes.push_back({"ReefRock02", 88, {7, 14, 7}, 0.26f, 0.12f, 0.7f, 2.4f, -0.1f, violet, violet_band});
  shapes.push_back({"ReefRock03", 99, {9, 7, 8}, 0.3f, 0.12f, 0.5f, 1.6f, 0.15f, ochre, ochre_band});
  return shapes;
}

}  // namespace

// A linear scan that returns the first mesh whose name matches ignoring ASCII case, so of two
// names differing only in case the one added earlier wins. It returns nullptr when nothing
// matches.
const model::MeshNode* SceneryMeshes::find(std::string_view name) const {
  for (const auto& mesh : meshes_) {
    if (platform::equals_ignore_ascii_case(mesh->name, name)) return mesh.get();
  }
  return nullptr;
}

// A null mesh is refused and nothing is stored. Otherwise its tree is indexed before ownership
// moves into the list, so every stored mesh has been indexed.
bool SceneryMeshes::add(std::unique_ptr<model::MeshNode> mesh) {
  if (!mesh) return false;
  mesh->index_tree();
  meshes_.push_back(std::move(mesh));
  return true;
}

// The function-local static is built on the first call only. Its elements then live until the
// program ends, so pointers returned by rock_shape stay valid.
const std::vector<RockShape>& rock_shapes() {
  static const std::vector<RockShape> shapes = make_rock_shapes();
  return shapes;
}

// Returns a pointer into the shared static table, or nullptr when no shape's name matches ignoring
// case.
const RockShape* rock_shape(std::string_view name) {
  for (const RockShape& shape : rock_shapes()) {
    if (platform::equals_ignore_ascii_case(shape.name, name)) return &shape;
  }
  return nullptr;
}

std::unique_ptr<SceneryMeshes> make_scenery_meshes() {
  auto meshes = std::make_unique<SceneryMeshes>();
  bool ok = meshes->add(make_sand_floor()) && meshes->add(make_back_wall());
  // Because `&&` short-circuits, once any add fails the later make_* calls are never evaluated, so
  // no further meshes are built.
  for (const RockShape& shape : rock_shapes()) ok = ok && meshes->add(make_rock(shape));
  // Plants sway: tall seagrass slowly and far, short plants quicker and
  // less (joints, period, bend per joint, lag per joint).
  const Sway tall_grass{4, 7.0f, 0.055f, 0.5f};
  // Three joints with a 5.0 period, against tall_grass's four joints and 7.0, give the short
  // blades a quicker, smaller sway.
  const Sway short_grass{3, 5.0f, 0.06f, 0.45f};
  const Sway leaves{3, 6.0f, 0.035f, 0.4f};
  // name, seed, blades, patch radius, heights, width, lean
  ok = ok && meshes->add(add_sway(make_seagrass({"Seagrass01", 101, 26, 3.0f, 14.0f, 28.0f, 0.8f, 0.35f}), tall_grass));
  ok = ok && meshes->add(add_sway(make_seagrass({"Seagrass02", 102, 38, 4.5f, 22.0f, 40.0f, 0.9f, 0.3f}), tall_grass));
  ok = ok &&
       meshes->add(add_sway(make_seagrass({"Seagrass03", 103, 18, 2.2f, 7.0f, 15.0f, 0.65f, 0.45f}), short_grass));
  // name, seed, leaves, lengths, width, spread, red
  ok = ok && meshes->add(add_sway(
                 make_broad_leaf_plant({"SwordPlant01", 201, 12, 10.0f, 18.0f, 4.0f, 1.0f, false}), leaves));
  ok = ok && meshes->add(add_sway(
                 make_broad_leaf_plant({"SwordPlant02", 202, 16, 14.0f, 24.0f, 5.0f, 1.1f, false}), leaves));
  ok = ok && meshes->add(
                 add_sway(make_broad_leaf_plant({"RedPlant01", 203, 9, 7.0f, 12.0f, 3.2f, 0.9f, true}), leaves));
  // The anemone is built under the shared name kAnemoneMesh, not a literal, and takes no sway.
  ok = ok && meshes->add(make_anemone(kAnemoneMesh));
  // The reef's corals, fans and sponges.
  // name, seed, forks, trunk length, trunk radius, spread, base and tip colours
  ok = ok && meshes->add(make_branching_coral(
                 {"CoralBranch01", 301, 3, 5.0f, 0.9f, 0.55f, {0.84f, 0.74f, 0.64f, 1}, {0.96f, 0.42f, 0.68f, 1}}));
  ok = ok && meshes->add(make_branching_coral(
                 {"CoralBranch02", 302, 3, 4.0f, 0.8f, 0.7f, {0.74f, 0.72f, 0.52f, 1}, {0.98f, 0.86f, 0.28f, 1}}));
  ok = ok && meshes->add(make_branching_coral(
                 {"CoralBranch03", 303, 2, 6.0f, 1.1f, 0.45f, {0.62f, 0.58f, 0.72f, 1}, {0.56f, 0.40f, 0.98f, 1}}));
  // name, seed, width, height, colour
  ok = ok && meshes->add(make_sea_fan({"SeaFan01", 311, 16.0f, 15.0f, {0.66f, 0.18f, 0.54f, 1}}));
  ok = ok && meshes->add(make_sea_fan({"SeaFan02", 312, 12.0f, 12.0f, {0.94f, 0.44f, 0.14f, 1}}));
  // name, seed, tubes, heights, radius, colour
  ok = ok && meshes->add(make_tube_sponges({"Sponge01", 321, 5, 5.0f, 11.0f, 1.3f, {0.94f, 0.56f, 0.12f, 1}}));
  ok = ok && meshes->add(make_tube_sponges({"Sponge02", 322, 4, 4.0f, 8.0f, 1.1f, {0.58f, 0.30f, 0.74f, 1}}));
  // A single failure discards every mesh already added and returns nullptr, so callers get either
  // the full set or nothing.
  return ok ? std::move(meshes) : nullptr;
}

}  // namespace forge::scenery
