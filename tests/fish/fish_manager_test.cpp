/*
 * Tests for the fish manager. Fish are created in numbered slots from kind packages that fish_kit
 * builds. UpdateFish groups fish of a schooling kind into schools. Each test then checks state
 * through the manager's accessors and the counters in context(). Behaviour states are set directly
 * with set_state or switch_to, so the tests can check how removing a fish undoes hunts, chases,
 * schools, neighbour records and hiding-zone occupancy.
 */
#include "fish/fish_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/crt_random.h"
#include "fish/behaviour.h"
#include "fish/behaviour_states.h"
#include "fish/fish_model.h"
#include "fake_food.h"
#include "fish_kit.h"

namespace {

using fish::FishManager;

class Manager : public ::testing::Test {
 protected:
  // The manager is built on crt_rand, so seeding it before each test makes every draw the manager
  // takes afterwards repeat from run to run.
  void SetUp() override { base::crt_rand().seed(7); }

  // The package goes out of scope on return, so the tests rely on create_fish taking what it needs
  // from the reader during the call.
  fish::Fish& add(int slot, const fish_kit::KindShape& shape) {
    fish_kit::KindPackage package(shape);
    EXPECT_TRUE(manager.create_fish(slot, shape.kind, package.reader));
    return *manager.fish_in_slot(slot);
  }

  // True only when none of the three components is NaN or infinite.
  static bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

  model::MeshLibrary library;
  // The food outlives the manager: removing the fish lets go of it.
  fish_kit::FakeFood food;
  // kDefaultCapacity also bounds the slot numbers: slot kDefaultCapacity itself is refused.
  FishManager manager{FishManager::kDefaultCapacity, base::crt_rand(), library};
};

// Kind 10008 is the schooling kind, since its model name is what the library finds for the first
// fish.
TEST_F(Manager, FishOfOneKindShareModelAndAttributesAndAreSizedForTheirKind) {
  fish::Fish& first = add(0, fish_kit::schooling_kind());
  fish::Fish& second = add(1, fish_kit::schooling_kind());
  fish::Fish& dweller = add(2, fish_kit::dweller_kind());

  EXPECT_EQ(first.model, second.model);
  EXPECT_EQ(first.attributes, second.attributes);
  EXPECT_EQ(library.find(fish::fish_model_name(10008)), first.model);
  EXPECT_NE(first.model, dweller.model);
  EXPECT_FALSE(first.is_dweller);
  EXPECT_TRUE(dweller.is_dweller);
  for (const fish::Fish* f : {&first, &second}) {
    EXPECT_GE(f->scale, 0.8f);
    EXPECT_LE(f->scale, 1.0f);
  }
  EXPECT_GE(dweller.scale, 0.65f);
  EXPECT_FLOAT_EQ(dweller.length, dweller.scale * dweller.base_length);
  EXPECT_FLOAT_EQ(dweller.half_extents.z, fish_kit::dweller_kind().size.z * dweller.scale * 0.5f);
  // The half-width is narrowed by a further 0.8 on top of half the scaled size, while the
  // half-length is not.
  EXPECT_FLOAT_EQ(dweller.half_extents.x, fish_kit::dweller_kind().size.x * dweller.scale * 0.5f * 0.8f);

  // Placed in the middle 90 % of the box's width and depth, upper part of its height.
  const scene::AlignedBox& box = manager.swim_box();
  for (const fish::Fish* f : manager.fish()) {
    const base::Vec3 p = f->position();
    // For a box running from 0 to 100 in x, this allows x from 5 to 95, give or take 1e-3.
    EXPECT_GE(p.x, box.min.x + 0.05f * (box.max.x - box.min.x) - 1e-3f);
    EXPECT_LE(p.x, box.max.x - 0.05f * (box.max.x - box.min.x) + 1e-3f);
    // The lower bound is 0.6 of the way up the box, less one fish length.
    EXPECT_GE(p.y, box.min.y + 0.6f * (box.max.y - box.min.y) - f->length);
    EXPECT_FLOAT_EQ(f->motion.max_speed, 1.2f);
  }
}

TEST_F(Manager, RefusesTakenSlotsSlotsOutOfRangeAndPackagesWithoutModel) {
  add(0, fish_kit::schooling_kind());
  fish_kit::KindPackage package(fish_kit::dweller_kind());
  // Each refusal below leaves the count at 1: a taken slot, a negative slot, a slot one past the
  // capacity, and a package built without its model.
  EXPECT_FALSE(manager.create_fish(0, 30001, package.reader));
  EXPECT_FALSE(manager.create_fish(-1, 30001, package.reader));
  EXPECT_FALSE(manager.create_fish(FishManager::kDefaultCapacity, 30001, package.reader));
  fish_kit::KindPackage empty(fish_kit::dweller_kind(), false);
  EXPECT_FALSE(manager.create_fish(1, 30001, empty.reader));
  EXPECT_EQ(manager.count(), 1u);
}

TEST_F(Manager, SchoolsNeedTwoFishOfASchoolingKind) {
  add(0, fish_kit::schooling_kind());
  add(1, fish_kit::dweller_kind());
  add(2, fish_kit::dweller_kind());
  // Schools are formed during UpdateFish, not when a fish is created.
  manager.UpdateFish(0.02f);
  EXPECT_TRUE(manager.schools().empty()) << "one schooling fish, and a kind without school power";

  add(3, fish_kit::schooling_kind());
  manager.UpdateFish(0.02f);
  ASSERT_EQ(manager.schools().size(), 1u);
  const fish::School& school = *manager.schools()[0];
  EXPECT_EQ(school.members.size(), 2u);
  ASSERT_NE(school.leader, nullptr);
  float others = 0.0f;
  for (const fish::Fish* m : school.members) {
    if (m != school.leader) others += m->school_weight;
  }
  // The leader's weight outweighs the other members' weights combined.
  EXPECT_GT(school.leader->school_weight, others);
}

TEST_F(Manager, RemovingAFishClearsEveryLinkToIt) {
  manager.set_food_source(&food);
  fish::Fish& leader = add(0, fish_kit::schooling_kind());
  fish::Fish& follower = add(1, fish_kit::schooling_kind());
  fish::Fish& chaser = add(2, fish_kit::dweller_kind());
  manager.UpdateFish(0.02f);
  ASSERT_EQ(manager.schools().size(), 1u);

  // The leader hunts, and is chased.
  fish::BehaviourArgument hunt;
  hunt.food = food.add(leader.position() + leader.forward() * 3.0f);
  leader.set_state(fish::kHuntFood, hunt);
  // hunters counts the fish that are currently in the hunt state.
  ASSERT_EQ(manager.context().hunters, 1);
  fish::BehaviourArgument chase;
  chase.fish = &leader;
  chaser.set_state(fish::kChase, chase);
  // Chasing a fish switches its quarry to flee at once, and that ends its hunt.
  ASSERT_EQ(leader.state(), fish::kFlee);
  ASSERT_EQ(manager.context().hunters, 0) << "fleeing ended the hunt";
  hunt.food->claimed = true;

  // Removing the leader must end the chase aimed at it, dissolve its school and drop it from every
  // neighbour list.
  manager.remove_fish(0);
  EXPECT_EQ(manager.count(), 2u);
  EXPECT_EQ(manager.fish_in_slot(0), nullptr);
  EXPECT_EQ(chaser.state(), fish::kCruise) << "the chase ends with its quarry";
  EXPECT_EQ(chaser.current()->partner(), nullptr);
  EXPECT_EQ(follower.school, nullptr);
  EXPECT_TRUE(manager.schools().empty());
  for (const fish::NeighbourRecord& r : follower.neighbours) EXPECT_NE(r.other, &leader);
  manager.UpdateFish(0.02f);
  EXPECT_TRUE(manager.schools().empty()) << "one fish of the kind is left";
}

TEST_F(Manager, RemovingAHuntingDwellerLetsGoOfFoodAndZone) {
  manager.set_food_source(&food);
  scene::GroupBoxList zones;
  scene::GroupBox box;
  // A unit box scaled by 8 and lifted to y 20 becomes the only hiding zone when SetSwimBox runs.
  box.transform = base::scaling(8, 8, 8) * base::translation(0, 20, 0);
  zones.boxes().push_back(box);
  manager.SetSwimBox(nullptr, &zones);
  fish::Fish& dweller = add(0, fish_kit::dweller_kind());
  fish::HidingZone& zone = manager.context().zones.zones().at(0);

  fish::BehaviourArgument in_zone;
  in_zone.zone = &zone;
  dweller.set_state(fish::kDwellInZone, in_zone);
  ASSERT_EQ(zone.occupants, 1);
  // It leaves to hunt and stays counted in the zone it comes back to.
  const fish::FoodHandle item = food.add(dweller.position() + dweller.forward() * 2.0f);
  fish::BehaviourArgument hunt;
  hunt.food = item;
  // The state is switched from the current behaviour, so the zone keeps counting the dweller while
  // it hunts.
  dweller.current()->switch_to(fish::kHuntFood, hunt);
  ASSERT_EQ(dweller.state(), fish::kHuntFood);
  EXPECT_EQ(zone.occupants, 1);
  EXPECT_TRUE(item->claimed);
  EXPECT_EQ(manager.context().hunters, 1);

  manager.remove_fish(0);
  EXPECT_EQ(zone.occupants, 0);
  EXPECT_FLOAT_EQ(zone.occupied_length, 0.0f);
  EXPECT_FALSE(item->claimed);
  EXPECT_EQ(manager.context().hunters, 0);
}

TEST_F(Manager, SwimBoxWithoutOceanTakesTheFallbackAndItsFrame) {
  add(0, fish_kit::schooling_kind());
  // The box is 54 high, from 4 to 58, so the floor lies at 4 + 2.7 = 6.7.
  const scene::AlignedBox fallback{{-60, 4, -22}, {60, 58, 22}};
  manager.SetSwimBox(nullptr, nullptr, fallback);
  EXPECT_EQ(manager.swim_box(), fallback);
  // box_frame maps the box's maximum corner to (0.5, 0.5, 0.5).
  const base::Vec3 corner = base::transform_coord(fallback.max, manager.context().box_frame);
  EXPECT_NEAR(corner.x, 0.5f, 1e-5f);
  EXPECT_NEAR(corner.y, 0.5f, 1e-5f);
  EXPECT_NEAR(corner.z, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(manager.floor_level(), 4.0f + 54.0f * 0.05f);
}

TEST_F(Manager, DegenerateBoxesGiveNoNaN) {
  fish::Fish& f = add(0, fish_kit::schooling_kind());
  scene::GroupBox flat_ocean;
  // A y scale of 0 gives an ocean box with no height.
  flat_ocean.transform = base::scaling(100, 0, 40);
  scene::GroupBoxList zones;
  scene::GroupBox flat_zone;
  flat_zone.transform = base::scaling(0, 0, 0);
  zones.boxes().push_back(flat_zone);
  manager.SetSwimBox(&flat_ocean, &zones);
  // A zone scaled to nothing in every axis is not turned into a hiding zone.
  EXPECT_TRUE(manager.context().zones.zones().empty()) << "a flat box has no inside to hide in";
  // Two hundred steps of 0.05 s simulate 10 s inside the flat box.
  for (int i = 0; i < 200; ++i) manager.UpdateFish(0.05f);
  EXPECT_TRUE(finite(f.position()));
  EXPECT_TRUE(finite(f.motion.velocity));
}

}  // namespace

namespace {

TEST_F(Manager, TheFishStepsTakeTheSmoothedFrameTimeAsItComes) {
  // The frame time handed in is the frame timer's smoothed duration, which
  // the timer keeps at or below 0.1 s: the steps use it from the first
  // frame on, not a second average that starts at 0.
  add(0, fish_kit::schooling_kind());
  struct Step {
    float dt;
    double smoothed;
  };
  // Each dt passes through unchanged except 1.0, which the manager holds at 0.1; a dt of 0 stays
  // 0.
  const Step steps[] = {{1.0f / 30.0f, 1.0 / 30.0}, {0.05f, 0.05}, {1.0f, 0.1}, {0.02f, 0.02}, {0.0f, 0.0}};
  for (const Step& s : steps) {
    manager.UpdateFish(s.dt);
    EXPECT_NEAR(manager.context().smoothed_dt, s.smoothed, 1e-7) << s.dt;
  }
}

}  // namespace
