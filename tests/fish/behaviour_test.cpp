/*
 * Tests of the fish behaviour state machine, run through a FishManager. The fixture seeds the
 * shared random, gives the manager a FakeFood, and adds fish of a chosen kind shape. Each test
 * then enters a state with set_state and runs frames through UpdateFish or a fish's own update. It
 * checks the resulting state, speed limits, drives, food claims, the shared hunter count and
 * hiding-zone ownership. Tests that loop over cases first call remove_all, and reset the food, so
 * that each case starts from an empty tank. Zones come from SetSwimBox, and as these tests show, a
 * new tank sends every fish back to cruising.
 */
#include "fish/behaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/crt_random.h"
#include "fish/behaviour_states.h"
#include "fish/fish_manager.h"
#include "fish/obstacle.h"
#include "model/mesh_builder.h"
#include "fake_food.h"
#include "fish_kit.h"

namespace {

using fish::BehaviourArgument;

// Fixture shared by the behaviour tests: one manager over a fake food source, with helpers to add
// fish and to lay out a single hiding zone.
class Behaviours : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeding the shared random here makes the fish created and their random choices the same on
    // every run.
    base::crt_rand().seed(11);
    manager.set_food_source(&food);
  }
  // Uses the manager's current count as the slot, so fish fill consecutive slots as long as none
  // is removed between calls. The package lives only for the call, and the returned reference
  // points into the manager.
  fish::Fish& add(const fish_kit::KindShape& shape) {
    const int slot = static_cast<int>(manager.count());
    fish_kit::KindPackage package(shape);
    EXPECT_TRUE(manager.create_fish(slot, shape.kind, package.reader));
    return *manager.fish_in_slot(slot);
  }
  fish::Fish& schooling() { return add(fish_kit::schooling_kind()); }
  // One hiding zone 30 units wide in the middle of the default swim box.
  void one_large_zone() {
    scene::GroupBoxList zones;
    scene::GroupBox box;
    // Scales to 30 units and moves the centre up to height 25, inside the default swim box.
    box.transform = base::scaling(30, 30, 30) * base::translation(0, 25, 0);
    zones.boxes().push_back(box);
    // Passes no swim box of its own, only the zone list, which rebuilds the zones and resets every
    // fish's behaviour.
    manager.SetSwimBox(nullptr, &zones);
  }

  // Declared before the manager because the manager is built with a reference to it; members are
  // destroyed in reverse order, so the manager goes first.
  model::MeshLibrary library;
  // The food outlives the manager: removing the fish lets go of it.
  fish_kit::FakeFood food;
  fish::FishManager manager{fish::FishManager::kDefaultCapacity, base::crt_rand(), library};
};

// Both orders are tried, because either side of a chase or flight can end it. In every case both
// fish must be back to cruising at the cruise limit of 1.2.
TEST_F(Behaviours, ChaseAndFleeEndTogetherFromEitherSide) {
  for (bool chaser_ends : {true, false}) {
    manager.remove_all();
    fish::Fish& chaser = schooling();
    fish::Fish& quarry = schooling();
    BehaviourArgument argument;
    argument.fish = &quarry;
    chaser.set_state(fish::kChase, argument);
    ASSERT_EQ(quarry.state(), fish::kFlee);
    // The chaser gets 2.16, which is 1.8 times the cruise limit of 1.2. The quarry gets 2.4, which
    // is 2 times that limit.
    EXPECT_FLOAT_EQ(chaser.motion.max_speed, 2.16f);
    EXPECT_FLOAT_EQ(quarry.motion.max_speed, 2.4f);

    (chaser_ends ? chaser : quarry).finish_behaviour();
    EXPECT_EQ(chaser.state(), fish::kCruise);
    EXPECT_EQ(quarry.state(), fish::kCruise);
    EXPECT_FLOAT_EQ(chaser.motion.max_speed, 1.2f);
    EXPECT_FLOAT_EQ(quarry.motion.max_speed, 1.2f);
  }
}

// Entering a state the fish is already in must be a no-op; only a real entry runs the state's
// setup.
TEST_F(Behaviours, EnteringTheCurrentStateChangesNothing) {
  fish::Fish& f = schooling();
  f.set_state(fish::kVisitGlass);
  f.drives.energy = 0.7f;
  f.set_state(fish::kVisitGlass);
  EXPECT_FLOAT_EQ(f.drives.energy, 0.7f) << "entering the glass visit would zero the energy";
}

TEST_F(Behaviours, PlayfulFishVisitsTheGlassAtItsNextTick) {
  fish::Fish& f = schooling();
  f.drives.energy = 1.5f;
  f.drives.hunger = 0.0f;
  // Setting the clock to a full tick period makes the very next update run the drive tick. With
  // high energy and no hunger, that tick picks the glass visit.
  f.drive_clock = f.tick_period;
  f.update(0.01f);
  EXPECT_EQ(f.state(), fish::kVisitGlass);
}

TEST_F(Behaviours, AFishVisitingTheGlassStaysAtItThroughItsWiggle) {
  // Without a camera the viewer stands in front of the box's front side.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    manager.remove_all();
    base::crt_rand().seed(seed);
    fish::Fish& f = schooling();
    f.set_state(fish::kVisitGlass);
    // Twenty seconds at 30 frames a second: the visit and the swim away.
    float nearest = f.centre().z;
    for (int frame = 0; frame < 30 * 20; ++frame) {
      manager.UpdateFish(1.0f / 30.0f);
      nearest = std::min(nearest, f.centre().z);
    }
    // The closest approach must come within one fish length of the front side, min.z, without
    // going more than one length past it.
    EXPECT_LT(nearest, manager.swim_box().min.z + f.length) << "seed " << seed << ": the fish came to the glass";
    EXPECT_GT(nearest, manager.swim_box().min.z - f.length) << "seed " << seed << ": the fish went through it";
  }
}

// The cases cover four situations. One item admits a fish while two others hunt, but not while
// three do. No food admits none. Two items admit a fish while four hunt.
TEST_F(Behaviours, HungryFishJoinTheHuntWhileThereIsFoodEnough) {
  struct Case {
    int items;
    int hunting;
    bool joins;
  };
  for (const Case& c : {Case{1, 2, true}, Case{1, 3, false}, Case{0, 0, false}, Case{2, 4, true}}) {
    manager.remove_all();
    food.reset();
    fish::Fish& f = schooling();
    // Items are placed 5, 6, … units straight ahead, so FakeFood's find_in_view, which needs a
    // positive dot with the forward row, sees them.
    for (int i = 0; i < c.items; ++i) food.add(f.position() + f.forward() * (5.0f + static_cast<float>(i)));
    // The hunter count is forced directly rather than built from real hunters. It is set back to 0
    // after each case so the next case starts clean.
    manager.context().hunters = c.hunting;
    f.drives.hunger = 1.0f;
    EXPECT_EQ(f.current()->try_food(), c.joins) << c.items << " items, " << c.hunting << " hunting";
    if (c.joins) {
      EXPECT_EQ(f.state(), fish::kHuntFood);
      EXPECT_EQ(manager.context().hunters, c.hunting + 1);
      f.finish_behaviour();
      EXPECT_EQ(manager.context().hunters, c.hunting);
    }
    manager.context().hunters = 0;
  }
}

TEST_F(Behaviours, NotHungryFishIgnoresFood) {
  fish::Fish& f = schooling();
  food.add(f.position() + f.forward() * 5.0f);
  // A hunger of 0.5 is below what makes a fish go for food, so try_food declines even with an item
  // in view.
  f.drives.hunger = 0.5f;
  EXPECT_FALSE(f.current()->try_food());
}

TEST_F(Behaviours, HuntBiteAndChewEatTheItem) {
  fish::Fish& f = schooling();
  f.drives.hunger = 1.0f;
  const fish::FoodHandle item = food.add(f.position() + f.forward() * 4.0f, 0.05f);  // small: swallowed
  BehaviourArgument argument;
  argument.food = item;
  f.set_state(fish::kHuntFood, argument);
  bool bit = false;
  // The loop allows up to 2000 frames of 0.02 s, or 40 simulated seconds, and stops as soon as the
  // item is gone.
  for (int i = 0; i < 2000 && food.present(item); ++i) {
    manager.UpdateFish(0.02f);
    bit = bit || f.state() == fish::kBite || f.state() == fish::kChew;
  }
  EXPECT_TRUE(bit);
  EXPECT_FALSE(food.present(item));
  EXPECT_FLOAT_EQ(f.drives.hunger, 0.0f);
  EXPECT_EQ(manager.context().hunters, 0);
  EXPECT_FALSE(f.held);
}

// Occupants are set relative to capacity. At capacity + 1 the fish stays cruising; at capacity or
// one below, it sets off for the zone.
TEST_F(Behaviours, DwellerTakesAZoneWhoseCapacityIsAtLeastItsOccupants) {
  fish::Fish& f = add(fish_kit::dweller_kind());
  struct Case {
    int occupants;  // relative to the capacity
    bool goes;
  };
  const Case cases[] = {{1, false}, {0, true}, {-1, true}};
  for (const Case& c : cases) {
    one_large_zone();  // a new tank: no zone chosen last, the fish cruising
    fish::HidingZone& zone = manager.context().zones.zones().at(0);
    zone.occupants = zone.capacity + c.occupants;
    f.drives.hiding_urge = 1.2f;
    // The zone list has a cooldown after a tank change. This ticks it down, for at most 10 s in
    // steps of 0.1, before the fish may try to hide.
    for (int i = 0; i < 100 && manager.context().zones.cooldown() > 0.0f; ++i) manager.context().zones.tick(0.1f);
    EXPECT_TRUE(f.current()->try_hide());
    EXPECT_EQ(f.state(), c.goes ? fish::kGoToZone : fish::kCruise) << c.occupants;
    EXPECT_FLOAT_EQ(f.drives.hiding_urge, 0.0f) << "going or not, the urge is spent";
  }
}

// Each step re-enters a state with the same item and checks what that state sets on it. The hunt
// claims the item and counts one hunter. The bite holds it still without a claim. The chew marks
// it as being eaten.
TEST_F(Behaviours, OnlyTheHuntClaimsItsItem) {
  fish::Fish& f = schooling();
  const fish::FoodHandle item = food.add(f.position() + f.forward() * 4.0f);
  BehaviourArgument argument;
  argument.food = item;
  struct Step {
    int state;
    bool claimed;
    bool being_eaten;
    float sink_speed;
    int hunters;
  };
  const Step steps[] = {
      {fish::kHuntFood, true, false, 0.01f, 1},
      {fish::kBite, false, false, 0.0f, 0},  // held still, but no claim of its own
      {fish::kChew, false, true, 0.01f, 0},  // being eaten, so it does not drift
  };
  for (const Step& s : steps) {
    f.set_state(s.state, argument);
    EXPECT_EQ(item->claimed, s.claimed) << s.state;
    EXPECT_EQ(item->being_eaten, s.being_eaten) << s.state;
    EXPECT_FLOAT_EQ(item->sink_speed, s.sink_speed) << s.state;
    EXPECT_EQ(manager.context().hunters, s.hunters) << s.state;
  }
  // A chew cut short swallows the item or lets it sink again.
  f.set_state(fish::kCruise);
  // The chew may already have swallowed the item. Only if it is still present must its claim and
  // eating flag be cleared and its sink speed restored.
  if (food.present(item)) {
    EXPECT_FALSE(item->claimed);
    EXPECT_FALSE(item->being_eaten);
    EXPECT_FLOAT_EQ(item->sink_speed, item->base_sink_speed);
  }
}

// A food handle is a pointer plus a generation. Removing an item bumps the generation, and
// FakeFood reuses the first free slot, so the new item has the same pointer. Only the generation
// check lets the fish tell the two apart.
TEST_F(Behaviours, AFishNeverActsOnAnItemWhoseSlotWasUsedAgain) {
  for (int state : {fish::kHuntFood, fish::kChew}) {
    manager.remove_all();
    food.reset();
    fish::Fish& f = schooling();
    f.drives.hunger = 1.0f;
    const fish::FoodHandle gone = food.add(f.position() + f.forward() * 4.0f, 0.05f);  // small: swallowed
    BehaviourArgument argument;
    argument.food = gone;
    f.set_state(state, argument);
    // Another fish eats it, and the slot gets a new item at once.
    food.remove(gone);
    const fish::FoodHandle fresh = food.add(f.position() + f.forward() * 3.0f);
    ASSERT_EQ(fresh.item, gone.item);
    manager.UpdateFish(0.02f);
    EXPECT_NE(f.state(), state) << "the item it went for is gone";
    EXPECT_TRUE(food.present(fresh)) << state;
    EXPECT_FALSE(fresh->claimed) << state;
    EXPECT_FALSE(fresh->being_eaten) << state;
    // The single removal is the test's own; the fish must neither eat nor remove the fresh item.
    EXPECT_EQ(food.removed, 1) << "eaten once, by the other fish";
    EXPECT_EQ(manager.context().hunters, 0);
    food.removed = 0;
  }
}

// Guarding is entered from dwelling, so it records dwelling as its return behaviour and takes
// ownership of the zone. Finishing the guard gives up ownership and returns to dwelling, with the
// occupant count still 1.
TEST_F(Behaviours, ZoneVisitorsKeepTheCountAndOwnershipStraight) {
  one_large_zone();
  fish::Fish& f = add(fish_kit::dweller_kind());
  fish::HidingZone& zone = manager.context().zones.zones().at(0);
  BehaviourArgument argument;
  argument.zone = &zone;
  f.set_state(fish::kDwellInZone, argument);
  // This cast is valid only because the state was just set to kDwellInZone.
  auto& dwell = static_cast<fish::DwellInZoneBehaviour&>(*f.current());
  dwell.switch_to(fish::kGuardZone, argument);
  EXPECT_EQ(zone.owner, &f);
  EXPECT_EQ(f.return_behaviour(), &dwell);
  f.finish_behaviour();
  EXPECT_EQ(zone.owner, nullptr);
  EXPECT_EQ(f.state(), fish::kDwellInZone);
  EXPECT_EQ(zone.occupants, 1);
  one_large_zone();  // a new tank resets the behaviours
  EXPECT_EQ(f.state(), fish::kCruise);
}

// A zone on the floor of the swim box under a rock ledge that touches a
// dweller from above: the ledge's contact pushes the fish down, and a fish
// held by scenery gets no steering of its own. Whether in a zone state or
// cruising off, the fish may not be driven under the box's floor (the sand
// lies below it).
TEST_F(Behaviours, AnOverhangPressingADwellerDownNeverSinksItUnderTheSwimBoxFloor) {
  scene::GroupBoxList zones;
  scene::GroupBox zone_box;
  zone_box.transform = base::scaling(10, 6, 10) * base::translation(0, 7, 0);
  zones.boxes().push_back(zone_box);
  const float floor = 5.0f;  // the default swim box's
  const auto ledge = model::make_box({12.0f, 0.5f, 12.0f}, model::plain_material({0.5f, 0.5f, 0.5f, 1}), "ledge");
  fish::Fish& f = add(fish_kit::dweller_kind());
  for (const fish::BehaviourState state : {fish::kGoToZone, fish::kDwellInZone, fish::kGuardZone, fish::kCruise}) {
    manager.SetSwimBox(nullptr, &zones);
    f.place(base::translation(0, 6.5f, 0));
    const fish::OrientedBox body = f.collision_box();
    // This is the highest point of the fish's oriented box: the centre's height plus each half
    // extent weighted by the absolute height of its axis.
    const float top = body.centre.y + std::fabs(body.axes[0].y) * body.half.x +
                      std::fabs(body.axes[1].y) * body.half.y + std::fabs(body.axes[2].y) * body.half.z;
    std::vector<fish::Obstacle> rocks;
    // The ledge is positioned from the fish's top so that it reaches down onto the fish. The
    // assertion on contact_depth below checks that it really touches.
    rocks.push_back(fish::Obstacle::from_node(*ledge, base::translation(0, top - 0.2f + 0.5f, 0)));
    manager.set_obstacles(std::move(rocks));
    BehaviourArgument argument;
    argument.zone = &manager.context().zones.zones().at(0);
    f.set_state(state, argument);

    manager.UpdateFish(1.0f / 30.0f);
    // A negative contact depth is what the test takes as the ledge holding the fish.
    ASSERT_LT(f.contact_depth, 0.0f) << state;  // the ledge holds it
    EXPECT_GE(f.motion.push.y, 0.0f) << state;
    float lowest = f.centre().y;
    for (int frame = 0; frame < 300; ++frame) {
      manager.UpdateFish(1.0f / 30.0f);
      lowest = std::min(lowest, f.centre().y);
    }
    // The floor here is the default swim box's, 5, as set above. It must hold for each of the four
    // states, zone states and cruising alike.
    EXPECT_GE(lowest, floor) << state;
  }
}

}  // namespace
