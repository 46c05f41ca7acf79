// Skinning the tentacle template onto the simulated tentacles: the six bone
// matrices of a tentacle and the weights of the template's vertices.
#include "model/tentacle_skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/maths_expect.h"

namespace {

using base::Vec3;
using base_test::near;

constexpr float kHeight = 2.0f;  // of the template
constexpr float kFractions[6] = {0.93f, 0.81f, 0.63f, 0.41f, 0.24f, 0.001f};

std::array<Vec3, model::kTentacleNodes> template_nodes() {
  std::array<Vec3, model::kTentacleNodes> nodes{};
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = {0, kHeight * kFractions[i], 0};
  return nodes;
}

// One tentacle, 0.8 as tall and 1.5 as wide as the template, growing along
// `growth` from `root`.
struct OneTentacle {
  explicit OneTentacle(const Vec3& growth, const Vec3& root) {
    model::TentacleShape shape;
    shape.growth = growth;
    shape.scale = model::TentacleScale{0.8f, 1.5f, 1.0f};
    shape.side = Vec3{1, 0, 0};
    shape.template_nodes = template_nodes();
    shape.base = root;
    system.add_tentacle(shape);
    system.build({});
  }
  base::CrtRandom random{1};
  model::TentacleSystem system{random};
};

TEST(TentacleBones, EachBoneCarriesItsNodeOntoItsParticle) {
  OneTentacle t(base::normalize(Vec3{0.4f, 1, 0}), {1, 0.5f, -2});
  // Bent: each particle a little further out and turned, the tip far over.
  std::span<model::Particle> particles = t.system.particles();
  particles[4].position += {0.1f, 0, 0.05f};
  particles[3].position += {0.3f, -0.1f, 0.1f};
  particles[2].position += {0.6f, -0.3f, 0.3f};
  particles[1].position += {0.9f, -0.6f, 0.2f};
  particles[0].position += {1.3f, -1.0f, -0.2f};

  std::array<base::Matrix, model::kTentacleBones> bones;
  model::tentacle_bones(t.system, 0, bones);
  const std::array<Vec3, 6> nodes = template_nodes();
  for (std::size_t k = 1; k <= 5; ++k) {
    EXPECT_TRUE(near(base::transform_coord(nodes[k], bones[k]), particles[k].position, 2e-3f)) << "bone " << k;
    // The bone's upright axis points at the next particle towards the tip,
    // and it keeps the tentacle's width across it.
    const Vec3 up = base::normalize(base::row3(bones[k], 1));
    const Vec3 along = base::normalize(particles[k - 1].position - particles[k].position);
    EXPECT_TRUE(near(up, along, 3e-3f)) << "bone " << k;
    EXPECT_NEAR(base::length(base::row3(bones[k], 0)), 1.5f, 1e-2f);
    EXPECT_NEAR(base::dot(base::row3(bones[k], 0), base::row3(bones[k], 1)), 0.0f, 1e-2f);
  }
  // Bone 0 stands the template's foot on the root along the growth.
  EXPECT_TRUE(near(base::transform_coord({0, 0, 0}, bones[0]), particles[5].position, 1e-2f));
  EXPECT_TRUE(near(base::normalize(base::row3(bones[0], 1)), base::normalize(Vec3{0.4f, 1, 0}), 1e-5f));
}

TEST(TentacleBones, NeighbouringBonesDoNotTwistAgainstEachOther) {
  // Tentacles leaning every way round: the root frame's side follows bone
  // 0's, and each frame's side follows the one before.
  for (int i = 0; i < 8; ++i) {
    const float angle = 0.785398f * static_cast<float>(i);
    const Vec3 growth = base::normalize(Vec3{std::sin(angle), 1.2f, std::cos(angle)});
    OneTentacle t(growth, {});
    // Let it lean along its growth, as the jitter makes it do.
    std::span<model::Particle> particles = t.system.particles();
    for (std::size_t k = 0; k < 5; ++k) {
      particles[k].position = growth * (kHeight * 0.8f * kFractions[k]);
    }
    std::array<base::Matrix, model::kTentacleBones> bones;
    model::tentacle_bones(t.system, 0, bones);
    for (std::size_t k = 1; k < 6; ++k) {
      const Vec3 side = base::normalize(base::row3(bones[k], 0));
      const Vec3 previous = base::normalize(base::row3(bones[k - 1], 0));
      EXPECT_GT(base::dot(side, previous), 0.99f) << "lean " << i << ", bone " << k;
    }
  }
}

TEST(TentacleBones, ParticlesOnTopOfEachOtherGiveNoNaN) {
  OneTentacle t({0, 1, 0}, {});
  for (model::Particle& p : t.system.particles()) p.position = {0.5f, 0.5f, 0.5f};
  std::array<base::Matrix, model::kTentacleBones> bones;
  model::tentacle_bones(t.system, 0, bones);
  for (const base::Matrix& bone : bones) {
    for (const auto& row : bone.m) {
      for (float value : row) EXPECT_TRUE(std::isfinite(value));
    }
  }
}

TEST(HandWeights, NearestBonesByInverseDistance) {
  const std::array<Vec3, 6> nodes = template_nodes();  // bones 1..5 at y 1.62, 1.26, 0.82, 0.48, 0.002
  struct Case {
    const char* name;
    Vec3 vertex;
    std::uint32_t bones_per_vertex;
    float reach;
    std::array<std::uint8_t, 4> bones;
    std::array<float, 4> weights;
  };
  const std::vector<Case> cases = {
      {"below the root height: bone 0", {0.1f, 0.01f, 0}, 4, 1.0f, {0, 0, 0, 0}, {1, 0, 0, 0}},
      // Distances 0.12 (bone 3), 0.32 (bone 2), 0.46 (bone 4), 0.68 (bone 1):
      // the two nearest weigh 1/0.12 and 1/0.32, normalised.
      {"two nearest", {0, 0.94f, 0}, 2, 1.0f, {3, 2, 0, 0}, {0.32f / 0.44f, 0.12f / 0.44f, 0, 0}},
      {"bones per vertex 0 keeps one", {0, 0.94f, 0}, 0, 1.0f, {3, 0, 0, 0}, {1, 0, 0, 0}},
      {"bones per vertex 1", {0, 0.94f, 0}, 1, 1.0f, {3, 0, 0, 0}, {1, 0, 0, 0}},
      {"more than four keeps four", {0, 0.94f, 0}, 9, 10.0f, {3, 2, 4, 1}, {}},
      {"the second out of reach", {0, 0.94f, 0}, 2, 0.2f, {3, 2, 0, 0}, {1, 0, 0, 0}},
      {"all out of reach: the nearest alone", {0, 0.94f, 0}, 2, 0.05f, {3, 2, 0, 0}, {1, 0, 0, 0}},
      // Bone 2 at 0, bone 1 at 0.36, bone 3 at 0.44.
      {"on a node: that bone alone", {0, kHeight * 0.63f, 0}, 3, 1.0f, {2, 1, 3, 0}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<model::HandWeight> weights = model::hand_weights(
        std::vector<Vec3>{c.vertex}, nodes, c.bones_per_vertex, c.reach, 0.02f);
    ASSERT_EQ(weights.size(), 1u);
    const model::HandWeight& w = weights[0];
    EXPECT_EQ(w.bones, c.bones) << c.name;
    float sum = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::isfinite(w.weights[i])) << c.name;
      sum += w.weights[i];
      if (c.weights != std::array<float, 4>{}) {
        EXPECT_NEAR(w.weights[i], c.weights[i], 1e-5f) << c.name << " " << i;
      }
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << c.name;
  }
}

}  // namespace
