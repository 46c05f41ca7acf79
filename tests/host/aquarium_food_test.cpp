// Feeding on the application with the generated content: food dropped with
// a click drifts down where it was dropped and the fish of the default
// tank eat it; the bubbles and specks of the settings run with the tank.
#include <gtest/gtest.h>

#include <cmath>

#include "app_harness.h"
#include "base/crt_random.h"
#include "base/interval_scale.h"
#include "host/accelerators.h"
#include "platform/window_messages.h"

namespace {

using host_test::AppHarness;

// The point of the 3D view where a world point shows.
base::Vec2 screen_point(const scene::Camera& camera, const base::Vec3& world) {
  const gfx::Viewport view = camera.viewport();
  const base::Vec4 clip = base::transform(world, camera.view_projection());
  return {(clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(view.width),
          (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(view.height)};
}

class AquariumFood : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &harness.make();
    ASSERT_TRUE(app->create_application());
    harness.drain();
    // The tank stays (a tank change would clear the food) and only the food
    // dropped by hand is in the water.
    base::UserSettings& settings = base::user_settings();
    settings.set_flag(base::UserSettings::kCycleInOrder, false);
    settings.set_flag(base::UserSettings::kCycleRandom, false);
    settings.set_i32(base::UserSettings::kFeedingInterval, static_cast<std::int32_t>(base::kLastDurationPosition));
    app->aquarium().population().ReadIntervals();
    base::crt_rand().seed(1812);
    frames(30);
  }
  void frames(int n) {
    for (int frame = 0; frame < n; ++frame) {
      harness.now += 1.0 / 30.0;
      app->render_frame();
    }
  }
  void click(int x, int y) {
    const base::Rect& view = app->view_rect();
    const std::int64_t at = platform::make_point_lparam(x + view.left, y + view.top);
    app->window_procedure(platform::WM_MOUSEMOVE, 0, at);
    app->window_procedure(platform::WM_LBUTTONDOWN, 1, at);
  }

  AppHarness harness{"Brinewick.scr /r"};
  host::AquariumApplication* app = nullptr;
};

TEST_F(AquariumFood, FoodDroppedWithAClickIsEatenByTheFish) {
  fish::FoodPool& food = app->aquarium().food();
  fish::FishPopulation& population = app->aquarium().population();
  const scene::Camera& camera = app->aquarium().camera();
  ASSERT_EQ(app->cursor_mode(), 1) << "food is the click's default";
  ASSERT_EQ(app->aquarium().fish().context().food, &food);

  // Above the middle of the school, high in the water.
  base::Vec3 middle;
  for (const fish::Fish* f : app->aquarium().fish().fish()) middle += f->centre();
  middle = middle * (1.0f / static_cast<float>(app->aquarium().fish().count()));
  middle.y = std::max(middle.y, food.mid_level() + 4.0f);
  const base::Vec2 point = screen_point(camera, middle);
  for (int second = 0; second < 10 && population.feeding_timer() == 0.0; ++second) frames(30);
  ASSERT_GT(population.feeding_timer(), 0.0);
  click(static_cast<int>(point.x), static_cast<int>(point.y));
  const int dropped = food.count();
  ASSERT_GT(dropped, 0) << "a click in the water drops a pinch of food";
  EXPECT_EQ(population.feeding_timer(), 0.0) << "the automatic feeding waits a whole interval again";
  food.for_each_in_water([&](const fish::FoodItem& flake) {
    const base::Vec2 seen = screen_point(camera, flake.position);
    EXPECT_NEAR(seen.x, point.x, 2.0f);
    EXPECT_NEAR(seen.y, point.y, 2.0f);
  });

  // Three simulated minutes at most: the fish find the flakes and eat them
  // before they reach the floor.
  int frame = 0;
  for (; frame < 30 * 180 && food.count() > 0; ++frame) frames(1);
  EXPECT_EQ(food.count(), 0) << "after " << frame / 30 << " s";
  EXPECT_GT(food.tally().eaten, 0u) << "eaten by a fish, not lost on the floor";
  EXPECT_EQ(food.tally().cleared, 0u);
  EXPECT_EQ(food.tally().floored + food.tally().risen, food.tally().dropped - food.tally().eaten);
}

TEST_F(AquariumFood, BubblesAndSpecksFollowTheSettingsAndTheArrowKeys) {
  fish::WaterEffects& water = app->aquarium().water_effects();
  EXPECT_EQ(water.specks().count(), 12) << "the default 20 % of the specks";
  int rising = 0;
  for (int i = 0; i < fish::WaterEffects::kGroupCount; ++i) rising += water.group(i).drawn();
  EXPECT_GT(rising, 10) << "streams of bubbles rise";
  EXPECT_GT(water.big_bubbles().drawn(), 0);

  const float width = water.range_max() - water.range_min();
  const int position = water.emitter_position();
  app->on_command(host::command::kBubblesRight);
  EXPECT_EQ(water.emitter_position(), position + 1);
  EXPECT_NEAR(water.emitter_x(), water.range_min() + width * static_cast<float>(position + 1) * 0.01f, 1e-3f);
  app->on_command(host::command::kBubblesDown);
  frames(3);
  bool jetted = false;
  water.group(0).for_each_rising(fish::BubbleGroup::kStraight,
                                 [&](const fish::Bubble& b) { jetted = jetted || b.velocity.y < 0.0f; });
  EXPECT_TRUE(jetted) << "Down jets the streams from the surface";

  // A record loaded, reset or imported takes effect when it is applied.
  base::user_settings().set_i32(base::UserSettings::kSpeckCount, 100);
  app->aquarium().apply_water_settings();
  EXPECT_EQ(water.specks().count(), 64);
}

}  // namespace
