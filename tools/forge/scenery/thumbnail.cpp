/*
 * Renders a small preview picture of one tank's placed objects and packs a picture as a 24-bit
 * BMP. tank_picture takes the camera, lens, light and caustic scale from the sea set record and
 * adds fixed ambient, gradient and fog values. It turns each placed object into draw items,
 * renders at twice the requested size and shrinks the result with half_size. Anemone packages,
 * recognised by their tag, are split into a body drawn once and a tube drawn once per resting
 * tentacle. encode_bmp24 then converts the float pixels to bytes.
 */
#include "forge/scenery/thumbnail.h"

#include <algorithm>
#include <cmath>

#include "forge/scenery/anemone.h"
#include "forge/scenery/soft_render.h"
#include "render/packed_dib.h"

namespace forge::scenery {
namespace {

// Keeps the first three components of the colour scene::colour_of gives and drops the fourth.
base::Vec3 colour_of(std::uint32_t colorref) {
  const base::Vec4 colour = scene::colour_of(colorref);
  return {colour.x, colour.y, colour.z};
}

// Returns the first node for_each_node visits with that name, or null; later matches are ignored
// because found is only set while it is still null.
const model::MeshNode* node_named(const model::MeshNode& root, std::string_view name) {
  const model::MeshNode* found = nullptr;
  model::for_each_node(root, [&](const model::MeshNode& node) {
    if (found == nullptr && node.name == name) found = &node;
  });
  return found;
}

}  // namespace

Picture tank_picture(const SceneryMeshes& meshes, const std::vector<PlacedObject>& objects,
                     const scene::SeaSetRecord& record, const CausticFrames& caustics, std::uint32_t width,
                     std::uint32_t height) {
  SceneView view;
  // Renders at double width and height, and the half_size call at the end brings the picture down,
  // e.g. a 160 x 120 request renders 320 x 240.
  view.width = width * 2;
  view.height = height * 2;
  view.eye = record.home_position();
  view.angles = record.home_angles();
  view.fov_y = record.field_of_view();
  view.near_plane = record.near_plane();
  view.far_plane = record.far_plane();
  view.light_travel = record.light_direction();
  view.light_colour = {1, 1, 1};
  view.ambient = 0.25f;
  view.gradient_top = {0.5f, 1.0f, 1.0f};
  view.gradient_bottom = {0.0f, 0.25f, 0.5f};
  // The haze of the shaders under white light.
  view.fog_colour = {0.16f, 0.42f, 0.52f};
  view.fog_start = 30.0f;
  view.fog_end = 170.0f;
  view.fog_amount = 0.8f;
  // The view keeps only a pointer, so caustics must live until render_scene returns; as a
  // parameter of this function it does.
  view.caustics = &caustics;
  view.caustic_scale = record.pattern_scale();

  const scene::AnemoneData anemone = anemone_data();
  // Computed once and shared by every anemone in objects, so all anemones show the same resting
  // pose.
  const std::vector<base::Matrix> tentacles = resting_tentacles(anemone);
  // The package's tentacle is a ribbon that only the anemone's shader turns
  // to the eye; this picture draws the tube it stands for.
  const std::unique_ptr<model::MeshNode> tube = make_tentacle_tube();
  std::vector<DrawItem> items;
  for (const PlacedObject& object : objects) {
    const model::MeshNode* mesh = meshes.find(object.mesh);
    // Objects whose mesh name is not in meshes are skipped without notice.
    if (mesh == nullptr) continue;
    if (mesh->tag && mesh->tag->code == model::tag_code("ACTI")) {
      const model::MeshNode* body = node_named(*mesh, "body");
      // The hand node only decides whether tentacles are drawn; its own geometry is never used,
      // and the tube stands in for it.
      const model::MeshNode* hand = node_named(*mesh, "hand") != nullptr ? tube.get() : nullptr;
      if (body != nullptr)
        items.push_back(DrawItem{body, body->local_matrix * object.placement, false, {1, 1, 1}, {}});
      if (hand == nullptr) continue;
      for (const base::Matrix& tentacle : tentacles) {
        // Tentacles take the anemone's base colour and its glow colour at 80% strength.
        items.push_back({hand, tentacle * object.placement, true, colour_of(anemone.params.base_colour),
                         colour_of(anemone.params.glow_colour) * 0.8f});
      }
      // Skips the plain-geometry step below so the anemone root is not drawn a second time.
      continue;
    }
    // Other objects draw only their root node, and only when it holds geometry; child nodes are
    // not drawn.
    if (mesh->has_geometry)
      items.push_back(DrawItem{mesh, mesh->local_matrix * object.placement, false, {1, 1, 1}, {}});
  }
  return half_size(render_scene(view, items));
}

std::vector<std::uint8_t> encode_bmp24(const Picture& picture) {
  render::PackedDib dib;
  // A failed DIB creation yields an empty byte vector instead of a file.
  if (!dib.create(static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height), 24))
    return {};
  const auto byte = [](float v) {
    // Clamps before rounding, so 0.5 gives lround(127.5) = 128 and an overbright 1.3 gives 255.
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const base::Vec4& p = picture.at(x, y);
      // Packs the pixel as 0xRRGGBB, with x (red) in the high byte and z (blue) in the low byte.
      dib.set_pixel(x, y, byte(p.x) << 16 | byte(p.y) << 8 | byte(p.z));
    }
  }
  return dib.encode_bmp();
}

}  // namespace forge::scenery
