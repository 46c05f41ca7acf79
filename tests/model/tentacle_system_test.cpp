// The tentacle particle system: the spring step, the length clamp, the
// pinned roots, drag while touched, the sphere test and its grid, and the
// water current.
#include "model/tentacle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/maths_expect.h"
#include "model/collision_grid.h"
#include "model/tentacle_maths.h"
#include "model/water_current.h"

namespace {

using base::Vec3;
using base_test::near;
using model::TentacleParams;
using model::TentacleSystem;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One tentacle of unit springs standing on the origin along +y (tip at y 5),
// with no wander, jitter or current: only its springs and drag act on it.
struct QuietTentacle {
  explicit QuietTentacle(const TentacleParams& params = {1.0f, 0.1f, 2.0f, 0.0f}) {
    model::TentacleShape shape;
    shape.growth = {0, 1, 0};
    shape.scale = model::TentacleScale{};
    shape.side = Vec3{1, 0, 0};
    for (std::size_t i = 0; i < model::kTentacleNodes; ++i) {
      shape.template_nodes[i] = {0, 5.0f - static_cast<float>(i), 0};
    }
    system.add_tentacle(shape);
    system.build(params);
    system.tentacle(0).wander = {};
  }

  Vec3 at(std::size_t k) const { return system.particles()[k].position; }
  void place(std::size_t k, const Vec3& p) { system.particles()[k].position = p; }
  // Two steps of dt = 0: the placed positions become the previous and the
  // current state alike, so they start at rest.
  void settle() {
    system.step({}, 0.0f, 0.0f);
    system.step({}, 0.0f, 0.0f);
  }

  base::CrtRandom random{7};
  TentacleSystem system{random};
};

TEST(TentacleStep, OneSpringStepByHand) {
  QuietTentacle t({1.0f, 0.1f, 2.0f, 0.5f});
  t.place(0, {0, 5.05f, 0});
  t.settle();
  t.system.particles()[0].velocity = {0, 1, 0};
  // The root's velocity never reaches its spring.
  t.system.particles()[5].velocity = {0, 7, 0};
  t.system.step({}, 0.0f, 0.1f);

  // Spring 0 joins the tip and particle 1: d = (0, 1.05, 0), v = (0, 1, 0).
  const float length = model::fast_length(1.05f * 1.05f);
  const float f = -(1.05f * 0.5f / length + (length - 1.0f) * 2.0f) / length;
  const float tip_force = 1.05f * f - TentacleSystem::kDrag * 1.0f;
  const float tip = 5.05f + 0.01f * tip_force;
  EXPECT_NEAR(t.at(0).y, tip, 1e-6f);
  EXPECT_NEAR(t.system.particles()[0].velocity.y, (tip - 5.05f) / 0.2f, 1e-4f);
  // Particle 1 also feels spring 1, at rest but measured by the fast root.
  const float unit = model::fast_length(1.0f);
  const float f1 = -((unit - 1.0f) * 2.0f) / unit;
  EXPECT_NEAR(t.at(1).y, 4.0f + 0.01f * (f1 - 1.05f * f), 1e-6f);
  EXPECT_EQ(t.at(4), (Vec3{0, 1, 0})) << "spring 4 sees no velocity from the root";
  EXPECT_EQ(t.at(5), (Vec3{0, 0, 0}));
  EXPECT_EQ(t.system.particles()[5].velocity, (Vec3{}));
}

TEST(TentacleStep, AStepOfNoTimeMovesNothing) {
  QuietTentacle t;
  t.place(0, {0.3f, 5.04f, 0.2f});
  t.settle();
  t.system.particles()[2].velocity = {4, 0, 0};
  std::vector<Vec3> before;
  for (std::size_t k = 0; k < 6; ++k) before.push_back(t.at(k));
  for (int i = 0; i < 5; ++i) t.system.step({1, 2, 3}, 1.25f, 0.0f);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(t.at(k), before[k]) << "particle " << k;
}

TEST(TentacleStep, StretchedSpringsAreClampedToTheirSlack) {
  struct Case {
    const char* name;
    std::size_t moved;
    Vec3 to;
    std::vector<std::pair<std::size_t, Vec3>> expected;
  };
  const std::vector<Case> cases = {
      {"within the slack: left alone", 0, {0, 5.05f, 0}, {{0, {0, 5.05f, 0}}, {1, {0, 4, 0}}}},
      // Length 1.25: both ends move about the middle (4.625) to 1.1 apart;
      // spring 1 then measures 1.075, within its slack.
      {"both ends free", 0, {0, 5.25f, 0}, {{0, {0, 5.175f, 0}}, {1, {0, 4.075f, 0}}, {2, {0, 3, 0}}}},
      // Spring 3 measures 1 and stays; spring 4 pulls particle 4 back to
      // 1.1 from the pinned root, which stays.
      {"one end pinned", 4, {0, 3, 0}, {{4, {0, 1.1f, 0}}, {3, {0, 2, 0}}, {5, {0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    QuietTentacle t;
    t.place(c.moved, c.to);
    t.system.step({}, 0.0f, 0.0f);
    // The fast square root is good to about 0.2 %.
    for (const auto& [k, position] : c.expected) EXPECT_TRUE(near(t.at(k), position, 2e-3f)) << c.name << " " << k;
  }
}

TEST(TentacleStep, PinnedRootsNeverMove) {
  base::CrtRandom random(3);
  TentacleSystem system(random);
  for (int i = 0; i < 4; ++i) {
    model::TentacleShape shape;
    shape.growth = base::normalize(Vec3{0.3f * static_cast<float>(i), 1, 0.2f});
    shape.jitter_length = 0.3f;
    for (std::size_t k = 0; k < model::kTentacleNodes; ++k) shape.template_nodes[k] = {0, 0.2f * (5.0f - static_cast<float>(k)), 0};
    shape.base = {static_cast<float>(i), 0.5f, 0};
    system.add_tentacle(shape);
  }
  system.build({1.0f, 0.1f, 2.0f, 0.0003f});
  system.set_hit_decay_time(1.0f / 60.0f);
  for (int frame = 0; frame < 600; ++frame) {
    system.step({0.1f, -0.05f, 0.12f}, 1.25f, 0.05f);
    system.begin_collisions(system.mean_spring_length());
    system.collide_sphere(system.rest_positions()[5], 0.3f);  // a sphere over the first root
  }
  for (std::size_t t = 0; t < system.tentacle_count(); ++t) {
    const std::size_t root = t * model::kTentacleNodes + model::kTentacleRoot;
    EXPECT_TRUE(system.pinned(root));
    EXPECT_EQ(system.particles()[root].position, system.rest_positions()[root]) << "tentacle " << t;
    EXPECT_NE(system.particles()[root - 1].position, system.rest_positions()[root - 1]) << "the rest moved";
  }
}

TEST(TentacleStep, ATouchedTentacleDragsStifflyForItsHitTime) {
  struct Case {
    const char* name;
    float decay;  // the frame time
    int spheres;  // touching in the same step
    int stiff_steps;
  };
  const std::vector<Case> cases = {
      {"a touch at 1/8 s frames: 20/8 s, at most 2 s", 0.125f, 1, 16},
      {"a touch at 1/4 s frames: 2 s", 0.25f, 1, 8},
      {"at 1/16 s frames: 1.25 s", 0.0625f, 1, 20},
      {"two spheres in one step count once", 0.0625f, 2, 20},
  };
  for (const Case& c : cases) {
    QuietTentacle t;
    t.system.set_hit_decay_time(c.decay);
    t.system.begin_collisions(1.0f);
    for (int s = 0; s < c.spheres; ++s) t.system.collide_sphere({0.1f, 3.0f, 0}, 0.3f);
    int stiff = 0;
    for (int step = 0; step < 40; ++step) {
      // Every free particle moves at (1, 0, 0); a step of no time keeps the
      // velocities, so the tip's force across the tentacle is the drag.
      for (std::size_t k = 0; k < 5; ++k) t.system.particles()[k].velocity = {1, 0, 0};
      t.system.step({}, 0.0f, 0.0f);
      const float drag = -t.system.particles()[0].force.x;
      if (drag == TentacleSystem::kTouchedDrag) {
        ++stiff;
      } else {
        EXPECT_EQ(drag, TentacleSystem::kDrag) << c.name;
      }
    }
    EXPECT_EQ(stiff, c.stiff_steps) << c.name;
  }
}

TEST(TentacleCollision, SpheresPushParticlesOutAndTurnTheirVelocity) {
  struct Case {
    const char* name;
    Vec3 centre;
    float radius;
    Vec3 velocity;  // of particle 2, at (0, 3, 0)
    bool inside;
    Vec3 position;
    Vec3 turned;
  };
  const std::vector<Case> cases = {
      {"missed", {2, 3, 0}, 0.5f, {-1, 0, 0}, false, {0, 3, 0}, {-1, 0, 0}},
      // Pushed along -x to the surface; moving into the sphere (+x), the
      // velocity bounces back with restitution 0.2.
      {"inside, moving in", {0.2f, 3, 0}, 0.5f, {1, 0.5f, 0}, true, {-0.3f, 3, 0}, {-0.2f, 0.5f, 0}},
      {"inside, moving out", {0.2f, 3, 0}, 0.5f, {-1, 0, 0}, true, {-0.3f, 3, 0}, {-1, 0, 0}},
      {"at the very centre: leaves upwards", {0, 3, 0}, 0.4f, {0, 0, 0}, true, {0, 3.4f, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    QuietTentacle t;
    t.system.particles()[2].velocity = c.velocity;
    t.system.set_hit_decay_time(0.02f);
    t.system.begin_collisions(0.5f);
    EXPECT_EQ(t.system.collide_sphere(c.centre, c.radius), c.inside) << c.name;
    EXPECT_TRUE(near(t.at(2), c.position, 1e-3f)) << c.name;
    EXPECT_TRUE(near(t.system.particles()[2].velocity, c.turned, 5e-3f)) << c.name;  // the fast square root
    EXPECT_FLOAT_EQ(t.system.tentacles()[0].hit, c.inside ? 0.4f : 0.0f) << c.name;
  }
}

TEST(TentacleCollision, APinnedRootInsideASphereStays) {
  QuietTentacle t;
  t.system.begin_collisions(0.5f);
  EXPECT_FALSE(t.system.collide_sphere({0.05f, 0, 0}, 0.3f));
  EXPECT_EQ(t.at(5), (Vec3{0, 0, 0}));
}

TEST(CollisionGrid, TinyCellsAndBrokenPositionsStayBounded) {
  struct Case {
    const char* name;
    float cell_size;
    std::vector<Vec3> points;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {"cells of 1e-9 over a unit cube", 1e-9f, {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.2f, 0.9f}}},
      {"a cell size of 0", 0.0f, {{0, 0, 0}, {3, 1, 2}}},
      {"a cell size that is not a number", nan, {{0, 0, 0}, {3, 1, 2}}},
      {"one point far away", 0.1f, {{0, 0, 0}, {1e30f, 0, 0}, {0.3f, 0.3f, 0.3f}}},
      {"points that are not numbers", 0.1f, {{0, 0, 0}, {nan, 0, 0}, {inf, 1, 1}, {1, 1, 1}}},
  };
  for (const Case& c : cases) {
    model::CollisionGrid grid;
    grid.reserve(c.points.size());
    const std::vector<std::uint8_t> all(c.points.size(), 1);
    grid.rebuild(c.points, all, c.cell_size);
    EXPECT_GE(grid.cell_count(), 1u) << c.name;
    EXPECT_LE(grid.cell_count(), model::CollisionGrid::kMaxCells) << c.name;
    // Every finite point is found from a box around itself.
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      if (!finite(c.points[i])) continue;
      bool found = false;
      grid.visit_box(c.points[i], c.points[i], [&](std::size_t p) { found = found || p == i; });
      EXPECT_TRUE(found) << c.name << ": point " << i;
    }
  }
}

TEST(TentacleBuild, ZeroAndRandomDirectionsGiveFiniteTentacles) {
  base::CrtRandom random(11);
  TentacleSystem system(random);
  model::TentacleShape shape;
  for (std::size_t k = 0; k < model::kTentacleNodes; ++k) shape.template_nodes[k] = {0, 0.2f * (5.0f - static_cast<float>(k)), 0};
  shape.growth = {};  // no growth direction, random side and scales
  system.add_tentacle(shape);
  shape.growth = {0, 2, 0};
  shape.side = Vec3{0, 1, 0};  // along the growth: no side across it
  system.add_tentacle(shape);
  shape.template_nodes = {};  // every node at the root: springs of rest length 0
  system.add_tentacle(shape);
  system.build({0.0f, 0.1f, 1.0f, 0.0003f});

  const model::Tentacle& drawn = system.tentacles()[0];
  for (float s : {drawn.scale.height, drawn.scale.width, drawn.scale.shade}) {
    EXPECT_GE(s, 0.7f);
    EXPECT_LE(s, 1.0f);
  }
  for (const model::Tentacle& t : system.tentacles()) {
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(base::length(base::row3(t.base_matrix, r)), 1.0f, 1e-5f);
  }
  system.set_hit_decay_time(0.1f);
  for (int i = 0; i < 50; ++i) {
    system.step({0.1f, 0, 0}, 3.75f, 0.15f);
    system.begin_collisions(system.mean_spring_length());
    system.collide_sphere(system.rest_positions()[12], 0.1f);
  }
  for (const model::Particle& p : system.particles()) EXPECT_TRUE(finite(p.position) && finite(p.velocity));
  EXPECT_TRUE(std::isfinite(system.mean_spring_length()));
}

TEST(WaterCurrent, VisitsTheMagnitudesInTurnLeaningAlongTheBase) {
  base::CrtRandom random(5);
  model::WaterCurrent current(random);
  current.setup();
  const Vec3 base = base::normalize(model::WaterCurrent::kBaseDirection);
  EXPECT_LE(base::length(current.vector()), 0.2f);
  // A time factor of 200 ends each ease in one update: every update after
  // the first draws the next target.
  current.update(200.0f);
  const int expected[] = {0, 1, 2, 3, 4, 5, 1, 2, 3};
  for (int index : expected) {
    EXPECT_EQ(current.magnitude_index(), index);
    current.update(200.0f);
    const float magnitude = model::WaterCurrent::kMagnitudes[static_cast<std::size_t>(index)];
    EXPECT_NEAR(base::length(current.target()), magnitude, magnitude * 3e-3f);
    EXPECT_GE(base::dot(current.target(), base), 0.0f);
  }
}

TEST(WaterCurrent, EasesSmoothlyBetweenStartAndTarget) {
  base::CrtRandom random(9);
  model::WaterCurrent current(random);
  current.setup();
  const Vec3 start = current.vector();
  const Vec3 target = current.target();
  // Phase 0, then 0.5, then 1 (time factor 62.5 x speed 0.008 = 0.5).
  const float expected[] = {0.0f, 0.5f, 1.0f};
  for (float s : expected) {
    current.update(62.5f);
    EXPECT_TRUE(near(current.vector(), start + (target - start) * s, 1e-6f)) << s;
    EXPECT_FLOAT_EQ(current.time_factor(), 62.5f);
  }
  EXPECT_TRUE(near(current.scaled(0.5f), current.vector() * 0.5f));
}

}  // namespace
