#pragma once

// Small anemone meshes for the anemone's tests: a root tagged "ACTI" with the
// given data, a "body" box, a "hand" (a square prism standing on +y) and,
// when asked, a "base" frame whose shared corners give the roots.

#include <cmath>
#include <memory>
#include <vector>

#include "model/mesh_builder.h"
#include "model/mesh_node.h"
#include "platform/vertex_format.h"
#include "scene/anemone_data.h"

namespace scene_test {

struct AnemoneMesh {
  scene::AnemoneData data;
  float hand_height = 1.0f;  // 0: a flat hand
  bool hand = true;
  bool base = false;  // four roots from two triangles sharing an edge
};

inline std::unique_ptr<model::MeshNode> hand_prism(float height) {
  model::GeometryBuilder builder(gfx::fvf::kXyz | gfx::fvf::kNormal | gfx::fvf::tex_count(1));
  builder.begin_subset(model::plain_material({1, 0.8f, 0.7f, 1}));
  constexpr float r = 0.05f;
  const base::Vec3 corners[4] = {{-r, 0, -r}, {r, 0, -r}, {r, 0, r}, {-r, 0, r}};
  for (float ring : {0.0f, 1.0f}) {
    for (int i = 0; i < 4; ++i) {
      const base::Vec3 p = corners[i] + base::Vec3{0, ring * height, 0};
      builder.add_vertex(p, base::normalize(base::Vec3{p.x, 0, p.z}), {0.25f * static_cast<float>(i), ring});
    }
  }
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::uint32_t j = (i + 1) % 4;
    builder.add_triangle(i, 4 + i, 4 + j);
    builder.add_triangle(i, 4 + j, j);
  }
  return builder.build("hand");
}

// Two triangles sharing the edge from (0, 0, 0) to (1, 0, 1): corners at
// four places, the shared ones twice with different normals.
inline std::unique_ptr<model::MeshNode> base_triangles() {
  model::GeometryBuilder builder(gfx::fvf::kXyz | gfx::fvf::kNormal | gfx::fvf::tex_count(1));
  builder.begin_subset(model::plain_material({1, 1, 1, 1}));
  builder.add_vertex({0, 0, 0}, {0, 1, 0});
  builder.add_vertex({1, 0, 1}, {0, 1, 0});
  builder.add_vertex({1, 0, 0}, {0, 1, 0});
  builder.add_vertex({0, 0, 0}, {1, 0, 0});
  builder.add_vertex({0, 0, 1}, {1, 0, 0});
  builder.add_vertex({1, 0, 1}, {1, 0, 0});
  builder.add_triangle(0, 1, 2);
  builder.add_triangle(3, 4, 5);
  return builder.build("base");
}

inline std::shared_ptr<model::MeshNode> anemone_mesh(const AnemoneMesh& wanted) {
  auto root = std::make_shared<model::MeshNode>();
  root->name = "Anemone";
  root->is_root = true;
  root->tag = model::NodeTag{model::tag_code("ACTI"), wanted.data.encode()};
  std::unique_ptr<model::MeshNode> body = model::make_box({1, 0.5f, 1}, model::plain_material({0.8f, 0.3f, 0.4f, 1}), "body");
  root->box = body->box;
  model::MeshNode* last = body.get();
  root->first_child = std::move(body);
  if (wanted.hand) {
    last->next_sibling = hand_prism(wanted.hand_height);
    last = last->next_sibling.get();
  }
  if (wanted.base) last->next_sibling = base_triangles();
  root->index_tree();
  return root;
}

// Data with `count` roots on a circle of radius 0.5 at y 0.5, growing
// straight up, and the given parameters.
inline scene::AnemoneData ring_data(std::size_t count, const scene::AnemoneParams& params = {}) {
  scene::AnemoneData data;
  data.params = params;
  for (std::size_t i = 0; i < count; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    data.roots.push_back({base::Vec3{0.5f * std::sin(angle), 0.5f, 0.5f * std::cos(angle)}, base::Vec3{0, 1, 0}});
  }
  return data;
}

}  // namespace scene_test
