// The fish frame step, with its food, and the bubbles and specks run for
// hours: once the tank is swimming they must not allocate.

#include <gtest/gtest.h>

#include "base/crt_random.h"
#include "base/user_settings.h"
#include "fish/fish_manager.h"
#include "fish/food_pool.h"
#include "fish/water_effects.h"
#include "model/mesh_library.h"
#include "shipped_tank.h"
#include "support/allocation_counter.h"
#include "tank_view.h"

namespace {

TEST(FishFrame, AllocatesNothingOnceTheTankIsSwimming) {
  if (!test_support::allocations_counted()) GTEST_SKIP() << "the sanitizers' allocator is not counted";
  base::crt_rand().seed(5);
  model::MeshLibrary library;
  fish_kit::TankView view;
  fish::FoodPool food;
  food.set_camera(&view.camera);
  fish::FishManager manager(fish::FishManager::kDefaultCapacity, base::crt_rand(), library);
  manager.set_food_source(&food);
  manager.set_camera(&view.camera);
  fish_kit::set_shipped_swim_box(manager);
  // Bubbles and specks at their highest rates and counts.
  base::UserSettings settings = fish_kit::bubble_settings(100, 100, 100);
  fish::WaterEffects water(settings);
  water.ApplySettings();
  water.SetTank(fish_kit::kShippedSwimBox, fish_kit::kShippedBubbleSource, &view.camera);

  // A full tank: twelve schooling fish and three dwellers.
  fish_kit::ShippedKind schooling(10008);
  fish_kit::ShippedKind dweller(30001);
  ASSERT_TRUE(schooling.opened && dweller.opened);
  for (int slot = 0; slot < 15; ++slot) {
    fish_kit::ShippedKind& kind = slot < 12 ? schooling : dweller;
    ASSERT_TRUE(manager.create_fish(slot, slot < 12 ? 10008 : 30001, kind.reader));
  }

  // A minute to settle: schools formed, records grown to their size.
  for (int frame = 0; frame < 30 * 60; ++frame) {
    manager.UpdateFish(1.0f / 30.0f);
    manager.SortForDrawing();
    water.Update(1.0f / 30.0f, 1.0f);
  }
  // Ten minutes more, fed every minute by the timer and by hand, the
  // emitter moving and the rates changing.
  const long before = test_support::allocations();
  for (int frame = 0; frame < 30 * 600; ++frame) {
    if (frame % (30 * 60) == 0) manager.drop_food();
    if (frame % (30 * 60) == 900) food.DropAtScreenPoint(640.0f, 120.0f);
    if (frame % 300 == 0) water.MoveEmitterPosition(frame % 600 == 0 ? 5 : -5);
    if (frame % 3000 == 0) water.SetSpeckCount(frame % 6000 == 0 ? 50 : 100);
    const float dt = frame % 500 == 0 ? 1.0f : 1.0f / 30.0f;
    manager.UpdateFish(dt);
    manager.SortForDrawing();
    water.Update(dt, 0.5f + 0.5f * static_cast<float>(frame % 100) / 100.0f);
  }
  EXPECT_EQ(test_support::allocations() - before, 0) << "allocations in the frame step";
  EXPECT_GT(food.tally().eaten, 0u) << "the fish ate meanwhile";
}

}  // namespace
