// Fish and the anemone: the contact spheres a fish adds when near, and a
// fish driven through the shipped anemone's crown pushing the tentacles
// aside, which drift back once it has gone.
#include "fish/anemone_contact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/crt_random.h"
#include "fish/fish_manager.h"
#include "model/mesh_library.h"
#include "model/water_current.h"
#include "scene/anemone.h"
#include "scene/scene.h"
#include "shipped_anemone.h"
#include "shipped_tank.h"
#include "support/allocation_counter.h"

namespace {

using base::Vec3;

// Heading along +x with the head at `head`.
base::Matrix heading_x(const Vec3& head) {
  return base::rotation_y(std::numbers::pi_v<float> / 2) * base::translation(head);
}

class AnemoneContact : public ::testing::Test {
 protected:
  void SetUp() override {
    base::crt_rand().seed(17);
    ASSERT_TRUE(schooling_.opened);
    ASSERT_TRUE(manager_.create_fish(0, 10008, schooling_.reader));
    ASSERT_TRUE(manager_.create_fish(1, 10008, schooling_.reader));
    model::water_current().setup();
  }

  fish::Fish& fish(int slot) { return *manager_.fish_in_slot(slot); }

  model::MeshLibrary library_;
  fish::FishManager manager_{fish::FishManager::kDefaultCapacity, base::crt_rand(), library_};
  fish_kit::ShippedKind schooling_{10008};
  std::shared_ptr<model::MeshNode> mesh_ = fish_kit::shipped_anemone_mesh();
};

TEST_F(AnemoneContact, OnlyFishNearEnoughAddSpheres) {
  scene::Anemone anemone(mesh_, fish_kit::kShippedAnemonePlacement, model::kKindActinia);
  const Vec3 centre = anemone.bounding_centre();
  const float radius = anemone.bounding_radius();
  const float length = fish(0).length;
  ASSERT_GT(length, 0.0f);
  // Where the head counts as near: within sqrt(R^2 + (L/2)^2) of the centre.
  const float reach = std::sqrt(radius * radius + length * length * 0.25f);
  struct Case {
    const char* name;
    float first;   // distance of fish 0's head from the centre, in reaches
    float second;  // of fish 1's
    std::size_t spheres;
  };
  const std::vector<Case> cases = {
      {"both far", 1.02f, 3.0f, 0},
      {"one just near", 0.98f, 3.0f, 3},
      {"both near", 0.5f, 0.1f, 6},
  };
  for (const Case& c : cases) {
    fish(0).place(heading_x(centre + Vec3{0, 0, -reach * c.first}));
    fish(1).place(heading_x(centre + Vec3{reach * c.second, 0, 0}));
    // Twice: the list starts empty every time.
    fish::add_contact_spheres(anemone, manager_.fish());
    fish::add_contact_spheres(anemone, manager_.fish());
    EXPECT_EQ(anemone.contact_spheres().size(), c.spheres) << c.name;
  }
  // Head, middle and tail of the first fish.
  fish(0).place(heading_x(centre));
  fish(1).place(heading_x(centre + Vec3{0, 0, 5 * reach}));
  fish::add_contact_spheres(anemone, manager_.fish());
  ASSERT_EQ(anemone.contact_spheres().size(), 3u);
  const std::span<const fish::BodyBone> bones = fish(0).body.bones();
  const std::size_t n = bones.size();
  ASSERT_GE(n, 4u);
  const auto position = [&](std::size_t b) { return base::translation_of(bones[b].frame); };
  const auto forward = [&](std::size_t b) { return base::row3(bones[b].frame, 2); };
  const std::array<float, 3> radii{0.125f * length, 0.16f * length, 0.1f * length};
  const std::array<Vec3, 3> centres{position(0) - forward(0) * (0.1f * length),
                                    position(n / 2 - 1) - forward(n / 2 - 1) * (0.048f * length),
                                    position(n - 2)};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(anemone.contact_spheres()[i].radius, radii[i]) << i;
    EXPECT_EQ(anemone.contact_spheres()[i].centre, centres[i]) << i;
  }
}

TEST_F(AnemoneContact, AFishThroughTheCrownPushesTentaclesAsideAndTheyDriftBack) {
  // Twins that draw the same random numbers: one meets the fish, the other
  // shows where the tentacles would be without it.
  base::CrtRandom touched_random(23);
  base::CrtRandom quiet_random(23);
  scene::Anemone touched(mesh_, fish_kit::kShippedAnemonePlacement, model::kKindActinia, touched_random);
  scene::Anemone quiet(mesh_, fish_kit::kShippedAnemonePlacement, model::kKindActinia, quiet_random);
  ASSERT_EQ(touched.tentacles().particles().size(), 522u) << "87 tentacles of six particles";
  touched.reserve_contact_spheres(3);
  scene::Scene clock;  // the water current and its time factor
  fish(1).place(heading_x({-200, 30, 0}));  // far away throughout
  const float dt = 1.0f / 30.0f;
  const auto frame = [&](bool fish_present) {
    clock.update(dt);
    if (fish_present) fish::add_contact_spheres(touched, manager_.fish());
    touched.update(dt);
    quiet.update(dt);
  };
  const auto difference = [&] {
    float most = 0.0f;
    for (std::size_t i = 0; i < touched.tentacles().particles().size(); ++i) {
      most = std::max(most, base::length(touched.tentacles().particles()[i].position -
                                         quiet.tentacles().particles()[i].position));
    }
    return most;
  };
  // Settled: the tentacles have risen into their crown.
  for (int i = 0; i < 300; ++i) frame(false);
  ASSERT_EQ(difference(), 0.0f);

  // Through the crown along +x low over the disc, 6 units a second.
  const Vec3 centre = base::transform_coord({0, 1.05f, 0}, touched.world());
  const base::Matrix& to_model = *touched.world_inverse();
  std::vector<bool> ever_touched(touched.tentacles().tentacle_count(), false);
  int inside = 0;
  int frames_with_spheres = 0;
  long allocations = 0;
  float pushed = 0.0f;
  for (float x = -24.0f; x <= 24.0f; x += 6.0f * dt) {
    fish(0).place(heading_x(centre + Vec3{x, 0, 0}));
    fish::add_contact_spheres(touched, manager_.fish());
    std::array<scene::ContactSphere, 3> spheres{};
    const std::size_t count = std::min<std::size_t>(3, touched.contact_spheres().size());
    std::copy_n(touched.contact_spheres().begin(), count, spheres.begin());
    const long before = test_support::allocations();
    clock.update(dt);
    touched.update(dt);
    quiet.update(dt);
    allocations += test_support::allocations() - before;
    if (count > 0) ++frames_with_spheres;
    // After the step no free particle is inside a sphere (to the fast
    // square root's 0.2 %).
    for (std::size_t s = 0; s < count; ++s) {
      const Vec3 c = base::transform_coord(spheres[s].centre, to_model);
      const float r = spheres[s].radius * touched.inverse_scale() * 0.998f;
      for (std::size_t i = 0; i < touched.tentacles().particles().size(); ++i) {
        if (touched.tentacles().pinned(i)) continue;
        if (base::length(touched.tentacles().particles()[i].position - c) < r) ++inside;
      }
    }
    for (std::size_t t = 0; t < ever_touched.size(); ++t) {
      if (touched.tentacles().tentacles()[t].hit > 0.0f) ever_touched[t] = true;
    }
    pushed = std::max(pushed, difference());
  }
  EXPECT_GT(frames_with_spheres, 100);
  EXPECT_EQ(inside, 0) << "particle frames inside a fish";
  if (test_support::allocations_counted()) {
    EXPECT_EQ(allocations, 0) << "allocations in the anemone frames";
  }
  EXPECT_GE(std::count(ever_touched.begin(), ever_touched.end(), true), 2) << "tentacles the fish touched";
  EXPECT_GT(pushed, 0.1f) << "how far the fish moved a tentacle, in model units";

  // The fish has gone: the tentacles drift back to where their twin's are.
  fish(0).place(heading_x({200, 30, 0}));
  for (int i = 0; i < 30 * 20; ++i) frame(true);
  EXPECT_LT(difference(), pushed * 0.2f);
}

}  // namespace
